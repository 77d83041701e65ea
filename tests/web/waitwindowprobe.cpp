// Run by waitwindow_xvfb_test under a virtual display with openbox: the real
// program starts, an album-cover look-up asks a server that takes the request
// and never answers, and a second into the request the probe checks that the
// wait window repaints and clicks its Cancel through the X server (XTest), as
// a user's mouse would; then the same from the modal Edit Track window's
// Download Cover. It prints what it saw; the click must be taken while the
// request is out and end the run long before the request's own limit.
// The last line says "verdict: ok" when all of that held.
#include "appglobals.h"
#include "appmain.h"
#include "appmessage.h"
#include "button/tavbutton.h"
#include "edittrackwindow.h"
#include "fixtureserver.h"
#include "mainwindow.h"
#include "paintcounter.h"
#include "programtrack.h"
#include "settingsstore.h"
#include "waitwindow.h"
#include "webaddresses.h"

#include <cstdio>
#include <dlfcn.h>
#include <functional>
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

// The look-ups' requests end at a minute; a run that ends within half that ended by the click.
constexpr qint64 kLongBeforeTheLimitMs = 30000;

// What one look-up run showed of its wait window and its Cancel.
struct Seen {
    int paintsWhileOut = 0;
    qint64 clickTaken = -1; // ms after the click was sent; -1: never while the run was on
    qint64 clickToEnd = -1; // ms from the click to the end of the run
    bool windowLeft = true; // the wait window still loaded after the run

    // The click is taken while the request is still out (the run has not ended), and the run ends
    // by it: far sooner than the request's own limit of a minute would end it, whatever the load.
    bool ok() const {
        return paintsWhileOut > 0 && clickTaken >= 0 && clickToEnd >= 0 &&
               clickToEnd < kLongBeforeTheLimitMs && !windowLeft;
    }
    void print(const char* name) const {
        std::printf("%s: paints while out %d; click taken %lld ms after it was sent; run ended %lld ms after "
                    "the click\n",
                    name, paintsWhileOut, static_cast<long long>(clickTaken),
                    static_cast<long long>(clickToEnd));
    }
};

// Runs the look-up that `lookup` starts against the silent server: a second
// into its request a repaint is asked for, then Cancel is clicked.
Seen measure(FixtureServer& server, XTest& xtest, const std::function<void()>& lookup) {
    Seen seen;
    QElapsedTimer sinceClick;
    bool inRun = true;
    PaintCounter paints;
    server.onRequest = [&](const QByteArray&) {
        QTimer::singleShot(1000, [&] {
            Form10* window = Form10::Instance();
            window->installEventFilter(&paints);
            QObject::connect(window->Command1, &TavButton::Click, [&] {
                if (inRun) seen.clickTaken = sinceClick.elapsed();
            });
            window->update();
            QTimer::singleShot(300, [&, window] {
                seen.paintsWhileOut = paints.paints;
                sinceClick.start();
                xtest.click(window->Command1->mapToGlobal(window->Command1->rect().center()));
            });
        });
    };
    lookup();
    inRun = false;
    server.onRequest = nullptr;
    seen.clickToEnd = sinceClick.isValid() ? sinceClick.elapsed() : -1;
    seen.windowLeft = Form10::IsLoaded();
    return seen;
}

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

    // From the main window's menu.
    const Seen fromMenu = measure(server, xtest, [&form] { form.Download_album_covers_Click(); });
    fromMenu.print("main window");

    // From the Edit Track window, which is modal: its wait window must take the click all the same.
    QStringList messages;
    const AppMessage::Handler old = AppMessage::SetHandler([&](const MessageRequest& r) {
        messages << r.text;
        return vb::vbOK;
    });
    Seen fromEditTrack;
    QTimer::singleShot(500, &form, [&] {
        fromEditTrack = measure(server, xtest, [] { Form3::Instance()->TavButton9_Click(); });
        Form3::Instance()->cmdCancel_Click();
    });
    int row = 1;
    form.OpenEditTab(row, 1, 5, QStringLiteral("artist_info"));
    AppMessage::SetHandler(old);
    fromEditTrack.print("edit track");

    const bool ok = fromMenu.ok() && fromEditTrack.ok();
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
