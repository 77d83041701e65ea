// Tool tips are plain text (they may come from language files): wrapped so
// that Qt never takes them for markup, line breaks kept.
#pragma once

#include <QString>

inline QString PlainToolTip(const QString& text) {
    if (text.isEmpty()) return QString();
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
