// Readable names of the catalogue's track columns, for the column menu and
// the grid's headers: "HasMP3TagV1" reads "Has MP3 TAG v1". The language
// file gives them under the keys "Column.<column name>" of section
// "Language"; a column without a key shows its own name.
#pragma once

#include <QString>

// The caption of a MediaFiles column in the current language file.
QString ColumnCaption(const QString& column);
