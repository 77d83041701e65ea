// Takes pictures of the windows as a new user meets them, for a person to
// look at (scripts/screenshots.sh runs it under a virtual display): the main
// window empty, Add Music Files before and after adding a folder, the main
// window after the scan, every page of Edit Track, and the main window
// maximized. PNG files go to CANTORRA_SHOTS_DIR; the folder added is
// CANTORRA_SHOTS_MUSIC (no scan without it).
#include "addmusicfileswindow.h"
#include "advancedsearchwindow.h"
#include "appglobals.h"
#include "appmain.h"
#include "audiocdwindow.h"
#include "selectmatchdialog.h"
#include "tracktitledialog.h"
#include "cataloguefiles.h"
#include "forms.h"
#include "dao/dao.h"
#include "duplicatefileswindow.h"
#include "edittrackwindow.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "masseditdialog.h"
#include "progresswindow.h"
#include "renamefileswindow.h"
#include "statisticswindow.h"
#include "mainwindow.h"
#include "settingswindow.h"
#include "foldertree/rozadviewfolder.h"
#include "replacepathdialog.h"
#include "updatefolderdialog.h"
#include "updatetrackswindow.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QTimer>
#include <QWidget>

namespace {

// Drives the running program from inside its own event loop: main hands CantorraMain a callback
// that queues run, and run walks through the windows in a fixed order, calling their handlers
// directly and grabbing each picture with shoot. A dialog that blocks its caller is served by a
// timer started before the call that opens it, so the lambda runs in the nested loop, takes the
// picture and closes the dialog. Later steps use the catalogue that earlier ones filled, so the
// order matters. g_dir and g_count are shared by the shots and give the files their folder and
// number.
QString g_dir;
// Raised before use, so the first picture is 01. A window that did not open uses up no number, and
// the pictures after it move down by one.
int g_count = 0;

// Null is accepted because callers pass the result of a qobject_cast or findChild straight in;
// such a call leaves no picture and the run goes on.
void shoot(QWidget* w, const QString& name) {
    if (!w) return;
    // Pending layouts and paints are delivered first, so that the grab shows what the caller has
    // just set. Timers that are due fire here as well.
    QCoreApplication::processEvents();
    // With g_count at 6 and the name play-panel the file is 07-play-panel.png; the padding to two
    // digits keeps a sorted listing in the order taken, up to 99.
    const QString path =
        QStringLiteral("%1/%2-%3.png").arg(g_dir).arg(++g_count, 2, 10, QLatin1Char('0')).arg(name);
    w->grab().save(path, "PNG");
    fprintf(stderr, "shot %s\n", qPrintable(path));
}

// Waits in a nested event loop instead of sleeping, so that timers, paints and posted events go on
// during the wait.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The visibility test is needed because a window that was hidden, not destroyed, stays in Qt's
// list of top-level widgets.
QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

// Gives the lowest ID in MediaFiles, or 0 when the table is empty or the database cannot be read.
// Callers use the value as a condition, so 0 skips their pictures.
qint32 firstTrack() {
    try {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ID FROM [MediaFiles] ORDER BY ID"));
        return rs->Eof() ? 0 : rs->Value(QStringLiteral("ID")).toInt();
    } catch (const dao::DaoError&) {
        return 0;
    }
}

// A cover and an artist photo for the first track, with the artist's biography, so that
// the side panels show what they show on a real collection.
void givePictures(qint32 id) {
    // A database error ends the preparation quietly: the panels are then photographed with
    // whatever was stored before it.
    try {
        const QString folder = CataloguePictureFolder(CurrentDatabasePath);
        // mkpath makes missing parents too and accepts a folder that already exists, so a repeated
        // run over the same catalogue gets past this step.
        QDir().mkpath(folder + QStringLiteral("/Covers"));
        QDir().mkpath(folder + QStringLiteral("/Artists"));
        const std::pair<const char*, QColor> pictures[] = {{"/Covers/cover.png", QColor(200, 120, 40)},
                                                           {"/Artists/artist.png", QColor(40, 90, 160)}};
        for (const auto& [file, colour] : pictures) {
            QImage image(200, 200, QImage::Format_RGB32);
            image.fill(colour);
            QPainter p(&image);
            p.setPen(Qt::white);
            // Centred in the 200 pixel square: 40 + 120 + 40.
            p.drawEllipse(40, 40, 120, 120);
            p.end();
            image.save(folder + QLatin1String(file));
        }
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        // The table gets the bare file name, while the picture itself lies in the Covers folder
        // made above.
        db->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET CoverPicture = 'cover.png' WHERE ID = %1").arg(id));
        // This row is found by the artist's name and not through id, so the artist's photo and
        // biography appear only if the music has an artist called Some Artist.
        db->Execute(QStringLiteral("UPDATE [Artist] SET ArtistPicture = 'artist.png', WebPage = "
                                   "'https://some-artist.example', Biography = 'Some Artist began playing "
                                   "in a small town band and went on to record three albums of quiet "
                                   "songs.' WHERE Artist = 'Some Artist'"));
        db->Close();
    } catch (const dao::DaoError&) {
    }
}

// The lambda is queued first and runs from the event loop once the menu call has opened Form9.
// Without that window it returns at once, and only the closing picture of the main window is
// taken.
void searchShots(Form1& form) {
    QTimer::singleShot(400, &form, [] {
        auto* search = qobject_cast<Form9*>(Forms::Loaded(QStringLiteral("Form9")));
        if (!search) return;
        shoot(search, QStringLiteral("advancedsearch-open"));
        // Within a row the order is field, comparison, text: Combo2 is searched only after
        // Combo1_Click has run for that row. The handlers are called by hand after the index is
        // set from code. The three rows read Artist Like some, Title Ends With title, and Lyrics
        // Is Empty.
        search->Combo1[0]->setCurrentIndex(search->Combo1[0]->findText(QStringLiteral("Artist")));
        search->Combo1_Click(0);
        search->Combo2[0]->setCurrentIndex(search->Combo2[0]->findText(QStringLiteral("Like")));
        search->Combo2_Click(0);
        search->Text1[0]->setText(QStringLiteral("some"));
        search->Combo1[1]->setCurrentIndex(search->Combo1[1]->findText(QStringLiteral("Title")));
        search->Combo1_Click(1);
        search->Combo2[1]->setCurrentIndex(search->Combo2[1]->findText(QStringLiteral("Ends With")));
        search->Combo2_Click(1);
        search->Text1[1]->setText(QStringLiteral("title"));
        // Is Empty compares with nothing, so the third row's text box is left alone.
        search->Combo1[2]->setCurrentIndex(search->Combo1[2]->findText(QStringLiteral("Lyrics")));
        search->Combo1_Click(2);
        search->Combo2[2]->setCurrentIndex(search->Combo2[2]->findText(QStringLiteral("Is Empty")));
        search->Combo2_Click(2);
        search->Search_Click();
        shoot(search, QStringLiteral("advancedsearch-results"));
        // Comes after the picture of the results, since its effect belongs to the main window,
        // which is photographed at the end of searchShots.
        search->ShowInMainWindow_Click();
    });
    form.advanced_search_menu_Click();
    settle(300);
    shoot(&form, QStringLiteral("main-after-advanced-search"));
}

// Photographs the panels for the track that has pictures and then for another row, so that the
// pair shows whether the panels follow the selection. givePictures has to come before the grid is
// refreshed.
void panelShots(Form1& form, qint32 id) {
    givePictures(id);
    // Both panels shown, whatever the settings of the first run left them.
    if (QAction* a = form.MenuAction(QStringLiteral("show_album_cover")); a && !a->isChecked())
        form.show_album_cover_Click();
    // The handler is called only while its menu item is unticked, since a panel already shown
    // needs no click.
    if (QAction* a = form.MenuAction(QStringLiteral("show_play_panel_menu")); a && !a->isChecked())
        form.show_play_panel_menu_Click();
    // Fills the grid again after the tables were changed; the row of the track is looked up only
    // afterwards, as the refresh may move it.
    form.refresh_database_Click();
    auto* grid = ControlOf<RozadGridControl>(&form, "RozadGrid1");
    // Rows and columns count from 1, and the last column holds the track's ID, which is how the
    // row is found. With no grid the condition fails at once and the loop does nothing.
    for (int row = 1; grid && row <= grid->Rows(); ++row) {
        if (grid->CellText(row, grid->Columns()) != QString::number(id)) continue;
        grid->setSelectedRow(row);
        // Called by hand, so that the panels are brought up to date whether or not setSelectedRow
        // reports the change itself.
        form.RozadGrid1_SelectionChange(row, 1);
    }
    settle(300);
    shoot(&form, QStringLiteral("main-details-panels"));
    // Needs a second row; with a single track the next picture shows the same one again.
    if (grid && grid->Rows() > 1) {
        grid->setSelectedRow(2);
        form.RozadGrid1_SelectionChange(2, 1);
    }
    settle(200);
    shoot(&form, QStringLiteral("main-details-panels-other-track"));
}

// The whole tour in one call. Without music the steps that need a track are skipped by their own
// tests on the grid's rows and on firstTrack, though a disc read in Form4 can still supply tracks
// for the later ones.
void run(Form1& form) {
    settle(500);
    // toString gives the font that was asked for and QFontInfo the one really matched, so this
    // line explains pictures that differ because a font was replaced.
    fprintf(stderr, "fonts: app %s / %s, window %s, grid %s\n", qPrintable(QApplication::font().toString()),
            qPrintable(QFontInfo(QApplication::font()).family()), qPrintable(QFontInfo(form.font()).family()),
            qPrintable(QFontInfo(ControlOf<RozadGridControl>(&form, "RozadGrid1")->font()).family()));
    shoot(&form, QStringLiteral("main-empty"));

    const QString music = qEnvironmentVariable("CANTORRA_SHOTS_MUSIC");
    // Has to be queued before the menu call below: if that call waits for Form2 to close, nothing
    // written after it could close the window. The form is the timer's context, so the lambda is
    // dropped should the form go first.
    QTimer::singleShot(500, &form, [music] {
        auto* scan = qobject_cast<Form2*>(topLevel("Form2"));
        if (!scan) return;
        shoot(scan, QStringLiteral("addmusicfiles-open"));
        // Without a folder the window is still photographed once and then closed with nothing
        // added.
        if (!music.isEmpty()) {
            scan->RozadViewFolder1->setPath(music);
            scan->Command1_Click();
            settle(300);
            shoot(scan, QStringLiteral("addmusicfiles-after-run"));
        }
        scan->close();
    });
    form.add_files_folder_to_database_menu_Click();
    settle(800);
    shoot(&form, QStringLiteral("main-after-scan"));

    // The scanned tracks in the play list, the first one playing.
    form.refresh_database_Click();
    settle(500);
    if (auto* grid = ControlOf<RozadGridControl>(&form, "RozadGrid1"); grid && grid->Rows() > 0) {
        // Counting down leaves row 1 selected when the loop ends, and that is the track
        // play_menu_Click then starts.
        for (int row = grid->Rows(); row >= 1; --row) {
            grid->setSelectedRow(row);
            form.addtoplaylist_menu_Click();
        }
        form.play_menu_Click();
        // Playback gets 1.6 seconds to move on from the start before the panels are photographed.
        settle(1600);
        shoot(&form, QStringLiteral("main-playing"));
        shoot(form.findChild<QWidget*>(QStringLiteral("Picture1")), QStringLiteral("play-panel"));
        shoot(form.findChild<QWidget*>(QStringLiteral("Picture10")), QStringLiteral("playlist-panel"));
        form.stop_menu_Click();
    }

    if (const qint32 id = firstTrack()) {
        const char* const pages[] = {"tag", "info", "comments", "cover", "album", "artist_info"};
        // OpenEditTab gets both the page's name and its place in pages, so the two must agree:
        // cover goes with 3.
        for (int i = 0; i < 6; ++i) {
            const QString page = QLatin1String(pages[i]);
            // page is copied into the lambda, so the name stays valid whenever the timer fires.
            QTimer::singleShot(400, &form, [page] {
                Form3* edit = Form3::Instance();
                shoot(edit, QStringLiteral("edittrack-") + page);
                edit->cmdCancel_Click(); // as Escape: hidden, the modal loop ends
            });
            Form3::OpenEditTab(id, page, i);
        }
    }

    // Add New AudioCD, on the disc image named by CANTORRA_CD_IMAGES.
    QTimer::singleShot(500, &form, [] {
        auto* cd = qobject_cast<Form4*>(topLevel("Form4"));
        if (!cd) return;
        shoot(cd, QStringLiteral("addaudiocd-open"));
        // With no disc image the list is empty, and the steps that need a drive are passed over;
        // the match dialog below is photographed all the same.
        if (cd->Combo1->count() > 0) {
            cd->Combo1->setCurrentIndex(0);
            // The texts are set after this call, so that nothing the handler fills in for the
            // drive can replace them.
            cd->Combo1_Click();
            cd->Text1[0]->setText(QStringLiteral("Some Artist"));
            cd->Text1[1]->setText(QStringLiteral("An Album Name"));
            cd->Combo2->setEditText(QStringLiteral("Rock"));
            settle(300);
            shoot(cd, QStringLiteral("addaudiocd-drive"));
            // Started before the double click, which opens a modal dialog and would otherwise hold
            // the run there. shoot takes a null but the cancel call does not, hence the test.
            QTimer::singleShot(300, cd, [] {
                auto* title = qobject_cast<Form7*>(QApplication::activeModalWidget());
                shoot(title, QStringLiteral("addaudiocd-tracktitle"));
                if (title) title->cmdCancel_Click();
            });
            cd->RozadGrid1_DblClick(2, 1);
        }
        // A canned server reply, so no network is needed: each match line has a category, a disc
        // ID and artist / title, and a single dot ends the list. Two matches give the dialog
        // something to choose between.
        cFreeDbQRes matches;
        matches.ParseQueryResponse(QStringLiteral("211 Found inexact matches\r\nrock 18027103 Some Artist / An "
                                                  "Album Name\r\nmisc 18027104 Another Artist / Live\r\n.\r\n"));
        frmSelectMatch choose(cd);
        choose.setQueryResponse(matches);
        // show, unlike exec, returns at once, so this dialog can be photographed and closed by the
        // next lines without a timer.
        choose.show();
        settle(300);
        shoot(&choose, QStringLiteral("addaudiocd-selectmatch"));
        choose.close();
        // The disc's tracks go into the catalogue.
        if (cd->Combo1->count() > 0) cd->Command1_Click();
        cd->close();
    });
    // The timer above must already be running here, as it does all the work on the window this
    // button opens.
    form.McToolBar1_Click(2);

    // A track of that disc plays from the image, as a file does.
    form.refresh_database_Click();
    settle(500);
    if (auto* grid = ControlOf<RozadGridControl>(&form, "RozadGrid1")) {
        for (int row = 1; row <= grid->Rows(); ++row) {
            bool isCdTrack = false;
            // Looks through all the columns, so the track is found wherever the title column
            // stands. The cell must be exactly Track 2; a longer text does not count.
            for (int col = 1; col <= grid->Columns(); ++col)
                isCdTrack = isCdTrack || grid->CellText(row, col) == QLatin1String("Track 2");
            if (!isCdTrack) continue;
            grid->setSelectedRow(row);
            form.RozadGrid1_SelectionChange(row, 1);
            form.play_menu_Click();
            settle(2600);
            shoot(&form, QStringLiteral("main-playing-cd"));
            shoot(form.findChild<QWidget*>(QStringLiteral("Picture1")), QStringLiteral("play-panel-cd"));
            form.stop_menu_Click();
            break;
        }
    }

    // Update Tracks with the ticked tracks, one of them moved away; then its dialogs.
    if (!music.isEmpty()) {
        // Changes the folder named by CANTORRA_SHOTS_MUSIC itself, and run does not rename the
        // file back. If the file is not there, rename returns false and the window simply shows no
        // missing track.
        QDir folder(music + QStringLiteral("/Some Artist"));
        folder.rename(QStringLiteral("02 song.mp3"), QStringLiteral("02 song.moved"));
        QString where, display = QStringLiteral("Entire Database");
        // Puts the entire database back into the grid, so that the select all below covers the
        // whole catalogue.
        form.UpdateRecords_RozadGrid(where, display);
        settle(500);
        form.select_all_menu_Click();
        form.update_path_menu_Click();
        settle(400);
        // Instance is called only when the window is loaded; otherwise update stays null, its shot
        // is skipped and so are the two dialogs.
        Form6* update = Form6::IsLoaded() ? Form6::Instance() : nullptr;
        shoot(update, QStringLiteral("updatetracks"));
        if (update) {
            // The active modal widget is asked for again after the picture, because shoot lets
            // events run and the dialog could have gone in between.
            QTimer::singleShot(400, update, [] {
                shoot(qobject_cast<dialogfrm*>(QApplication::activeModalWidget()),
                      QStringLiteral("updatefolder"));
                if (auto* d = qobject_cast<dialogfrm*>(QApplication::activeModalWidget()))
                    d->TavButton1_Click();
            });
            update->TavButton3_Click();
            QTimer::singleShot(400, update, [] {
                shoot(qobject_cast<Form23*>(QApplication::activeModalWidget()),
                      QStringLiteral("replacepath"));
                if (auto* d = qobject_cast<Form23*>(QApplication::activeModalWidget())) d->TavButton2_Click();
            });
            update->TavButton5_Click();
            update->close();
        }
        // The same dialog class as in the updatefolder picture, opened here by
        // copy_file_to_menu_Click and therefore photographed under a second name.
        QTimer::singleShot(400, &form, [] {
            shoot(qobject_cast<dialogfrm*>(QApplication::activeModalWidget()), QStringLiteral("copyfolder"));
            if (auto* d = qobject_cast<dialogfrm*>(QApplication::activeModalWidget())) d->TavButton1_Click();
        });
        form.copy_file_to_menu_Click();
        // Clears the ticks made for Update Tracks before the search pictures are taken.
        form.deselect_all_Click();
    }
    searchShots(form);
    if (const qint32 id = firstTrack()) panelShots(form, id);
    // The maintenance windows, on the scanned tracks.
    form.refresh_database_Click();
    settle(500);
    form.select_all_menu_Click();
    QTimer::singleShot(400, &form, [] {
        auto* w = qobject_cast<Form22*>(QApplication::activeModalWidget());
        shoot(w, QStringLiteral("statistics"));
        if (w) w->TavButton2_Click();
    });
    form.statistics_menu_Click();
    settle(300);
    // Ticked anew, so that the mass edit has tracks whatever the window before it left ticked.
    form.select_all_menu_Click();
    QTimer::singleShot(400, &form, [] {
        auto* w = qobject_cast<Form5*>(QApplication::activeModalWidget());
        if (!w) return;
        w->Combo2->setCurrentIndex(w->Combo2->findText(QStringLiteral("Album")));
        w->Text1->setText(QStringLiteral("A new album name"));
        shoot(w, QStringLiteral("massedit"));
        w->TavButton2_Click();
    });
    form.mass_edit_subs_Click(0);
    QTimer::singleShot(400, &form, [] {
        auto* w = qobject_cast<Form8*>(QApplication::activeModalWidget());
        if (!w) return;
        // click, unlike setChecked, emits clicked as a user's press does, so handlers tied to that
        // signal run too.
        w->Check1[0]->click();
        w->Check1[1]->click();
        // Must come before the picture, which is to show the preview this call produces.
        w->TavButton2_Click();
        shoot(w, QStringLiteral("renamefiles-preview"));
        w->TavButton1_Click();
    });
    form.rename_files_Click();
    form.find_duplicate_files_menu_Click();
    settle(300);
    // Looked up by name after the call has returned, with no timer: this window leaves its caller
    // free.
    if (auto* w = qobject_cast<Form20*>(topLevel("Form20"))) {
        w->Check1->setChecked(false);
        w->Check2->setChecked(false);
        w->Check5->setChecked(false);
        // The progress window with its Cancel, at the Check's first turn of the events.
        QTimer::singleShot(0, w, [] {
            // A check that ends without turning the events leaves no Form14 for this timer, and
            // the picture is then left out.
            if (Form14::IsLoaded()) shoot(Form14::Instance(), QStringLiteral("duplicatefiles-progress"));
        });
        w->TavButton4_Click();
        settle(300);
        shoot(w, QStringLiteral("duplicatefiles"));
        w->close();
    }

    // The Settings window, each page, as the window itself and as the whole screen shows it.
    const char* const settingsPages[] = {"columns", "appearance", "files", "other"};
    // The window is opened afresh for each page and closed again by the lambda. The name and the
    // index are passed together, so files must stay at place 2.
    for (int i = 0; i < 4; ++i) {
        const QString page = QLatin1String(settingsPages[i]);
        QTimer::singleShot(400, &form, [page, i] {
            auto* settings = qobject_cast<Form17*>(topLevel("Form17"));
            if (!settings) return;
            settings->b8WinTabs1_Click(page, i);
            shoot(settings, QStringLiteral("settings-") + page);
            // shoot renders the widget by itself, while the import command captures the display's
            // root window with whatever frames and neighbours are on it. execute waits for the
            // command, so the window is still open when the screen is read. These files have no
            // running number, as in screen-settings-files.png.
            const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
            if (!import.isEmpty())
                QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"),
                                           QStringLiteral("%1/screen-settings-%2.png").arg(g_dir, page)});
            settings->TavButton11_Click();
        });
        form.McToolBar1_Click(24);
    }

    form.showMaximized();
    settle(800);
    // Without a window manager nothing maximizes: give the window the screen as one would.
    QScreen* screen = form.screen();
    // The size with its frame equals the available area only if the window really was maximized.
    if (screen && form.frameGeometry().size() != screen->availableGeometry().size()) {
        form.setGeometry(screen->availableGeometry());
        settle(400);
    }
    shoot(&form, QStringLiteral("main-maximized"));
    // Closes the main window as the last step, so that the program can end by itself.
    form.close();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_dir = qEnvironmentVariable("CANTORRA_SHOTS_DIR", QDir::currentPath());
    // Saving a picture creates no folders, so the target must exist before the first shot.
    QDir().mkpath(g_dir);
    // The zero timer makes run start from the event loop and not inside CantorraMain's start-up.
    // form is held by reference and is also the timer's context, so it has to outlive the call.
    return CantorraMain(app, [](Form1& form) { QTimer::singleShot(0, &form, [&form] { run(form); }); });
}
