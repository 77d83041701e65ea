// Readable names of the catalogue's track columns, for the column menu and
// the grid's headers: "HasMP3TagV1" reads "Has MP3 TAG v1". The language
// file gives them under the keys "Column.<column name>" of section
// "Language"; a column without a key shows its own name.
#pragma once

#include <QHash>
#include <QString>

// The captions of the current language file, its "Column." keys read in one
// pass: a list of every column asks for dozens.
class ColumnCaptions {
public:
    ColumnCaptions();
    // The caption of a MediaFiles column.
    QString operator()(const QString& column) const;

private:
    QHash<QString, QString> captions_; // by case-folded column name; the first key of a name counts
};

// The caption of one MediaFiles column in the current language file.
QString ColumnCaption(const QString& column);
