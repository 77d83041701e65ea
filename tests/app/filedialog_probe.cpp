// The real program's open-file dialogs with a share of the test's (run under sharemount; the home
// folder holds the share's mount point, "share", whose "music" folder holds list.m3u and
// cover.png). Once the window lists the tracks (every one ticked), its first argument names what
// the user does:
//   silent   Load Playlist (the play list panel's load picture) takes "~/share/music/list.m3u",
//            typed into the dialog's name box, then Return, while the share answers; the share
//            falls silent (SIGUSR1 to sharemount); then Load Playlist, Make Playlist, Export
//            Selected Tracks and Edit Track's Select Album Cover each open the dialog, get
//            "~/share/music/<name>" typed and Return (list.m3u, out.m3u, out.txt, cover.png), and
//            are closed with Escape once the box about it was answered;
//   load, make, export, picture: that command alone, the name typed and Return while the share
//            answers (it falls silent by --quiet-at once the dialog's own ask has answered);
//   term     Load Playlist, the share falling silent as it shows, the name typed and Return: the
//            dialog stays open for the test's SIGTERM.
// It prints "pid N" first; then, as they come, "box <title>: <text>" for each message box (taken
// with OK, line ends as "|"), "shown <title>" as each dialog shows, "still <slices>" for a slice of
// the window's loop without a turn (LoopTurns), and "waiting" at the end; then it runs until it is
// ended. A loop stuck for good ends it with 6.
#include "appmain.h"
#include "appmessage.h"
#include "edittrackwindow.h"
#include "loopturns.h"
#include "probelines.h"

#include <csignal>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {

// Handles the next modal window titled `title` once it shows, from a timer.
void onModal(const QString& title, const std::function<void(QDialog*)>& handle) {
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [watch, title, handle] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || modal->windowTitle() != title) return;
        watch->stop();
        watch->deleteLater();
        say(QStringLiteral("shown ") + title);
        handle(modal);
    });
    watch->start();
}

// Types `name` into the dialog's name box, which has the keyboard's focus as it shows, and
// presses Return; then, unless `stay`, Escape for a dialog that is still open.
void typeIn(QDialog* dialog, const QString& name, bool stay = false) {
    auto* box = qobject_cast<QLineEdit*>(dialog->focusWidget());
    if (!box) {
        say(QStringLiteral("no name box in ") + dialog->windowTitle());
        dialog->reject();
        return;
    }
    QTest::keyClicks(box, name);
    QTest::keyClick(box, Qt::Key_Return);
    if (!stay && dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    say(QStringLiteral("pid %1").arg(::getpid()));
    AppMessage::SetHandler([](const MessageRequest& request) {
        say(QStringLiteral("box %1: %2").arg(request.title, oneLine(request.text)));
        return int(vb::vbOK);
    });
    return CantorraMain(app, [what](Form1& form) {
        QTimer::singleShot(0, &form, [&form, what] {
            // Left to the process's end, which ends its thread.
            LoopTurns& turns = *new LoopTurns;
            ShowEveryTrack(form);
            form.select_all_menu_Click();
            const auto action = [&form](const char* name) {
                form.findChild<QAction*>(QLatin1String(name))->trigger();
            };
            const auto silence = [] { ::kill(::getppid(), SIGUSR1); };
            const QString music = QStringLiteral("~/share/music/");
            // The commands, each showing the dialog that `handle` takes.
            const auto load = [&](const std::function<void(QDialog*)>& handle) {
                onModal(QStringLiteral("Load Playlist"), handle);
                QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("loadpl")), Qt::LeftButton);
            };
            const auto make = [&](const std::function<void(QDialog*)>& handle) {
                onModal(QStringLiteral("Make Playlist"), handle);
                action("make_playlist");
            };
            const auto exportTo = [&](const std::function<void(QDialog*)>& handle) {
                onModal(QStringLiteral("Export to Text File"), handle);
                action("export_playlist");
            };
            const auto picture = [&](const std::function<void(QDialog*)>& handle) {
                onModal(QStringLiteral("Edit Track"), [handle](QDialog* edit) {
                    onModal(QStringLiteral("Select Album Cover"), handle);
                    qobject_cast<Form3*>(edit)->TavButton10_Click();
                    QTest::keyClick(edit, Qt::Key_Escape);
                });
                action("track_info");
            };
            turns.Begin(what.toStdString());
            if (what == QLatin1String("silent")) {
                load([&](QDialog* d) { typeIn(d, music + QStringLiteral("list.m3u")); });
                silence();
                load([&](QDialog* d) { typeIn(d, music + QStringLiteral("list.m3u")); });
                make([&](QDialog* d) { typeIn(d, music + QStringLiteral("out.m3u")); });
                exportTo([&](QDialog* d) { typeIn(d, music + QStringLiteral("out.txt")); });
                picture([&](QDialog* d) { typeIn(d, music + QStringLiteral("cover.png")); });
            } else if (what == QLatin1String("load")) {
                load([&](QDialog* d) { typeIn(d, music + QStringLiteral("list.m3u")); });
            } else if (what == QLatin1String("make")) {
                make([&](QDialog* d) { typeIn(d, music + QStringLiteral("out.m3u")); });
            } else if (what == QLatin1String("export")) {
                exportTo([&](QDialog* d) { typeIn(d, music + QStringLiteral("out.txt")); });
            } else if (what == QLatin1String("picture")) {
                picture([&](QDialog* d) { typeIn(d, music + QStringLiteral("cover.png")); });
            } else if (what == QLatin1String("term")) {
                load([&](QDialog* d) {
                    silence();
                    typeIn(d, music + QStringLiteral("list.m3u"), true);
                    QTest::qWait(LoopTurns::kSliceMs + 500);
                    const QString still = turns.StillSlices();
                    if (!still.isEmpty()) say(QStringLiteral("still ") + still);
                    // The dialog stays open, its command waiting, for the test's SIGTERM.
                    say(QStringLiteral("waiting"));
                });
                return;
            }
            QTest::qWait(LoopTurns::kSliceMs + 500);
            const QString still = turns.StillSlices();
            if (!still.isEmpty()) say(QStringLiteral("still ") + still);
            say(QStringLiteral("waiting"));
        });
    });
}
