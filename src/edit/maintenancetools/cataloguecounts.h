// The Statistics window's figures: the rows of MediaFiles, Artist, Album,
// Composer and Genre, each with its category text, in this order.
#pragma once

#include <QList>
#include <QString>

namespace dao {
class Database;
}

class CatalogueCounts {
public:
    struct Line {
        QString category;
        qint64 count = 0;
        bool ok = true;
        QString error; // number, tab and description when the count failed
    };
    static QList<Line> Count(dao::Database& db);
};
