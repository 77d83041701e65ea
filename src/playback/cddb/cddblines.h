// Shared pieces of the CDDB reply parsers: the reply code, its common descriptions and the line split.
#pragma once

#include <QString>
#include <QStringList>

namespace cddb {

// The number before the reply's first blank, or 500 when there is none.
int ReplyCode(const QString& reply);

// What a code that every reply may carry means (403, 409); any other is "Unspecified error".
QString ReplyCodeDescription(int code);

// The reply's lines: CR LF, a lone CR and a lone LF each end a line (servers
// and proxies differ); empty pieces are kept, so k breaks give k + 1 pieces.
QStringList SplitReplyLines(const QString& reply);

} // namespace cddb
