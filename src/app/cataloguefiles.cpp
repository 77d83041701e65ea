#include "cataloguefiles.h"

#include "appglobals.h"
#include "appmessage.h"
#include "cataloguecopy.h"
#include "cataloguenamedialog.h"
#include "combobox/ecombobox.h"
#include "dao/dao.h"
#include "dialoganswer.h"
#include "fieldtable.h"
#include "fileanswer.h"
#include "fileoperations.h"
#include "forms.h"
#include "maintenancequeries.h"
#include "mainwindow.h"
#include "opencataloguedialog.h"
#include "openers.h"
#include "password.h"
#include "pathhelpers.h"
#include "playback/playlistfiles.h"
#include "programfolder.h"
#include "progressrun.h"
#include "renameplanner.h"
#include "runguard.h"
#include "runstep.h"
#include "schema.h"
#include "splashwindow.h"
#include "statusbarpanels.h"
#include "tracklistpane.h"
#include "translate.h"
#include "upgrade.h"
#include "workonthread.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>

QString DatabasesFolder() {
    return ProgramFolder() + QStringLiteral("/Databases");
}

QString CataloguePath(const QString& fileName) {
    return DatabasesFolder() + QLatin1Char('/') + fileName;
}

QString CataloguePictureFolder(const QString& path) {
    return DatabasesFolder() + QLatin1Char('/') + GetFileNameFromPath(path, true) + QStringLiteral("_files");
}

bool IsPlainCatalogueName(const QString& fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return false;
    for (const QChar c : fileName)
        if (c == QLatin1Char('/') || c.unicode() < 32 || c.unicode() == 127) return false;
    return true;
}

bool CatalogueFileThere(const QString& path) {
    return FileExists(path) || catalogue::RestoreInterruptedUpgrade(path);
}

void RemoveCatalogueLeftovers() {
    catalogue::CatalogueCopy::RemoveLeftovers(DatabasesFolder());
    playlistfiles::RemovePlaylistLeftovers(DatabasesFolder());
}

bool CheckCreateDatabaseResourcesFiles(const QString& path) {
    const QString base = CataloguePictureFolder(path);
    QString failed;
    for (const QString& folder :
         {base, base + QStringLiteral("/Artists"), base + QStringLiteral("/Covers")}) {
        if (QFileInfo(folder).isDir()) continue;
        if (!QDir().mkpath(folder)) failed = folder;
    }
    if (failed.isEmpty()) return true;
    // The number and text of the design's "Path/File access error".
    AppMessage::MsgBox(QStringLiteral("75\tPath/File access error: ") + failed, vb::vbOKOnly);
    return false;
}

namespace {

// Where the upgrade check shows its progress: the progress window while the
// main window is shown, else the splash's label.
class WindowUpgradeProgress : public catalogue::UpgradeProgress {
public:
    explicit WindowUpgradeProgress(Form1* main) : main_(main) {}
    bool mainWindowVisible() const override { return main_->isVisible(); }
    // The rebuild is one transaction and cannot stop halfway: the window has no Cancel.
    void showProgress(int max, int value, const QString& title, const QString& message) override {
        if (!run_) run_.emplace(title, message, max, ProgressRun::WithoutCancel);
        run_->SetTotal(max);
        run_->Say(message);
        run_->Show(value);
    }
    void setSplashText(const QString& text) override {
        if (auto* splash = qobject_cast<Form18*>(Forms::Loaded(QStringLiteral("Form18"))))
            splash->Label5->setText(text);
    }
    void yield() override { QCoreApplication::processEvents(); }
    void closeProgress() override { run_.reset(); }

private:
    Form1* main_;
    std::optional<ProgressRun> run_;
};

} // namespace

void Form1::OpenDatabaseRozad(const QString& fileName) {
    // The Edit Track window works on the catalogue being left and holds it
    // open; it must let go before that catalogue takes a changed password.
    RunStep([] { Forms::Unload(QStringLiteral("Form3")); });
    RunStep([] { Forms::Unload(QStringLiteral("Form6")); });
    RunStep([&] { CurrentDatabasePath = CataloguePath(fileName); });
    RunStep([&] {
        // A change of the password the record could not keep: the catalogue opens with its own.
        const QString notice = KeyDatabaseForOpening(CurrentDatabasePath);
        if (!notice.isEmpty()) AppMessage::MsgBox(notice, vb::vbOKOnly | vb::vbExclamation);
    });
    RunStep([&] {
        WindowUpgradeProgress progress(this);
        const catalogue::UpgradeResult result = catalogue::CheckDatabaseVersionForUpgrade(
            CurrentDatabasePath, ProgramFolder(), progress, DateFormatSetting());
        // A rebuild that could not be finished (a full disk) kept the catalogue as it was; the
        // user learns why it was not upgraded.
        // A catalogue made in place of a missing one carries the password in use, as one opened.
        if (result.status == catalogue::UpgradeResult::Created)
            RecordNewDatabasePassword(CurrentDatabasePath);
        if (result.status == catalogue::UpgradeResult::Failed)
            AppMessage::MsgBox(QString::number(result.errorNumber) + QLatin1Char('\t') +
                                   result.errorDescription,
                               vb::vbOKOnly | vb::vbCritical, QStringLiteral("Upgrading Database"));
        // A catalogue that cannot be opened at all (no permission, a full or failing disk,
        // another password, damage): the user learns which file and why, not an empty window.
        if (result.status == catalogue::UpgradeResult::NotOpened)
            AppMessage::MsgBox(QStringLiteral("The catalogue could not be opened:\n") + CurrentDatabasePath +
                                   QStringLiteral("\n\n") + QString::number(result.errorNumber) +
                                   QLatin1Char('\t') + result.errorDescription,
                               vb::vbOKOnly | vb::vbCritical);
    });
    // A Rename Files stopped by a kill, a crash or a power cut: each track it reached names its
    // file as the file is named now, before the list shows them.
    RunStep([&] {
        if (!QFileInfo(CurrentDatabasePath).isFile()) return;
        std::shared_ptr<dao::Database> db;
        try {
            db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        } catch (const dao::DaoError&) {
            return; // told by the opening above
        }
        // Its files' folders are asked on their mounts' workers while the window turns: the
        // progress window once the main window shows, else the splash. A plan whose files do
        // not answer waits whole for a later opening, and the user hears which files once.
        std::optional<ProgressRun> run;
        const RenamePlanner::Turn turn = [&] {
            if (!run && isVisible())
                run.emplace(QStringLiteral("Rename Files"),
                            QStringLiteral("Please wait while a stopped Rename Files is finished...."), 0,
                            ProgressRun::WithoutCancel);
            if (run)
                run->Step(0);
            else
                QCoreApplication::processEvents();
            return true;
        };
        try {
            const RenamePlanner::Finished finished = RenamePlanner::FinishInterruptedRenames(*db, turn);
            run.reset();
            if (!finished.silent.isEmpty())
                AppMessage::MsgBox(
                    FilesNotAnswering(finished.silent, QStringLiteral("\n")) +
                        (finished.silent.size() == 1
                             ? QStringLiteral("\nA Rename Files that was stopped may have renamed it. Its "
                                              "track keeps its name until the catalogue is opened with the "
                                              "file answering.")
                             : QStringLiteral(
                                   "\nA Rename Files that was stopped may have renamed them. Their "
                                   "tracks keep their names until the catalogue is opened with the "
                                   "files answering.")),
                    vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Rename Files"));
        } catch (const dao::DaoError& e) {
            run.reset();
            AppMessage::MsgBox(QStringLiteral("The files of a stopped Rename Files could not be matched to "
                                              "their tracks in:\n") +
                                   CurrentDatabasePath + QStringLiteral("\n\n") +
                                   QString::number(e.number()) + QLatin1Char('\t') + e.description(),
                               vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Rename Files"));
        }
    });
    RunStep([&] { trackList_->ClearGridRows(); });
    for (dao::DataControl* data : DataControls()) {
        RunStep([&] {
            data->SetConnect(QStringLiteral("Access 2000;"));
            data->SetDatabaseName(CurrentDatabasePath);
        });
    }
    RunStep([&] { Data1_.Refresh(); });
    RunStep([&] { Data6_.Refresh(); });
    // The start reads the columns from the catalogue it opens; a start on one that could not be
    // opened read none, and the first catalogue opened since gives them as the start would have.
    RunStep([&] {
        if (!loaded_ || !FieldTable.empty() || !Data1_.HasRecordset()) return;
        if (trackList_->Controls().Combo2->ListCount() == 0)
            trackList_->ListSearchFields(*Data1_.Recordset());
        BuildFieldTable();
        setGRID();
        trackList_->ReloadView();
    });
    RunStep([&] {
        StatusBar1->setPanelText(2, QStringLiteral("Database: ") +
                                        GetFileNameFromPath(CurrentDatabasePath, true));
    });
    RunStep([&] { CheckCreateDatabaseResourcesFiles(CurrentDatabasePath); });
    RunStep([&] { OpenPlaylist(); });
    RunStep([&] { Combo1_Click(); });
}

namespace {

void YieldNow() {
    QCoreApplication::processEvents();
}

// A failure of a file step, numbered as the program's messages show them.
struct FileError {
    int number;
    QString description;
};

FileError PathAccessError(const QString& detail) {
    return {75, QStringLiteral("Path/File access error: ") + detail};
}

QString ErrorLine(int number, const QString& description) {
    return QString::number(number) + QLatin1Char('\t') + description;
}

// The progress bar's steps: Save As shows three, the copy moving the bar
// within the second; Compact shows the copy alone, by its size.
constexpr int kSaveStep = 1000;

// The commands yield to the event loop while files are half copied; a
// second catalogue command must not start then.
bool g_catalogueCommandBusy = false;

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Throws 3045 naming the catalogue while another process has the file open, as the kernel tells,
// whatever locks it holds: one that has opened it and read nothing holds none, and would go on
// writing to the file replaced.
void RefuseWhileOpenElsewhere(const QString& path) {
    if (files::OpenedByAnotherProcess(QFile::encodeName(path).toStdString()) != 0)
        throw dao::DaoError::fileInUse(path);
}

// Whether a connection of this program, of another running copy or of any other program holds the
// catalogue to be replaced, or another process has it open (3045 in `error`); when none does,
// `hold` keeps every connection off until the caller lets go, after the new file has taken its
// place. Asked through the engine's locks, not an open: the file may carry another password.
bool CatalogueInUse(const QString& path, dao::DaoError* error, std::unique_ptr<dao::FileHold>& hold) {
    try {
        hold = dao::FileHold::Take(path);
        RefuseWhileOpenElsewhere(path);
    } catch (const dao::DaoError& e) {
        hold.reset();
        if (error) *error = e;
        return true;
    }
    return false;
}

// A name's own entry: its folder's real path and its own name, the link itself when it is one.
QString EntryOf(const QString& path) {
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(info.absolutePath());
    return folder + QLatin1Char('/') + info.fileName();
}

// Whether a catalogue written under `target` would take the open catalogue's place: the open
// catalogue's own name, or the file it is (its name may be a link). A link under the target's
// name is what the written file replaces, never the file the link leads to.
bool TakesOpenCataloguesPlace(const QString& target) {
    const QString entry = EntryOf(target);
    if (entry == EntryOf(CurrentDatabasePath)) return true;
    const QString open = QFileInfo(CurrentDatabasePath).canonicalFilePath();
    return !QFileInfo(target).isSymLink() && !open.isEmpty() && entry == open;
}

// Whether a catalogue, or a link, stands under the name New or Save As writes.
bool NameTaken(const QString& target) {
    const QFileInfo info(target);
    return info.exists() || info.isSymLink();
}

// The play list of the catalogue (or link) that New or Save As replaced goes with it: its IDs
// would name the tracks of the catalogue now under that name. Only the list file of that name,
// and only once the replacement is done.
void RemoveReplacedPlaylist(const QString& target) {
    QFile::remove(playlistfiles::PlaylistFileFor(target));
}

// What New Database and Save Database As write.
enum class Writes { NewCatalogue, CopyOfOpen };

// New and Save As write the catalogue under the typed name: the open catalogue is never
// replaced, another catalogue only when the user says so and no one holds it (`hold` then keeps
// everyone off it until the caller lets go), and a link of that name only when the user says so
// (the written file replaces the link itself; nothing is written through it). False when the
// command stops here, the user told why.
bool MayWriteCatalogueAs(const QString& name, const QString& target, Writes writes,
                         std::unique_ptr<dao::FileHold>& hold) {
    if (TakesOpenCataloguesPlace(target)) {
        AppMessage::MsgBox(QStringLiteral("Database [ ") + name +
                               QStringLiteral(" ] is the open database. Please, choose another name."),
                           vb::vbOKOnly | vb::vbExclamation);
        return false;
    }
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString question =
            writes == Writes::CopyOfOpen
                ? ReadLanguageString(QStringLiteral("SaveAsReplacesLink_Variant"),
                                     QStringLiteral("Database [ %1 ] is a symbolic link to %2. Do you want "
                                                    "to replace the link with the copy? Nothing is written "
                                                    "to the file it points to."))
                : ReadLanguageString(QStringLiteral("NewReplacesLink_Variant"),
                                     QStringLiteral("Database [ %1 ] is a symbolic link to %2. Do you want "
                                                    "to replace the link with the new database? Nothing is "
                                                    "written to the file it points to."));
        return AppMessage::MsgBox(question.arg(name, info.symLinkTarget()), vb::vbYesNo | vb::vbQuestion) ==
               vb::vbYes;
    }
    if (!info.exists()) return true;
    if (AppMessage::MsgBox(QStringLiteral("Database [ ") + name +
                               QStringLiteral(" ] already exists. Do you want to replace it?"),
                           vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
        return false;
    dao::DaoError inUse(0, QString());
    if (CatalogueInUse(target, &inUse, hold)) {
        AppMessage::MsgBox(ErrorLine(inUse.number(), inUse.description()), vb::vbOKOnly | vb::vbCritical);
        return false;
    }
    return true;
}

// Writes a new catalogue from the template: a copy that carries the password from its first page
// on, recorded for the target's name, takes the target's place once it is whole.
void WriteCatalogueFromTemplate(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile()) throw FileError{53, QStringLiteral("File not found: ") + source};
    // A marked temporary of the target's: a file of the user's under any other name stays as it is.
    try {
        catalogue::CatalogueCopy copy(target);
        copy.ExportTemplate(source);
        if (const int error = copy.PutInPlace())
            throw PathAccessError(QString::fromLocal8Bit(std::strerror(error)));
    } catch (const dao::DaoError& e) {
        throw FileError{e.number(), e.description()};
    }
}

// Copies the catalogue `held` alone by the caller (its log folded in); the target, when it exists,
// is replaced only once the copy is whole. The copy carries the open catalogue's password and
// permissions and is readable by its owner alone while it is written. It runs on a thread of its
// own while the window answers and the run's bar moves from `from` to `to`.
void CopyCatalogue(dao::Database& held, const QString& target, ProgressRun& run, int from, int to) {
    const QString source = held.Name();
    if (!QFileInfo(source).isFile()) throw FileError{53, QStringLiteral("File not found: ") + source};
    const qint64 size = qMax<qint64>(1, QFileInfo(source).size());
    WorkOnThread copying;
    copying.Run(
        [&](WorkOnThread& work) {
            try {
                catalogue::CatalogueCopy copy(target, {true, source});
                copy.CopyBytes(held, [&work](qint64 copied) { work.Reach(copied); });
                if (const int error = copy.PutInPlace())
                    throw PathAccessError(QString::fromLocal8Bit(std::strerror(error)));
            } catch (const dao::DaoError& e) {
                throw FileError{e.number(), e.description()};
            }
        },
        [&] { run.Show(from + (to - from) * qMin(copying.Reached(), size) / size); });
}

// Releases the catalogue: closes each data control's database. Returns the
// controls that had a record set open (or one still to be read), so that they
// can be opened again.
QList<dao::DataControl*> CloseDataControls(const QList<dao::DataControl*>& controls) {
    QList<dao::DataControl*> open;
    for (dao::DataControl* data : controls) {
        // One still to be read is not read only to be closed.
        if (data->RefreshPending() || data->HasRecordset()) open.append(data);
        RunStep([&] { data->CloseDatabase(); });
    }
    return open;
}

// Binds every data control to CurrentDatabasePath again; Data1 (the first of
// the controls) and the controls that were open before are refreshed at their
// first use: over a million tracks each would read every key now, with the
// window waiting, for lists that nothing may read before they are read again.
void BindDataControls(const QList<dao::DataControl*>& controls, const QList<dao::DataControl*>& reopen) {
    for (dao::DataControl* data : controls)
        RunStep([&] { data->SetDatabaseName(CurrentDatabasePath); });
    controls.first()->RefreshLater();
    for (dao::DataControl* data : reopen)
        data->RefreshLater();
}

void RegisterDialogs(Form1* owner) {
    Forms::Register(QStringLiteral("Form13"), [owner] { return new Form13(owner); });
    Forms::Register(QStringLiteral("Form16"), [owner] { return new Form16(owner); });
}

// Each use of a dialog starts from its designed state.
Form13* LoadForm13(Form1* owner) {
    RegisterDialogs(owner);
    Forms::Unload(QStringLiteral("Form13"));
    return qobject_cast<Form13*>(Forms::Load(QStringLiteral("Form13")));
}

} // namespace

void CopyAllResources(const QString& fromPath, const QString& toPath) {
    if (!CheckCreateDatabaseResourcesFiles(fromPath)) {
        AppMessage::MsgBox(QStringLiteral("Can't create ") + fromPath, vb::vbOKOnly);
        return;
    }
    if (!CheckCreateDatabaseResourcesFiles(toPath)) {
        AppMessage::MsgBox(QStringLiteral("Can't create ") + toPath, vb::vbOKOnly);
        return;
    }
    const QString sourceBase = GetFolderFromPath(fromPath) + QLatin1Char('/') +
                               GetFileNameFromPath(fromPath, true) + QStringLiteral("_files");
    const QString targetBase = GetFolderFromPath(toPath) + QLatin1Char('/') +
                               GetFileNameFromPath(toPath, true) + QStringLiteral("_files");
    for (const QString& kind : {QStringLiteral("Covers"), QStringLiteral("Artists")}) {
        const QDir folder(sourceBase + QLatin1Char('/') + kind);
        // The pictures themselves; subfolders are not copied.
        for (const QString& entry : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            const QString source = GetLongFileName(folder.path() + QLatin1Char('/') + entry);
            // Records name their pictures by the entry's own name.
            if (!source.isEmpty())
                shell::CopyFile(source, targetBase + QLatin1Char('/') + kind + QLatin1Char('/') + entry,
                                true);
            YieldNow();
        }
    }
}

void Delete_All_Eggrafes() {
    std::shared_ptr<dao::Database> db;
    RunStep([&] {
        auto ws = dao::DBEngine::CreateWorkspace(QString(), QStringLiteral("admin"), QString());
        db = ws->OpenDatabase(ProgramFolder() + QStringLiteral("/music.mdb"));
    });
    RunStep([&] {
        if (db) catalogue::EmptyOldTrackList(*db);
    });
    RunStep([&] {
        if (db) db->Close();
    });
}

void Form1::new_database_Click() {
    const RunGuard busy(g_catalogueCommandBusy);
    if (!busy) return;
    RunStep([&] { SavePlaylist(); });
    const QString previous = CurrentDatabasePath;

    Form13* dialog = LoadForm13(this);
    if (dialog) dialog->SetNewDatabaseMode();
    QString name = AskDialog(dialog, [this, dialog] {
                       if (dialog) ShowFormModal(QStringLiteral("Form13"));
                   }).value_or(QString());
    Forms::Unload(QStringLiteral("Form13"));
    if (name.trimmed().isEmpty()) return;
    if (!name.toLower().endsWith(QLatin1String(".mmf"))) name += QStringLiteral(".mmf");
    if (!Form13::IsValidDatabaseName(name)) return; // the dialog has told the user

    const QString target = CataloguePath(name);
    std::unique_ptr<dao::FileHold> replaced;
    if (!MayWriteCatalogueAs(name, target, Writes::NewCatalogue, replaced)) return;
    const bool replaces = NameTaken(target);
    // A failed copy leaves the previous catalogue open.
    try {
        WriteCatalogueFromTemplate(ProgramFolder() + QStringLiteral("/default.dat"), target);
    } catch (const FileError& e) {
        AppMessage::MsgBox(ErrorLine(e.number, e.description), vb::vbOKOnly | vb::vbCritical);
        return;
    }
    if (replaces) RemoveReplacedPlaylist(target);
    replaced.reset();
    RunStep([&] { CheckCreateDatabaseResourcesFiles(target); });
    RunStep([&] { OpenDatabaseRozad(name); });
    RunStep([&] { ListTreeSelection(); });
    YieldNow();
    if (!SameFile(previous, CurrentDatabasePath)) RunStep([&] { SetDatabasePassword(previous); });
}

// A catalogue just opened (or saved as another) lists what its tree highlights (the node the
// user was on, where the new tree has it), else all its tracks: the tree and the list agree.
void Form1::ListTreeSelection() {
    trackList_->ListTreeSelection();
}

void Form1::open_database_Click() {
    const RunGuard busy(g_catalogueCommandBusy);
    if (!busy) return;
    RunStep([&] { SavePlaylist(); });
    RegisterDialogs(this);
    Forms::Unload(QStringLiteral("Form16"));
    const QString name = AskDialog(qobject_cast<Form16*>(Forms::Load(QStringLiteral("Form16"))), [this] {
                             ShowFormModal(QStringLiteral("Form16"));
                         }).value_or(QString());
    Forms::Unload(QStringLiteral("Form16"));
    if (name.trimmed().isEmpty()) return;
    // The list holds names of the Databases folder only.
    if (!Form13::IsValidDatabaseName(name)) return;

    const QString previous = CurrentDatabasePath;
    RunStep([&] { OpenDatabaseRozad(name); });
    RunStep([&] { ListTreeSelection(); });
    // Choosing the open catalogue again leaves it open.
    if (!SameFile(previous, CurrentDatabasePath)) RunStep([&] { SetDatabasePassword(previous); });
}

void Form1::save_database_Click() {
    const RunGuard busy(g_catalogueCommandBusy);
    if (!busy) return;
    QString name =
        AskDialog(LoadForm13(this), [this] { ShowFormModal(QStringLiteral("Form13")); }).value_or(QString());
    Forms::Unload(QStringLiteral("Form13"));
    if (name.trimmed().isEmpty()) return;
    if (!name.endsWith(QLatin1String(".mmf"))) name += QStringLiteral(".mmf");
    if (!Form13::IsValidDatabaseName(name)) return;

    const QString target = CataloguePath(name);
    // Copying the catalogue onto itself would destroy it, and another catalogue of that name
    // goes only when the user says so, as with New; no one reaches that one until the copy has
    // taken its place.
    std::unique_ptr<dao::FileHold> replaced;
    if (!MayWriteCatalogueAs(name, target, Writes::CopyOfOpen, replaced)) return;
    const bool replaces = NameTaken(target);
    // The catalogue left keeps the list the window shows, as after New and Open.
    RunStep([&] { SavePlaylist(); });

    // While the catalogue file is copied the window stays painted and answers, but none of its
    // commands may reach the catalogue: the progress window is modal over every window of the
    // program, so clicks and double-clicks on the list and the tree, the menus, the toolbar and
    // the keys wait. The copy cannot stop halfway, so the window has no Cancel.
    std::optional<ProgressRun> run;
    run.emplace(QStringLiteral("Save Database"), QStringLiteral("Saving Database...."), 3 * kSaveStep,
                ProgressRun::WithoutCancel);
    run->Step(1 * kSaveStep);
    RunStep([] { Forms::Unload(QStringLiteral("Form3")); });
    RunStep([] { Forms::Unload(QStringLiteral("Form6")); });
    RunStep([] { Forms::Unload(QStringLiteral("Form9")); });
    const QList<dao::DataControl*> wasOpen = CloseDataControls(DataControls());
    YieldNow();

    int errorNumber = 0;
    QString errorText;
    // The catalogue is held alone from before the copy until the window is bound to the copy: no
    // change of this program or another goes to the file being left, and no one folds its log into
    // it while its bytes are copied (the copy would mix pages of before and after). Another
    // program that has it open makes the hold, and so the command, fail (3045, naming the file).
    std::shared_ptr<dao::Database> hold;
    const auto letGo = [&] {
        if (hold) RunStep([&] { hold->Close(); });
        hold.reset();
    };
    try {
        hold = dao::DBEngine::OpenDatabase(CurrentDatabasePath, true);
        // Whatever the log still holds goes into the file first; a log not folded in whole fails
        // the command before anything is copied.
        dao::Checkpoint(CurrentDatabasePath);
        CopyCatalogue(*hold, target, *run, 1 * kSaveStep, 2 * kSaveStep);
        if (replaces) RemoveReplacedPlaylist(target);
        replaced.reset();
        run->Say(QStringLiteral("Copying Resources...."));
        run->Step(2 * kSaveStep);
        CopyAllResources(CurrentDatabasePath, target);
        run->Say(QStringLiteral("Open Database...."));
        run->Step(3 * kSaveStep);
        const QString previous = CurrentDatabasePath;
        CurrentDatabasePath = target;
        trackList_->ClearGridRows();
        YieldNow();
        for (dao::DataControl* data : DataControls())
            data->SetDatabaseName(CurrentDatabasePath);
        letGo();
        // Read at its first use, as after Compact.
        Data1_.RefreshLater();
        StatusBar1->setPanelText(2, QStringLiteral("Database: ") + GetFileNameFromPath(target, true));
        CheckCreateDatabaseResourcesFiles(CurrentDatabasePath);
        // The copy holds the rows the tree was read from: the tree stays as the user left it and
        // reads what it still has to make from the copy (over a million tracks a rebuild is a
        // pause of its own).
        trackList_->TreeReadsCopy();
        run.reset();
        YieldNow();
        // The copy is the open catalogue now: the list shows it, as after opening one. The play list
        // the window goes on with is the copy's, saved under its name at once, as its rows are.
        RunStep([&] { ListTreeSelection(); });
        RunStep([&] { SavePlaylist(); });
        // The catalogue left takes a setting changed meanwhile, as after New and Open.
        RunStep([&] { SetDatabasePassword(previous); });
        return;
    } catch (const FileError& e) {
        errorNumber = e.number;
        errorText = e.description;
    } catch (const dao::DaoError& e) {
        errorNumber = e.number();
        errorText = e.description();
    } catch (const std::exception& e) {
        errorNumber = 5;
        errorText = QString::fromLocal8Bit(e.what());
    }
    letGo();
    AppMessage::MsgBox(ErrorLine(errorNumber, errorText), vb::vbOKOnly);
    run.reset();
    YieldNow();
    // The data controls stay bound to the catalogue that is still current.
    BindDataControls(DataControls(), wasOpen);
}

void Form1::compact_database_Click() {
    const RunGuard busy(g_catalogueCommandBusy);
    if (!busy) return;
    if (AppMessage::MsgBox(QStringLiteral("Are you sure you want to Compact and Repair Database [ ") +
                               GetFileNameFromPath(CurrentDatabasePath, true) + QStringLiteral(" ]?"),
                           vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
        return;
    RunStep([] { Forms::Unload(QStringLiteral("Form3")); });
    RunStep([] { Forms::Unload(QStringLiteral("Form6")); });
    const QList<dao::DataControl*> wasOpen = CloseDataControls(DataControls());
    YieldNow();

    const QString path = CurrentDatabasePath;
    const auto tellCompactError = [](const dao::DaoError& e) {
        AppMessage::MsgBox(QStringLiteral("Compact Database Error \rError Number: ") +
                               QString::number(e.number()) + QLatin1Char('\r') + e.description(),
                           vb::vbOKOnly);
    };
    bool compacted = false;
    // The compacted copy must hold every change: the catalogue is held alone from before the copy
    // exists until the copy has taken its place (or is gone), so that no change, of this program's
    // windows or of another program, goes to the file being replaced. Another program that has it
    // open makes the hold, and so the command, fail (3045, naming the file).
    std::shared_ptr<dao::Database> hold;
    const auto letGo = [&] {
        if (hold) RunStep([&] { hold->Close(); });
    };
    std::optional<ProgressRun> run;
    std::optional<catalogue::CatalogueCopy> copy;
    try {
        hold = dao::DBEngine::OpenDatabase(path, true);
        // The catalogue's name may be a link (to a file on another drive, through other links):
        // the copy is written beside the file itself and takes that file's place, so the link
        // stays and leads to the compacted catalogue, as the engine's files do (they are beside
        // the file the connection opened).
        const QString file = catalogue::CatalogueFileBehind(path);
        RefuseWhileOpenElsewhere(file);
        // A marked temporary held while it is written, as a Save As copy: what a kill leaves of it
        // goes at the next start or opening. It takes the catalogue's permissions before its name.
        catalogue::CopyDuties duties;
        duties.permissionsOf = file;
        copy.emplace(file, duties);
        // The copy carries the password in use, recorded for the file by the copy; the name the
        // catalogue is opened by has a record of its own.
        if (file != path) RecordPasswordForPath(path);
        // The engine writes the copy on a thread of its own while the window answers, its
        // commands held off by the modal progress window; the bar follows the copy's size. The
        // copy cannot stop halfway, so the window has no Cancel.
        const qint64 size = qMax<qint64>(1, QFileInfo(path).size());
        run.emplace(QStringLiteral("Compact Database"),
                    QStringLiteral("Please wait while compacting database...."), size,
                    ProgressRun::WithoutCancel);
        WorkOnThread compacting;
        compacting.Run(
            [&](WorkOnThread& work) {
                copy->Compact(*hold, [&] { work.Reach(QFileInfo(copy->Scratch()).size()); });
            },
            [&] { run->Show(qMin(compacting.Reached(), size)); });
        run->Show(size);
        compacted = true;
    } catch (const dao::DaoError& e) {
        letGo();
        hold.reset();
        run.reset();
        copy.reset();
        tellCompactError(e);
    }

    bool replaced = false;
    if (compacted) {
        // The compacted copy takes the catalogue's place in one step, so the catalogue is whole at
        // every moment. The old file's blocks go back to the disk when the rename (or the hold's
        // close after it) lets go of its last name and handle: over a large catalogue a pause of
        // its own, so both run on a thread too, while the window answers and the progress window
        // stays up.
        int renameError = 0;
        std::optional<dao::DaoError> refused;
        WorkOnThread renaming;
        try {
            renaming.Run([&](WorkOnThread&) { renameError = copy->PutInPlace(letGo); }, [] {});
        } catch (const dao::DaoError& e) {
            // Another program opened the catalogue while it was compacted.
            refused = e;
        }
        if (renameError != 0 || refused) letGo();
        run.reset();
        copy.reset();
        if (refused) {
            tellCompactError(*refused);
        } else if (renameError == 0) {
            replaced = true;
        } else {
            const FileError e = PathAccessError(QString::fromLocal8Bit(std::strerror(renameError)));
            AppMessage::MsgBox(QString::number(e.number) + QLatin1Char(' ') + e.description, vb::vbOKOnly);
        }
    }
    BindDataControls(DataControls(), wasOpen);
    if (replaced)
        AppMessage::MsgBox(QStringLiteral("Completed successfully."), vb::vbOKOnly | vb::vbInformation);
}
