// One column of a grid: what the caller gave AddColumn, plus the tag it can set later.
#pragma once

#include <QString>
#include <Qt>

struct GridColumn {
    QString key;
    QString header;
    Qt::Alignment alignment = Qt::AlignLeft;
    int headerIcon = -1; // image-list position, -1 for none
    int width = 100;     // pixels, kept while the column is hidden
    bool visible = true;
    bool fixedWidth = false;
    int sortType = 0;
    QString tag;
};
