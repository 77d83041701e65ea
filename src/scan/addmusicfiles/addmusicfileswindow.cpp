#include "addmusicfileswindow.h"

#include "appmessage.h"
#include "button/tavbutton.h"
#include "controlnames.h"
#include "dao/dao.h"
#include "fileanswer.h"
#include "foldertree/foldershell.h"
#include "foldertree/rozadviewfolder.h"
#include "fonts.h"
#include "formhooks.h"
#include "gradcontainer/ucgradcontainer.h"
#include "grid/pathcolumndelegate.h"
#include "lookvalues.h"
#include "rownormaliser.h"
#include "runguard.h"
#include "scanresultsmodel.h"
#include "scanresultsview.h"
#include "scanrun.h"
#include "texthelpers.h"
#include "translate.h"
#include "volumeanswers.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

QString LastScanFolder;

struct Form2::Session {
    scan::MediaRecordWriter writer;
    scan::ScanRun run{writer};
};

// Counts the window's runs and fills; a deletion asked for while one goes on
// is carried out when the last one ends.
RunGuard Form2::busyGuard() {
    return RunGuard([form = QPointer<Form2>(this)](bool on) {
        if (!form) return;
        if (on) {
            ++form->busy_;
            return;
        }
        if (--form->busy_ == 0 && form->deletePending_) {
            // A second deleteLater would be dropped as a duplicate of the swallowed one.
            form->deletePending_ = false;
            QTimer::singleShot(0, qApp, [form] {
                if (!form) return;
                if (form->busy_ > 0)
                    form->deletePending_ = true;
                else
                    delete form.data();
            });
        }
    });
}

namespace {

const char* const kGenres[] = {"Blues",
                               "Classic Rock",
                               "Country",
                               "Dance",
                               "Disco",
                               "Funk",
                               "Grunge",
                               "Hip-Hop",
                               "Jazz",
                               "Metal",
                               "New Age",
                               "Oldies",
                               "Other",
                               "Pop",
                               "R&B",
                               "Rap",
                               "Reggae",
                               "Rock",
                               "Techno",
                               "Industrial",
                               "Alternative",
                               "Ska",
                               "Death Metal",
                               "Pranks",
                               "Soundtrack",
                               "Euro-Techno",
                               "Ambient",
                               "Trip-Hop",
                               "Vocal",
                               "Jazz+Funk",
                               "Fusion",
                               "Trance",
                               "Classical",
                               "Instrumental",
                               "Acid",
                               "House",
                               "Game",
                               "Sound Clip",
                               "Gospel",
                               "Noise",
                               "AlternRock",
                               "Bass",
                               "Soul",
                               "Punk",
                               "Space",
                               "Meditative",
                               "Instrumental Pop",
                               "InstrumentalRock",
                               "Ethnic",
                               "Gothic",
                               "Darkwave",
                               "Techno-Industrial",
                               "Electronic",
                               "Pop-Folk",
                               "Eurodance",
                               "Dream",
                               "Southern Rock",
                               "Comedy",
                               "Cult",
                               "Gangsta",
                               "Top 40",
                               "Christian Rap",
                               "Pop/Funk",
                               "Jungle",
                               "Native American",
                               "Cabaret",
                               "New Wave",
                               "Psychadelic",
                               "Rave",
                               "Showtunes",
                               "Trailer",
                               "Lo-Fi",
                               "Tribal",
                               "Acid Punk",
                               "Acid Jazz",
                               "Polka",
                               "Retro",
                               "Musical",
                               "Rock&Roll",
                               "Hard Rock",
                               "Folk",
                               "Folk-Rock",
                               "National Folk",
                               "Swing",
                               "Fast Fusion",
                               "Bebob",
                               "Latin",
                               "Revival",
                               "Celtic",
                               "Bluegrass",
                               "Avantgarde",
                               "Gothic Rock",
                               "Progressive Rock",
                               "Psychedelic Rock",
                               "Symphonic Rock",
                               "Slow Rock",
                               "Big Band",
                               "Chorus",
                               "Easy Listening",
                               "Acoustic",
                               "Humour",
                               "Speech",
                               "Chanson",
                               "Opera",
                               "Chamber Music",
                               "Sonata",
                               "Symphony",
                               "Booty Brass",
                               "Primus",
                               "Porn Groove",
                               "Satire",
                               "Slow Jam",
                               "Club",
                               "Tango",
                               "Samba",
                               "Folklore",
                               "Ballad",
                               "Poweer Ballad",
                               "Rhytmic Soul",
                               "Freestyle",
                               "Duet",
                               "Punk Rock",
                               "Drum Solo",
                               "A Capela",
                               "Euro-House",
                               "Dance Hall"};

// The seven frames of the busy picture: a ring of dots, one of them dark.
QPixmap busyFrame(int frame) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        const double a = 2 * M_PI * i / 7 - M_PI / 2;
        const int shade = (i == frame) ? 40 : (i == (frame + 6) % 7 ? 120 : 200);
        p.setBrush(QColor(shade, shade, shade));
        p.drawEllipse(QPointF(16 + 11 * std::cos(a), 16 + 11 * std::sin(a)), 3.2, 3.2);
    }
    return pixmap;
}

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

template <typename T> T* named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

QStringList Form2::GenreNames() {
    QStringList names;
    for (const char* g : kGenres)
        names << QString::fromLatin1(g);
    return names;
}

Form2::Form2(std::shared_ptr<AddMusicFilesHost> host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)), session_(std::make_shared<Session>()) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Add Music Files"));
    // Closing the window unloads it: the next opening loads it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
}

Form2::~Form2() {
    // A run whose window went away stops at its next test of the flag; its
    // events no longer reach the window.
    if (session_) session_->run.Cancel();
}

void Form2::createControls() {
    setFixedSize(760, 500);

    RozadViewFolder1 = named(new RozadViewFolder(this), "RozadViewFolder1");
    RozadViewFolder1->setGeometry(8, 8, 260, 330);
    // The window's saved settings for its tree: white, and no in-place renaming.
    RozadViewFolder1->setBackColor(0xFFFFFF);
    RozadViewFolder1->setLabelEdit(1);
    connect(RozadViewFolder1, &RozadViewFolder::Change, this, [this] { RozadViewFolder1_Change(); });
    connect(RozadViewFolder1, &RozadViewFolder::DriveNotReady, this,
            [this](const QString& drive) { RozadViewFolder1_DriveNotReady(drive); });

    lvDir = named(new QTreeWidget(this), "lvDir");
    lvDir->setGeometry(275, 8, 477, 330);
    lvDir->setRootIsDecorated(false);
    lvDir->setUniformRowHeights(true);
    lvDir->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type")});
    lvDir->setColumnWidth(0, 230);
    lvDir->setColumnWidth(1, 80);
    lvDir->setColumnWidth(2, 140);
    lvDir->setSortingEnabled(false);

    File1 = named(new QListWidget(this), "File1");
    File1->hide();

    Command1 = named(new TavButton(this), "Command1");
    Command1->setCaption(QStringLiteral("Add Folder"));
    Command1->setGeometry(8, 346, 150, 27);
    connect(Command1, &TavButton::Click, this, [this] { Command1_Click(); });

    TavButton2 = named(new TavButton(this), "TavButton2");
    TavButton2->setCaption(QStringLiteral("Add Selected Files"));
    TavButton2->setGeometry(166, 346, 150, 27);
    connect(TavButton2, &TavButton::Click, this, [this] { TavButton2_Click(); });

    Frame1 = named(new ucGradContainer(this), "Frame1");
    Frame1->setCaption(QStringLiteral("Options"));
    Frame1->setGeometry(8, 382, 600, 110);

    Check1 = named(new QCheckBox(Frame1), "Check1");
    Check1->setText(QStringLiteral("Scan Sub-Folders."));
    Check1->setGeometry(12, 40, 180, 22);
    Check1->setChecked(true);

    Frame2 = named(new ucGradContainer(Frame1), "Frame2");
    Frame2->setCaption(QStringLiteral("If a file already exists in database..."));
    Frame2->setGeometry(196, 30, 396, 72);
    const char* const options[] = {"Update it.", "Add it again.", "Don't add/update it."};
    const int optionX[] = {8, 118, 232};
    const int optionW[] = {106, 110, 158};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = named(new QRadioButton(Frame2), "Option1");
        SetControlIndex(Option1[i], i);
        Option1[i]->setText(QString::fromLatin1(options[i]));
        Option1[i]->setGeometry(optionX[i], 36, optionW[i], 22);
        // The writer reads the option for every file, as the buttons say at that moment.
        connect(Option1[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) session_->writer.SetDuplicateOption(DuplicateOption());
        });
    }
    Option1[0]->setChecked(true);

    TavButton4 = named(new TavButton(this), "TavButton4");
    TavButton4->setCaption(QStringLiteral("Settings"));
    TavButton4->setGeometry(616, 424, 136, 27);
    connect(TavButton4, &TavButton::Click, this, [this] { TavButton4_Click(); });

    TavButton1 = named(new TavButton(this), "TavButton1");
    TavButton1->setCaption(QStringLiteral("Cancel"));
    TavButton1->setGeometry(616, 462, 136, 27);
    connect(TavButton1, &TavButton::Click, this, [this] { TavButton1_Click(); });

    for (TavButton* b : {Command1, TavButton2, TavButton4, TavButton1})
        b->setStyle(5);

    // The progress panel, hidden until a run shows it.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    Picture1 = named(panel, "Picture1");
    Picture1->hide();

    ListView1 = named(new ScanResultsView(Picture1), "ListView1");
    ListView1->setGeometry(8, 8, 728, 250);
    ListView1->setColumnWidth(0, 600);
    // The file name at the end of a long path tells the files apart: the path loses its middle,
    // and the cell's tooltip gives it whole.
    ListView1->setItemDelegateForColumn(0, new PathColumnDelegate(ListView1));

    Image1 = named(new QLabel(Picture1), "Image1");
    Image1->setGeometry(8, 268, 32, 32);
    for (int i = 0; i < 7; ++i) {
        Image2[i] = named(new QLabel(Picture1), "Image2");
        SetControlIndex(Image2[i], i);
        Image2[i]->setPixmap(busyFrame(i));
        Image2[i]->hide();
    }
    Label1 = named(new QLabel(Picture1), "Label1");
    Label2 = named(new QLabel(Picture1), "Label2");
    Label3 = named(new QLabel(Picture1), "Label3");
    int y = 264;
    for (QLabel* l : {Label1, Label2, Label3}) {
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(50, y, 400, 20);
        y += 22;
    }
    Label4 = named(new QLabel(Picture1), "Label4");
    Label4->setTextFormat(Qt::PlainText);
    Label4->setGeometry(460, 264, 276, 20);
    Label4->hide();
    Label5 = named(new QLabel(Picture1), "Label5");
    Label5->setTextFormat(Qt::PlainText);
    Label5->setGeometry(460, 286, 276, 20);
    Label5->hide();
    Label6 = named(new QLabel(Picture1), "Label6");
    Label6->setTextFormat(Qt::PlainText);
    Label6->setGeometry(460, 308, 276, 20);
    Label6->hide();
    Text6 = named(new QLineEdit(Picture1), "Text6");
    Text6->setReadOnly(true);
    Text6->setGeometry(8, 334, 580, 24);

    TavButton3 = named(new TavButton(Picture1), "TavButton3");
    TavButton3->setCaption(QStringLiteral("Cancel"));
    TavButton3->setStyle(5);
    TavButton3->setGeometry(596, 332, 140, 27);
    connect(TavButton3, &TavButton::Click, this, [this] { TavButton3_Click(); });

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Text1 = named(new QComboBox(this), "Text1");
    Text1->hide();
}

void Form2::Form_Load() {
    frame_ = 0;
    if (const QIcon icon = host_->WindowIcon(); !icon.isNull()) setWindowIcon(icon);

    // The folder of the last choice in this run of the program, else the home
    // folder, scrolled into view (the root's first node would hide it).
    // Asked on a thread: the last folder may lie on a share that has stopped answering since.
    const std::optional<volume::PathState> last =
        LastScanFolder.isEmpty() ? std::nullopt : FolderShell::AskTurning(LastScanFolder);
    const QString start = last && last->IsFolder
                              ? LastScanFolder
                              : QDir::homePath();
    RozadViewFolder1->setPath(start);
    RozadViewFolder1->EnsureNodeVisible(start);

    const QRect tree = RozadViewFolder1->geometry();
    Picture1->setGeometry(tree.left(), tree.top(), tree.width() + lvDir->width() + 7,
                          Command1->y() + Command1->height() - tree.top());

    FormHooks::ApplySkinToForm(this);
    ApplyFontsToForm(this);
    openCatalogue(true);
    Text1->clear();
    Text1->addItems(GenreNames());
    TranslateForm(this, Current_Language);
    fitOptionCaptions();
    foundCaption_ = ReadLanguageString(QStringLiteral("FilesFound_Variant"), QStringLiteral("Files Found"));
    addedCaption_ = ReadLanguageString(QStringLiteral("FilesAdded_Variant"), QStringLiteral("Files Added"));
    updatedCaption_ =
        ReadLanguageString(QStringLiteral("FilesUpdated_Variant"), QStringLiteral("Files Updated"));
    refusedCaption_ =
        ReadLanguageString(QStringLiteral("FilesRefused_Variant"), QStringLiteral("Files Refused"));
    unreadableCaption_ =
        ReadLanguageString(QStringLiteral("FilesUnreadable_Variant"), QStringLiteral("Files Not Readable"));
    failedCaption_ =
        ReadLanguageString(QStringLiteral("FilesNotSaved_Variant"), QStringLiteral("Files Not Saved"));
    FormHooks::CenterForm(this);
}

void Form2::fitOptionCaptions() {
    constexpr int gap = 8, lineStep = 24;
    Check1->resize(qMax(Check1->width(), Check1->sizeHint().width()), Check1->height());
    const int frameX = qMax(Frame2->x(), Check1->x() + Check1->width() + gap);
    Frame2->setGeometry(frameX, Frame2->y(), Frame1->width() - gap - frameX, Frame2->height());
    const int firstX = Option1[0]->x();
    int x = firstX, y = Option1[0]->y();
    for (QRadioButton* option : Option1) {
        const int width = qMax(option->width(), option->sizeHint().width());
        if (x > firstX && x + width > Frame2->width() - gap) {
            x = firstX;
            y += lineStep;
        }
        option->setGeometry(x, y, qMin(width, Frame2->width() - gap - x), option->height());
        x += width + 4;
    }
    // The frames, and the window below them, grow by the lines added.
    const int grown = y - Option1[0]->y();
    if (grown <= 0) return;
    Frame2->resize(Frame2->width(), Frame2->height() + grown);
    Frame1->resize(Frame1->width(), Frame1->height() + grown);
    setFixedSize(width(), height() + grown);
    for (TavButton* b : {TavButton4, TavButton1})
        b->move(b->x(), b->y() + grown);
}

// ---- Catalogue

bool Form2::openCatalogue(bool quiet) {
    const QString path = host_->CatalogueFile();
    // The catalogue of this moment: the user may have opened another one since the last call.
    if (!db_ || !db_->IsOpen() || db_->Name() != path) {
        db_.reset();
        try {
            db_ = dao::DBEngine::OpenDatabase(path);
        } catch (const dao::DaoError& e) {
            session_->writer.SetDatabase(nullptr);
            if (!quiet)
                host_->ReportError(QString::number(e.number()) + QLatin1Char('\t') + e.description(),
                                   QString(), this);
            return false;
        }
    }
    session_->writer.SetDatabase(db_);
    return true;
}

scan::WriteAction Form2::Add_Mp3_To_Database(QString& sFile) {
    openCatalogue(true);
    return session_->writer.Add_Mp3_To_Database(sFile);
}

qint32 Form2::AlreadyExistInDatabase(const QString& sFile, const QString& sPath) {
    openCatalogue(true);
    return session_->writer.AlreadyExistInDatabase(sFile, sPath);
}

void Form2::Update_Mp3_To_Database(qint32 iID) {
    openCatalogue(true);
    scan::RowRenormaliser(db_).Update_Mp3_To_Database(iID);
}

scan::LookupRows& Form2::lookups() {
    openCatalogue(true);
    return session_->writer.Lookups();
}

qint32 Form2::Update_Title(const QString& sTitle) {
    return lookups().Update_Title(sTitle);
}
qint32 Form2::Update_ArtistFirstLetter(const QString& sArtist) {
    return lookups().Update_ArtistFirstLetter(sArtist);
}
qint32 Form2::Update_Album(const QString& sAlbum, qint32 ArtistIDLong) {
    return lookups().Update_Album(sAlbum, ArtistIDLong);
}
qint32 Form2::Update_Artist(const QString& sArtist) {
    return lookups().Update_Artist(sArtist);
}
qint32 Form2::Update_Genre(const QString& sGenre) {
    return lookups().Update_Genre(sGenre);
}
qint32 Form2::Update_Format(const QString& sFormat) {
    return lookups().Update_Format(sFormat);
}
qint32 Form2::Update_Year(const QString& sYear) {
    return lookups().Update_Year(sYear);
}
qint32 Form2::Update_Composer(const QString& sComposer) {
    return lookups().Update_Composer(sComposer);
}

// ---- Folder and file list

bool Form2::readFile1(const QString& folder) {
    // Asked on a thread: a folder on a share that stopped answering never holds the window. A
    // large folder, or a slow share, is waited for as long as it answers, the window painting
    // meanwhile (the user's input waits for the answer).
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute()) return true;
    volume::PathState there;
    const std::optional<QVector<volume::FolderEntry>> entries = volume::AskFolder(
        folder, volume::kVolumeWaitMs, false, false,
        [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        },
        &there);
    // Another folder chosen meanwhile (the tree going home from a drive that did not answer): its
    // own change fills the lists.
    if (RozadViewFolder1->path() != folder) return true;
    if (!entries) {
        // The list shows nothing rather than the files of the folder chosen before.
        File1Path_ = folder;
        File1->clear();
        return false;
    }
    if (!there.IsFolder) return true;
    QStringList names;
    // A link whose share does not answer is listed (marked so), never taken for a missing file.
    for (const volume::FolderEntry& e : *entries)
        if ((e.IsFile || !e.Answered) && !e.Name.startsWith(QLatin1Char('.'))) names << e.Name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    File1Path_ = folder;
    File1->clear();
    File1->addItems(names);
    return true;
}

void Form2::tellSilent(const QString& folder) {
    host_->ShowMessage(FolderNotAnswering(QDir::toNativeSeparators(folder)), vb::vbExclamation, windowTitle(),
                       this);
}

bool Form2::folderAnswers(const QString& folder) {
    // Asked as the tree asks: a share over a slow link is waited for, the window turning.
    if (FolderShell::AskTurning(folder)) return true;
    tellSilent(folder);
    return false;
}

void Form2::RozadViewFolder1_Change() {
    // Each step reads the tree afresh: a fill below may yield to another choice.
    const QString chosen = RozadViewFolder1->path();
    const bool answered = readFile1(chosen);
    const QString folder = RozadViewFolder1->path();
    if (folder == File1Path_ && folder != Dir3Path_) {
        Dir3Path_ = folder;
        Dir3_Change();
    }
    LastScanFolder = RozadViewFolder1->path();
    // Told once the list shows it, unless another choice came meanwhile.
    if (!answered && RozadViewFolder1->path() == chosen) tellSilent(chosen);
}

void Form2::RozadViewFolder1_DriveNotReady(const QString& DriveName) {
    // A drive without its medium goes home without a word; a share that does not answer is told
    // (a silent mount is answered at once).
    const bool silent = !volume::AskVolumes({DriveName}).front();
    RozadViewFolder1->setPath(QDir::homePath());
    if (silent) tellSilent(DriveName);
}

void Form2::Dir3_Change() {
    FillFileList();
}

void Form2::FillFileList() {
    const RunGuard busy = busyGuard();
    QStringList names;
    for (int i = 0; i < File1->count(); ++i)
        names << File1->item(i)->text();
    fileList_.FillFileList(lvDir, File1Path_, names);
}

// ---- Progress panel

void Form2::showCounters() {
    // The busy picture turns only while a run goes on.
    if (ScanRunning() && !Timer1->isActive()) Timer1->start();
    const scan::ScanRun& run = session_->run;
    const QString gap = QStringLiteral(":   ");
    Label1->setText(foundCaption_ + gap + QString::number(run.ScanFilesFound()));
    Label2->setText(addedCaption_ + gap + QString::number(run.ScanFilesAdded()));
    Label3->setText(updatedCaption_ + gap + QString::number(run.ScanFilesUpdated()));
    // The counters of files that need a look, each shown when there are any, one under the other.
    const struct {
        QLabel* label;
        const QString& caption;
        qint32 count;
    } notes[] = {{Label6, failedCaption_, run.ScanFilesFailed()},
                 {Label4, refusedCaption_, run.ScanFilesRefused()},
                 {Label5, unreadableCaption_, run.ScanFilesUnreadable()}};
    int y = Label1->y();
    for (const auto& note : notes) {
        note.label->setText(note.caption + gap + QString::number(note.count));
        note.label->move(note.label->x(), y);
        note.label->setVisible(note.count > 0);
        if (note.count > 0) y += 22;
    }
    Picture1->show();
    Picture1->raise();
}

void Form2::UpdateScanForm() {
    refreshPanel(true);
    QCoreApplication::processEvents();
}

void Form2::refreshPanel(bool now) {
    if (refreshing_) return; // a handler that yields while rows go in: the loop below takes the rest
    if (!now && refreshed_.isValid() && refreshed_.elapsed() < refreshInterval_) return;
    refreshing_ = true;
    refreshed_.start();
    Picture1->setUpdatesEnabled(true);
    showCounters();
    // The rows saved since the last refresh go in together, so the list lays itself out once for
    // them, not once a file; and it is scrolled to the last once.
    bool added = false;
    while (!waitingRows_.empty()) {
        std::vector<ScanResultsModel::NewRow> rows;
        rows.swap(waitingRows_);
        ListView1->Results().Append(std::move(rows));
        added = true;
    }
    if (added) ListView1->ShowLastRow();
    refreshing_ = false;
}

void Form2::Timer1_Timer() {
    if (Picture1->isHidden()) {
        Timer1->stop();
        return;
    }
    Image1->setPixmap(Image2[frame_]->pixmap());
    frame_ = (frame_ + 1) % 7;
}

void Form2::stopBusyPicture() {
    // A frame left standing would look like a run still going.
    Timer1->stop();
    Image1->clear();
}

// ---- Runs

bool Form2::ScanRunning() const {
    return session_->run.IsRunning();
}

void Form2::SetGroupLimits(int files, int milliseconds) {
    session_->run.SetGroupLimits(files, milliseconds);
    // Groups committed more often than the panel refreshes are shown as they are committed.
    refreshInterval_ = std::clamp(milliseconds, 0, 100);
}

scan::DuplicateOption Form2::DuplicateOption() const {
    if (Option1[2]->isChecked()) return scan::DuplicateOption::Skip;
    if (Option1[1]->isChecked()) return scan::DuplicateOption::AddAgain;
    return scan::DuplicateOption::Update;
}

void Form2::runScan(const RunBody& body) {
    if (session_->run.IsRunning()) return; // one run at a time
    if (!openCatalogue(false)) return;
    // Kept on the stack: the window may be gone when the run returns.
    const std::shared_ptr<Session> session = session_;
    const std::shared_ptr<AddMusicFilesHost> host = host_;
    QPointer<Form2> self(this);
    const RunGuard busy = busyGuard();

    ListView1->Results().Clear();
    waitingRows_.clear();
    refreshed_.invalidate();
    TavButton3->setCaption(QStringLiteral("Cancel"));
    TavButton3->setEnabled(true);
    cancelShown_ = true;
    Command1->setEnabled(false);
    TavButton2->setEnabled(false);
    Timer1->start();

    session->run.SetPatterns(host->ScanPatterns());
    session->writer.SetDuplicateOption(DuplicateOption());
    // The opener hears of changed rows once a run, as soon as a group with a written row is
    // committed: the window may be gone by the run's end.
    const auto answered = std::make_shared<bool>(false);
    const auto answerChangedRows = [self, session, answered] {
        const scan::ScanRun& run = session->run;
        if (*answered || !self || (run.ScanFilesAdded() == 0 && run.ScanFilesUpdated() == 0)) return;
        *answered = true;
        self->answer_ = true;
        emit self->Answered(true);
    };
    scan::ScanEvents events;
    events.UpdateScanForm = [self, answerChangedRows] {
        answerChangedRows();
        // The first rows of a run are shown at once; then at most every refresh interval.
        if (self)
            self->refreshPanel(self->ListView1->Results().RowCount() == 0 && !self->waitingRows_.empty());
    };
    events.Yield = [self, answerChangedRows] {
        answerChangedRows();
        QCoreApplication::processEvents();
        // The panel paints in the yield after a refresh only: the path line and the busy
        // picture change more often than that.
        if (self && self->ScanRunning()) self->Picture1->setUpdatesEnabled(false);
    };
    events.ShowPath = [self](const QString& path) {
        if (self) self->Text6->setText(path);
    };
    events.FileDone = [self](const QString& file, scan::WriteAction action, bool unreadable,
                             const QString& reason) {
        QString text = scan::WriteActionText(action);
        if (!self || text.isEmpty()) return;
        QString note;
        if (action == scan::WriteAction::Failed) {
            note = QStringLiteral("Not saved in the catalogue: %1").arg(reason);
        } else if (unreadable) {
            // The row is kept, as for any file the patterns take in (the counters count it as
            // added or updated); the list says that nothing could be read from the file.
            text = QStringLiteral("Not readable");
            note = QStringLiteral("Catalogued by its name only: no tags, length or bit rate could be "
                                  "read from this file.");
        }
        self->waitingRows_.push_back({file, text, note});
    };
    session->run.SetEvents(events);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    body(*session);
    QApplication::restoreOverrideCursor();
    session->run.SetEvents({});
    if (self) refreshPanel(true); // the run's last figures and rows
    // Rows written before a cancel stay: the main window rebuilds its tree for them too.
    if (session->run.ChangedRows()) answerChangedRows();
    if (!self) return;

    stopBusyPicture();
    TavButton3->setCaption(QStringLiteral("OK"));
    cancelShown_ = false;
    Command1->setEnabled(true);
    TavButton2->setEnabled(true);
    if (closePending_) {
        closePending_ = false;
        close();
    }
}

void Form2::Command1_Click() {
    if (ScanRunning()) return;
    const bool subFolders = Check1->isChecked();
    QString folder = subFolders ? RozadViewFolder1->path() : File1Path_;
    TrimAtNull(folder);
    if (folder.isEmpty() || !folderAnswers(folder)) return;
    runScan([folder, subFolders](Session& s) { return int(s.run.Start(folder, subFolders)); });
}

void Form2::TavButton2_Click() {
    if (ScanRunning()) return;
    const QString folder = File1Path_;
    if (!folder.isEmpty() && !folderAnswers(folder)) return;
    QStringList ticked;
    for (int i = 0; i < lvDir->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvDir->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked) ticked << row->text(0);
    }
    Text6->setText(withSlash(folder));
    runScan([folder, ticked](Session& s) { return int(s.run.AddFiles(folder, ticked)); });
}

void Form2::TavButton3_Click() {
    if (!cancelShown_) {
        Picture1->hide();
        return;
    }
    QPointer<Form2> self(this);
    // What is written so far is saved and shown before the question waits for an answer.
    session_->run.CommitGroup();
    if (!self) return;
    refreshPanel(true);
    const bool yes =
        host_->AskYesNo(QStringLiteral("Cancel search progress?"), QStringLiteral("Cancel Search"), this);
    if (!self || !yes) return;
    session_->run.Cancel();
    QCoreApplication::processEvents();
    if (!self) return;
    TavButton3->setCaption(QStringLiteral("OK"));
    cancelShown_ = false;
}

void Form2::TavButton4_Click() {
    host_->ShowSettingsFiles(this);
}

void Form2::TavButton1_Click() {
    close();
}

void Form2::closeEvent(QCloseEvent* event) {
    if (session_->run.IsRunning()) {
        // The run stops after the file in hand; the window closes when it has unwound.
        session_->run.Cancel();
        closePending_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool Form2::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete && busy_ > 0) {
        // Not under a run or a fill that is yielding: done when it ends.
        deletePending_ = true;
        session_->run.Cancel();
        return true;
    }
    return QWidget::event(event);
}
