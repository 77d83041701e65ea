// Starts the program on a virtual display with its own fonts and says, for each text of the
// main window that a user reads, whether the screen shows it whole: the current view's name in
// the closed view box, a long view name in the open view list, and the grid's column captions
// after the language is switched in the Settings window. With CANTORRA_PROBE_EDIT_TRACK set, the
// one-line boxes of Edit Track with accented capitals instead, selected and not; with
// CANTORRA_PROBE_LISTS set, the rows of the drop-down lists and the photo choice's tiles.
//
// A text's ink is where the screen with the text differs from the screen with the text blank;
// the same text drawn in a wide label is the text drawn whole, and the two inks must be of one
// size (a text cut short, or hidden under another control, is drawn narrower).
//
// Run by the drawing test with CANTORRA_HOME pointing at a new program folder. Prints one line
// per text ("whole: ..." or "cut: ...") and exits 0 when every text is whole, 1 when one is cut,
// 2 when a text cannot be measured.
#include "appglobals.h"
#include "appmessage.h"
#include "combobox/ecombobox.h"
#include "controlnames.h"
#include "dao/dao.h"
#include "edittrackwindow.h"
#include "fonts.h"
#include "forms.h"
#include "gradcontainer/ucgradcontainer.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "paintcounter.h"
#include "programtrack.h"
#include "progresswindow.h"
#include "renamefileswindow.h"
#include "rownormaliser.h"
#include "rowreads.h"
#include "settingswindow.h"
#include "tracklistpane.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <signal.h>

namespace {

// Each wait ends as soon as its condition holds; the limit is one no load on the machine comes near.
constexpr int kWait = 60000;

// The screen under `rect` of `w` (in w's coordinates), as the display shows it now.
QImage shot(QWidget* w, const QRect& rect) {
    const QPoint at = w->mapToGlobal(rect.topLeft());
    return w->screen()
        ->grabWindow(0, at.x(), at.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The screen once it differs from `before` (unless `before` is null) and five pictures in a row
// are alike (a window just mapped may show what was under it for a moment); null when it does
// not settle.
QImage settled(const std::function<QImage()>& take, const QImage& before) {
    QImage last, now;
    int alike = 0;
    const bool done = QTest::qWaitFor(
        [&] {
            now = take();
            alike = !now.isNull() && now == last && (before.isNull() || now != before) ? alike + 1 : 0;
            last = now;
            return alike >= 4;
        },
        kWait);
    return done ? now : QImage();
}

// The bounds of the pixels where the two pictures differ; empty when they are alike.
QRect inkBox(const QImage& a, const QImage& b) {
    QRect box;
    if (a.size() != b.size()) return box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

// The ink of a text on the screen: `setText(true)` shows it, `setText(false)` blanks it.
QSize ink(QWidget* w, const std::function<QRect()>& rect, const std::function<void(bool)>& setText) {
    auto take = [&] { return shot(w, rect()); };
    const QImage shown = settled(take, QImage());
    setText(false);
    const QImage blank = settled(take, shown);
    setText(true);
    settled(take, blank);
    if (shown.isNull() || blank.isNull()) return {};
    return inkBox(shown, blank).size();
}

// The ink of the text drawn in a wide label of that font.
QSize wholeInk(const QString& text, const QFont& font) {
    QLabel wide;
    wide.setFont(font);
    wide.setTextFormat(Qt::PlainText);
    wide.setText(text);
    wide.resize(1000, 60);
    wide.show();
    if (!QTest::qWaitForWindowExposed(&wide, kWait)) return {};
    return ink(
        &wide, [&] { return wide.rect(); }, [&](bool on) { wide.setText(on ? text : QString()); });
}

// The ink of a box's selected text on the screen: where the box with the text selected differs
// from the blank box, except the selection's band (which differs from the blank box wherever the
// text is, marks drawn or not), within the band's columns (the box draws a bar at the end of the
// selection).
QSize selectedInk(QLineEdit* line, const std::function<void(bool)>& setText) {
    auto take = [&] { return shot(line, line->rect()); };
    setText(false);
    const QImage blank = settled(take, QImage());
    setText(true);
    const QImage shown = settled(take, blank);
    if (blank.isNull() || shown.isNull()) return {};
    const QRgb band = line->palette().color(QPalette::Highlight).rgb();
    QRect bandBox;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == band) bandBox |= QRect(x, y, 1, 1);
    QRect box;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = bandBox.left(); x <= bandBox.right(); ++x)
            if (shown.pixel(x, y) != blank.pixel(x, y) && shown.pixel(x, y) != band) box |= QRect(x, y, 1, 1);
    return box.size();
}

int status = 0;

void report(const QString& what, const QString& text, const QSize& drawn, const QSize& whole,
            int tolerance = 1) {
    // A text the screen does not show at all (hidden under another control) is drawn 0x0.
    if (whole.isEmpty()) {
        std::printf("unmeasured: %s \"%s\"\n", qPrintable(what), qPrintable(text));
        status = 2;
        return;
    }
    const bool same = qAbs(drawn.width() - whole.width()) <= tolerance &&
                      qAbs(drawn.height() - whole.height()) <= tolerance;
    std::printf("%s: %s \"%s\", drawn %dx%d of %dx%d\n", same ? "whole" : "cut", qPrintable(what),
                qPrintable(text), drawn.width(), drawn.height(), whole.width(), whole.height());
    if (!same && status == 0) status = 1;
    std::fflush(stdout); // what was measured is read even when a later wait is cut short
}

// Whether each control the page shows has room of its own: no two of them closer than two
// pixels, and a caption never over another control (a caption above its box may touch it); a
// control under another one, as a box under its picker, is not what the screen shows.
void checkApart(const QString& what, QWidget* page) {
    QVector<QWidget*> shown;
    for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible()) continue;
        QWidget* top = page->childAt(w->geometry().center());
        if (top == w || w->isAncestorOf(top)) shown << w;
    }
    auto name = [](const QWidget* w) {
        const auto index = ControlIndex(w);
        return index ? QStringLiteral("%1(%2)").arg(w->objectName()).arg(*index) : w->objectName();
    };
    bool apart = true;
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect a = shown[i]->geometry(), b = shown[j]->geometry();
            const int gap = qobject_cast<QLabel*>(shown[i]) || qobject_cast<QLabel*>(shown[j]) ? 0 : 2;
            if (!a.adjusted(-gap, -gap, gap, gap).intersects(b)) continue;
            std::printf("crowded: %s %s %d,%d %dx%d and %s %d,%d %dx%d\n", qPrintable(what),
                        qPrintable(name(shown[i])), a.x(), a.y(), a.width(), a.height(),
                        qPrintable(name(shown[j])), b.x(), b.y(), b.width(), b.height());
            apart = false;
        }
    if (apart)
        std::printf("apart: %s, %d controls\n", qPrintable(what), int(shown.size()));
    else if (status == 0)
        status = 1;
    std::fflush(stdout);
}

// The grid's last row whose Artist reads `artist`; 0 when none does.
int rowOfArtist(Form1& form, const QString& artist) {
    auto* grid = form.findChild<RozadGridControl*>(QStringLiteral("RozadGrid1"));
    const int artistColumn = grid ? grid->ColumnIndex(QStringLiteral("Artist")) : 0;
    int row = 0;
    for (int r = 1; grid && artistColumn > 0 && r <= grid->Rows(); ++r)
        if (grid->CellText(r, artistColumn) == artist) row = r;
    return row;
}

// Rename Files over many ticked tracks: while its list fills under the progress window, the list
// stands drawn on the screen (empty or partly filled), never black. Says "rename list: drawn" or
// "rename list: black", with the largest share of black pixels seen at a turn of the fill, and
// whether the list had been painted when the fill's progress window took its first turn. With
// CANTORRA_PROBE_WM_PID the window manager is held still until the window has been asked to
// show: the window is then always exposed after the opener's own turn of the event loop, as a
// slow system shows it, and only a window that waits for its exposure is painted in time.
int checkRenameFiles(Form1& form) {
    constexpr int kTracks = 20000;
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        db->BeginTrans();
        for (int i = 1; i <= kTracks; ++i)
            db->Execute(
                QStringLiteral("INSERT INTO [MediaFiles] ([Title], [Artist], [FilePath], [FileName], "
                               "[Format]) VALUES ('Song %1', 'Zelnor', '/nowhere', 'gone%1.mp3', 'MP3')")
                    .arg(i));
        db->CommitTrans();
    }
    auto* list = form.findChild<TrackListPane*>();
    if (!list) return 2;
    list->setCurrentFilter(QStringLiteral("(another list)"));
    QString where, display = QStringLiteral("Entire Database");
    form.UpdateRecords_RozadGrid(where, display);
    form.select_all_menu_Click();
    const pid_t manager = pid_t(qEnvironmentVariableIntValue("CANTORRA_PROBE_WM_PID"));
    bool held = manager > 0 && ::kill(manager, SIGSTOP) == 0;
    // Held once the system says the process stands, not merely once it was asked to.
    if (held && !QTest::qWaitFor(
                    [&] {
                        QFile stat(QStringLiteral("/proc/%1/stat").arg(manager));
                        if (!stat.open(QIODevice::ReadOnly)) return false;
                        const QByteArray line = stat.readAll();
                        const qsizetype end = line.lastIndexOf(") ");
                        return end >= 0 && line.mid(end + 2, 1) == "T";
                    },
                    kWait)) {
        ::kill(manager, SIGCONT);
        return 2;
    }
    const auto release = [&] {
        if (held) ::kill(manager, SIGCONT);
        held = false;
    };
    PaintCounter listPaints;
    QWidget* counted = nullptr;
    int paintsAtFill = -1; // the list's paints when the fill's progress window took its first turn
    int seen = 0;
    double black = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* w = qobject_cast<Form8*>(QApplication::activeModalWidget());
        if (w) {
            watch.stop();
            w->TavButton1_Click();
            return;
        }
        w = form.findChild<Form8*>();
        if (w && !counted) {
            // Nothing of the window can have been drawn yet: the manager has not let it be shown.
            counted = w->RozadGrid1->viewport();
            counted->installEventFilter(&listPaints);
        }
        // The opener's turn after asking for the window: the manager goes on only now.
        if (w && w->isVisible()) release();
        if (!w || !w->isVisible() || !Form14::IsLoaded() || !Form14::Instance()->isVisible()) return;
        if (paintsAtFill < 0) paintsAtFill = listPaints.paints;
        // The list's part of the screen, as the display shows it now.
        const QRect area(w->RozadGrid1->mapToGlobal(QPoint(0, 0)), w->RozadGrid1->size());
        const QImage shot =
            w->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        if (shot.isNull()) return;
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += (shot.pixel(x, y) & 0xFFFFFF) == 0;
        ++seen;
        black = std::max(black, double(dark) / (shot.width() * shot.height()));
    });
    watch.start(0);
    form.rename_files_Click();
    watch.stop();
    release();
    if (seen == 0 || paintsAtFill < 0) {
        std::printf("unmeasured: rename list\n");
        return 2;
    }
    std::printf("rename list: %s (%.0f%% black, %d looks)\n", black < 0.2 ? "drawn" : "black", black * 100,
                seen);
    std::printf("rename list: %s before the fill (%d paints)\n", paintsAtFill > 0 ? "painted" : "unpainted",
                paintsAtFill);
    std::fflush(stdout);
    return black < 0.2 && paintsAtFill > 0 ? 0 : 1;
}

// Edit Track's one-line boxes on each of its pages, with accented capitals: a track whose Artist
// and Composer begin with them, opened from its row in the list, and every other visible
// one-line box given a text of them; each must draw the marks as the same text in a wide label
// of its font does. And on each page, no two controls touch.
int checkEditTrack(Form1& form) {
    const QString artist = QStringLiteral("\u00C4rger \u00DCber \u00C9lan");
    const QString composer = QStringLiteral("\u00C9mile \u00D4zil");
    const qint32 id = AddProgramTrack(artist, QStringLiteral("\u00C5ngstr\u00F6m"));
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        auto rs = catalogue::OpenTrackRow(*db, id, QStringLiteral("*"));
        rs->Edit();
        rs->SetValue(QStringLiteral("Composer"), composer);
        rs->SetValue(QStringLiteral("Title"), artist);
        rs->Update();
        scan::RowRenormaliser(db).Update_Mp3_To_Database(id);
    }
    form.refresh_database_Click();
    int row = rowOfArtist(form, artist);
    if (row == 0) return 2;

    bool measured = false;
    QTimer::singleShot(0, [&] {
        Form3* f = Form3::Instance();
        if (!QTest::qWaitForWindowExposed(f, kWait)) return;
        measured = true;
        const struct {
            const char* key;
            int index;
            QWidget* frame;
        } pages[] = {{"tag", 0, f->TagFrame},           {"info", 1, f->InfoFrame},
                     {"comments", 2, f->CommentsFrame}, {"cover", 3, f->CoverFrame},
                     {"album", 4, f->AlbumFrame},       {"artist_info", 5, f->ArtistInfo}};
        for (const auto& page : pages) {
            f->b8WinTabs1_Click(QLatin1String(page.key), page.index);
            checkApart(QStringLiteral("edit track %1").arg(QLatin1String(page.key)), page.frame);
            for (QLineEdit* line : f->findChildren<QLineEdit*>()) {
                if (!line->isVisible()) continue;
                // A box under a picker that stands over it is not what the screen shows.
                QWidget* window = line->window();
                QWidget* top =
                    window->childAt(window->mapFromGlobal(line->mapToGlobal(line->rect().center())));
                if (top != line && !line->isAncestorOf(top)) continue;
                // A picker's box is set through its control, as the window sets it.
                auto* picker = qobject_cast<eCombobox*>(
                    line->parentWidget() ? line->parentWidget()->parentWidget() : nullptr);
                const auto index = ControlIndex(line);
                const QString name = picker  ? picker->objectName()
                                     : index ? QStringLiteral("%1(%2)").arg(line->objectName()).arg(*index)
                                             : line->objectName();
                const QString what = QStringLiteral("edit track %1 %2").arg(QLatin1String(page.key), name);
                const QString shown = line->text();
                const QString text =
                    shown == artist || shown == composer ? shown : QStringLiteral("\u00C4\u00C9\u00D4\u00C5");
                auto set = [&](const QString& t) {
                    if (picker)
                        picker->setText(t);
                    else
                        line->setText(t);
                };
                set(text);
                const QSize whole = wholeInk(text, line->font());
                // No caret blinking in the box measured: the window gives the Title the focus each
                // time it is active again, as after the label above.
                if (!QTest::qWaitForWindowActive(line->window(), kWait)) {
                    report(what, text, {}, {}); // unmeasured
                    continue;
                }
                if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
                report(what, text,
                       ink(
                           line, [&] { return line->rect(); }, [&](bool on) { set(on ? text : QString()); }),
                       whole);
                // Selected, as the Title is when the window opens (here without the focus, so
                // without a caret: the focus changes only the colours of the band).
                report(what + QStringLiteral(" selected"), text,
                       selectedInk(line,
                                   [&](bool on) {
                                       set(on ? text : QString());
                                       line->selectAll();
                                   }),
                       whole);
                set(shown);
            }
        }
        f->cmdCancel_Click();
    });
    form.OpenEditTab(row, 1, 0, QStringLiteral("tag"));
    return measured ? status : 2;
}

// A row of a drop-down list, opened: the text in that row must show as much ink as the same
// text in a wide label of the list's font (a row the font's line high cuts the marks of
// accented capitals). The row is the text's own, added where the list does not hold it.
void checkListRow(const QString& what, QComboBox* box, const QString& text) {
    int row = box->findText(text);
    if (row < 0) {
        box->addItem(text);
        row = box->count() - 1;
    }
    QAbstractItemView* list = box->view();
    // The label first: nothing else shows while the list is open.
    const QSize whole = wholeInk(text, list->font());
    box->showPopup();
    if (!QTest::qWaitForWindowExposed(list->window(), kWait)) {
        report(what, text, {}, {});
        return;
    }
    const QModelIndex item = box->model()->index(row, box->modelColumn());
    list->scrollTo(item);
    report(what, text,
           ink(
               list->viewport(), [&] { return list->visualRect(item); },
               [&](bool on) { box->setItemText(row, on ? text : QString()); }),
           whole, 0); // a row one pixel short has lost the top of a mark
    box->hidePopup();
}

QComboBox* innerBox(QWidget* picker) {
    return picker ? picker->findChild<QComboBox*>(QStringLiteral("cboUC")) : nullptr;
}

const QString kAccentedArtist = QStringLiteral("\u00C9mile \u00D4zil");
const QString kAccentedAlbum = QStringLiteral("\u00CEle \u00D4de");

// Every drop-down list of the main window, the Settings window and Edit Track's pickers, each
// with a row of accented capitals; Edit Track's artist list also with a very long name, which
// must not stretch the open list across the screen; and the photo choice, whose tile must be
// repainted whole when a preview that is not square takes the place of the square one.
int checkLists(Form1& form) {
    const QString longName = QStringLiteral("A very long name of a band ").repeated(9).trimmed();
    const qint32 id = AddProgramTrack(kAccentedArtist, kAccentedAlbum);
    AddProgramTrack(longName, QStringLiteral("Long"));
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        auto rs = catalogue::OpenTrackRow(*db, id, QStringLiteral("*"));
        rs->Edit();
        rs->SetValue(QStringLiteral("Composer"), kAccentedArtist);
        rs->Update();
        scan::RowRenormaliser(db).Update_Mp3_To_Database(id);
    }
    form.refresh_database_Click();

    for (const char* name : {"Combo2", "Combo3", "Combo5"})
        if (QComboBox* box = innerBox(form.findChild<QWidget*>(QLatin1String(name))))
            checkListRow(QStringLiteral("list main %1").arg(QLatin1String(name)), box, kAccentedArtist);
    if (auto* tree = form.findChild<QComboBox*>(QStringLiteral("Combo1")))
        checkListRow(QStringLiteral("list main Combo1"), tree, kAccentedArtist);

    auto* settings = qobject_cast<Form17*>(Forms::Load(QStringLiteral("Form17")));
    if (!settings) return 2;
    settings->show();
    if (!QTest::qWaitForWindowExposed(settings, kWait)) return 2;
    for (QComboBox* box : {settings->Combo1, settings->Combo2, settings->Combo3}) {
        // Each on its page.
        for (QWidget* w = box->parentWidget(); w && w != settings; w = w->parentWidget())
            w->show();
        checkListRow(QStringLiteral("list settings %1").arg(box->objectName()), box, kAccentedArtist);
    }
    Forms::Unload(QStringLiteral("Form17"));

    int row = rowOfArtist(form, kAccentedArtist);
    if (row == 0) return 2;
    bool measured = false;
    QTimer::singleShot(0, [&] {
        Form3* f = Form3::Instance();
        if (!QTest::qWaitForWindowExposed(f, kWait)) return;
        measured = true;
        const struct {
            eCombobox* picker;
            QString text;
        } pickers[] = {{f->eCombobox4, kAccentedArtist},
                       {f->eCombobox5, kAccentedAlbum},
                       {f->eCombobox6, kAccentedArtist}};
        for (const auto& p : pickers)
            if (QComboBox* box = innerBox(p.picker))
                checkListRow(QStringLiteral("list edit track %1").arg(p.picker->objectName()), box, p.text);

        // The artist list with the long name in it: about half the screen wide at most.
        if (QComboBox* box = innerBox(f->eCombobox4)) {
            box->showPopup();
            QWidget* popup = box->view()->window();
            if (QTest::qWaitForWindowExposed(popup, kWait)) {
                const int screenWidth = popup->screen()->availableGeometry().width();
                // Half the screen and the list's frame.
                const bool fits = popup->width() <= screenWidth * 3 / 5;
                std::printf("%s: list edit track eCombobox4 with a long name, %d wide of a screen %d wide\n",
                            fits ? "fits" : "stretched", popup->width(), screenWidth);
                if (!fits && status == 0) status = 1;
            } else {
                status = 2;
            }
            box->hidePopup();
        }

        // The photo choice: a preview twice as wide as high takes the place of the square tile.
        f->b8WinTabs1_Click(QStringLiteral("artist_info"), 5);
        f->ShowPhotoChoice(3);
        auto* tiles = f->findChild<QListWidget*>(QStringLiteral("ListView1"));
        if (tiles && QTest::qWaitForWindowExposed(f, kWait)) {
            QWidget* port = tiles->viewport();
            auto take = [&] { return shot(port, port->rect()); };
            const QImage before = settled(take, QImage());
            QImage preview(192, 96, QImage::Format_RGB32);
            preview.fill(Qt::darkBlue);
            f->SetPhotoPreview(0, preview);
            const QImage after = settled(take, before);
            port->repaint();
            const QImage whole = settled(take, QImage());
            const bool same = !after.isNull() && after == whole;
            std::printf("%s: photo choice tile after a preview that is not square\n",
                        same ? "repainted" : "stale");
            if (!same && status == 0) status = 1;
        } else {
            status = 2;
        }
        f->ClearPhotoChoice();
        std::fflush(stdout);
        f->cmdCancel_Click();
    });
    form.OpenEditTab(row, 1, 0, QStringLiteral("tag"));
    std::fflush(stdout);
    return measured ? status : 2;
}

bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UseProgramFaces();
    AppMessage::SetHandler([](const MessageRequest&) { return vb::vbOK; });
    // A second language, whose captions are longer than the columns' stored widths, and a view
    // whose name is longer than the view box.
    const QString home = qEnvironmentVariable("CANTORRA_HOME");
    const QString longView = QStringLiteral("Ratings and play counts of the whole year");
    if (!write(home + QStringLiteral("/Language/Deutsch.ini"),
               "[Info]\r\nLanguage=Deutsch\r\n[Language]\r\nColumn.TrackNo=Titelnummer\r\n"
               "Column.Year=Erscheinungsjahr\r\nColumn.Genre=Musikrichtung\r\nColumn.Length=Spieldauer\r\n"
               "Column.Rating=Bewertung\r\nForm2.Check1=Unterordner ebenfalls durchsuchen.\r\n"
               "Form2.Option1(0)=Vorhandene aktualisieren.\r\nForm2.Option1(2)=Weder hinzuf\xc3\xbcgen noch "
               "aktualisieren.\r\n") ||
        !QDir().mkpath(home + QStringLiteral("/Views")) ||
        !QFile::copy(qEnvironmentVariable("CANTORRA_RESOURCE_DIR") + QStringLiteral("/Views/Default.vin"),
                     home + QStringLiteral("/Views/") + longView + QStringLiteral(".vin")))
        return 2;

    std::unique_ptr<Form1> form = mainwindowfixture::StartAtOnce();
    if (!QTest::qWaitForWindowExposed(form.get(), kWait)) return 2;
    if (qEnvironmentVariableIsSet("CANTORRA_PROBE_LISTS")) {
        const int said = checkLists(*form);
        form->hide();
        return said;
    }
    if (qEnvironmentVariableIsSet("CANTORRA_PROBE_RENAME_FILES")) {
        const int said = checkRenameFiles(*form);
        form->hide();
        return said;
    }
    if (qEnvironmentVariableIsSet("CANTORRA_PROBE_EDIT_TRACK")) {
        const int said = checkEditTrack(*form);
        std::fflush(stdout);
        form->hide();
        return said;
    }

    // The view box, closed: the current view's name.
    auto* views = form->findChild<eCombobox*>(QStringLiteral("Combo5"));
    auto* box = views ? views->findChild<QComboBox*>(QStringLiteral("cboUC")) : nullptr;
    if (!box) return 2;
    const QString current = box->currentText();
    report(QStringLiteral("view box"), current,
           ink(
               views, [&] { return views->rect(); },
               [&](bool on) { box->lineEdit()->setText(on ? current : QString()); }),
           wholeInk(current, box->lineEdit()->font()));

    // The view list, open: a name longer than the box. The label is measured first: nothing
    // else shows while the list is open.
    QAbstractItemView* list = box->view();
    const QSize wholeName = wholeInk(longView, list->font());
    box->showPopup();
    const int row = box->findText(longView);
    if (row < 0 || !QTest::qWaitForWindowExposed(list->window(), kWait)) return 2;
    const QModelIndex item = box->model()->index(row, box->modelColumn());

    report(QStringLiteral("view list"), longView,
           ink(
               list->viewport(), [&] { return list->visualRect(item); },
               [&](bool on) { box->setItemText(row, on ? longView : QString()); }),
           wholeName);
    box->hidePopup();

    // A bit rate in its column at the default view's width, as a scan stores it.
    auto* grid = form->findChild<RozadGridControl*>(QStringLiteral("RozadGrid1"));
    QHeaderView* header = grid->horizontalHeader();
    {
        const QString rate = QStringLiteral("320 kbit / sec, ");
        const int column = grid->ColumnIndex(QStringLiteral("Bitrate"));
        if (column < 1 || grid->Rows() < 1) return 2;
        grid->horizontalScrollBar()->setValue(header->sectionPosition(column - 1));
        grid->setCellText(1, column, rate);
        const QModelIndex cell = grid->model()->index(0, column - 1);
        report(QStringLiteral("bit rate cell"), rate,
               ink(
                   grid->viewport(), [&] { return grid->visualRect(cell); },
                   [&](bool on) { grid->setCellText(1, column, on ? rate : QString()); }),
               wholeInk(rate, grid->font()));
        grid->setCellText(1, column, QString());
    }

    // The column captions after the language is switched in the Settings window.
    auto* settings = qobject_cast<Form17*>(Forms::Load(QStringLiteral("Form17")));
    if (!settings) return 2;
    settings->Combo3->setCurrentIndex(settings->Combo3->findText(QStringLiteral("Deutsch.ini")));
    settings->Command1_Click();
    for (const char* key : {"TrackNo", "Year", "Genre", "Length", "Rating"}) {
        const int column = grid->ColumnIndex(QLatin1String(key));
        if (column < 1) continue;
        const QString caption = grid->ColumnHeader(column);
        const int section = column - 1;
        grid->horizontalScrollBar()->setValue(header->sectionPosition(section)); // in sight
        report(QStringLiteral("column caption"), caption,
               ink(
                   header->viewport(),
                   [&] {
                       return QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                                    header->height());
                   },
                   [&](bool on) { grid->setColumnHeader(column, on ? caption : QString()); }),
               wholeInk(caption, header->font()));
    }

    // The options of Add Music Files in that language: each caption as wide as its text.
    auto* scan = Forms::Load(QStringLiteral("Form2"));
    if (!scan) return 2;
    scan->show();
    if (!QTest::qWaitForWindowExposed(scan, kWait)) return 2;
    for (const char* name : {"Check1", "Option1"}) {
        for (QAbstractButton* button : scan->findChildren<QAbstractButton*>(QLatin1String(name))) {
            const QString caption = button->text();
            if (!caption.contains(QLatin1Char(' ')) || caption.startsWith(QLatin1String("Add it"))) continue;
            report(QStringLiteral("option caption"), caption,
                   ink(
                       button, [&] { return button->rect(); },
                       [&](bool on) { button->setText(on ? caption : QString()); }),
                   wholeInk(caption, button->font()));
        }
    }
    Forms::Unload(QStringLiteral("Form2"));
    std::fflush(stdout);
    form->hide();
    return status;
}
