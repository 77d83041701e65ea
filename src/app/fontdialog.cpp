#include "fontdialog.h"

#include "fonts.h"
#include "lookvalues.h"

#include <QApplication>
#include <QFontDialog>
#include <QLabel>
#include <QListView>

namespace {

FontDialog::Handler& handler() {
    static FontDialog::Handler h;
    return h;
}

} // namespace

FontDialog::Handler FontDialog::SetHandler(Handler h) {
    Handler previous = handler();
    handler() = std::move(h);
    return previous;
}

void HideFontSizeChoice(QFontDialog& dialog) {
    // The size list is the third of the dialog's lists (family, style, size); its caption
    // names the size box beside it.
    for (QLabel* label : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->text() == QFontDialog::tr("&Size")) {
            label->hide();
            if (label->buddy()) label->buddy()->hide();
        }
    const QList<QListView*> lists = dialog.findChildren<QListView*>(Qt::FindDirectChildrenOnly);
    if (lists.size() == 3) lists[2]->hide();
}

LogFontRecord ShowFontDialog(QWidget* owner) {
    LogFontRecord initial;
    initial.lfWeight = 400;
    initial.lfCharSet = quint8(Font_lfCharSet.trimmed().toInt() & 0xFF);
    initial.lfFaceName = Font_lfFaceName.left(31);
    if (handler()) return handler()(initial);

    QFont font = ProgramFont(QApplication::font());
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setPointSize(10); // the size the program's texts have: the sample shows them as they will be
    QFontDialog dialog(font, owner ? owner : QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Font"));
    dialog.setOption(QFontDialog::ScalableFonts, true);
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    HideFontSizeChoice(dialog);
    LogFontRecord chosen;
    if (dialog.exec() != QDialog::Accepted) return chosen;
    const QFont f = dialog.selectedFont();
    chosen.lfFaceName = f.family().left(31);
    chosen.lfWeight = f.weight();
    chosen.lfItalic = f.italic() ? 1 : 0;
    chosen.lfUnderline = f.underline() ? 1 : 0;
    chosen.lfStrikeOut = f.strikeOut() ? 1 : 0;
    // Qt fonts cover every script: the character set stays the one it opened with.
    chosen.lfCharSet = initial.lfCharSet;
    return chosen;
}
