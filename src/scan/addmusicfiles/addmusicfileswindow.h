// Form2, "Add Music Files": the user chooses a folder in the folder tree,
// whether to take its subfolders too and what to do with a file already in
// the catalogue, then adds the folder ("Add Folder") or the ticked files of
// its file list ("Add Selected Files"). The window only drives a
// scan::ScanRun and shows what it reports: the counters, the path in hand,
// the list of added and updated files, and of those that could not be saved,
// with the reason for their tip.
//
// It is also the catalogue's record-writing service for other windows
// (Add_Mp3_To_Database, Update_Mp3_To_Database, the Update_* look-ups),
// which load it hidden; every call works on the catalogue open at that
// moment.
//
// A run yields to the event loop after every file, so the window can be
// asked to close, or be unloaded, in the middle of it. What the progress
// panel shows is brought up to date at most every 100 ms: the counters, and
// the rows of the files saved since, appended together with one scroll to the
// last; and at the end of the run and before the question whether to cancel. One run at a time:
// the buttons that start one are refused while it goes on. Closing the
// window cancels the run and closes once the file in hand is finished; a
// deletion asked for meanwhile (deleteLater) waits for the run to unwind.
#pragma once

#include "addmusicfileshost.h"
#include "folderfilelist.h"
#include "mediarecordwriter.h"
#include "scanresultsmodel.h"

#include <memory>
#include <optional>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTimer;
class QTreeWidget;
class RozadViewFolder;
class RunGuard;
class ScanResultsView;
class TavButton;
class ucGradContainer;

namespace dao {
class Database;
}

// The folder last chosen in the window during this run of the program
// (empty at start, never saved).
extern QString LastScanFolder;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(std::shared_ptr<AddMusicFilesHost> host, QWidget* parent = nullptr);
    ~Form2() override;

    // What the window answers its opener (AskDialog): true once a run added or changed rows,
    // so the main window reads its list and tree again; nothing while no run did. A run
    // answers as soon as it has written a row, since the window may be gone when it ends.
    using AnswerType = bool;
    const std::optional<bool>& Answer() const { return answer_; }

    // Builds the window's state: folder, layout, look, genre list, captions.
    void Form_Load();

    // ---- Record-writing services
    scan::WriteAction Add_Mp3_To_Database(QString& sFile);
    qint32 AlreadyExistInDatabase(const QString& sFile, const QString& sPath);
    // Shows the counters and the progress panel, and yields once.
    void UpdateScanForm();
    // Recomputes the link IDs of a row the Edit Track window saved; a failure
    // reaches the caller as a dao::DaoError.
    void Update_Mp3_To_Database(qint32 iID);
    qint32 Update_Title(const QString& sTitle);
    qint32 Update_ArtistFirstLetter(const QString& sArtist);
    qint32 Update_Album(const QString& sAlbum, qint32 ArtistIDLong);
    qint32 Update_Artist(const QString& sArtist);
    qint32 Update_Genre(const QString& sGenre);
    qint32 Update_Format(const QString& sFormat);
    qint32 Update_Year(const QString& sYear);
    qint32 Update_Composer(const QString& sComposer);

    // ---- Handlers
    void RozadViewFolder1_Change();
    void RozadViewFolder1_DriveNotReady(const QString& DriveName);
    void Dir3_Change();
    void FillFileList();
    void Timer1_Timer();
    void Command1_Click();
    void TavButton2_Click();
    void TavButton3_Click();
    void TavButton4_Click();
    void TavButton1_Click();

    // A scan is going on.
    bool ScanRunning() const;
    // How many files a run commits at a time (see scan::ScanRun::SetGroupLimits).
    void SetGroupLimits(int files, int milliseconds);
    // The duplicate option the option buttons show.
    scan::DuplicateOption DuplicateOption() const;
    // The folder of File1 and of the file list (without a trailing "/").
    QString File1Path() const { return File1Path_; }
    QString Dir3Path() const { return Dir3Path_; }
    FolderFileList& FileList() { return fileList_; }
    // The busy picture's next frame (0 to 6).
    int AnimationFrame() const { return frame_; }

    // ---- Controls (objectName = the design name)
    RozadViewFolder* RozadViewFolder1 = nullptr;
    QTreeWidget* lvDir = nullptr; // Name, Size, Type; tick boxes
    QListWidget* File1 = nullptr; // hidden: the chosen folder's file names
    ucGradContainer* Frame1 = nullptr;
    QCheckBox* Check1 = nullptr;
    ucGradContainer* Frame2 = nullptr;
    QRadioButton* Option1[3] = {};
    TavButton* Command1 = nullptr;        // Add Folder
    TavButton* TavButton2 = nullptr;      // Add Selected Files
    TavButton* TavButton4 = nullptr;      // Settings
    TavButton* TavButton1 = nullptr;      // Cancel (closes)
    QWidget* Picture1 = nullptr;          // progress panel
    ScanResultsView* ListView1 = nullptr; // File, Action
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr; // files refused for their name; shown when there are any
    QLabel* Label5 = nullptr; // files added or updated that could not be read; shown when there are any
    QLabel* Label6 = nullptr; // files whose row could not be saved; shown when there are any
    QLabel* Image1 = nullptr;
    QLabel* Image2[7] = {};
    TavButton* TavButton3 = nullptr; // Cancel / OK of a run
    QLineEdit* Text6 = nullptr;
    QTimer* Timer1 = nullptr;
    QComboBox* Text1 = nullptr; // hidden genre list

    // The genre names of Text1, in genre-number order 0 to 125.
    static QStringList GenreNames();

signals:
    void Answered(bool rowsChanged);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Session;
    RunGuard busyGuard();
    using RunBody = std::function<int(Session&)>;
    void createControls();
    // Widens the option captions to their (translated) texts, moving the others along and
    // putting a radio button that no longer fits on a line of its own.
    void fitOptionCaptions();
    void runScan(const RunBody& body);
    void showCounters();
    // Shows the counters and appends the waiting rows: now, or when the last refresh is
    // older than the refresh interval.
    void refreshPanel(bool now);
    void stopBusyPicture();
    bool openCatalogue(bool quiet);
    // False when the folder does not answer: the list is then emptied.
    bool readFile1(const QString& folder);
    // Tells the user that the folder does not answer.
    void tellSilent(const QString& folder);
    // Whether the folder answers the bounded ask; tells the user when it does not.
    bool folderAnswers(const QString& folder);
    scan::LookupRows& lookups();

    // Shared with a running scan, which may outlive the window.
    std::shared_ptr<AddMusicFilesHost> host_;
    std::shared_ptr<Session> session_;
    std::shared_ptr<dao::Database> db_;
    FolderFileList fileList_;
    QString File1Path_;
    QString Dir3Path_;
    QString foundCaption_;
    QString addedCaption_;
    QString updatedCaption_;
    QString refusedCaption_;
    QString unreadableCaption_;
    QString failedCaption_;
    int frame_ = 0;
    std::vector<ScanResultsModel::NewRow> waitingRows_; // listed at the next refresh
    QElapsedTimer refreshed_;                           // since the last refresh
    int refreshInterval_ = 100;                         // ms
    bool refreshing_ = false;
    bool cancelShown_ = false; // TavButton3 says "Cancel" for a run in progress
    int busy_ = 0;             // runs and fills in progress
    bool closePending_ = false;
    bool deletePending_ = false;
    std::optional<bool> answer_;
};
