// The real program with mounts about whose server went silent (run under sharemount): once
// started it lists the catalogue's tracks and ticks them, and takes Edit › Copy File(s) To
// Folder... from the menu three times ("copy", clicking in the folder dialog the drive its next
// argument names) or once ("typed", typing the folder its next argument names into the dialog's
// folder box, then Return and OK) or the toolbar's Add, Add Music Files, once
// ("add"), or the share's routes ("share", run under sharemount with a folder served: see
// shareSteps), closing the window each time it shows, while a thread of its own counts the turns of the
// window's event loop in slices (LoopTurns). It prints on standard output "pid N" first, then "shown <step>:
// <what the window shows>" when its window showed (the folder dialog's drives, Add Music Files' name), "still
// <slices>" for a slice without a turn, the count of its threads waiting on a silent mount
// (-1 where the kernel does not say), and "waiting" at the end; then it runs until it is ended. A
// loop stuck for good ends it with 6.
#include "addmusicfileswindow.h"
#include "appmain.h"
#include "appmessage.h"
#include "button/tavbutton.h"
#include "foldertree/rozadviewfolder.h"
#include "fusewaits.h"
#include "loopturns.h"
#include "mainwindow.h"
#include "probelines.h"
#include "toolbar/mctoolbar.h"
#include "updatefolderdialog.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <unistd.h>

namespace {

// Answers every message raised while it lives with OK, keeping the last one's text.
struct ToldMessage {
    QString text;
    AppMessage::Handler before;
    ToldMessage()
        : before(AppMessage::SetHandler([this](const MessageRequest& request) {
              text = request.text;
              return int(vb::vbOK);
          })) {}
    ~ToldMessage() { AppMessage::SetHandler(before); }
};

// One step of the user's: `act` opens a modal window `times` times, each closed as soon as it
// shows (`shown` says what it showed); then a slice more of the loop's turns, and the count of
// threads left waiting on a silent mount.
void step(LoopTurns& turns, const char* what, int times, const std::function<QString(QWidget*)>& shown,
          const std::function<void()>& act) {
    turns.Begin(what);
    auto* watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [what, shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        say(QStringLiteral("shown %1: %2").arg(QLatin1String(what), shown(modal)));
        modal->close();
    });
    watch->start(10);
    for (int i = 0; i < times; ++i)
        act();
    delete watch;
    QTest::qWait(LoopTurns::kSliceMs + 500);
    const QString still = turns.StillSlices();
    if (!still.isEmpty()) say(QStringLiteral("still ") + still);
    say(QStringLiteral("threads waiting on a silent mount: %1").arg(ThreadsWaitingOnFuse()));
}

// Handles the next modal window that shows with `handle` (once it returns true), from a timer.
void onModal(const std::function<bool(QWidget*)>& handle) {
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [watch, handle] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        watch->stop();
        if (!handle(modal))
            watch->start();
        else
            watch->deleteLater();
    });
    watch->start();
}

// A folder typed into the folder dialog's box and taken with Return, then OK; what OK answers
// (the message it raised, or the folder taken).
QString typeAndOk(dialogfrm* dialog, const QString& folder) {
    dialog->Drive1->setEditText(folder);
    QTest::keyClick(dialog->Drive1->lineEdit(), Qt::Key_Return);
    ToldMessage told;
    QTest::mouseClick(dialog->TavButton2, Qt::LeftButton);
    return dialog->Answer() ? QStringLiteral("taken ") + dialog->Answer()->folder
                            : QStringLiteral("message ") + told.text;
}

// In a folder tree that has not listed the way home: `outside` chosen, then its "share" node
// selected as a click selects it; the tree goes back home once it does not answer, and the user is
// told why. What the tree showed at each step, and what was told.
QString clickShare(RozadViewFolder* folders, const QString& outside) {
    folders->setPath(outside);
    QTreeWidget* tree = folders->TreeView1;
    QTreeWidgetItem* at = tree->currentItem();
    QString shown = QStringLiteral("at %1").arg(folders->SelectedFolder());
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; at && i < at->childCount() && !node; ++i)
        if (at->child(i)->text(0) == QStringLiteral("share")) node = at->child(i);
    if (!node) return shown + QStringLiteral(", no share listed");
    ToldMessage told;
    tree->scrollToItem(node);
    tree->setCurrentItem(node);
    (void)QTest::qWaitFor([&told] { return !told.text.isEmpty(); }, 10000);
    return shown + QStringLiteral(", the share clicked, then %1, told: %2").arg(folders->SelectedFolder(), told.text);
}

// The share's routes (`outside` holds the share at "share", and the home folder and its desktop
// links into it): while it answers, Add Music Files chooses `outside` and Edit › Copy File(s) To
// Folder... copies the ticked tracks into the share's "music"; then the share falls silent, and
// the folder dialog (its start the silent destination; OK on the silent folder typed) and Add
// Music Files (a click on the share's node, from a tree that has not listed the way home) show
// and answer.
void shareSteps(Form1& form, LoopTurns& turns, const QString& outside) {
    const QString music = outside + QStringLiteral("/share/music");
    auto* bar = form.findChild<McToolBar*>(QStringLiteral("McToolBar1"));
    QAction* copy = form.findChild<QAction*>(QStringLiteral("copy_file_to_menu"));
    turns.Begin("share answers");
    onModal([&](QWidget* modal) {
        auto* add = qobject_cast<Form2*>(modal);
        if (!add) return false;
        add->RozadViewFolder1->setPath(outside);
        say(QStringLiteral("shown add: chose %1").arg(add->RozadViewFolder1->SelectedFolder()));
        modal->close();
        return true;
    });
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(1).center());
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<dialogfrm*>(modal);
        if (!dialog) return false;
        say(QStringLiteral("shown copy: %1").arg(typeAndOk(dialog, music)));
        return true;
    });
    copy->trigger();
    say(QStringLiteral("copied: %1")
            .arg(QDir(music).entryList(QDir::Files, QDir::Name).join(QLatin1Char(' '))));

    // The share falls silent (reads each request and waits, from now on) while Add Music Files
    // fills its file list from the share's folder, listed while it answered: the list is filled,
    // its files shown as ones that do not answer, and the folder is the window's next start.
    onModal([&](QWidget* modal) {
        auto* add = qobject_cast<Form2*>(modal);
        if (!add) return false;
        // As the fill clears the list, the folder listed while the share answered.
        QObject::connect(
            add->lvDir->model(), &QAbstractItemModel::modelReset, add, [] { ::kill(::getppid(), SIGUSR1); },
            Qt::SingleShotConnection);
        add->RozadViewFolder1->setPath(music);
        QStringList rows;
        for (int i = 0; i < add->lvDir->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = add->lvDir->topLevelItem(i);
            rows << row->text(0) + QLatin1Char(' ') + row->text(1) +
                        (row->text(2).isEmpty() ? QStringLiteral(" untyped") : QString());
        }
        say(QStringLiteral("shown fill: ") + rows.join(QStringLiteral(", ")));
        modal->close();
        return true;
    });
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(1).center());
    turns.Begin("share silent");
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<dialogfrm*>(modal);
        if (!dialog) return false;
        say(QStringLiteral("shown silent copy: %1").arg(typeAndOk(dialog, music)));
        say(QStringLiteral("shown silent copy tree: ") + clickShare(dialog->FolderTreeview1, outside));
        modal->close();
        return true;
    });
    copy->trigger();
    onModal([&](QWidget* modal) {
        auto* add = qobject_cast<Form2*>(modal);
        if (!add) return false;
        // It starts at home, its last folder silent; then the folder holding the share is chosen.
        say(QStringLiteral("shown silent add: started at %1, %2")
                .arg(add->RozadViewFolder1->SelectedFolder(), clickShare(add->RozadViewFolder1, outside)));
        modal->close();
        return true;
    });
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(1).center());
    QTest::qWait(LoopTurns::kSliceMs + 500);
    const QString still = turns.StillSlices();
    if (!still.isEmpty()) say(QStringLiteral("still ") + still);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString click = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    say(QStringLiteral("pid %1").arg(::getpid()));
    return CantorraMain(app, [what, click](Form1& form) {
        QTimer::singleShot(0, &form, [&form, what, click] {
            // Left to the process's end, which ends its thread.
            LoopTurns& turns = *new LoopTurns;
            ShowEveryTrack(form);
            form.select_all_menu_Click();
            if (what == QLatin1String("copy")) {
                step(
                    turns, "copy", 3,
                    [click](QWidget* modal) {
                        auto* dialog = qobject_cast<dialogfrm*>(modal);
                        if (!dialog) return QString();
                        QStringList drives;
                        for (int i = 0; i < dialog->Drive1->count(); ++i)
                            drives << dialog->Drive1->itemText(i);
                        // A click on the node of the drive named, and the folder the tree then selects.
                        QTreeWidget* tree = dialog->FolderTreeview1->TreeView1;
                        QTreeWidgetItem* computer = tree->topLevelItem(0)->child(0);
                        QTreeWidgetItem* node = nullptr;
                        for (int i = 0; i < computer->childCount() && !node; ++i)
                            if (computer->child(i)->text(0).endsWith(QStringLiteral(" (%1)").arg(click)))
                                node = computer->child(i);
                        if (!node) return drives.join(QLatin1Char('|'));
                        tree->scrollToItem(node);
                        const QRect at = tree->visualItemRect(node);
                        ToldMessage told;
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
                        const bool home = QTest::qWaitFor(
                            [dialog, &told] {
                                return dialog->FolderTreeview1->SelectedFolder() == QDir::homePath() &&
                                       !told.text.isEmpty();
                            },
                            10000);
                        return drives.join(QLatin1Char('|')) +
                               (home ? QStringLiteral(" then ") : QStringLiteral(" stayed ")) +
                               dialog->FolderTreeview1->SelectedFolder() + QStringLiteral(", told: ") +
                               told.text;
                    },
                    [&form] { form.findChild<QAction*>(QStringLiteral("copy_file_to_menu"))->trigger(); });
            } else if (what == QLatin1String("typed")) {
                step(
                    turns, "typed", 1,
                    [click](QWidget* modal) {
                        auto* dialog = qobject_cast<dialogfrm*>(modal);
                        if (!dialog) return modal->objectName();
                        // The folder named typed into the folder box and taken with Return, then OK;
                        // the message OK raises is answered as it shows.
                        dialog->Drive1->setEditText(click);
                        QTest::keyClick(dialog->Drive1->lineEdit(), Qt::Key_Return);
                        const QString tree = dialog->FolderTreeview1->SelectedFolder();
                        ToldMessage told;
                        QTest::mouseClick(dialog->TavButton2, Qt::LeftButton);
                        return QStringLiteral("tree %1, %2, message %3")
                            .arg(tree,
                                 dialog->Answer() ? QStringLiteral("taken") : QStringLiteral("not taken"),
                                 told.text);
                    },
                    [&form] { form.findChild<QAction*>(QStringLiteral("copy_file_to_menu"))->trigger(); });
            } else if (what == QLatin1String("add")) {
                step(
                    turns, "add", 1,
                    [click](QWidget* modal) {
                        auto* add = qobject_cast<Form2*>(modal);
                        if (!add) return modal->objectName();
                        // A click on the node of the folder named, a sub-folder of the one the tree
                        // opens on, and the folder the tree then selects.
                        QTreeWidget* tree = add->RozadViewFolder1->TreeView1;
                        QTreeWidgetItem* at = tree->currentItem();
                        QTreeWidgetItem* node = nullptr;
                        for (int i = 0; at && i < at->childCount() && !node; ++i)
                            if (at->child(i)->text(0) == QFileInfo(click).fileName()) node = at->child(i);
                        if (!node) return modal->objectName();
                        // Selected as a click selects it; the tree goes back home once it does not answer.
                        tree->scrollToItem(node);
                        ToldMessage told;
                        tree->setCurrentItem(node);
                        if (add->RozadViewFolder1->SelectedFolder() != click)
                            return modal->objectName() + QStringLiteral(" missed");
                        const bool home = QTest::qWaitFor(
                            [add, &told] {
                                return add->RozadViewFolder1->SelectedFolder() == QDir::homePath() &&
                                       !told.text.isEmpty();
                            },
                            10000);
                        return modal->objectName() +
                               (home ? QStringLiteral(" then ") : QStringLiteral(" stayed ")) +
                               add->RozadViewFolder1->SelectedFolder() + QStringLiteral(", told: ") +
                               told.text;
                    },
                    [&form] {
                        auto* bar = form.findChild<McToolBar*>(QStringLiteral("McToolBar1"));
                        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(1).center());
                    });
            } else if (what == QLatin1String("share")) {
                shareSteps(form, turns, click);
            }
            say(QStringLiteral("waiting"));
        });
    });
}
