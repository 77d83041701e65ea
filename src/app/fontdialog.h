// The font dialog of the Settings window's Choose Font button. It returns the
// chosen font as the record the font settings are kept in, or a record with
// an empty face name when the user cancels.
#pragma once

#include <functional>
#include <QString>

class QFontDialog;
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
// values). The program's texts keep their size, so no size is offered.
LogFontRecord ShowFontDialog(QWidget* owner = nullptr);

// Hides the size list, its box and its caption of a (non-native) font dialog.
void HideFontSizeChoice(QFontDialog& dialog);

namespace FontDialog {
// Replaces the dialog (tests, unattended runs): the handler gets the record
// the dialog would open with. An empty handler restores the dialog; returns
// the previous one.
using Handler = std::function<LogFontRecord(const LogFontRecord& initial)>;
Handler SetHandler(Handler handler);
} // namespace FontDialog
