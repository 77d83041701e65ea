#include "exitwindow.h"

#include "appglobals.h"
#include "forms.h"
#include "mainwindow.h"
#include "password.h"
#include "playback/cdclass.h"
#include "playback/mcifiledevice.h"
#include "progresswindow.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <sys/socket.h>

namespace {

// Shuts the display connection: the X server lets go of every window of the program at once. The
// process's descriptors stay open while the kernel holds one of its threads (in a read of a share
// that stopped answering, which a kill does not end): without this its windows would stay on the
// screen, dead, until the share answers. Reached through the display library Qt's platform loaded.
void shutDisplayConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!xcb) return;
    using FileDescriptor = int (*)(xcb_connection_t*);
    if (auto descriptor = reinterpret_cast<FileDescriptor>(::dlsym(xcb, "xcb_get_file_descriptor"))) {
        const int fd = descriptor(x11->connection());
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
    ::dlclose(xcb);
}

void defaultEnd(int code) {
    std::fflush(nullptr);
    shutDisplayConnection();
    std::_Exit(code);
}

// Every window of the program leaves the screen, the window system told at once.
void hideEveryWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->hide();
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) window->hide();
    QGuiApplication::sync();
}

Form15::EndProcess& endProcess() {
    static Form15::EndProcess end = defaultEnd;
    return end;
}

// A step that fails does not keep the later ones from saving the settings,
// closing the catalogue, protecting it and ending the process.
template <typename F> void step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

Form15::Form15(Form1* mainWindow, QWidget* parent) : QWidget(parent, Qt::Window), main_(mainWindow) {
    setObjectName(QStringLiteral("Form15"));
    Label1 = new QLabel(QStringLiteral("LOCK DATABASE ON UNLOAD"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
}

Form15::EndProcess Form15::SetEndProcess(EndProcess end) {
    EndProcess old = endProcess();
    endProcess() = end ? std::move(end) : EndProcess(defaultEnd);
    return old;
}

QStringList Form15::WindowsToUnload() {
    return {QStringLiteral("Form19"),         QStringLiteral("Form2"),  QStringLiteral("Form3"),
            QStringLiteral("Form4"),          QStringLiteral("Form5"),  QStringLiteral("Form6"),
            QStringLiteral("Form7"),          QStringLiteral("Form8"),  QStringLiteral("Form9"),
            QStringLiteral("frmSelectMatch"), QStringLiteral("Form14"), QStringLiteral("Form10")};
}

void Form15::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void Form15::Form_Unload() {
    // The exit timer keeps ticking and may reach here again while the
    // sequence yields; only the first call runs it.
    if (started_) return;
    started_ = true;
    Form1* main = main_;
    step([&] { main->setTag(QStringLiteral("END")); });
    step([&] { main->CloseMMControl1(); });
    step([] { MciClose(); });
    step([&] { main->StopTimer1(); });
    step([] {
        if (AudioCD) {
            AudioCD->stopCD();
            AudioCD->closeAll();
        }
    });
    for (const QString& name : WindowsToUnload()) {
        step([&] {
            if (name == QLatin1String("Form14"))
                Form14::Unload();
            else
                Forms::Unload(name);
        });
    }
    // Settings are saved only once they were loaded: an end requested while
    // the start-up is still running must not overwrite them with defaults.
    step([&] {
        if (main->SettingsLoaded()) main->SaveProgramSettings();
    });
    step([&] {
        main->close();
        main->Form_Unload();
    });
    step([] { QCoreApplication::processEvents(); });
    step([] {
        if (!CurrentDatabasePath.isEmpty()) SetDatabasePassword(CurrentDatabasePath, true);
    });
    Form1::ReleaseInstanceLock();
    // A dialog still open (its command waiting on a share, say) goes with the rest.
    step([] { hideEveryWindow(); });
    endProcess()(0);
}
