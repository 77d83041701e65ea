// The start-up: Form_Initialize refuses a second copy and a user without
// the rights the program needs; Form_Load builds the running program in a
// fixed order while the splash counts ten steps. Later steps rely on what
// earlier ones leave behind, so the order is kept as designed.
#include "mainwindow.h"

#include "mci/mcibackend.h"
#include "mci/mcicdaudio.h"
#include "mci/mcisend.h"
#include "runstep.h"

#include "addmusicfilesregistration.h"
#include "appglobals.h"
#include "appmessage.h"
#include "audiocdregistration.h"
#include "cataloguefiles.h"
#include "cdaudiosink.h"
#include "controls.h"
#include "exitwindow.h"
#include "fonts.h"
#include "formhooks.h"
#include "foldercopy.h"
#include "forms.h"
#include "inihelpers.h"
#include "lookvalues.h"
#include "password.h"
#include "pathhelpers.h"
#include "playback/cdclass.h"
#include "playback/playbackcommands.h"
#include "privateprofile.h"
#include "programfolder.h"
#include "registry.h"
#include "settingsstore.h"
#include "settingswindow.h"
#include "shellhelpers.h"
#include "singleinstance.h"
#include "skin.h"
#include "splashwindow.h"
#include "statusbarpanels.h"
#include "tracklistpane.h"
#include "trackqueries.h"
#include "tree/vbaltreeview.h"
#include "web/weblookupcommands.h"
#include "windowhelpers.h"
#include "writefile.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <thread>

namespace {

constexpr int kTwips = MainLayout::kTwipsPerPixel;

std::unique_ptr<SingleInstance>& instanceLock() {
    static std::unique_ptr<SingleInstance> lock;
    return lock;
}

void adminRefusal() {
    AppMessage::MsgBox(
        QStringLiteral("Cantorra Database needs administrator's rights to run correctly. The program "
                       "will exit now."),
        vb::vbCritical, QStringLiteral("Run Program with Administrator Rights"));
}

} // namespace

void Form1::ReleaseInstanceLock() {
    if (instanceLock()) instanceLock()->Release();
}

bool Form1::Form_Initialize() {
    // The lock lives in the program folder, so the folder comes first.
    QDir().mkpath(ProgramFolder());
    instanceLock() = std::make_unique<SingleInstance>(SingleInstance::DefaultLockPath());
    // A lock that cannot be made at all is the rights test's business.
    if (instanceLock()->TryAcquire() == SingleInstance::Result::HeldByOther) {
        AppMessage::MsgBox(QStringLiteral("Cantorra Database it's already running."), vb::vbInformation,
                           QStringLiteral("Cantorra Database"));
        return false;
    }
    if (!IsUserAdmin()) {
        adminRefusal();
        return false;
    }
    QString error;
    if (!EnsureProgramFolder(&error))
        std::fprintf(stderr, "cantorra-database: the program folder is incomplete: %s\n",
                     error.toLocal8Bit().constData());
    return true;
}

bool Form1::Form_Load() {
    // Step 1 (not trapped).
    webLookups_->setActivatedOnce(false);
    TavButton4->setIcon(ilsIcons2_.Icon(QStringLiteral("SEARCH")));
    // The view's save button has no caption: its picture says what it does.
    trackList_->Controls().TavButton3->setIcon(ilsIcons2_.Icon(QStringLiteral("SAVE")));
    Image8->setCursor(Qt::PointingHandCursor);

    // 2: the auto-complete combo boxes.
    RunStep([&] {
        const TrackListControls list = trackList_->Controls();
        for (eCombobox* c : {list.Combo2, list.Combo5}) {
            c->setFocusBackColor(0x808080);
            c->setNormalGrooveBackColor(0x404040);
            c->setFocusGrooveBackColor(0x404040);
            c->setFocusFontColor(0xFFFFFF);
        }
        list.Combo3->setFocusBackColor(0xC0FFFF);
        list.Combo3->setNormalGrooveBackColor(0x404040);
        list.Combo3->setFocusGrooveBackColor(0x404040);
    });
    // 3: the play list's scroll limit is the panel's own (playlistscroll.cpp).
    if (!IsUserAdmin()) { // 4
        adminRefusal();
        return false;
    }
    RunStep([&] { // 5
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect r = screen->geometry();
        const StartupSize s = StartupWindowSize(r.width() * kTwips, r.height() * kTwips);
        resize(qMax(1, s.width / kTwips), qMax(1, s.height / kTwips));
    });
    // 6: the list printer belongs to the printing part.
    RunStep([this] { // 7
        const QString file = GetWindowsFolder() + QStringLiteral("/system.ini");
        QString reason;
        if (!WritePrivateProfileString(QStringLiteral("MCI"), QStringLiteral("MPEGVideo"),
                                       QStringLiteral("mciqtz.drv"), file, &reason) &&
            !reason.isEmpty())
            AppMessage::MsgBox(files::WriteFailureText(file, reason), vb::vbOKOnly | vb::vbExclamation,
                               QString(), this);
    });
    RunStep([] { Forms::Load(QStringLiteral("Form19")); }); // 8
    RunStep([&] {                                           // 9
        for (QLabel* l : Label30)
            if (l) l->setProperty("Tag", l->text());
    });
    RunStep([&] { // 10
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        QCoreApplication::setApplicationName(AppTitle());
        setWindowTitle(AppCaption());
    });
    RunStep([&] { // 11
        webLookups_->setUpdateCheckVerbose(true);
        Forms::Register(QStringLiteral("Form15"), [this] { return new Form15(this, this); });
        RegisterForm2(this);
        RegisterForm4(this);
        RegisterForm17(this);
        Forms::Load(QStringLiteral("Form15"));
    });
    Form18* splash = nullptr;
    RunStep([&] { // 12
        Forms::Register(QStringLiteral("Form18"), [] { return new Form18(); });
        splash = qobject_cast<Form18*>(Forms::Load(QStringLiteral("Form18")));
        splash->Form_Load();
        splash->RozadBar1->setMax(10);
        splash->RozadBar1->setValue(1);
        splash->show();
    });
    Yield();
    auto splashValue = [&](int value) {
        if (auto* s = qobject_cast<Form18*>(Forms::Loaded(QStringLiteral("Form18"))))
            s->RozadBar1->setValue(value);
        Yield();
    };

    RunStep([&] {                // 13
        DatabasePasswordInUse(); // every connection of the run carries it
        RozadSlider1->setCaption(QStringLiteral(" "));
        RozadSlider1->setValue(0);
        playback_->setStoppedByUser(true);
        if (QMenu* columns = Menu(QStringLiteral("columns_menu"))) columns->menuAction()->setVisible(false);
        trackList_->setCurrentFilter(QStringLiteral("Last 200 tracks added"));
        const TwipRect frame = layout_.geometry().Picture6;
        Image3->setGeometry(0, 0, qRound(frame.width / double(kTwips)),
                            qRound(frame.height / double(kTwips)));
        trackList_->setTreeClickBusy(false);
        trackList_->setGridLoading(false);
        Picture3->setAutoFillBackground(true);
        Picture3->setPalette(palette());
        trackList_->setViewLoadEnabled(false);
        SetMenuIcons();
        Picture2->setPalette(Picture1->palette());
        // CD commands go through the MCI layer like the files' commands; its cdaudio devices
        // are the drives and images of the volume layer.
        mci::SetCdAudioHandler(volume::CdAudioSendString);
        mci::ChooseMediaBackend(); // before the CD's sound or a file first uses Qt Multimedia
        if (!AudioCD) AudioCD = new CDClass();
        AudioCD->SetSender(
            [](const QString& command, QString& reply) { return mci::mciSendString(command, &reply, 255); });
        volume::SetCdAudioOutput(mci::MakeCdAudioSink); // CD tracks play on the default output
        AudioCD->SetMessageBox([](const QString& text, const QString& title) {
            AppMessage::MsgBox(text, vb::vbCritical, title);
        });
        for (int i = 1; i <= McToolBar1->Button_Count(); ++i) {
            McToolBar1->setButton_Index(i);
            McToolBar1->setButtonCaption(QString());
        }
    });

    splashValue(2); // 14
    RunStep([&] { trackList_->Controls().vbalTreeView1->setIconSize(QSize(16, 16)); });
    // A Compact or Save As killed midway left its copy beside the catalogues.
    RunStep([] { RemoveCatalogueLeftovers(); });
    // A Copy File(s) To Folder killed midway left a temporary in its folder, maybe on a drive or
    // share that is slow to answer: cleaned on a thread of its own, the window never waits on it.
    RunStep([] {
        std::thread([folder = QFile::encodeName(ProgramFolder()).toStdString()] {
            shell::FolderCopy::RemoveLeftovers(folder);
        }).detach();
    });
    QString name;
    RunStep([&] {
        name = GetSetting(QString::fromLatin1(kSettingsApp), AppTitle(), QStringLiteral("LastAccessDatabase"),
                          QStringLiteral("music.mmf"));
        if (name.trimmed().isEmpty()) name = QStringLiteral("music.mmf");
        // A stored name that would lead out of the Databases folder counts as missing.
        if (!IsPlainCatalogueName(name) || !CatalogueFileThere(CataloguePath(name)))
            name = QStringLiteral("music.mmf");
    });
    RunStep([&] {
        CurrentDatabasePath = CataloguePath(name);
        CheckCreateDatabaseResourcesFiles(CurrentDatabasePath);
    });
    RunStep([&] {
        trackList_->setTreeRebuilding(true);
        OpenDatabaseRozad(name);
    });
    trackList_->setTreeRebuilding(false);
    RunStep([&] {
        StatusBar1->setPanelText(2, QStringLiteral("Database: ") +
                                        GetFileNameFromPath(CurrentDatabasePath, true));
    });
    RunStep([&] { trackList_->ListSearchFields(*Data1_.Recordset()); });

    splashValue(3); // 15
    RunStep([&] {
        trackList_->Data18().SetRecordSource(catalogue::AllTracksQuery(QString()));
        // Read at its first use: opening it reads every track's key.
        trackList_->Data18().RefreshLater();
    });

    splashValue(4); // 16
    RunStep([&] { LoadProgramSettings(); });
    RunStep([&] { BuildFieldTable(); });
    RunStep([&] {
        const QString file = LanguageFilePath(Current_Language);
        const QString section = QStringLiteral("Language");
        CaptionLast200Tracks = ReadIniString(section, QStringLiteral("Form1.Last200Tracks"),
                                             QStringLiteral("Last200Tracks"), file);
        CaptionTracksWithoutArtist = ReadIniString(section, QStringLiteral("Form1.TracksWithoutArtist"),
                                                   QStringLiteral("TracksWithoutArtist"), file);
        CaptionTracksWithoutAlbum = ReadIniString(section, QStringLiteral("Form1.TracksWithoutAlbum"),
                                                  QStringLiteral("TracksWithoutAlbum"), file);
        CaptionEntireDatabase = ReadIniString(section, QStringLiteral("Form1.EntireDatabase"),
                                              QStringLiteral("EntireDatabase"), file);
        CaptionStatusFilter =
            ReadIniString(section, QStringLiteral("Form1.StatusFilter"), QStringLiteral("Filter:"), file);
    });
    RunStep([&] { setGRID(); });

    splashValue(5); // 17
    RunStep([&] { FillTreeModeList(); });
    RunStep([&] { GetViews(); });

    splashValue(6); // 18
    splashValue(7); // 19
    RunStep([&] {
        trackList_->setViewLoadEnabled(true);
        // Re-selecting the current view loads it and lists the newest tracks.
        trackList_->ReloadView();
    });
    RunStep([&] {
        vbalTreeView* tree = trackList_->Controls().vbalTreeView1;
        if (tree->Nodes().Count() > 0) tree->setSelectedItem(tree->Nodes().Item(1));
        McToolBar1->setButton_Index(3);
        ApplySkinToForm(this, CurrentSkin);
        ApplyFontsToForm(this);
        UpdateFonts();
        CenterForm(this);
    });

    splashValue(8); // 20
    RunStep([&] {
        setWindowTitle(AppCaption());
        StatusBar1->setPanelText(3, QStringLiteral("Ready"));
    });

    splashValue(9); // 21
    {
        QEventLoop pause;
        QTimer::singleShot(splashPause_, &pause, &QEventLoop::quit);
        pause.exec();
    }
    splashValue(10);
    RunStep([&] { ClearUpButtonsForImageClosePanels(); });
    RunStep([] { Forms::Unload(QStringLiteral("Form18")); });
    // A close request that came in during the start-up (SIGTERM) wins: the
    // window stays hidden and the exit timer ends the program.
    if (!closeRequested_) {
        RunStep([&] {
            clsTrans trans;
            shownOnce_ = true;
            show();
            Yield();
            trans.DoIT(Picture7);
            trans.DoIT(Picture9);
        });
    }
    loaded_ = true;
    if (afterLoad_) afterLoad_();
    return true;
}
