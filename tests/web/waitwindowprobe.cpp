// Run by waitwindow_xvfb_test under a virtual display with openbox: the real
// program starts, an album-cover look-up asks a server that takes the request
// and never answers, and a second into the request the probe checks that the
// wait window repaints and clicks its Cancel through the X server (XTest), as
// a user's mouse would. It prints what it saw and exits 0 when the click was
// taken while the request was out and the run ended within half a second.
// The last line says "verdict: ok" when all of that held.
#include "appglobals.h"
#include "appmain.h"
#include "button/tavbutton.h"
#include "fixtureserver.h"
#include "mainwindow.h"
#include "paintcounter.h"
#include "programtrack.h"
#include "settingsstore.h"
#include "waitwindow.h"
#include "webaddresses.h"

#include <cstdio>
#include <dlfcn.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// The few Xlib and XTest calls the click needs, found at run time: the test
// build needs no X development files.
struct XTest {
    using Display = void;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned, int, unsigned long) = nullptr;

    bool load() {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
        fakeMotion = reinterpret_cast<decltype(fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<decltype(fakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
        return openDisplay && closeDisplay && flush && fakeMotion && fakeButton;
    }
    // A left click at the screen position.
    bool click(const QPoint& at) {
        Display* display = openDisplay(nullptr);
        if (!display) return false;
        fakeMotion(display, -1, at.x(), at.y(), 0);
        fakeButton(display, 1, 1, 0);
        fakeButton(display, 1, 0, 0);
        flush(display);
        closeDisplay(display);
        return true;
    }
};

int run(Form1& form, FixtureServer& server) {
    XTest xtest;
    if (!xtest.load()) {
        std::printf("no XTest\n");
        return 2;
    }
    SettingsStore::Write(QLatin1String(webpages::kMusicSiteSetting), server.base());
    AddProgramTrack(QStringLiteral("Slow Artist"), QStringLiteral("Never"));
    form.refresh_database_Click();
    form.select_all_menu_Click();
    server.silent = true;

    QElapsedTimer sinceClick;
    QElapsedTimer sinceRequest;
    qint64 clickTaken = -1; // ms after the click was sent
    bool runningWhenTaken = false;
    bool inRun = false;
    int paintsWhileOut = 0;
    PaintCounter paints;
    server.onRequest = [&](const QByteArray&) {
        sinceRequest.start();
        // A second into the request: a repaint asked for, then the click.
        QTimer::singleShot(1000, [&] {
            Form10* window = Form10::Instance();
            window->installEventFilter(&paints);
            QObject::connect(window->Command1, &TavButton::Click, [&] {
                clickTaken = sinceClick.elapsed();
                runningWhenTaken = inRun;
            });
            window->update();
            QTimer::singleShot(300, [&, window] {
                paintsWhileOut = paints.paints;
                sinceClick.start();
                xtest.click(window->Command1->mapToGlobal(window->Command1->rect().center()));
            });
        });
    };
    inRun = true;
    form.Download_album_covers_Click();
    inRun = false;
    const qint64 clickToEnd = sinceClick.isValid() ? sinceClick.elapsed() : -1;
    std::printf("request out %lld ms; paints while out %d; click taken %lld ms after it was sent; run ended "
                "%lld ms after the click\n",
                static_cast<long long>(sinceRequest.isValid() ? sinceRequest.elapsed() : -1), paintsWhileOut,
                static_cast<long long>(clickTaken), static_cast<long long>(clickToEnd));
    const bool ok = paintsWhileOut > 0 && runningWhenTaken && clickTaken >= 0 && clickTaken < 500 &&
                    clickToEnd >= 0 && clickToEnd < 500 && !Form10::IsLoaded();
    // Said on its own line: the program's end decides the exit code.
    std::printf("%s\n", ok ? "verdict: ok" : "verdict: failed");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FixtureServer server;
    int result = 3;
    CantorraMain(app, [&](Form1& form) {
        QTimer::singleShot(300, &form, [&] {
            result = run(form, server);
            form.close();
        });
    });
    std::fflush(stdout);
    return result;
}
