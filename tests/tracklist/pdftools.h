// Reading back what a test printed to PDF, with poppler's command-line tools
// (pdftotext, pdftoppm, pdfinfo).
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pdftools {

// True when the tools are installed.
bool Available();
// The text of the whole file, laid out as on the page (a table's row on one
// line); pages are separated by form feeds.
QString Text(const QString& pdf);
// The text of each page.
QStringList PageTexts(const QString& pdf);
// The first page drawn at that resolution, without smoothing.
QImage Render(const QString& pdf, int dpi);
// The size of the first page in points.
QSizeF PageSize(const QString& pdf);

} // namespace pdftools
