/*
 * Holds one replaceable procedure for skinning and one for centring, and passes a window to
 * whichever is installed when the call comes.
 */
#include "formhooks.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace FormHooks {

namespace {

// A local static is built on first use, so a procedure can be installed even during static
// initialisation.
FormProcedure& Skin() {
    static FormProcedure p;
    return p;
}

FormProcedure& Center() {
    static FormProcedure p;
    return p;
}

void CenterOnScreen(QWidget* form) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame's size counts the title bar and borders. In an area 1920 wide starting at 0, a 600
    // wide frame goes to x = 660.
    const QSize size = form->frameGeometry().size();
    form->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

} // namespace

void SetApplySkinToForm(FormProcedure procedure) {
    Skin() = std::move(procedure);
}
void SetCenterForm(FormProcedure procedure) {
    Center() = std::move(procedure);
}

void ApplySkinToForm(QWidget* form) {
    if (form && Skin()) Skin()(form);
}

void CenterForm(QWidget* form) {
    if (!form) return;
    if (Center())
        Center()(form);
    else
        CenterOnScreen(form);
}

} // namespace FormHooks
