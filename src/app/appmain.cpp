#include "appmain.h"

#include "aboutbox.h"
#include "appmessage.h"
#include "fonts.h"
#include "mainwindow.h"
#include "signalbridge.h"
#include "slider/dmslider.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>

int CantorraMain(QApplication& app, std::function<void(Form1&)> afterLoad) {
    // The program ends through its exit sequence, never because a window closed.
    app.setQuitOnLastWindowClosed(false);
    AppMessage::RouteControlMessages();
    UseProgramFaces();
    // The position slider's about box is the program's own.
    DMSlider::SetAboutBoxHandler([](QWidget* owner) { frmAbout::ShowModal(owner); });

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
