// The font dialog of the Settings window's Choose Font button. It returns the
// chosen font as the record the font settings are kept in, or a record with
// an empty face name when the user cancels.
#pragma once

#include <functional>
#include <QString>

class QWidget;

// The logical-font record the dialog returns; only the fields the program
// keeps (the face, weight, italic, underline, strike-out, character set).
struct LogFontRecord {
    qint32 lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    QString lfFaceName; // at most 31 characters
};

// Shows the dialog over the owner, opened at the program font (Font_lf*
// values); point sizes 10 to 72, chosen size without effect.
LogFontRecord ShowFontDialog(QWidget* owner = nullptr);

namespace FontDialog {
// Replaces the dialog (tests, unattended runs): the handler gets the record
// the dialog would open with. An empty handler restores the dialog; returns
// the previous one.
using Handler = std::function<LogFontRecord(const LogFontRecord& initial)>;
Handler SetHandler(Handler handler);
} // namespace FontDialog
