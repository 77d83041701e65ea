/*
 * Times the compact and save-as commands of the main window by triggering their menu actions, and
 * prints each one's duration, longest event-loop pause and whether that pause met the target. A
 * message handler stands in for the user throughout, while a timer answers the name dialog from
 * inside the command's own event loop. The commands run first on the window as handed over, then
 * again with the full list loaded and a row rated. The steps share one open catalogue, so their
 * order matters.
 */
#include "cataloguefilesmeasure.h"

#include "appglobals.h"
#include "appmessage.h"
#include "benchwatch.h"
#include "cataloguenamedialog.h"
#include "mainwindow.h"
#include "tracklistpane.h"

#include <cstdio>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// The longest pause the window may hold while a catalogue command copies.
constexpr double kPauseTarget = 250;

// A negative ms means the menu action was not found; print() then reports the target as NOT met.
struct Figures {
    double ms = -1;
    double pause = 0;
};

// Runs the menu command with the window's loop watched; `answer` answers a modal dialog it shows.
template <typename Answer> Figures runCommand(Form1& form, const char* menu, Answer&& answer) {
    QAction* action = form.MenuAction(QLatin1String(menu));
    if (!action) return {};
    // trigger() returns only when the command ends, so the answer has to come from a timer started
    // beforehand.
    QTimer dialogWatch;
    dialogWatch.setInterval(1);
    QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before answering, so only the first modal window gets an answer even if
            // answering turns the loop again.
            dialogWatch.stop();
            answer(modal);
        }
    });
    dialogWatch.start();
    PauseWatch pauses;
    QElapsedTimer t;
    pauses.start();
    t.start();
    action->trigger();
    Figures f;
    // Read before stop(), which turns the loop once more: a command that blocks for 400 ms without
    // a turn still shows as a 400 ms pause.
    f.ms = t.nsecsElapsed() / 1e6;
    f.pause = pauses.stop();
    return f;
}

void print(const char* what, const Figures& f, const QString& note) {
    if (f.ms < 0) {
        std::printf("%s: the command did not run\ntarget %s, no pause over %.0f ms: NOT met\n", what, what,
                    kPauseTarget);
        return;
    }
    std::printf("%s: %.0f ms, longest pause %.0f ms (%s)\n", what, f.ms, f.pause, qPrintable(note));
    std::printf("target %s, no pause over %.0f ms: %s\n", what, kPauseTarget,
                f.pause <= kPauseTarget ? "met" : "NOT met");
}

} // namespace

void measureCatalogueFiles(Form1& form) {
    // The question and the closing message are answered as the user answers them: Yes, OK.
    QStringList said;
    const AppMessage::Handler previous = AppMessage::SetHandler([&](const MessageRequest& r) {
        said << r.text;
        // The low three bits hold the button set: 36 (Yes/No plus the question icon) & 7 is 4,
        // vbYesNo, so Yes is returned.
        return (r.flags & 7) == vb::vbYesNo ? int(vb::vbYes) : int(vb::vbOK);
    });
    const QString path = CurrentDatabasePath;
    const double size = QFileInfo(path).size() / 1048576.0;

    const Figures compact = runCommand(form, "compact_database", [](QWidget*) {});
    // With no message recorded, value(-1) yields an empty string rather than failing.
    print("compact", compact,
          QStringLiteral("%1 MB catalogue, now %2 MB; \"%3\"")
              .arg(size, 0, 'f', 1)
              .arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 1)
              .arg(said.value(said.size() - 1)));

    auto saveAs = [&](const char* what, const QString& name) {
        said.clear();
        const Figures f = runCommand(form, "save_database", [name](QWidget* modal) {
            if (auto* dialog = qobject_cast<Form13*>(modal)) {
                dialog->Text1->setText(name);
                QTest::keyClick(dialog->Text1, Qt::Key_Return);
            }
        });
        // CurrentDatabasePath is read again after the command, so the note shows the file open by
        // then.
        print(what, f,
              QStringLiteral("%1 MB copied; now open: %2%3")
                  .arg(QFileInfo(CurrentDatabasePath).size() / 1048576.0, 0, 'f', 1)
                  .arg(QFileInfo(CurrentDatabasePath).fileName())
                  .arg(said.isEmpty()
                           ? QString()
                           : QStringLiteral("; \"") + said.join(QLatin1Char('|')) + QLatin1Char('"')));
    };
    saveAs("save as", QStringLiteral("Saved copy"));

    // Again with the whole catalogue listed and a track rated (which reads every listed track's
    // columns): what the window then holds open is bound to the file again afterwards.
    if (QAction* all = form.MenuAction(QStringLiteral("Remove_Filter_Menu"))) all->trigger();
    auto* list = form.findChild<TrackListPane*>();
    if (list) list->SetGridSelectedRow(1);
    if (QAction* rate = form.MenuAction(QStringLiteral("tria_rating"))) rate->trigger();
    const int listed = list ? list->GridRowCount() : 0;
    // Otherwise a message from the save above could be printed as this compact's.
    said.clear();
    const Figures compactListed = runCommand(form, "compact_database", [](QWidget*) {});
    print("compact, the whole catalogue listed", compactListed,
          QStringLiteral("%1 tracks listed; \"%2\"").arg(listed).arg(said.value(said.size() - 1)));
    saveAs("save as, the whole catalogue listed", QStringLiteral("Saved copy 2"));
    // The handler refers to the local `said`, so it must not outlive this function.
    AppMessage::SetHandler(previous);
}
