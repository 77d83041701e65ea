#include "appmain.h"

#include "aboutbox.h"
#include "appmessage.h"
#include "common/controlmessage.h"
#include "fonts.h"
#include "mainwindow.h"
#include "programfolder.h"
#include "signalbridge.h"
#include "slider/dmslider.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>

namespace {

// Makes the controls' own message boxes go through MsgBox as well.
void routeControlMessages() {
    using AppMessage::MsgBox;
    ControlMessage::SetHandler(
        [](QWidget* parent, const QString& text, const QString& title, ControlMessage::Icon icon) {
            int flags = vb::vbOKOnly;
            switch (icon) {
            case ControlMessage::Icon::Information:
                flags |= vb::vbInformation;
                break;
            case ControlMessage::Icon::Warning:
                flags |= vb::vbExclamation;
                break;
            case ControlMessage::Icon::Critical:
                flags |= vb::vbCritical;
                break;
            case ControlMessage::Icon::None:
                break;
            }
            MsgBox(text, flags, title, parent);
        });
}

} // namespace

int CantorraMain(QApplication& app, std::function<void(Form1&)> afterLoad) {
    // The program ends through its exit sequence, never because a window closed.
    app.setQuitOnLastWindowClosed(false);
    routeControlMessages();
    UseProgramFaces();
    // The position slider's about box is the program's own.
    DMSlider::SetAboutBoxHandler([](QWidget* owner) { frmAbout::ShowModal(owner); });

    // Nothing is made or written under a folder name other than the one the user gave.
    const QString notText = FolderVariableNotText();
    if (!notText.isEmpty()) {
        AppMessage::MsgBox(notText, vb::vbCritical, QStringLiteral("Cantorra Database"));
        return 1;
    }

    auto* form = new Form1();
    if (!form->Form_Initialize()) return 1;

    // SIGTERM and SIGINT close the window like the user does.
    auto* bridge = new SignalBridge(&app);
    bridge->Install();
    QObject::connect(bridge, &SignalBridge::terminateRequested, form,
                     [form](int) { form->Form_QueryUnload(); });

    form->setAfterLoad([form, afterLoad] {
        const QString shot = qEnvironmentVariable("CANTORRA_SCREENSHOT");
        if (!shot.isEmpty()) form->grab().save(shot, "PNG");
        const QString ready = qEnvironmentVariable("CANTORRA_READY_FILE");
        if (!ready.isEmpty()) {
            QFile f(ready);
            if (f.open(QIODevice::WriteOnly)) f.write("ready\n");
        }
        if (afterLoad) afterLoad(*form);
    });
    if (!form->Form_Load()) return 1;
    return app.exec();
}
