// The settings store as the main window reads it at start-up and writes it
// at shutdown. Both run past failures: a step that fails is skipped.
#include "mainwindow.h"

#include "appglobals.h"
#include "appmessage.h"
#include "lookvalues.h"
#include "pathhelpers.h"
#include "registry.h"
#include "runstep.h"
#include "scan/scanpatterns.h"
#include "settingsstore.h"
#include "tracklist/fieldtable.h"
#include "tracklistpane.h"
#include "translate.h"
#include "writefile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace {

using S = SettingsStore;

// A menu entry that cannot be found counts as unticked, so its setting is saved as off.
bool ticked(Form1* form, const char* name) {
    QAction* a = form->MenuAction(QString::fromLatin1(name));
    return a && a->isChecked();
}

} // namespace

// Start-up steps may ask for the format before the global value is filled, so until
// settingsLoaded_ is set the answer comes from the store, with the same default that
// LoadProgramSettings uses.
QString Form1::DateFormatSetting() const {
    if (settingsLoaded_) return CurrentDateFormatString;
    return S::Read(QStringLiteral("CurrentDateFormatString"), QStringLiteral("mm/dd/yyyy"));
}

// Form_Load calls this once the catalogue is open and before it reads the captions, reloads the
// view and applies the skin, which use the language, sort order and skin set here. Each step is
// trapped separately, so a failure loses only the rest of its own step.
void Form1::LoadProgramSettings() {
    RunStep([] { VisibleFields = S::ReadVisibleFields(S::VisibleFieldsFile()); });
    RunStep([this] { LoadSearchHistory(); });
    RunStep([] { LoadFilesTypesForScan(); });
    RunStep([] {
        CurrentDateFormatString =
            S::Read(QStringLiteral("CurrentDateFormatString"), QStringLiteral("mm/dd/yyyy"));
    });

    RunStep([this] {
        if (S::ReadBool(QStringLiteral("ShowGrid"), QStringLiteral("0"))) show_grid_menu_Click();
    });
    // Showing goes through the menu command; the off case hides the panel directly and does not
    // run the command.
    RunStep([this] {
        if (S::ReadBool(QStringLiteral("ShowAlbumCover"), QStringLiteral("1")))
            show_album_cover_Click();
        else
            Picture4->hide();
    });
    RunStep([this] {
        if (S::ReadBool(QStringLiteral("ShowPlaylist"), QStringLiteral("1")))
            playlist_menu_Click();
        else
            Picture10->hide();
    });
    // There is no off branch here: a stored off leaves the play panel as it already is.
    RunStep([this] {
        if (S::ReadBool(QStringLiteral("ShowPlayPanel"), QStringLiteral("1"))) show_play_panel_menu_Click();
    });

    RunStep([this] {
        // Only a maximised window is restored; a minimised one opens normally.
        if (S::Read(QStringLiteral("WindowState"), QStringLiteral("0")).trimmed() == QLatin1String("2"))
            setWindowState(windowState() | Qt::WindowMaximized);
    });
    RunStep([] { CurrentView = S::Read(QStringLiteral("CurrentView"), QStringLiteral("Default")); });
    RunStep([this] {
        const auto value = S::ParseNumber(S::Read(QStringLiteral("SplitLeft"), QStringLiteral("3400")));
        // Text that is not a number leaves the bar where it stands.
        if (value) setSplitLeft(S::RoundHalfEven(*value));
        // ArrangeMainPanels hands the layout at least 120, so a stored 50 is arranged as 120. The
        // position is written back afterwards, so that the store holds the one left by the
        // arranging and not the raw text.
        ArrangeMainPanels();
        S::Write(QStringLiteral("SplitLeft"), QString::number(SplitLeft()));
    });

    RunStep([] {
        // The skin is only remembered here; Form_Load applies it after the view has been reloaded.
        CurrentSkin = S::Read(QStringLiteral("CurrentSkin"), QStringLiteral("Default.ini"));
        Font_lfFaceName = S::Read(QStringLiteral("Font_lfFaceName"), QStringLiteral("Tahoma"));
        Font_lfCharSet = S::Read(QStringLiteral("Font_lfCharSet"), QStringLiteral("161"));
        Font_lfItalic = S::Read(QStringLiteral("Font_lfItalic"), QStringLiteral("0"));
        Font_lfStrikeOut = S::Read(QStringLiteral("Font_lfStrikeOut"), QStringLiteral("0"));
        Font_lfUnderline = S::Read(QStringLiteral("Font_lfUnderline"), QStringLiteral("0"));
        Font_lfWeight = S::Read(QStringLiteral("Font_lfWeight"), QStringLiteral("400"));
    });

    // "Equals 1": the number, not any true value.
    auto isOne = [](const QString& name, const char* def) {
        // Text that gives no number counts as not one, and so does -1 or 2.
        const auto n = S::ParseNumber(S::Read(name, QString::fromLatin1(def)));
        return n && *n == 1.0;
    };
    // With nothing stored, shuffle is left alone and repeat is switched on.
    RunStep([&] {
        if (isOne(QStringLiteral("Toggle_Shuffle"), "0")) toggle_shuffle_repeat_Click();
    });
    RunStep([&] {
        if (isOne(QStringLiteral("Toggle_Repeat"), "1")) toggle_repeat_menu_Click();
    });

    RunStep([this] {
        CheckAutomaticallForNewVersion =
            S::ReadBool(QStringLiteral("CheckAutomaticallForNewVersion"), QStringLiteral("False"));
        // The sort column key is text, and its default is the word False; the direction beside it
        // is read as a real boolean.
        trackList_->setSortColumnKey(S::Read(QStringLiteral("SORTBY_USER"), QStringLiteral("False")));
        trackList_->setSortAscending(S::ReadBool(QStringLiteral("SORT_ASCEND"), QStringLiteral("False")));
    });
    RunStep([this] {
        Current_Language = S::Read(QStringLiteral("Current_Language"), QStringLiteral("English.ini"));
        TranslateForm(this, Current_Language);
        Form_Resize(); // the artist area's boxes follow their translated captions
    });
    RunStep([this] { lbWait[0]->setText(QString()); });
    // Set last, so DateFormatSetting keeps reading the store until every step has had its turn.
    settingsLoaded_ = true;
}

// The batch must be made before the first write and live until the commit at the end. The scan
// patterns and visible fields report their own write failures, apart from the batch's.
void Form1::SaveProgramSettings() {
    // Every value below reaches the store in one write of its file, with one sync.
    SettingsBatch batch;
    RunStep([this] { SaveSearchHistory(); });
    // A file that cannot be saved stays as it was, and the user is told.
    const auto warnUnwritten = [this](const QString& path, const QString& reason) {
        AppMessage::MsgBox(files::WriteFailureText(path, reason), vb::vbOKOnly | vb::vbExclamation, QString(),
                           this);
    };
    RunStep([&] {
        QString reason;
        if (!SaveFilesTypesForScan(&reason)) warnUnwritten(ScanPatternsFile(), reason);
    });
    RunStep([this] { SavePlaylist(); });
    RunStep([&] {
        QString reason;
        if (!S::WriteVisibleFields(S::VisibleFieldsFile(), VisibleFields, &reason))
            warnUnwritten(S::VisibleFieldsFile(), reason);
    });
    RunStep([] {
        S::Write(QStringLiteral("CheckAutomaticallForNewVersion"),
                 S::BoolText(CheckAutomaticallForNewVersion));
        S::Write(QStringLiteral("CurrentDateFormatString"), CurrentDateFormatString);
    });
    RunStep([] {
        // Only the file name is kept; Form_Load builds the path again with CataloguePath and falls
        // back to music.mmf when that catalogue is not there.
        S::Write(QStringLiteral("LastAccessDatabase"), GetFileNameFromPath(CurrentDatabasePath, true));
    });
    RunStep([this] {
        // The menu ticks are saved, not whether the panels are visible at this moment.
        S::Write(QStringLiteral("ShowGrid"), S::BoolText(ticked(this, "show_grid_menu")));
        S::Write(QStringLiteral("ShowAlbumCover"), S::BoolText(ticked(this, "show_album_cover")));
        S::Write(QStringLiteral("ShowPlaylist"), S::BoolText(ticked(this, "playlist_menu")));
        S::Write(QStringLiteral("ShowPlayPanel"), S::BoolText(ticked(this, "show_play_panel_menu")));
    });
    RunStep([this] {
        const Qt::WindowStates state = windowState();
        // A window can be minimised and maximised at once. Minimised is tested first, so such a
        // window is saved as 1 and opens normally next time, since start-up acts only on 2.
        const char* text = state.testFlag(Qt::WindowMinimized)   ? "1"
                           : state.testFlag(Qt::WindowMaximized) ? "2"
                                                                 : "0";
        S::Write(QStringLiteral("WindowState"), QString::fromLatin1(text));
        S::Write(QStringLiteral("CurrentView"), CurrentView);
        S::Write(QStringLiteral("SplitLeft"), QString::number(SplitLeft()));
        // The index is -1 when the tree mode list has no selection.
        S::Write(QStringLiteral("TreeIndex"), QString::number(trackList_->Controls().Combo1->currentIndex()));
        S::Write(QStringLiteral("CurrentSkin"), CurrentSkin);
    });
    RunStep([this] {
        // Written as 1 or 0 because start-up compares these two with the number 1.
        S::Write(QStringLiteral("Toggle_Shuffle"),
                 ticked(this, "toggle_shuffle_repeat") ? QStringLiteral("1") : QStringLiteral("0"));
        S::Write(QStringLiteral("Toggle_Repeat"),
                 ticked(this, "toggle_repeat_menu") ? QStringLiteral("1") : QStringLiteral("0"));
    });
    RunStep([] {
        S::Write(QStringLiteral("Font_lfFaceName"), Font_lfFaceName);
        S::Write(QStringLiteral("Font_lfCharSet"), Font_lfCharSet);
        S::Write(QStringLiteral("Font_lfItalic"), Font_lfItalic);
        S::Write(QStringLiteral("Font_lfStrikeOut"), Font_lfStrikeOut);
        S::Write(QStringLiteral("Font_lfUnderline"), Font_lfUnderline);
        S::Write(QStringLiteral("Font_lfWeight"), Font_lfWeight);
    });
    RunStep([this] {
        for (const FieldInfo& f : FieldTable) {
            // Fields that are not visible are passed over, so a width stored for them earlier
            // stays. A negative width is not written either, while zero is. A field named Title
            // would be stored under sWidth_Title.
            if (!f.Visible) continue;
            const int width = GridColumnWidth(f.Name);
            if (width >= 0) S::Write(QStringLiteral("sWidth_") + f.Name, QString::number(width));
        }
    });
    RunStep([this] {
        S::Write(QStringLiteral("Current_Language"), Current_Language);
        S::Write(QStringLiteral("SORTBY_USER"), trackList_->SortColumnKey());
        S::Write(QStringLiteral("SORT_ASCEND"), S::BoolText(trackList_->SortAscending()));
    });
    // The values above reach the store's file here, once.
    RunStep([&] {
        // This has to follow every step that writes. On failure the commit supplies the path and
        // reason for the message, and the shutdown goes on.
        QString path, reason;
        if (!batch.commit(&path, &reason)) warnUnwritten(path, reason);
    });
}
