// The "cddb query" line of a disc: the CDDB disc ID computed from the table
// of contents (a server files its entries by it), the track count, each
// track's frame offset and the disc length in seconds from the lead-out.
#pragma once

#include "disctoc.h"

#include <QString>
#include <QStringList>

// "cddb query 18027103 3 150 15150 29025 627"; empty for a disc without tracks.
QString CddbQueryLine(const volume::DiscToc& toc);

// A table of contents from the device's "mm:ss:ff" answers: the start of each
// track and the disc length (the lead-out address). False when one is not an
// address or the addresses do not rise.
bool TocFromMsf(const QStringList& trackStarts, const QString& leadOut, volume::DiscToc& toc);
