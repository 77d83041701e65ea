// Pictures of the play panel for a person to look at: the real program on the
// display it is given, a track that ends by itself, the panel after Stop with
// another row of the list selected, and a track whose title is 200 characters
// long. The folder CANTORRA_SHOTS_MUSIC is added first (its files made by the
// caller); PNG files go to CANTORRA_SHOTS_DIR. It says on standard output how
// the long texts fit their labels ("fits: " or "does not fit: "), which the
// play panel test reads.
#include "addmusicfileswindow.h"
#include "appmain.h"
#include "foldertree/rozadviewfolder.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "statusbarpanels.h"
#include "windowcontrols.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

void shoot(Form1& form, const QString& name) {
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("CANTORRA_SHOTS_DIR");
    form.findChild<QWidget*>(QStringLiteral("Picture1"))
        ->grab()
        .save(dir + QStringLiteral("/panel-") + name + ".png");
    // The whole screen as the window manager shows it.
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QStringLiteral("/screen-") + name + ".png"});
    fprintf(stderr, "shot %s\n", qPrintable(name));
}

// Waits for the status to start so; says when it never did.
void waitForStatus(Form1& form, const char* start, int ms);

QString status(Form1& form) {
    return ControlOf<StatusBarPanels>(&form, "StatusBar1")->panelText(3);
}

void waitForStatus(Form1& form, const char* start, int ms) {
    if (!QTest::qWaitFor([&] { return status(form).startsWith(QLatin1String(start)); }, ms))
        fprintf(stderr, "the status never said \"%s\": %s\n", start, qPrintable(status(form)));
}

// Selects the grid row of the track whose title starts so, as a click does.
void selectRow(Form1& form, const QString& titleStart) {
    auto* grid = ControlOf<RozadGridControl>(&form, "RozadGrid1");
    for (int row = 1; row <= grid->Rows(); ++row)
        for (int col = 1; col <= grid->Columns(); ++col)
            if (grid->CellText(row, col).startsWith(titleStart)) {
                grid->setSelectedRow(row);
                form.RozadGrid1_SelectionChange(row, 1);
                return;
            }
}

void run(Form1& form) {
    const QString music = qEnvironmentVariable("CANTORRA_SHOTS_MUSIC");
    // Add Music Files opens modal: it is looked for until it is up, however long a busy machine
    // takes to show it (a single look could come too early and leave the window waiting).
    auto* look = new QTimer(&form);
    look->setInterval(100);
    QObject::connect(look, &QTimer::timeout, &form, [music, look] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* scan = qobject_cast<Form2*>(w); scan && scan->isVisible()) {
                look->stop();
                scan->RozadViewFolder1->setPath(music);
                scan->Command1_Click();
                QTest::qWait(300);
                scan->close();
                return;
            }
    });
    look->start();
    form.add_files_folder_to_database_menu_Click();
    QTest::qWait(800);
    form.refresh_database_Click();
    if (QAction* a = form.MenuAction(QStringLiteral("show_play_panel_menu")); a && !a->isChecked())
        form.show_play_panel_menu_Click();
    form.showMaximized();
    QTest::qWait(500);

    // A track that ends by itself, Repeat off.
    if (QAction* a = form.MenuAction(QStringLiteral("toggle_repeat_menu")); a && a->isChecked())
        form.toggle_repeat_menu_Click();
    selectRow(form, QStringLiteral("Short tone"));
    form.play_menu_Click();
    waitForStatus(form, "stopped", 10000);
    QTest::qWait(300);
    shoot(form, QStringLiteral("natural-end"));

    form.play_menu_Click();
    waitForStatus(form, "playing", 5000);
    form.stop_menu_Click();
    selectRow(form, QStringLiteral("Other song"));
    QTest::qWait(300);
    shoot(form, QStringLiteral("stop-other-row"));

    selectRow(form, QStringLiteral("A title of"));
    form.play_menu_Click();
    waitForStatus(form, "playing", 5000);
    QTest::qWait(300);
    shoot(form, QStringLiteral("long-title"));
    // Each label's text is cut with an ellipsis inside its own width, the artist's beside the
    // album's, the title line above both.
    const auto* title = ControlOf<QLabel>(&form, "Label9");
    const auto* artist = ControlOf<QLabel>(&form, "Label4");
    const auto* album = ControlOf<QLabel>(&form, "Label15");
    for (const QLabel* l : {title, artist, album}) {
        const bool fits = l->text().endsWith(QChar(0x2026)) &&
                          l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
        printf("%s: %s %s\n", fits ? "fits" : "does not fit", qPrintable(l->objectName()),
               qPrintable(l->text()));
    }
    const bool apart = artist->geometry().right() < album->geometry().left() &&
                       title->geometry().bottom() < artist->geometry().top();
    printf("%s\n", apart ? "apart" : "overlapping");
    fflush(stdout);
    form.stop_menu_Click();
    form.close();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return CantorraMain(app, [](Form1& form) { QTimer::singleShot(0, &form, [&form] { run(form); }); });
}
