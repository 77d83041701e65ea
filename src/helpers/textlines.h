// The program's small line files (visiblefields.dat, search.ini, the play
// list): read as UTF-8, or as Windows-1252 when they are not valid UTF-8
// (files written by the program's Windows versions); written as UTF-8 with
// CR LF after every line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of the file, exactly as they stand (no trimming; blank lines
// kept; a last line end does not make an empty last line). False when the
// file cannot be read.
bool ReadTextLines(const QString& path, QStringList* lines);

// Replaces the file whole with the lines, each followed by CR LF. False when
// it cannot be written, with the system's reason in `reason`; the old file
// then stays as it was.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* reason = nullptr);
// The bytes WriteTextLines writes for the lines.
QByteArray TextLinesBytes(const QStringList& lines);

// Decodes file bytes as ReadTextLines does.
QString DecodeTextBytes(const QByteArray& bytes);

// Splits text at CR LF, LF or a lone CR; a last line end makes no empty last line.
QStringList SplitTextLines(const QString& text);
