/*
 * Builds the main window's controls, hands them to the hosts and command objects that do the work,
 * and places them where MainLayout puts them. The constructor's order matters: the track list pane
 * is built on the host, createCommands passes on pointers that createControls has filled, and
 * applyLayout reads the finished controls. Closing takes two rounds. While Tag_ is not END,
 * closeEvent refuses, hides the window and starts Timer2, whose tick loads and unloads Form15; a
 * close that finds END is accepted and closes the databases.
 */
#include "mainwindow.h"

#include "advancedsearchwindow.h"
#include "appglobals.h"
#include "controlnames.h"
#include "controls.h"
#include "edit/maintenancecommands.h"
#include "edittrackwindow.h"
#include "exitwindow.h"
#include "formhooks.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "grid/vbalimagelist.h"
#include "lookvalues.h"
#include "mainwindowedithost.h"
#include "mainwindowhost.h"
#include "mainwindowmaintenancehost.h"
#include "mainwindowprinthost.h"
#include "mainwindowupdatetrackshost.h"
#include "mainwindowwebhost.h"
#include "menutree.h"
#include "playback/mmcontrol.h"
#include "playback/playbackcommands.h"
#include "playback/playlistpositionlist.h"
#include "playback/playlistview.h"
#include "printcommands.h"
#include "skin.h"
#include "statusbarpanels.h"
#include "toolbarcommands.h"
#include "tracklistpane.h"
#include "tree/vbaltreeview.h"
#include "updatetrackswindow.h"
#include "viewnamedialog.h"
#include "web/weblookupcommands.h"
#include "windowhelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

namespace {

// The window made last, or null when there is none: the constructor sets it and the destructor
// clears it.
Form1* g_instance = nullptr;

// Rounds to the nearest pixel at 15 twips each: 525 twips give 35 pixels, and 520 (34.67) give 35
// as well.
int px(int twips) {
    return qRound(twips / double(MainLayout::kTwipsPerPixel));
}

// A null widget is passed over. Position and size are rounded separately, so edges that meet in
// twips can be a pixel apart on screen: left 8 and width 8 become 1 and 1 and end at 2, while the
// twip edge 16 rounds to 1.
void place(QWidget* w, const TwipRect& r) {
    if (w) w->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
}

// An index of zero or more marks a member of a control array, where several objects share one name
// and the index tells them apart; -1 sets none. The object is handed back in its own type, so it
// can be created, named and stored in one expression.
template <typename T> T* named(T* object, const char* name, int index = -1) {
    object->setObjectName(QString::fromLatin1(name));
    if (index >= 0) SetControlIndex(object, index);
    return object;
}

// The text format is fixed to plain, so angle brackets in a title or artist name set later show as
// characters and are not taken for rich text.
QLabel* label(QWidget* parent, const char* name, const QString& caption, int index = -1) {
    auto* l = named(new QLabel(parent), name, index);
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    return l;
}

// The header strip of a side panel: a band shaded from dark to light.
QPixmap headerStrip() {
    // 15 pixels is the strips' height of 225 twips. The width is only a start: picture() lets the
    // label stretch the pixmap, so the shading always runs over the whole width of the strip.
    QPixmap pm(64, 15);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 64, 0);
    g.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    g.setColorAt(1, QColor(0x4a, 0x6d, 0x96)); // dark enough for the white caption at its light end
    p.fillRect(pm.rect(), g);
    return pm;
}

// The pixmap is stretched to the label's size. Callers that show an icon at its own size have to
// turn the scaling off again afterwards.
QLabel* picture(QWidget* parent, const char* name, const QPixmap& pm, int index = -1) {
    auto* l = named(new QLabel(parent), name, index);
    l->setPixmap(pm);
    l->setScaledContents(true);
    return l;
}

// The background is transparent so that the shaded strip shows behind the text. The caption must
// be created after the strip's picture, since a later sibling lies over an earlier one.
QLabel* stripCaption(QWidget* parent, const char* name, const QString& caption) {
    QLabel* l = label(parent, name, caption);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(7);
    l->setFont(f);
    return l;
}

// The play panel's pause picture: two bars, in the colour of the other transport pictures.
QPixmap PausePicture() {
    // A new pixmap holds undefined pixels, so it is cleared to transparent before drawing. The
    // bars cover columns 3 to 6 and 9 to 12, which leaves 3 columns free on either side of the 16.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(QRect(3, 2, 4, 12), QColor(0x22, 0x8b, 0x22));
    p.fillRect(QRect(9, 2, 4, 12), QColor(0x22, 0x8b, 0x22));
    return pm;
}

// The marker on the position bar.
QPixmap PositionMarker() {
    // 8 by 17 pixels is the 120 by 255 twips that Imgbar is placed at, so the marker is shown
    // unstretched. Change the two together.
    QPixmap pm(8, 17);
    pm.fill(QColor(0x1f, 0x3a, 0x5f));
    QPainter p(&pm);
    p.fillRect(QRect(2, 2, 4, 13), QColor(0x6b, 0x8e, 0xb8));
    return pm;
}

// The drawn scroll bar of the play list: a groove and a raised thumb.
QPixmap PlaylistScrollTrack() {
    // 21 by 91 pixels matches the 315 by 1365 twips of Image24.
    QPixmap pm(21, 91);
    pm.fill(QColor(0xe4, 0xe8, 0xee));
    QPainter p(&pm);
    p.fillRect(QRect(9, 2, 3, 87), QColor(0xb8, 0xc2, 0xd0));
    return pm;
}

QPixmap PlaylistScrollThumb() {
    // 17 by 30 pixels matches the 255 by 450 twips at which the thumb is first placed.
    QPixmap pm(17, 30);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 17, 0);
    g.setColorAt(0, QColor(0x6b, 0x8e, 0xb8));
    g.setColorAt(1, QColor(0x1f, 0x3a, 0x5f));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(0xe4, 0xe8, 0xee));
    // Three grip lines around the middle of the 30-pixel thumb.
    for (int y : {12, 15, 18})
        p.drawLine(4, y, 12, y);
    return pm;
}

} // namespace

Form1* Form1::Instance() {
    return g_instance;
}

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    g_instance = this;
    setObjectName(QStringLiteral("Form1"));
    SetMainWindowForSkin(this);
    // The small shared windows skin and centre themselves through these.
    FormHooks::SetApplySkinToForm([](QWidget* form) { ApplySkinToForm(form, CurrentSkin); });
    FormHooks::SetCenterForm([](QWidget* form) { CenterForm(form); });
    setWindowTitle(AppCaption());
    setWindowIcon(ApplicationIcon());
    // The host comes first because the pane is built on it, and it is then told of the pane. From
    // here on the two work together, so neither may be used after the other is gone.
    host_ = std::make_unique<MainWindowHost>(*this, Data1_);
    trackList_ = new TrackListPane(*host_, this);
    host_->SetTrackList(trackList_);
    createControls();
    BuildMenuBar(this, menuBar());
    connectMenus();
    createCommands();
    applyLayout();
}

Form1::~Form1() {
    // Another window made since has put itself in g_instance, and destroying this one must not
    // clear that.
    if (g_instance == this) g_instance = nullptr;
    // The subsystems go before the hosts they hold.
    editHost_.reset();
    // Runs the deleter given in createCommands, which first destroys a Form6 still tied to this
    // host. It comes before the pane is deleted because the host was built on the pane.
    updateTracksHost_.reset();
    // Deleted by hand because the pane is a QObject child of this window. Left to Qt, it would go
    // only after the window's members, and so after host_, on which it was built.
    delete trackList_;
    trackList_ = nullptr;
}

// Order counts here in two ways: a parent must exist before its children, and among siblings the
// later one lies on top. The raise() calls at the end settle the stacking for the panels on the
// client area.
void Form1::createControls() {
    client_ = new QWidget(this);
    setCentralWidget(client_);

    ilsIcons2_ = ProgramIcons(16);
    // The tree's pictures: track, artist, other category, album, (unused), fixed node.
    {
        // The order of the keys gives each picture its index, and createCommands copies the list
        // to the tree in the same order. DOCUMENT holds place 4 so that REFRESH stays at 5;
        // removing it would shift the last picture.
        const ImageList big = ProgramIcons(16);
        for (const char* key : {"TRACK_INFO", "ARTIST_INFO", "FILTER", "ALBUM", "DOCUMENT", "REFRESH"})
            ImageList2_.Add(QString::fromLatin1(key), big.Icon(QString::fromLatin1(key)));
    }

    createToolbar();

    Picture5 = named(new QWidget(client_), "Picture5");
    Picture5->setAutoFillBackground(true);
    // Without tracking, Qt reports mouse moves only while a button is held. With it, the event
    // filter also sees the pointer passing over the panel.
    Picture5->setMouseTracking(true);
    Picture5->installEventFilter(this);

    trackList_->CreateTreeControls(Picture5);
    // A scroll area gets its mouse events through its viewport, so a filter on the tree itself
    // would miss them. The grid and the play list are treated in the same way.
    trackList_->Controls().vbalTreeView1->viewport()->installEventFilter(this);

    Picture3 = named(new QWidget(Picture5), "Picture3");
    Picture3->setCursor(Qt::SplitHCursor);
    Picture3->installEventFilter(this);
    for (int i = 0; i < 2; ++i) {
        // The splitter's two lines are borderless frames filled with their background colour;
        // applyLayout gives them a width of one pixel.
        Line1[i] = named(new QFrame(Picture3), "Line1", i);
        Line1[i]->setFrameShape(QFrame::NoFrame);
        Line1[i]->setAutoFillBackground(true);
        QPalette pal = Line1[i]->palette();
        pal.setColor(QPalette::Window, QColor(192, 192, 192));
        Line1[i]->setPalette(pal);
    }

    trackList_->CreateGrid(Picture5);
    trackList_->Controls().RozadGrid1->viewport()->installEventFilter(this);

    createSearchBar();
    createAlbumCoverPanel();
    createArtistPanel();
    createPlayListPanel();
    createPlayPanel();

    StatusBar1 = named(new StatusBarPanels(client_), "StatusBar1");
    host_->SetStatusBar(StatusBar1);

    // The close-button pictures, kept hidden.
    Image4[0] = picture(client_, "Image4", ClosePicture(false), 0);
    Image4[1] = picture(client_, "Image4", ClosePicture(true), 1);
    Image4[0]->hide();
    Image4[1]->hide();

    trackList_->CreateHistoryList(client_);

    // Both timers are only set up here. Timer1 is handed to the playback commands, and Timer2
    // stays idle until Form_QueryUnload starts it.
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    MMControl1 = named(new MMControl(this), "MMControl1");

    // Panels on the client area lie over the main area, as designed.
    Picture10->raise();
    // Each raise puts its widget above the ones raised before, so where they overlap the play
    // panel covers the play list, the status bar covers both, and the toolbar lies on top.
    Picture1->raise();
    StatusBar1->raise();
    McToolBar1->raise();
}

// Hands the controls to the objects that act on them. The pointers are copied into the bundles as
// they are now, so a control created after this call would not reach those objects.
void Form1::createCommands() {
    // The tree's pictures: track, artist, other category, album, (unused), fixed node.
    vbalImageList treeIcons;
    for (int i = 0; i < ImageList2_.Count(); ++i)
        treeIcons.Add(ImageList2_.Key(i), ImageList2_.Icon(i));
    TrackListPanels panels;
    panels.Picture2 = Picture2;
    panels.Picture4 = Picture4;
    panels.Image1 = Image1;
    panels.Image3 = Image3;
    panels.Image5 = Image5;
    panels.Label1[0] = Label1[0];
    panels.Label1[1] = Label1[1];
    panels.lbWait = lbWait[0];
    // lbWait 1 and 2 are the texts over the two artist photos, in Picture2 and in Frame3; lbWait
    // 0, passed above, belongs to the album cover.
    panels.ArtistPhotoWait[0] = lbWait[1];
    panels.ArtistPhotoWait[1] = lbWait[2];
    panels.Text1 = Text1;
    panels.Text3 = Text3;
    // Indices 2, 3, 5 and 6 are made by createArtistPanel and 0, 4 and 7 by createPlayPanel.
    // Neither makes a control for index 1, so a reader of these arrays must not count on one
    // there.
    for (int i = 0; i < 8; ++i) {
        panels.Label30[i] = Label30[i];
        panels.Text30[i] = Text30[i];
    }
    trackList_->Connect(panels, treeIcons);

    Forms::Register(QStringLiteral("Form11"), [] { return new Form11(); });
    Forms::Register(QStringLiteral("Form9"), [this] {
        auto* search = new Form9(*host_);
        // It answers to this window's host: it goes when this window goes.
        connect(this, &QObject::destroyed, search, [search] { delete search; });
        return search;
    });
    // The Edit Track window reads the catalogue and the grid through this window.
    editHost_ = std::shared_ptr<MainWindowEditHost>(
        new MainWindowEditHost(*this), [](MainWindowEditHost* host) {
            // A loaded window never outlives its host.
            if (Form3::IsLoaded() && Form3::Instance()->Host() == host) Form3::Unload();
            // Comes last, so that a Form3 being unloaded still has a valid host.
            delete host;
        });
    // The window is made with this host; once the host is gone, a window made is on its own.
    Forms::Register(QStringLiteral("Form3"), [host = std::weak_ptr<MainWindowEditHost>(editHost_)] {
        // Once the host is gone, lock() gives an empty pointer and Form3 is made with null. The
        // lock lasts only for this statement; what keeps the host alive for the window is
        // editHost_, whose deleter unloads Form3 first.
        return new Form3(host.lock().get());
    });
    // The Edit Track window keeps its own instance; closing, compacting or
    // switching the catalogue unloads it by name like the other windows.
    Forms::SetUnloader(QStringLiteral("Form3"), [] { Form3::Unload(); });

    // Only pointers are bundled here; the controls still belong to their Qt parents.
    PlaybackControls playback;
    playback.Picture1 = Picture1;
    playback.Picture10 = Picture10;
    playback.ListView1 = ListView1;
    playback.MMControl1 = MMControl1;
    playback.Timer1 = Timer1;
    playback.List1 = List1;
    playback.RozadSlider1 = RozadSlider1;
    playback.Image8 = Image8;
    playback.Imgbar = Imgbar;
    playback.Label4 = Label4;
    playback.Label5 = Label5;
    playback.Label8 = Label8;
    playback.Label9 = Label9;
    playback.Label15 = Label15;
    playback.Text2 = Text2;
    for (int i = 0; i < 5; ++i)
        playback.cbutton[i] = cbutton[i];
    playback.loadpl = loadpl;
    playback.savepl = savepl;
    playback.Newpl = Newpl;
    playback.deletetrack = deletetrack;
    playback.scroll = scroll;
    playback.Image24 = Image24;
    playback_ = new PlaybackCommands(*host_, playback, this);
    // The web lookups take over their host through the unique_ptr. The maintenance and print hosts
    // are kept by this window instead and only lent, so they have to outlast any use by their
    // commands.
    webLookups_ = new WebLookupCommands(std::make_unique<MainWindowWebHost>(*this, *trackList_), this);
    maintenance_ = new MaintenanceCommands(this);
    // The Update Tracks window reads the catalogue and the grid through this window.
    updateTracksHost_ = std::shared_ptr<MainWindowUpdateTracksHost>(
        new MainWindowUpdateTracksHost(*this, *trackList_), [](MainWindowUpdateTracksHost* host) {
            // Only a Form6 that works with this very host is destroyed; one tied to another host
            // is left alone.
            if (Form6::IsLoaded() && Form6::Instance()->Host() == host) delete Form6::Instance();
            delete host;
        });
    maintenance_->SetUpdateTracksHost(updateTracksHost_.get());
    // It holds the catalogue open; switching or compacting catalogues unloads it by name.
    Forms::SetUnloader(QStringLiteral("Form6"), [] { Form6::Unload(); });
    maintenanceHost_ = std::make_unique<MainWindowMaintenanceHost>(*this, *trackList_);
    maintenance_->SetHost(maintenanceHost_.get());
    printHost_ = std::make_unique<MainWindowPrintHost>(*this, *trackList_, Data1_);
    printing_ = new PrintCommands(*printHost_, this);
}

void Form1::createToolbar() {
    McToolBar1 = named(new McToolBar(client_), "McToolBar1");
    // The count is set before the loop below addresses the buttons by index.
    McToolBar1->setButton_Count(kToolbarButtonCount);
    McToolBar1->setBackColor(0xFFFFFF);
    McToolBar1->setBorderStyle(1);
    McToolBar1->setButtonsWidth(30);
    McToolBar1->setButtonsHeight(28);
    McToolBar1->setButtonsPerRow(30);
    McToolBar1->setHoverColor(0xC0FFC0);
    McToolBar1->setBackGradient(3);
    McToolBar1->setBackGradientCol(0xF8F8F8);
    McToolBar1->setButtonsMode(4);
    McToolBar1->setButtonsBackColor(0x80000004);
    McToolBar1->setButtonsGradientCol(0x8000000F);
    const ImageList icons = ProgramIcons(22);
    for (const ToolbarButton& b : ToolbarButtons()) {
        // Selects the button that the setters below act on, so it has to come first in each round;
        // otherwise they would change the button of the round before.
        McToolBar1->setButton_Index(b.index);
        McToolBar1->setButton_Type(b.separator ? 1 : 0);
        McToolBar1->setButtonToolTip(QString::fromLatin1(b.toolTip));
        McToolBar1->setButtonToolTipIcon(1);
        // A separator has no picture, so its icon key is not looked up.
        if (!b.separator) McToolBar1->setButtonIcon(icons.Icon(QString::fromLatin1(b.iconKey)));
    }
    connect(McToolBar1, &McToolBar::Click, this, &Form1::McToolBar1_Click);
}

// Picture8 is the band above the grid, with the search controls in Picture7 and the view controls
// in Picture9. The pane creates most of them but leaves their placing to this window.
void Form1::createSearchBar() {
    Picture8 = named(new QWidget(Picture5), "Picture8");
    Picture8->setAutoFillBackground(true);
    Picture7 = named(new QWidget(Picture8), "Picture7");
    Picture7->setAutoFillBackground(true);
    Picture9 = named(new QWidget(Picture8), "Picture9");
    Picture9->setAutoFillBackground(true);

    trackList_->CreateSearchControls(Picture7);
    TavButton4 = named(new TavButton(Picture7), "TavButton4");
    TavButton4->setCaption(QString());
    TavButton4->setToolTipText(QStringLiteral("Advanced Search"));
    const TrackListControls list = trackList_->Controls();
    // The row is laid out with gaps of 60 twips: 60 to 1860, 1920 to 4620, 4680 to 5460 and 5520
    // to 5940, inside Picture7's width of 6015. The buttons stand one pixel (15 twips) above and
    // below the boxes.
    place(list.Combo2, {60, 240, 1800, 315});
    place(list.Combo3, {1920, 240, 2700, 315});
    place(list.TavButton1, {4680, 225, 780, 345});
    place(TavButton4, {5520, 225, 420, 345});

    trackList_->CreateViewControls(Picture9);
    // Asked again: the view box and its button exist only now.
    const TrackListControls views = trackList_->Controls();
    place(views.Combo5, {60, 240, 2520, 315});
    place(views.TavButton3, {2640, 225, 420, 345});

    connect(TavButton4, &TavButton::Click, this, &Form1::TavButton4_Click);
}

void Form1::createAlbumCoverPanel() {
    Picture4 = named(new QWidget(Picture5), "Picture4");
    Picture4->setAutoFillBackground(true);
    Picture4->setMouseTracking(true);
    Picture4->installEventFilter(this);
    Image15 = picture(Picture4, "Image15", headerStrip());
    Label14 = stripCaption(Picture4, "Label14", QStringLiteral("A l b u m  C o v e r"));
    Image2 = picture(Picture4, "Image2", ClosePicture(false));
    Image2->setMouseTracking(true);
    Image2->installEventFilter(this);
    Picture6 = named(new QWidget(Picture4), "Picture6");
    Picture6->setAutoFillBackground(true);
    // Pictures are drawn whole in their own shape: covers are square, photos any shape.
    Image3 = named(new FitPicture(Picture6), "Image3");
    // Created after Image3 so that the text lies over the picture's area.
    lbWait[0] = label(Picture6, "lbWait", QStringLiteral("No Cover"), 0);
    lbWait[0]->setAlignment(Qt::AlignCenter);
    Label1[0] = label(Picture4, "Label1", QString(), 0); // bit rate
    Label1[1] = label(Picture4, "Label1", QString(), 1); // length
    place(Image15, {0, 0, 4935, 225});
    place(Label14, {0, 0, 3000, 225});
    place(Image3, {0, 0, 1755, 1065});
    place(lbWait[0], {0, 360, 1755, 300});
    // MainLayout::Resize uses the same constant to centre Picture6 between the strip and these
    // captions: (225 + 1380 - 1110) / 2 is 247.5, rounded to 248. Moving the captions by another
    // number would let the cover run into them.
    place(Label1[1], {60, MainLayout::kCoverCaptionsTop, 1200, 225});
    place(Label1[0], {1920, MainLayout::kCoverCaptionsTop, 1200, 225});
    Label1[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Picture4->hide(); // shown by the settings load when ShowAlbumCover is set
}

void Form1::createArtistPanel() {
    Picture2 = named(new QWidget(Picture5), "Picture2");
    Picture2->setAutoFillBackground(true);
    Picture2->setMouseTracking(true);
    Picture2->installEventFilter(this);
    Image1 = named(new FitPicture(Picture2), "Image1");
    lbWait[1] = label(Picture2, "lbWait", QStringLiteral("Artist Photo"), 1);
    place(Image1, {120, 60, 1080, 1080});
    place(lbWait[1], {180, 480, 960, 255});
    struct Field {
        int index;
        const char* caption;
    };
    // These fields are one-line boxes in Picture2. The other Label30 and Text30 members lie in
    // Frame3 and are made by createPlayPanel under the same names, told apart by index.
    for (const Field& f :
         {Field{2, "DateBorn"}, Field{3, "DateDied"}, Field{5, "E-mail"}, Field{6, "Biography"}}) {
        Label30[f.index] = label(Picture2, "Label30", QString::fromLatin1(f.caption), f.index);
        auto* line = named(new QLineEdit(Picture2), "Text30", f.index);
        line->setReadOnly(true);
        Text30[f.index] = line;
    }
    place(Label30[6], {4440, 60, 1200, 255});
    // The biography's column starts 120 twips after the other boxes, which end at 2520 + 1800 =
    // 4320.
    place(Text30[6], {4440, 360, 4440, 780});
    placeArtistPanelFields();
    // The biography and the artist summary the details refresh writes; the panel has no room
    // to show them beside the fields.
    Text1 = named(new QTextEdit(Picture2), "Text1");
    Text1->setReadOnly(true);
    Text1->hide();
    Text3 = named(new QTextEdit(Picture2), "Text3");
    Text3->setReadOnly(true);
    Text3->hide();
    // Starts hidden, and no flag in the layout's Visibility stands for it: MainLayout places
    // Picture2 without regard to whether it shows.
    Picture2->hide();
}

// Text30[2] is measured for all three rows, so the fields must exist before this is called.
void Form1::placeArtistPanelFields() {
    // One under another, each row as high as the boxes' font needs (at least the 255 drawn),
    // so that a box grown for accented capitals does not reach into the next.
    const int height = qMax(255, LineBoxHeight(Text30[2]) * MainLayout::kTwipsPerPixel);
    // At the least height of 255 the rows start at 60, 360 and 660. A font that needs 22 pixels
    // makes them 330 high, starting at 60, 435 and 810 and ending at 1140, still within the
    // panel's 1215.
    int top = 60;
    for (int i : {2, 3, 5}) {
        place(Label30[i], {1320, top, 1200, height});
        place(Text30[i], {2520, top, 1800, height});
        top += height + 45;
    }
}

void Form1::createPlayListPanel() {
    Picture10 = named(new QWidget(client_), "Picture10");
    Picture10->setAutoFillBackground(true);
    Image13 = picture(Picture10, "Image13", headerStrip());
    Label12 = stripCaption(Picture10, "Label12", QStringLiteral(" P l a y l i s t"));
    ListView1 = named(new PlaylistView(Picture10), "ListView1");
    FitRowsToFont(ListView1);
    ListView1->viewport()->setMouseTracking(true);
    ListView1->viewport()->installEventFilter(this);
    Frame8 = named(new QFrame(Picture10), "Frame8");
    Frame8->setFrameShape(QFrame::StyledPanel);
    const ImageList icons = ProgramIcons(16);
    deletetrack = picture(Picture10, "deletetrack", icons.Icon(QStringLiteral("DEL_TRACK")).pixmap(16));
    Newpl = picture(Picture10, "Newpl", icons.Icon(QStringLiteral("DOCUMENT")).pixmap(16));
    savepl = picture(Picture10, "savepl", icons.Icon(QStringLiteral("SAVE")).pixmap(16));
    loadpl = picture(Picture10, "loadpl", icons.Icon(QStringLiteral("OPEN")).pixmap(16));
    deletetrack->setToolTip(QStringLiteral("Delete files from playlist"));
    Newpl->setToolTip(QStringLiteral("New playlist"));
    savepl->setToolTip(QStringLiteral("Save playlist as .m3u"));
    loadpl->setToolTip(QStringLiteral("Load playlist (.m3u)"));
    for (QLabel* button : {deletetrack, Newpl, savepl, loadpl}) {
        button->setAlignment(Qt::AlignCenter);
        // Undoes the stretching that picture() turned on, so the 16-pixel icon keeps its size in
        // the middle of the 24-pixel (360-twip) label.
        button->setScaledContents(false);
    }
    Image9 = picture(Picture10, "Image9", ClosePicture(false));
    Image9->setMouseTracking(true);
    Image9->installEventFilter(this);
    place(Label12, {0, 0, 3000, 225});
    // Stays hidden; it is created for the playback commands, which get it with the other controls.
    List1 = named(new PlaylistPositionList(Picture10), "List1");
    List1->hide();
    // The play list scrolls by the bar drawn in Frame8, which lies over the list's own.
    ListView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Column widths are in pixels, unlike the twips given to place().
    ListView1->setColumnWidth(0, 320);
    ListView1->setColumnWidth(1, 220);
    // The groove is created before the thumb, so that the thumb lies over it.
    Image24 = picture(Frame8, "Image24", PlaylistScrollTrack());
    scroll = picture(Frame8, "scroll", PlaylistScrollThumb());
    place(Image24, {30, 0, 315, 1365});
    place(scroll, {60, 10, 255, 450});
}

void Form1::createPlayPanel() {
    Picture1 = named(new QWidget(client_), "Picture1");
    Picture1->setAutoFillBackground(true);
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);
    Image14 = picture(Picture1, "Image14", headerStrip());
    Label13 = stripCaption(Picture1, "Label13", QStringLiteral(" P l a y   P a n e l"));
    Image12 = picture(Picture1, "Image12", ClosePicture(false));
    Image12->setMouseTracking(true);
    Image12->installEventFilter(this);
    place(Label13, {0, 0, 3000, 225});

    // What is playing; the playback part fills these.
    Label9 = label(Picture1, "Label9", QString());
    Label4 = label(Picture1, "Label4", QString());
    Label15 = label(Picture1, "Label15", QString());
    {
        // The skin colours the title and the album; the artist between them is light on the dark panel.
        QPalette pal = Label4->palette();
        pal.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
        Label4->setPalette(pal);
    }
    Image8 = named(new QLabel(Picture1), "Image8");
    Image8->setFrameShape(QFrame::StyledPanel);
    Label8 = label(Picture1, "Label8", QStringLiteral("00:00"));
    Label5 = label(Picture1, "Label5", QStringLiteral("00:00"));
    RozadSlider1 = named(new DMSlider(Picture1), "RozadSlider1");
    // Created after Image8, so the marker lies over the bar. At 930 to 1185 it stands out 30 twips
    // above and below the bar's 960 to 1155, and both start at 120.
    Imgbar = picture(Picture1, "Imgbar", PositionMarker());
    Imgbar->setToolTip(QStringLiteral("Seeking Bar"));
    Image8->setToolTip(QStringLiteral("Seeking Bar"));
    {
        const ImageList icons = ProgramIcons(16);
        const QPixmap pictures[5] = {icons.Icon(QStringLiteral("PREVIOUS")).pixmap(16),
                                     icons.Icon(QStringLiteral("PLAY")).pixmap(16), PausePicture(),
                                     icons.Icon(QStringLiteral("STOP")).pixmap(16),
                                     icons.Icon(QStringLiteral("NEXT")).pixmap(16)};
        const char* tips[5] = {"Previous track(B)", "Play(P)", "Pause(P)", "Stop(S)", "Next track(N)"};
        // The index ties picture, tip and place together and goes on to the playback commands, so
        // the order previous, play, pause, stop, next must stay the same in both arrays. The
        // buttons start 375 twips apart; the last runs from 4020 to 4365, just short of the slider
        // at 4440.
        for (int i = 0; i < 5; ++i) {
            cbutton[i] = picture(Picture1, "cbutton", pictures[i], i);
            cbutton[i]->setScaledContents(false);
            cbutton[i]->setAlignment(Qt::AlignCenter);
            cbutton[i]->setFrameShape(QFrame::StyledPanel);
            cbutton[i]->setToolTip(QString::fromLatin1(tips[i]));
            place(cbutton[i], {2520 + i * 375, 1290, 345, 345});
        }
    }
    Text2 = named(new QTextEdit(Picture1), "Text2");
    Text2->setReadOnly(true);
    place(Label9, {120, 300, 8400, 255});
    place(Label4, {120, 600, 4080, 255});
    place(Label15, {4320, 600, 4200, 255});
    place(Image8, {120, 960, 6480, 195});
    place(Label8, {6720, 900, 1800, 330});
    place(Label5, {120, 1260, 2280, 480});
    place(RozadSlider1, {4440, 1335, 960, 255});
    place(Imgbar, {120, 930, 120, 255});
    place(Text2, {5520, 1260, 3120, 480});

    // The artist area has no fixed places here, apart from this nesting: its size and its fields
    // follow the window's width, so applyLayout takes them from MainLayout.
    Frame3 = named(new QWidget(Picture1), "Frame3");
    Frame3->setAutoFillBackground(true);
    Frame3->setMouseTracking(true);
    Frame3->installEventFilter(this);
    Image5 = named(new FitPicture(Frame3), "Image5");
    Image5->setFrameShape(QFrame::StyledPanel);
    lbWait[2] = label(Frame3, "lbWait", QStringLiteral("Artist Photo"), 2);
    lbWait[2]->setAlignment(Qt::AlignCenter);
    struct Field {
        int index;
        const char* caption;
    };
    for (const Field& f : {Field{0, "Artist"}, Field{4, "WebPage"}, Field{7, "Biography"}}) {
        Label30[f.index] = label(Frame3, "Label30", QString::fromLatin1(f.caption), f.index);
        // The biography needs several lines and gets a QTextEdit, the others a QLineEdit. Text30
        // therefore holds two kinds of widget, and code that fills it has to tell them apart.
        if (f.index == 7) {
            auto* box = named(new QTextEdit(Frame3), "Text30", f.index);
            box->setReadOnly(true);
            Text30[f.index] = box;
        } else {
            auto* line = named(new QLineEdit(Frame3), "Text30", f.index);
            line->setReadOnly(true);
            Text30[f.index] = line;
        }
    }
    // Hidden to agree with the layout's starting Visibility, where playPanel is false. If the two
    // differ, the grid leaves room for a panel that does not show, or the reverse.
    Picture1->hide();
}

// Only copies the rectangles in layout_ to the widgets. After a change of size, splitter or
// visibility the layout has to be computed first, or the old places are set again. Each rectangle
// is relative to the widget's parent, so the nesting made in the create methods must match the one
// MainLayout::Geometry describes.
void Form1::applyLayout() {
    const MainLayout::Geometry& g = layout_.geometry();
    // The toolbar is not part of the layout. Its 525 twips come to 35 pixels, which is also where
    // Picture5 starts with its top of 520.
    McToolBar1->setGeometry(0, 0, client_->width(), px(525));
    place(StatusBar1, g.StatusBar1);
    place(Picture5, g.Picture5);
    place(Picture8, g.Picture8);
    place(Picture7, g.Picture7);
    place(Picture9, g.Picture9);
    const TrackListControls list = trackList_->Controls();
    place(list.Combo1, g.Combo1);
    place(list.vbalTreeView1, g.vbalTreeView1);
    place(Picture3, g.Picture3);
    // A line becomes a rectangle 15 twips, or one pixel, wide. Until the first Resize both lines
    // are all zero and so have no height.
    place(Line1[0], {g.Line1_0.x1, g.Line1_0.y1, 15, g.Line1_0.y2 - g.Line1_0.y1});
    place(Line1[1], {g.Line1_1.x1, g.Line1_1.y1, 15, g.Line1_1.y2 - g.Line1_1.y1});
    place(list.RozadGrid1, g.RozadGrid1);
    place(Picture4, g.Picture4);
    place(Picture6, g.Picture6);
    place(Image2, g.Image2);
    place(Image15, g.Image15);
    place(Picture2, g.Picture2);
    place(Picture10, g.Picture10);
    place(Image13, g.Image13);
    place(ListView1, g.ListView1);
    place(Frame8, g.Frame8);
    place(deletetrack, g.deletetrack);
    place(Newpl, g.Newpl);
    place(savepl, g.savepl);
    place(loadpl, g.loadpl);
    place(Image9, g.Image9);
    place(Picture1, g.Picture1);
    place(Image14, g.Image14);
    place(Frame3, g.Frame3);
    place(Image12, g.Image12);
    place(Image5, g.Image5);
    place(lbWait[2], g.lbWait_2);
    place(Label30[0], g.Label30_0);
    place(Text30[0], g.Text30_0);
    place(Label30[4], g.Label30_4);
    place(Text30[4], g.Text30_4);
    place(Label30[7], g.Label30_7);
    place(Text30[7], g.Text30_7);
}

// Lets waiting events run in the middle of a long job. Handlers for clicks, timers or a close
// request can run before it returns, so a caller has to check again any state they may have
// changed.
void Form1::Yield() {
    QCoreApplication::processEvents();
}

// ---- Shutdown: the close request and the exit timer.

void Form1::closeEvent(QCloseEvent* event) {
    // The exit sequence has marked the window, so this close is the real one and the databases can
    // be closed.
    if (Tag_ == QLatin1String("END")) {
        event->accept();
        Form_Unload();
        return;
    }
    // Refused for now: the window is only hidden, and the exit sequence started by the timer has
    // to finish first.
    event->ignore();
    Form_QueryUnload();
}

void Form1::Form_QueryUnload() {
    // Once the sequence has marked the window, a further request must not start it again.
    if (Tag_ == QLatin1String("END")) return;
    // The Advanced Search window only hides itself until it is marked.
    if (QWidget* search = Forms::Load(QStringLiteral("Form9")))
        search->setProperty("Tag", QStringLiteral("end"));
    closeRequested_ = true;
    hide();
    // Starting a running QTimer begins its interval anew, so without this check repeated close
    // requests less than a second apart would keep putting the tick off.
    if (!Timer2->isActive()) Timer2->start();
}

void Form1::Timer2_Timer() {
    UnloadExitWindow();
}

void Form1::UnloadExitWindow() {
    // The exit timer keeps ticking, and the window stays usable until the
    // sequence unloads it: only the first request starts it.
    // The sequence marks this window "END" as its first step.
    if (Tag_ == QLatin1String("END")) return;
    // The timer is not stopped here, so later ticks come this way too and end at this test while a
    // started Form15 is loaded.
    if (auto* exit = qobject_cast<Form15*>(Forms::Loaded(QStringLiteral("Form15"))); exit && exit->Started())
        return;
    // Unloading a window that is not loaded loads it first.
    Forms::Load(QStringLiteral("Form15"));
    Forms::Unload(QStringLiteral("Form15"));
}

// Each database is closed in its own try block, so one that fails to close does not keep the rest
// open. Timer1 is stopped first, so no further tick of it follows once they are closed.
void Form1::Form_Unload() {
    Timer1->stop();
    for (dao::DataControl* data : DataControls()) {
        try {
            data->CloseDatabase();
        } catch (const std::exception&) {
        }
    }
}

// The pointers lead to members of this window and of the pane, so the list holds good only while
// both exist, and trackList_ must not be null. Form_Unload closes just what is listed here; a new
// data control has to be added.
QList<dao::DataControl*> Form1::DataControls() {
    TrackListPane& list = *trackList_;
    return {&Data1_,  &Data3_,  &Data5_,  &Data6_,        &list.Data11(), &list.Data12(),
            &Data14_, &Data15_, &Data16_, &list.Data18(), &list.Data200()};
}

// Qt also sends a resize event when the window is first shown, so Form_Resize runs then too, not
// only when the user drags the frame.
void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// Activations that come before shownOnce_ is set do not reach Form_Activate. The event goes on to
// QMainWindow in either case, since its own handling is still needed.
bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && shownOnce_) Form_Activate();
    return QMainWindow::event(event);
}
