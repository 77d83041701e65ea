// The real program with tracks whose files lie on a share of the test's (run under sharemount
// with --quiet-file, the third argument naming that file: the probe makes it, and the share falls
// silent). Its first argument names what the user does, once the window lists the tracks:
//   play     the share's track ("Far") selected in the list and the toolbar's Play clicked, then
//            Stop; the share falls silent, and Play is clicked again;
//   play-stall the share's track played; once its clock has moved on, the share falls silent, and
//            the probe waits (turning the loop) until a message box has come;
//   play-late the share's track played once (the share, run with --quiet-at, falls silent after
//            the file answered whether it is there);
//   end      Repeat on, the share's track added to the play list, then the local track ("Near",
//            two seconds long) played; the share falls silent: at each of Near's ends the list
//            moves on by itself;
//   check    Update Tracks' Check, then the share falls silent and Check again;
//   path     the share falls silent; every track ticked, then Edit › Update File Path, and its
//            Update Path (the folder dialog of the first missing file is cancelled as it shows);
//   path-link the share falls silent; every track ticked, then Edit › Update File Path, and its
//            Update Path: the folder dialog of the first missing file gets the folder the second
//            argument names (it holds a link of the file's name into the share), then Update
//            Folder, then Cancel;
//   copyfrom the share falls silent; every track ticked, then Edit › Copy File(s) To Folder into
//            the folder the second argument names (typed into the folder dialog's box);
//   copyfrom-late the same while the share answers (it falls silent by --quiet-at);
//   copyinto-cancel, copyinto-escape, copyinto-term: the same into a folder of the share, which
//            falls silent once a file is under way ("copying" is printed); a second later the
//            progress window's Cancel is clicked, Escape pressed on it, or SIGTERM sent;
//   copyinto-start: the same into a folder of the share, which falls silent as the folder dialog's
//            OK takes it ("copying" is printed); the test then ends the program as it likes.
// It prints "pid N" first; then, as they come, "box <title>: <text>" for each message box (taken
// with OK, line ends as "|"); "shown update path: <what the folder dialog says>, at <its tree's
// folder>"; "ended" once a copy into the share ended, or "the progress window
// stays" 20 s after it was told to end; "plays N" (the times Near began again, for "end"),
// "rows: <file>=<status> ..." (Update Tracks' rows), "still <slices>" for a slice of the window's
// loop without a turn (LoopTurns), and "waiting" at the end; then it runs until it is ended. A
// loop stuck for good ends it with 6.
#include "appmain.h"
#include "appmessage.h"
#include "button/tavbutton.h"
#include "foldertree/rozadviewfolder.h"
#include "grid/rozadgridcontrol.h"
#include "loopturns.h"
#include "mainwindow.h"
#include "progressbar/rozadbar.h"
#include "progresswindow.h"
#include "statusbarpanels.h"
#include "toolbar/mctoolbar.h"
#include "tracklistpane.h"
#include "updatefolderdialog.h"
#include "updatetrackswindow.h"
#include "windowcontrols.h"

#include <csignal>
#include <cstdio>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {

// The message boxes shown so far.
int boxes = 0;

void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString oneLine(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("|"))
        .replace(QLatin1Char('\r'), QLatin1Char('|'))
        .replace(QLatin1Char('\n'), QLatin1Char('|'));
}

// The row of the main list whose title is `title`; 0 when none.
int rowTitled(RozadGridControl& grid, const QString& title) {
    const int column = grid.ColumnIndex(QStringLiteral("Title"));
    for (int row = 1; row <= grid.Rows(); ++row)
        if (grid.CellText(row, column).trimmed() == title) return row;
    return 0;
}

// Update Tracks' rows as "file=status", in the grid's order.
QString updateRows() {
    Form6* form = Form6::Instance();
    if (!form) return QStringLiteral("(no window)");
    QStringList rows;
    for (int row = 1; row <= form->RozadGrid1->Rows(); ++row)
        rows << form->RozadGrid1->CellText(row, Form6::ColFileName) + QLatin1Char('=') +
                    form->RozadGrid1->CellText(row, Form6::ColStatus);
    return rows.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString quiet = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    say(QStringLiteral("pid %1").arg(::getpid()));
    AppMessage::SetHandler([](const MessageRequest& request) {
        ++boxes;
        say(QStringLiteral("box %1: %2").arg(request.title, oneLine(request.text)));
        return int(vb::vbOK);
    });
    return CantorraMain(app, [what, folder, quiet](Form1& form) {
        QTimer::singleShot(0, &form, [&form, what, folder, quiet] {
            // Left to the process's end, which ends its thread.
            LoopTurns& turns = *new LoopTurns;
            TrackListPane& list = *form.findChild<TrackListPane*>();
            list.setCurrentFilter(QStringLiteral("(another list)"));
            QString where, display = QStringLiteral("Entire Database");
            form.UpdateRecords_RozadGrid(where, display);
            RozadGridControl& grid = *ControlOf<RozadGridControl>(&form, "RozadGrid1");
            auto* bar = form.findChild<McToolBar*>(QStringLiteral("McToolBar1"));
            const auto action = [&form](const char* name) {
                form.findChild<QAction*>(QLatin1String(name))->trigger();
            };
            const auto play = [bar] {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(19).center());
            };
            // The share falls silent once the file `quiet` exists (sharemount --quiet-file).
            const auto silence = [quiet] {
                QFile made(quiet);
                if (!made.open(QIODevice::WriteOnly)) say(QStringLiteral("cannot make ") + quiet);
            };
            turns.Begin(what.toStdString());
            // The local track began again: its place in the status bar went back.
            int plays = 0;
            QTimer watch;
            if (what == QLatin1String("end")) {
                auto* status = form.findChild<StatusBarPanels*>(QStringLiteral("StatusBar1"));
                int last = -1;
                QObject::connect(&watch, &QTimer::timeout, [status, &last, &plays] {
                    const QRegularExpressionMatch at =
                        QRegularExpression(QStringLiteral("^playing \\.\\.\\. (\\d+):(\\d+)"))
                            .match(status->panelText(3));
                    if (!at.hasMatch()) return;
                    const int now = at.captured(1).toInt() * 60 + at.captured(2).toInt();
                    if (now < last) ++plays;
                    last = now;
                });
                watch.start(20);
                // Repeat on, as it is by default.
                if (!form.MenuAction(QStringLiteral("toggle_repeat_menu"))->isChecked())
                    form.toggle_repeat_menu_Click();
                grid.setSelectedRow(rowTitled(grid, QStringLiteral("Far")));
                action("addtoplaylist_menu");
                grid.setSelectedRow(rowTitled(grid, QStringLiteral("Near")));
                play();
                silence();
                QTest::qWait(2 * LoopTurns::kSliceMs);
                say(QStringLiteral("plays %1").arg(plays));
            } else if (what == QLatin1String("play")) {
                // Played while the share answers, stopped, then played once it is silent.
                grid.setSelectedRow(rowTitled(grid, QStringLiteral("Far")));
                play();
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(22).center());
                silence();
                play();
            } else if (what == QLatin1String("play-stall")) {
                // Silent while its track plays, its reads under way.
                auto* status = form.findChild<StatusBarPanels*>(QStringLiteral("StatusBar1"));
                grid.setSelectedRow(rowTitled(grid, QStringLiteral("Far")));
                play();
                const int before = boxes;
                const QRegularExpression moved(QStringLiteral("^playing \\.\\.\\. 00:(0[1-9]|[1-5])"));
                if (!QTest::qWaitFor(
                        [&] { return moved.match(status->panelText(3)).hasMatch() || boxes > before; },
                        60000))
                    say(QStringLiteral("never played: ") + status->panelText(3));
                silence();
                if (!QTest::qWaitFor([&] { return boxes > before; }, 60000))
                    say(QStringLiteral("nothing said; the panel says ") + status->panelText(3));
                say(QStringLiteral("panel: ") + status->panelText(3));
            } else if (what == QLatin1String("play-late")) {
                grid.setSelectedRow(rowTitled(grid, QStringLiteral("Far")));
                play();
            } else if (what == QLatin1String("check")) {
                // Checked while the share answers, then once it is silent.
                action("check_update_tracks");
                QTest::mouseClick(Form6::Instance()->TavButton4, Qt::LeftButton);
                say(QStringLiteral("rows: ") + updateRows());
                silence();
                QTest::mouseClick(Form6::Instance()->TavButton4, Qt::LeftButton);
                say(QStringLiteral("rows: ") + updateRows());
            } else if (what == QLatin1String("path")) {
                silence();
                form.select_all_menu_Click();
                action("update_path_menu");
                say(QStringLiteral("rows: ") + updateRows());
                // Update Path on the ticked rows: the folder dialog of the first missing file says
                // what it seeks and where it opens, and is cancelled, which ends the run.
                QTimer cancel;
                QObject::connect(&cancel, &QTimer::timeout, [] {
                    auto* dialog = qobject_cast<dialogfrm*>(QApplication::activeModalWidget());
                    if (!dialog || !dialog->isVisible()) return;
                    say(QStringLiteral("shown update path: %1, at %2")
                            .arg(oneLine(dialog->Label1->text()), dialog->FolderTreeview1->SelectedFolder()));
                    QTest::mouseClick(dialog->TavButton1, Qt::LeftButton);
                });
                cancel.start(10);
                QTest::mouseClick(Form6::Instance()->TavButton3, Qt::LeftButton);
            } else if (what == QLatin1String("path-link")) {
                silence();
                form.select_all_menu_Click();
                action("update_path_menu");
                QTimer chooser;
                bool taken = false;
                QObject::connect(&chooser, &QTimer::timeout, [&] {
                    auto* dialog = qobject_cast<dialogfrm*>(QApplication::activeModalWidget());
                    if (!dialog || !dialog->isVisible()) return;
                    if (!taken) {
                        taken = true;
                        dialog->Drive1->setEditText(folder);
                        QTest::keyClick(dialog->Drive1->lineEdit(), Qt::Key_Return);
                        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
                    }
                    if (dialog->isVisible()) QTest::mouseClick(dialog->TavButton1, Qt::LeftButton);
                });
                chooser.start(10);
                QTest::mouseClick(Form6::Instance()->TavButton3, Qt::LeftButton);
            } else if (what.startsWith(QLatin1String("copyfrom")) ||
                       what.startsWith(QLatin1String("copyinto"))) {
                form.select_all_menu_Click();
                if (what == QLatin1String("copyfrom")) silence();
                // Into the share: once a file is under way the share falls silent; a second later
                // the run is ended as the step says.
                QTimer user;
                int state = 0;
                QElapsedTimer since;
                QObject::connect(&user, &QTimer::timeout, [&] {
                    if (!what.startsWith(QLatin1String("copyinto")) ||
                        what == QLatin1String("copyinto-start"))
                        return;
                    Form14* progress = Form14::IsLoaded() ? Form14::Instance() : nullptr;
                    // The large file is listed last: a bar this far on has every file listed.
                    if (state == 0 && progress && progress->RozadBar1->Value() > 75) {
                        say(QStringLiteral("copying"));
                        silence();
                        since.start();
                        state = 2;
                    } else if (state == 2 && since.elapsed() > 1000) {
                        if (!progress) say(QStringLiteral("the copy ended by itself"));
                        if (progress && what == QLatin1String("copyinto-escape"))
                            QTest::keyClick(progress, Qt::Key_Escape);
                        if (progress && what == QLatin1String("copyinto-cancel"))
                            QTest::mouseClick(progress->Command1, Qt::LeftButton);
                        if (what == QLatin1String("copyinto-term")) ::kill(::getpid(), SIGTERM);
                        since.start();
                        state = 3;
                    } else if (state == 3 && progress && since.elapsed() > 20000) {
                        say(QStringLiteral("the progress window stays"));
                        state = 4;
                    }
                });
                user.start(10);
                // The folder typed into the folder dialog's box and taken with Return, then OK.
                QTimer chooser;
                QObject::connect(&chooser, &QTimer::timeout, [&] {
                    auto* dialog = qobject_cast<dialogfrm*>(QApplication::activeModalWidget());
                    if (!dialog || !dialog->isVisible()) return;
                    dialog->Drive1->setEditText(folder);
                    QTest::keyClick(dialog->Drive1->lineEdit(), Qt::Key_Return);
                    QTest::mouseClick(dialog->TavButton2, Qt::LeftButton);
                    if (what != QLatin1String("copyinto-start") || dialog->isVisible()) return;
                    // Taken: the share falls silent before the copy asks anything of it.
                    silence();
                    say(QStringLiteral("copying"));
                });
                chooser.start(10);
                action("copy_file_to_menu");
                if (state == 3) say(QStringLiteral("ended"));
            }
            QTest::qWait(LoopTurns::kSliceMs + 500);
            const QString still = turns.StillSlices();
            if (!still.isEmpty()) say(QStringLiteral("still ") + still);
            say(QStringLiteral("waiting"));
        });
    });
}
