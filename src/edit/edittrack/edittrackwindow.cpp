// The Edit Track window: loading, layout, pages and activation.
#include "edittrackwindow.h"

#include "controlnames.h"
#include "controls.h"
#include "dao/dao.h"
#include "edittrackhost.h"
#include "fonts.h"
#include "forms.h"
#include "genrelist.h"
#include "grid/rozadgridcontrol.h"
#include "helpers.h"
#include "lookvalues.h"
#include "skin.h"
#include "translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>

// Row of the photo picked in ListView1, counted from 0 although the tiles are labelled from 1: the
// tile marked 3 gives 2. ShowPhotoChoice sets it back to -1 and TavButton14_Click stores the row,
// so -1 means that no choice has been made yet.
qint16 ChosenPhotoIndex = -1;
// Zero until setColours runs for the first window loaded; it holds no useful colour before that.
std::uint32_t ReadOnlyBoxBackColor = 0;

namespace {

// The one loaded window. The QPointer turns null by itself when the window is deleted by other
// means, so neither Instance() nor IsLoaded() can meet a dangling pointer.
QPointer<Form3>& Loaded() {
    static QPointer<Form3> form;
    return form;
}

// Twips of the design, 15 to a pixel.
constexpr int tw(int twips) {
    // Whole-number division drops the remainder: tw(9380) is 625 and tw(5900) is 393. The page
    // rectangle is therefore 625 by 393 pixels at 12, 32, and the pixel positions below are chosen
    // to fit it.
    return twips / 15;
}

// The page rectangle: left 180, top 480, width 9380, height 5900.
const QRect kPage(tw(180), tw(480), tw(9380), tw(5900));

// Gives a control its name and, from 0 up, its index; -1 means a control that stands alone. It
// returns the pointer in its own type so that it can wrap a new expression. Name and index
// together have the shape of language keys such as Form3.Label3(7), so renaming a control is more
// than a local change.
template <typename W> W* named(W* w, const char* name, int index = -1) {
    w->setObjectName(QLatin1String(name));
    if (index >= 0) SetControlIndex(w, index);
    return w;
}

QLabel* makeLabel(QWidget* parent, const char* name, int index, const QString& caption, const QRect& r) {
    auto* l = named(new QLabel(caption, parent), name, index);
    // Captions may be replaced from the language file; as plain text, a caption holding angle
    // brackets is shown as written and not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(r);
    return l;
}

QLineEdit* makeLine(QWidget* parent, const char* name, int index, const QRect& r) {
    auto* e = named(new QLineEdit(parent), name, index);
    e->setGeometry(r);
    return e;
}

// The vertical bar is there from the start, so the text does not wrap anew when it outgrows the
// box. With bothBars the lines are not wrapped at all and long ones are reached with the
// horizontal bar, as for lyrics and user comments; the artist's biography and comments wrap.
QPlainTextEdit* makeMulti(QWidget* parent, const char* name, int index, const QRect& r, bool bothBars) {
    auto* e = named(new QPlainTextEdit(parent), name, index);
    e->setGeometry(r);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (bothBars) {
        e->setLineWrapMode(QPlainTextEdit::NoWrap);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    return e;
}

TavButton* makeButton(QWidget* parent, const char* name, int index, const QString& caption, const QRect& r) {
    auto* b = named(new TavButton(parent), name, index);
    b->setCaption(caption);
    b->setStyle(5);
    b->setGeometry(r);
    return b;
}

eCombobox* makePicker(QWidget* parent, const char* name, const QRect& r) {
    auto* c = named(new eCombobox(parent), name);
    c->setGeometry(r);
    return c;
}

// A plain picture for a button whose theme and style have none: an open
// folder, or a cross for removing.
QIcon drawnIcon(bool remove) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (remove) {
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.5));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    } else {
        p.setPen(QColor(0x80, 0x60, 0x10));
        p.setBrush(QColor(0xF0, 0xC8, 0x50));
        // The half-pixel positions make the one-pixel outline cover whole pixels: centred on 1.5
        // it fills the pixel from 1 to 2. On whole coordinates, antialiasing would smear it over
        // two.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    }
    return QIcon(pixmap);
}

// The pages all lie on the same rectangle and b8WinTabs1_Click shows one at a time. The height
// given here is the designed one; Form_Load sets it again once spaceRows has found how much taller
// the rows must be.
ucGradContainer* makePage(QWidget* parent, const char* name) {
    auto* page = named(new ucGradContainer(parent), name);
    page->setCaption(QString());
    page->setHeaderVisible(false);
    // Light at the edges as in the middle: the dark-red labels stand out
    // over the whole page (a dark edge left them unreadable).
    page->setBackColor1(0xB4B4B4);
    page->setBackColor2(0xE0E0E0);
    page->setGeometry(kPage);
    return page;
}

// Field rows of the pages: label left, box beside it. The step grows when the boxes are taller
// (spaceRows); the tag and artist pages hold seven rows above what follows them.
constexpr int kRowTop = 10;
// A designed row needs 22 for the box and 6 for the gap, 28 in all, so the step of 30 holds until
// a control is taller than 24.
constexpr int kRowStep = 30;
constexpr int kRowHeight = 22;
constexpr int kRowGap = 6;
constexpr int kFieldRows = 7;
// The label starts 3 lower than its box and is 4 shorter. Column 1, row 2 gives the label 316, 73
// with a height of 18, beside a box at 418, 70 with a height of 22.
QRect labelAt(int column, int row) {
    return QRect(column == 0 ? 8 : 316, kRowTop + row * kRowStep + 3, 100, kRowHeight - 4);
}
// The left boxes end at 306, 10 before the right labels; the right boxes end at 617, which leaves
// 8 of the page's 625 pixels as a margin.
QRect boxAt(int column, int row) {
    return QRect(column == 0 ? 110 : 418, kRowTop + row * kRowStep, column == 0 ? 196 : 199, kRowHeight);
}

} // namespace

// Makes the window on the first call and gives back the same one until Unload. A factory that
// returns nothing, or something that is not a Form3, leads to a window without a host: no
// catalogue is opened for it and its messages are answered with vbCancel.
Form3* Form3::Instance() {
    if (!Loaded()) {
        auto* made = qobject_cast<Form3*>(Forms::Make(QStringLiteral("Form3")));
        // With no program around it (nothing registered) the window has no host.
        Loaded() = made ? made : new Form3(nullptr);
        // Runs after the window is stored in Loaded(), so that a call to Instance() from within
        // the loading finds this window and does not start a second one.
        Loaded()->Form_Load();
    }
    return Loaded();
}

bool Form3::IsLoaded() {
    return !Loaded().isNull();
}

// Lets the current window go; with none loaded it does nothing, so it may be called twice. From
// here on IsLoaded() is false and the next Instance() makes a new window, even though the old
// object lives on until its deferred deletion.
void Form3::Unload() {
    Form3* form = Loaded();
    if (!form) return;
    // Emptied before anything else: closeEvent compares itself with this slot and so does not
    // unload a second time.
    Loaded() = nullptr;
    // The catalogue is let go at once: the caller may be about to compact,
    // copy or lock it, before the window itself is deleted.
    form->editor_.SetDatabase(nullptr);
    // Hiding a dialog ends its modal loop, so the exec() in OpenEditTab returns to its caller.
    form->hide();
    // It may be inside one of its own handlers, or in its modal loop.
    form->deleteLater();
}

// Shared by all windows of the class, so it outlives Unload. ShowTrack sets it before it loads the
// record, hence it also names a track whose loading failed; 0 means that none has been asked for
// yet.
qint32 Form3::lastShown_ = 0;

qint32 Form3::LastTrackId() {
    return lastShown_;
}

// Shows a track on the given page and returns only when the window is hidden or unloaded. sTab and
// tabIndex must name the same page: the key picks the page and the index marks the tab.
void Form3::OpenEditTab(qint32 trackId, const QString& sTab, int tabIndex) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A window left loaded (hidden by Escape) on a catalogue that is no longer
    // the open one loads anew, with the open catalogue's lists.
    if (IsLoaded() && Loaded()->Host() && Loaded()->catalogue_ != Loaded()->Host()->CatalogueFile()) Unload();
    QPointer<Form3> form = Instance();
    // The record is filled in before exec() shows the window. The order matters for the album grid
    // too: setGRID adds the columns only while the window is not visible, so a first fill after
    // showing would find a grid without columns.
    form->ShowTrack(trackId);
    form->b8WinTabs1_Click(sTab, tabIndex);
    // Override cursors are stacked, so this one must be taken off before exec(); otherwise the
    // wait cursor would stay for as long as the user edits.
    QApplication::restoreOverrideCursor();
    form->exec();
}

// Builds the bare controls only. Lists, tags, colours, final sizes and the catalogue come from
// Form_Load, which Instance() calls next; a window made in another way is not ready for ShowTrack.
// host may be null.
Form3::Form3(EditTrackHost* host) : QDialog(nullptr), host_(host) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Edit Track"));
    setModal(true);
    buildControls();
}

void Form3::buildControls() {
    ucGradContainer1 = named(new ucGradContainer(this), "ucGradContainer1");
    ucGradContainer1->setCaption(QString());
    ucGradContainer1->setHeaderVisible(false);
    ucGradContainer1->setBackColor1(0x404040);
    ucGradContainer1->setBackColor2(0xC0C0C0);
    ucGradContainer1->lower();

    b8WinTabs1 = named(new b8WinTabs(this), "b8WinTabs1");
    b8WinTabs1->setGeometry(kPage.left(), tw(120), kPage.width(), 24);
    connect(b8WinTabs1, &b8WinTabs::Click, this,
            [this](const QString& key, int index) { b8WinTabs1_Click(key, index); });

    // Sized before the pages are built because the pages store their controls by index, and not in
    // order: the tag page fills 0 to 12 and 15 of Label1 and Text1, the comments page 13 and the
    // cover page 14. Code that walks these lists relies on there being no empty place left.
    Label1.resize(16);
    Text1.resize(16);
    Label2.resize(13);
    Text2.resize(13);
    Label3.resize(10);
    Text3.resize(10);
    buildTagPage();
    buildInfoPage();
    buildCommentsPage();
    // Must come before buildArtistPage: it gives lbWait its two places, and the artist page fills
    // the second.
    buildCoverPage();
    buildAlbumPage();
    buildArtistPage();
    buildButtons();
    connectPickers();

    for (QWidget* box : Text1)
        box->installEventFilter(this);
    for (QWidget* box : Text2)
        box->installEventFilter(this);
    for (QWidget* box : Text3)
        box->installEventFilter(this);
    // A picker can hold the focus in one of its inner controls, so it counts as left only when the
    // old control lies inside it and the new one does not. A null new control, as when the focus
    // leaves the program, counts as leaving too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        for (eCombobox* picker : {eCombobox4, eCombobox6})
            if (old && picker->isAncestorOf(old) && !(now && picker->isAncestorOf(now)))
                pickerLostFocus(picker);
    });
}

void Form3::buildTagPage() {
    TagFrame = makePage(this, "TagFrame");
    // The position in this list is the index of the field throughout the window. The caption is
    // also its column name, since Form_Load copies it into the Tag before translating: changing a
    // text here changes which column the field reads and writes.
    static const char* const captions[16] = {"Title",          "Artist",    "Album",        "Year",
                                             "Genre",          "Composer",  "TrackNo",      "TagComment",
                                             "OriginalArtist", "Copyright", "LinkTo",       "Encoder",
                                             "Rating",         "Lyrics",    "CoverPicture", "UserComments"};
    // Screen places of the tag fields: the Enter order runs down the left
    // column, then down the right one.
    struct Place {
        int index, column, row;
    };
    // Each entry is index, column, row, and index and row part ways once: TrackNo, index 6, stands
    // in row 5 above Composer, index 5, in row 6. The left column fills rows 0 to 6, the seven
    // that kFieldRows counts.
    static const Place places[] = {{0, 0, 0},  {1, 0, 1},  {2, 0, 2}, {3, 0, 3}, {4, 0, 4},
                                   {6, 0, 5},  {5, 0, 6},  {7, 1, 0}, {8, 1, 1}, {9, 1, 2},
                                   {10, 1, 3}, {11, 1, 4}, {12, 1, 5}};
    for (const Place& p : places) {
        Label1[p.index] = makeLabel(TagFrame, "Label1", p.index, QLatin1String(captions[p.index]),
                                    labelAt(p.column, p.row));
        Text1[p.index] = makeLine(TagFrame, "Text1", p.index, boxAt(p.column, p.row));
        placeInRow(Label1[p.index], p.row);
        placeInRow(Text1[p.index], p.row);
    }
    // The seven rows end at 212, which leaves 14 pixels before this caption. The box below it is
    // 137 high and ends at 383, 10 above the foot of the page; as both are placed below the rows,
    // they move down by exactly what the page grows.
    Label1[15] = makeLabel(TagFrame, "Label1", 15, QStringLiteral("UserComments"), QRect(8, 226, 200, 18));
    Text1[15] =
        makeMulti(TagFrame, "Text1", 15, QRect(8, 246, kPage.width() - 16, kPage.height() - 256), true);
    placeBelowRows(Label1[15], kFieldRows);
    placeBelowRows(Text1[15], kFieldRows);

    // The pickers stand over their boxes; the genre and rating boxes are not shown.
    eCombobox4 = makePicker(TagFrame, "eCombobox4", boxAt(0, 1));
    // Picker numbers do not follow the field indexes: 4, 5, 3, 6 and 2 stand over Text1 1, 2, 4, 5
    // and 12. ShowRecord, saveRecord, focusBoxOf and pickerOver repeat these pairs, so a change
    // here must be made there as well.
    eCombobox5 = makePicker(TagFrame, "eCombobox5", boxAt(0, 2));
    eCombobox3 = makePicker(TagFrame, "eCombobox3", boxAt(0, 4));
    eCombobox3->setListLook(true); // the genre is chosen from the list, never typed
    eCombobox6 = makePicker(TagFrame, "eCombobox6", boxAt(0, 6));
    eCombobox2 = makePicker(TagFrame, "eCombobox2", boxAt(1, 5));
    placeInRow(eCombobox4, 1);
    placeInRow(eCombobox5, 2);
    placeInRow(eCombobox3, 4);
    placeInRow(eCombobox6, 6);
    placeInRow(eCombobox2, 5);
    // Besides keeping Tab out of the covered boxes, the missing focus is the mark by which
    // limitBoxesToColumns leaves them without a length limit.
    for (int i : {1, 2, 4, 5, 12})
        Text1[i]->setFocusPolicy(Qt::NoFocus);
    Text1[4]->hide();
    Text1[12]->hide();
    for (eCombobox* picker : {eCombobox4, eCombobox5, eCombobox3, eCombobox6, eCombobox2})
        picker->raise();
}

void Form3::buildInfoPage() {
    InfoFrame = makePage(this, "InfoFrame");
    static const char* const captions[13] = {
        "Length",       "Frequency", "Bitrate",  "Copyrighted", "Original", "CRC",      "Emphasis",
        "DateModified", "CRC",       "FileName", "FilePath",    "Format",   "DateAdded"};
    // The second CRC pair reads the same column as the first: it is kept (the record and the
    // language file know the pairs by index) but not shown, and the pairs after it move up.
    constexpr int kSecondCrc = 8;
    for (int i = 0; i < 13; ++i) {
        const int column = i < 7 ? 0 : 1;
        // Indexes 0 to 6 fill the left column. On the right, 7 takes row 0, the hidden 8 takes row
        // 1, and 9 takes 9 - 8 = 1 as well, so that no gap shows; 12 ends in row 4.
        const int row = i < 7 ? i : i < kSecondCrc ? i - 7 : i - kSecondCrc;
        Label2[i] = makeLabel(InfoFrame, "Label2", i, QLatin1String(captions[i]), labelAt(column, row));
        Text2[i] = makeLine(InfoFrame, "Text2", i, boxAt(column, row));
        Text2[i]->setReadOnly(true);
        placeInRow(Label2[i], row);
        placeInRow(Text2[i], row);
    }
    Label2[kSecondCrc]->hide();
    Text2[kSecondCrc]->hide();
    static const char* const flags[4][2] = {{"Has MP3 TAG v1", "HasMP3TagV1"},
                                            {"Has MP3 TAG v2", "HasMP3TagV2"},
                                            {"Has WMA TAG", "HasWmaTag"},
                                            {"Has OGG TAG", "HasOggTag"}};
    for (int i = 0; i < 4; ++i) {
        auto* box = named(new QCheckBox(QLatin1String(flags[i][0]), InfoFrame), "Check2", i);
        // The flags need their column names set here: their captions differ from the columns, and
        // Form_Load makes tags from captions for the three label lists only. ShowRecord looks the
        // value up by this tag.
        box->setProperty("Tag", QLatin1String(flags[i][1]));
        // Two by two in rows 8 and 9, with row 7 left free above them: i = 3 gives x = 8 + 308 =
        // 316 and y = 10 + 9 * 30 = 280.
        box->setGeometry(8 + (i % 2) * 308, kRowTop + (8 + i / 2) * kRowStep, 200, kRowHeight);
        placeInRow(box, 8 + i / 2);
        box->setAttribute(Qt::WA_TransparentForMouseEvents); // shows the flags; they are not edited
        box->setFocusPolicy(Qt::NoFocus);
        Check2 << box;
    }
}

void Form3::buildCommentsPage() {
    CommentsFrame = makePage(this, "CommentsFrame");
    Label1[13] = makeLabel(CommentsFrame, "Label1", 13, QStringLiteral("Lyrics"), QRect(8, 8, 200, 18));
    Text1[13] =
        makeMulti(CommentsFrame, "Text1", 13, QRect(8, 28, kPage.width() - 16, kPage.height() - 72), true);
    TavButton13 = makeButton(CommentsFrame, "TavButton13", -1, QStringLiteral("Download Lyrics"),
                             QRect(8, kPage.height() - 36, 160, 28));
    // The button moves down by the page's growth and spaceRows makes the lyrics box higher by the
    // same amount, so the 8 pixels between them stay.
    placeBelowRows(TavButton13, kFieldRows);
    connect(TavButton13, &TavButton::Click, this, &Form3::TavButton13_Click);
}

void Form3::buildCoverPage() {
    CoverFrame = makePage(this, "CoverFrame");
    Image1 = named(new QLabel(CoverFrame), "Image1");
    Image1->setGeometry(8, 8, 300, 300);
    Image1->setAlignment(Qt::AlignCenter);
    lbWait.resize(2);
    // The placeholder covers the picture's exact area. showPicture shows it first and hides it
    // only once a picture has been read, so a missing or unreadable file leaves this text on view.
    lbWait[0] = makeLabel(CoverFrame, "lbWait", 0, QStringLiteral("Album Cover"), Image1->geometry());
    lbWait[0]->setAlignment(Qt::AlignCenter);
    Label1[14] = makeLabel(CoverFrame, "Label1", 14, QStringLiteral("CoverPicture"), QRect(320, 8, 200, 18));
    Text1[14] = makeLine(CoverFrame, "Text1", 14, QRect(320, 28, kPage.width() - 328, kRowHeight));
    // The name is set by Select, Remove and the look-up, not typed, so that it and the picture
    // shown change together.
    static_cast<QLineEdit*>(Text1[14])->setReadOnly(true);
    Check1 = named(new QCheckBox(QStringLiteral("Apply to all Tracks on the Album."), CoverFrame), "Check1");
    Check1->setGeometry(320, 60, kPage.width() - 328, kRowHeight);
    TavButton10 = makeButton(CoverFrame, "TavButton10", -1, QStringLiteral("Select"), QRect(320, 92, 36, 28));
    TavButton6 = makeButton(CoverFrame, "TavButton6", -1, QStringLiteral("Remove"), QRect(360, 92, 36, 28));
    TavButton9 =
        makeButton(CoverFrame, "TavButton9", -1, QStringLiteral("Download Cover"), QRect(320, 128, 160, 28));
    connect(TavButton10, &TavButton::Click, this, &Form3::TavButton10_Click);
    connect(TavButton6, &TavButton::Click, this, &Form3::TavButton6_Click);
    connect(TavButton9, &TavButton::Click, this, &Form3::TavButton9_Click);
}

void Form3::buildAlbumPage() {
    AlbumFrame = makePage(this, "AlbumFrame");
    // The grid gets no columns here; setGRID adds them from the names that come with the first
    // album's rows.
    RozadGrid1 = named(new RozadGridControl(AlbumFrame), "RozadGrid1");
    RozadGrid1->setGeometry(tw(120), tw(120), tw(9135), tw(5415));
    RozadGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void Form3::buildArtistPage() {
    ArtistInfo = makePage(this, "ArtistInfo");
    static const char* const captions[10] = {"Artist",  "ThisIs", "Country",   "DateBorn", "DateDied",
                                             "WebPage", "E-mail", "Biography", "Comments", "ArtistPicture"};
    // Indexes 0 to 6 are the rows on the left; 7 and 8 are made further down inside the sub-tab
    // frames and 9 beside the photo.
    for (int i = 0; i <= 6; ++i) {
        Label3[i] = makeLabel(ArtistInfo, "Label3", i, QLatin1String(captions[i]), labelAt(0, i));
        Text3[i] = makeLine(ArtistInfo, "Text3", i, boxAt(0, i));
        placeInRow(Label3[i], i);
        placeInRow(Text3[i], i);
    }
    // The artist's name is only shown on this page: saveRecord collects the artist's values from
    // index 1 on. The name belonging to the track is edited on the tag page.
    static_cast<QLineEdit*>(Text3[0])->setReadOnly(true);
    Text3[1]->hide();
    Text3[1]->setFocusPolicy(Qt::NoFocus);
    eCombobox1 = makePicker(ArtistInfo, "eCombobox1", boxAt(0, 1));
    placeInRow(eCombobox1, 1);

    Image2 = named(new QLabel(ArtistInfo), "Image2");
    Image2->setGeometry(316, 10, 180, 180);
    Image2->setAlignment(Qt::AlignCenter);
    // A QLabel has no click signal, so the window watches the label's events itself. The
    // placeholder lying over it lets the mouse through for the same reason.
    Image2->installEventFilter(this);
    lbWait[1] = makeLabel(ArtistInfo, "lbWait", 1, QStringLiteral("Artist Photo"), Image2->geometry());
    lbWait[1]->setAlignment(Qt::AlignCenter);
    lbWait[1]->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label3[9] = makeLabel(ArtistInfo, "Label3", 9, QLatin1String(captions[9]), QRect(504, 10, 113, 18));
    Text3[9] = makeLine(ArtistInfo, "Text3", 9, QRect(504, 30, 113, kRowHeight));
    static_cast<QLineEdit*>(Text3[9])->setReadOnly(true);
    TavButton5 = makeButton(ArtistInfo, "TavButton5", -1, QStringLiteral("Select"), QRect(504, 60, 36, 28));
    TavButton7 = makeButton(ArtistInfo, "TavButton7", -1, QStringLiteral("Remove"), QRect(544, 60, 36, 28));
    TavButton11 =
        makeButton(ArtistInfo, "TavButton11", -1, QStringLiteral("Download Photo"), QRect(504, 96, 113, 28));
    TavButton12 = makeButton(ArtistInfo, "TavButton12", -1, QStringLiteral("Download Biography"),
                             QRect(504, 130, 113, 28));
    connect(TavButton5, &TavButton::Click, this, &Form3::TavButton5_Click);
    connect(TavButton7, &TavButton::Click, this, &Form3::TavButton7_Click);
    connect(TavButton11, &TavButton::Click, this, &Form3::TavButton11_Click);
    connect(TavButton12, &TavButton::Click, this, &Form3::TavButton12_Click);

    RozadTab2 = named(new b8WinTabs(ArtistInfo), "RozadTab2");
    RozadTab2->setGeometry(8, 214, kPage.width() - 16, 24);
    placeBelowRows(RozadTab2, kFieldRows);
    connect(RozadTab2, &b8WinTabs::Click, this,
            [this](const QString& key, int index) { RozadTab2_Click(key, index); });
    Frame1 = named(new QWidget(ArtistInfo), "Frame1");
    Frame2 = named(new QWidget(ArtistInfo), "Frame2");
    // Only Frame1 is placed and follows the rows. Form_Load gives Frame2 the same rectangle at its
    // end, since the two take turns in one spot.
    Frame1->move(8, 240);
    placeBelowRows(Frame1, kFieldRows);
    Label3[7] = makeLabel(Frame1, "Label3", 7, QLatin1String(captions[7]), QRect());
    Label3[8] = makeLabel(Frame2, "Label3", 8, QLatin1String(captions[8]), QRect());
    Label3[7]->hide(); // their captions name the sub-tabs
    Label3[8]->hide();
    // The 10 by 10 size is provisional; Form_Load sizes both boxes from their frames once the
    // height of the page is known.
    Text3[7] = makeMulti(Frame1, "Text3", 7, QRect(12, 12, 10, 10), false);
    Text3[8] = makeMulti(Frame2, "Text3", 8, QRect(12, 12, 10, 10), false);

    // The artist-photo picker, shown only while the photo look-up waits.
    Picture1 = named(new QWidget(ArtistInfo), "Picture1");
    // Without a background of its own, the artist page beneath would show through the picker.
    Picture1->setAutoFillBackground(true);
    Picture1->hide();
    Label4 = makeLabel(Picture1, "Label4", -1, QStringLiteral("Select Artist Photo:"), QRect(8, 8, 300, 18));
    ListView1 = named(new QListWidget(Picture1), "ListView1");
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(96, 96));
    TavButton14 = makeButton(Picture1, "TavButton14", -1, QStringLiteral("OK"), QRect());
    picIcon = named(new QLabel(Picture1), "picIcon");
    picIcon->hide();
    connect(TavButton14, &TavButton::Click, this, &Form3::TavButton14_Click);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, [this] { TavButton14_Click(); });
}

void Form3::buildButtons() {
    const int top = tw(480) + kPage.height() + 10;
    TavButton2.resize(2);
    // Index 1 goes back and index 0 forward, although the back button stands first;
    // TavButton2_Click tells the direction by this index. The arrow captions are emptied in
    // Form_Load, which leaves icon and tip.
    TavButton2[1] = makeButton(this, "TavButton2", 1, QStringLiteral("<"), QRect(kPage.left(), top, 36, 28));
    TavButton2[0] =
        makeButton(this, "TavButton2", 0, QStringLiteral(">"), QRect(kPage.left() + 40, top, 36, 28));
    TavButton2[1]->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    TavButton2[0]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    connect(TavButton2[0], &TavButton::Click, this, [this] { TavButton2_Click(0); });
    connect(TavButton2[1], &TavButton::Click, this, [this] { TavButton2_Click(1); });
    // QRect::right() is the last pixel inside the rectangle, hence the 1: 12 + 625 = 637. The
    // three buttons are set leftwards from there with 6 pixels between them.
    const int right = kPage.right() + 1;
    TavButton8 = makeButton(this, "TavButton8", -1, QStringLiteral("Save and Close"),
                            QRect(right - 120, top, 120, 28));
    TavButton1 = makeButton(this, "TavButton1", -1, QStringLiteral("Save"), QRect(right - 226, top, 100, 28));
    TavButton4 =
        makeButton(this, "TavButton4", -1, QStringLiteral("Cancel"), QRect(right - 332, top, 100, 28));
    for (QWidget* button : {TavButton2[0], TavButton2[1], TavButton8, TavButton1, TavButton4})
        placeBelowRows(button, kFieldRows);
    connect(TavButton8, &TavButton::Click, this, &Form3::TavButton8_Click);
    connect(TavButton1, &TavButton::Click, this, &Form3::TavButton1_Click);
    connect(TavButton4, &TavButton::Click, this, &Form3::TavButton4_Click);

    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    // In a dialog a push button would otherwise become the one that Enter presses, and Enter in a
    // field would then hide the window.
    cmdCancel->setAutoDefault(false);
    cmdCancel->setDefault(false);
    cmdCancel->setFocusPolicy(Qt::NoFocus);
    connect(cmdCancel, &QPushButton::clicked, this, &Form3::cmdCancel_Click);
}

// ShowRecord hides the pickers while it fills them and shows them again afterwards. eCombobox1, on
// the artist page, is not among them and stays as it is.
void Form3::showPickers(bool on) {
    for (eCombobox* picker : {eCombobox2, eCombobox3, eCombobox4, eCombobox5, eCombobox6})
        picker->setVisible(on);
}

// Runs once for each window, from Instance(); a second run would double the list entries and shift
// the controls again. The order carries the work: skin and fonts before measuring the rows, the
// catalogue before the pick lists and column limits, tags before limits and translation, and the
// final sizes last.
void Form3::Form_Load() {
    Picture1->setGeometry(tw(120), tw(240), tw(9300), tw(3735));
    showPickers(false);
    for (ucGradContainer* page : {ArtistInfo, CommentsFrame, CoverFrame, AlbumFrame, InfoFrame})
        page->setBackColor1(TagFrame->BackColor1());

    const struct {
        TavButton* button;
        const char* tip;
    } iconButtons[] = {{TavButton2[0], "Next Track"},         {TavButton2[1], "Previous Track"},
                       {TavButton6, "Remove Cover"},          {TavButton10, "Select Cover Picture"},
                       {TavButton5, "Select Artist Picture"}, {TavButton7, "Remove Artist Picture"}};
    for (const auto& b : iconButtons) {
        b.button->setCaption(QString());
        b.button->setToolTipText(QLatin1String(b.tip));
    }
    setButtonIcons();
    if (Host()) setWindowIcon(Host()->TrackInfoIcon());
    // That is x = 726 in a window 653 wide: the button lies outside the visible area. It only
    // hides the window, while the visible Cancel, TavButton4, unloads it.
    cmdCancel->move(tw(10900), 0);

    ApplySkinToForm(this, CurrentSkin);
    ApplyFontsToForm(this);
    // After the skin, so that these colours stand over whatever the skin has set.
    setColours();
    spaceRows();

    // Ratings 0 to 5. Holder and picker take the same items in the same order, here and in the
    // other lists, because an index found in the holder is used as the picker's own, as ShowRecord
    // does with eCombobox1.
    for (int i = 0; i <= 5; ++i) {
        Combo2.items << QString::number(i);
        eCombobox2->AddItem(QString::number(i));
    }
    FillGenreList();
    for (const QString& kind : {QStringLiteral("Person"), QStringLiteral("Band")}) {
        Combo1.items << kind;
        eCombobox1->AddItem(kind);
    }
    if (Host()) {
        // Kept even if opening fails: folders() builds the picture paths from it and OpenEditTab
        // compares it with the host's catalogue to see whether this window is outdated. On a
        // failure the window still opens, with no database set.
        catalogue_ = Host()->CatalogueFile();
        try {
            editor_.SetDatabase(dao::DBEngine::OpenDatabase(catalogue_));
        } catch (const dao::DaoError&) {
            editor_.SetDatabase(nullptr);
        }
    }
    FillPickLists();

    // The first text is the key that b8WinTabs1_Click compares, so the two lists must agree. The
    // order gives the tab's index: "tag" is 0 and "artist_info" is 5.
    static const char* const pages[6][3] = {{"tag", "Form3.b8WinTabs1.1", "Track"},
                                            {"info", "Form3.b8WinTabs1.2", "Track Info"},
                                            {"comments", "Form3.b8WinTabs1.3", "Lyrics"},
                                            {"cover", "Form3.b8WinTabs1.4", "Album Cover"},
                                            {"album", "Form3.b8WinTabs1.5", "Album Tracks"},
                                            {"artist_info", "Form3.b8WinTabs1.6", "Artist Info"}};
    for (const auto& page : pages)
        b8WinTabs1->AddForm(QLatin1String(page[0]),
                            ReadLanguageString(QLatin1String(page[1]), QLatin1String(page[2])));

    // The labels keep their designed captions, the column names, as tags:
    // the language file may change the captions, never the binding.
    for (QVector<QLabel*>* labels : {&Label1, &Label2, &Label3})
        for (QLabel* label : *labels)
            label->setProperty("Tag", label->text());
    // Needs both steps above it: the catalogue, which knows the column sizes, and the tags, which
    // name the columns.
    limitBoxesToColumns();
    for (QWidget* box : Text1)
        SetBoxText(box, QString());
    for (QLineEdit* box : Text2)
        box->clear();
    for (QWidget* box : Text3)
        SetBoxText(box, QString());

    // Every page gets the same growth, even one whose own content would fit, so that the buttons
    // below stand in one place whichever page is shown. The window grows by it too: 473 pixels
    // high when the designed rows suffice.
    const QRect pageRect = kPage.adjusted(0, 0, 0, pageGrowth_);
    for (ucGradContainer* page : {InfoFrame, CoverFrame, CommentsFrame, TagFrame, AlbumFrame, ArtistInfo})
        page->setGeometry(pageRect);
    setFixedSize(kPage.width() + kPage.left() + tw(240), tw(7095) + pageGrowth_);
    b8WinTabs1->resize(kPage.width(), b8WinTabs1->height());

    RozadTab2->AddForm(QStringLiteral("biography"),
                       ReadLanguageString(QStringLiteral("Form3.Label3(7)"), QStringLiteral("Biography")));
    RozadTab2->AddForm(QStringLiteral("comments"),
                       ReadLanguageString(QStringLiteral("Form3.Label3(8)"), QStringLiteral("Comments")));
    // Measured only now, as the page has its final height and spaceRows has moved the sub-tabs.
    // Without growth this gives 393 - 214 - 40 = 139 by 609; the boxes inside are 24 smaller each
    // way, which leaves 12 pixels on every side.
    const int frameHeight = ArtistInfo->height() - RozadTab2->y() - tw(600);
    const int frameWidth = ArtistInfo->width() - tw(240);
    Frame1->resize(frameWidth, frameHeight);
    Frame2->resize(frameWidth, frameHeight);
    Text3[7]->resize(frameWidth - tw(360), frameHeight - tw(360));
    Text3[8]->resize(frameWidth - tw(360), frameHeight - tw(360));
    const int pickerLeft = 8;
    ListView1->setGeometry(pickerLeft, 30, Picture1->width() - 16, Picture1->height() - 72);
    TavButton14->setGeometry(Picture1->width() - 108, Picture1->height() - 36, 100, 28);

    RozadTab2_Click(QStringLiteral("biography"), 0);
    b8WinTabs1_Click(QStringLiteral("tag"), 0);
    CenterForm(this);
    TranslateForm(this, Current_Language);
    Frame2->setGeometry(Frame1->geometry());
    // Measures the captions, so it must follow the translation as well as the fonts.
    fitArtistColumn();
    ucGradContainer1->setGeometry(0, 0, width(), height());
    showPickers(true);
}

// Only notes the place; nothing moves until spaceRows. A control that stands in a field row but is
// not noted here would stay at its designed height while its neighbours move.
void Form3::placeInRow(QWidget* control, int row) {
    rowPlaces_.append({control, row, true});
}

// Here the number is how many rows lie above the control, not the row it stands in: each of them
// pushes it down by what the step has grown.
void Form3::placeBelowRows(QWidget* control, int rows) {
    rowPlaces_.append({control, rows, false});
}

// Spreads the rows to the tallest control. Row controls are placed afresh, but those below are
// moved from where they stand, so a second call would push these down once more and enlarge the
// lyrics box and the grid again.
void Form3::spaceRows() {
    // The pickers are as high as their font's ink and the boxes grew to their font: on the
    // designed step they would touch the next row's boxes. A picker takes a new font's height
    // only once the events are handled; its size hint tells it already.
    auto heightOf = [](const QWidget* w) { return qMax(w->height(), w->sizeHint().height()); };
    int tallest = kRowHeight;
    for (const RowPlace& place : rowPlaces_)
        if (place.inRow && !qobject_cast<QLabel*>(place.control))
            tallest = qMax(tallest, heightOf(place.control));
    // With a picker 28 high the step becomes 28 + 6 = 34. A control 22 high in row 3 then goes to
    // 10 + 3 * 34 + (28 - 22) / 2 = 115, centred beside the picker; what lies below seven rows
    // moves 7 * 4 = 28 down, and pageGrowth_ is 28 as well. Labels are centred but do not take
    // part in the measuring.
    const int step = qMax(kRowStep, tallest + kRowGap);
    for (const RowPlace& place : rowPlaces_) {
        QWidget* w = place.control;
        if (place.inRow)
            w->move(w->x(), kRowTop + place.row * step + (tallest - heightOf(w)) / 2);
        else
            w->move(w->x(), w->y() + place.row * (step - kRowStep));
    }
    pageGrowth_ = kFieldRows * (step - kRowStep);
    // What fills a page to its foot takes the room the page grew by.
    Text1[13]->resize(Text1[13]->width(), Text1[13]->height() + pageGrowth_);
    RozadGrid1->resize(RozadGrid1->width(), RozadGrid1->height() + pageGrowth_);
}

void Form3::fitArtistColumn() {
    // The artist picture column takes the width its look-up captions need in
    // the program font (or a translation), from the photo beside it.
    const int gap = Label3[9]->x() - (Image2->x() + Image2->width());
    int needed = TavButton11->width();
    for (TavButton* button : {TavButton11, TavButton12})
        needed = qMax(needed, button->fontMetrics().horizontalAdvance(button->Caption()) + 16);
    const int right = TavButton11->x() + TavButton11->width();
    // The right edge stays and the left one moves, though never so far that the photo gets
    // narrower than 100. With a caption needing 150, left is 617 - 150 = 467, shift is 37 and the
    // photo shrinks from 180 to 467 - 8 - 316 = 143. A caption that needs more than 193 does not
    // get its full width.
    const int left = qMax(right - needed, Image2->x() + 100 + gap);
    if (left >= TavButton11->x()) return;
    const int shift = TavButton11->x() - left;
    for (QWidget* w : {static_cast<QWidget*>(Label3[9]), Text3[9], static_cast<QWidget*>(TavButton11),
                       static_cast<QWidget*>(TavButton12)})
        w->setGeometry(left, w->y(), right - left, w->height());
    for (TavButton* button : {TavButton5, TavButton7})
        button->move(button->x() - shift, button->y());
    // Photo and placeholder keep the same rectangle. showPicture scales to the label's size at
    // that moment, so this has to be settled before the first record is shown.
    for (QLabel* photo : {Image2, lbWait[1]})
        photo->resize(left - gap - photo->x(), photo->height());
}

// Colour numbers here have red in the lowest byte, so 0x000080 is the dark red of the labels;
// QColor's own order of red, green, blue, as in drawnIcon, is the reverse.
void Form3::setColours() {
    SetBackColor(this, 0x5A5A5A);
    for (QVector<QLabel*>* labels : {&Label1, &Label2, &Label3})
        for (QLabel* label : *labels)
            SetForeColor(label, 0x000080);
    ReadOnlyBoxBackColor = 0x606060; // dark enough for the light text
    for (QLineEdit* box : Text2) {
        SetBackColor(box, ReadOnlyBoxBackColor);
        SetForeColor(box, 0xEFEFEF);
    }
    for (QVector<QWidget*>* boxes : {&Text3, &Text1})
        for (QWidget* box : *boxes) {
            SetBackColor(box, 0xFFFFFF);
            SetForeColor(box, 0x000000);
        }
    for (eCombobox* picker : {eCombobox1, eCombobox2, eCombobox3, eCombobox4, eCombobox5, eCombobox6}) {
        picker->setFocusBackColor(0xFFFFFF);
        picker->setFocusGrooveBackColor(0xFFFFFF);
        picker->setNormalGrooveBackColor(0xFFFFFF);
        picker->setNormalBackColor(0xFFFFFF);
        picker->setNormalFontColor(0x000000);
    }
    for (QCheckBox* flag : Check2)
        SetBackColor(flag, InfoFrame->BackColor1());
}

void Form3::setButtonIcons() {
    // The desktop theme's pictures, else the style's, else drawn here: a
    // button without caption must never show blank.
    const struct {
        TavButton* button;
        const char* theme;
        QStyle::StandardPixmap standard;
        bool remove;
    } buttons[] = {{TavButton10, "document-open", QStyle::SP_DialogOpenButton, false},
                   {TavButton5, "document-open", QStyle::SP_DialogOpenButton, false},
                   {TavButton6, "edit-delete", QStyle::SP_TrashIcon, true},
                   {TavButton7, "edit-delete", QStyle::SP_TrashIcon, true}};
    for (const auto& b : buttons) {
        QIcon icon = QIcon::fromTheme(QLatin1String(b.theme));
        if (icon.isNull()) icon = style()->standardIcon(b.standard, nullptr, b.button);
        if (icon.isNull()) icon = drawnIcon(b.remove);
        b.button->setIcon(icon);
    }
}

// A size of 0 or less sets no limit. Read-only lines get none either, so the name of a picture is
// not cut on its way into the box.
void Form3::limitBoxesToColumns() {
    // Only boxes the user types into: the hidden boxes the pickers fill keep
    // whatever they are given, so that a save names a text that is too long
    // rather than cutting it.
    auto limit = [this](QWidget* box, const QString& table, const QString& column) {
        const int size = editor_.ColumnSize(table, column);
        if (size <= 0 || box->focusPolicy() == Qt::NoFocus) return;
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            if (!line->isReadOnly()) line->setMaxLength(size);
        } else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
            // QPlainTextEdit has no maximum length, so the excess is removed after each change:
            // with a size of 10 and a paste that makes 13, the 3 characters before the cursor go.
            // The removal raises textChanged again, and that second pass finds nothing in excess
            // and ends. The size is captured by value because the handler outlives this function.
            connect(multi, &QPlainTextEdit::textChanged, multi, [multi, size] {
                const int excess = int(multi->toPlainText().size()) - size;
                if (excess <= 0) return;
                // What was just typed or pasted, before the cursor, goes.
                QTextCursor cursor = multi->textCursor();
                cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
                cursor.removeSelectedText();
            });
        }
    };
    for (int i = 0; i < Label1.size(); ++i)
        limit(Text1[i], QStringLiteral("MediaFiles"), Label1[i]->property("Tag").toString());
    for (int i = 0; i < Label3.size(); ++i)
        limit(Text3[i], QStringLiteral("Artist"), Label3[i]->property("Tag").toString());
    // The pickers that take typed names are limited themselves, as the boxes beneath them are not.
    // The genre comes from its list, and a wrong rating is refused when saving.
    const struct {
        eCombobox* picker;
        const char* column;
    } pickers[] = {{eCombobox4, "Artist"}, {eCombobox5, "Album"}, {eCombobox6, "Composer"}};
    for (const auto& p : pickers) {
        const int size = editor_.ColumnSize(QStringLiteral("MediaFiles"), QLatin1String(p.column));
        if (size > 0) p.picker->setMaxLength(size);
    }
}

// Runs at each showing, also when a window hidden by Escape comes back: the title takes the focus
// and the grid's two colours are read again from the current skin. A value that gives no colour
// leaves the grid as it was, and alternating rows are switched on only together with the second
// colour.
void Form3::Form_Activate() {
    UpdateFonts();
    Text1[0]->setFocus();
    showPickers(true);
    const QString skin = CurrentSkinPath;
    if (const auto c1 = ParseColorValue(ReadIniString(QStringLiteral("Colors"), QStringLiteral("grid.Color1"),
                                                      QStringLiteral("0"), skin)))
        SetBackColor(RozadGrid1, *c1);
    if (const auto c2 = ParseColorValue(ReadIniString(QStringLiteral("Colors"), QStringLiteral("grid.Color2"),
                                                      QStringLiteral("0"), skin))) {
        QPalette p = RozadGrid1->palette();
        p.setColor(QPalette::AlternateBase, OleColors::ToQColor(*c2));
        RozadGrid1->setPalette(p);
        RozadGrid1->setAlternatingRowColors(true);
    }
}

void Form3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Also called directly by OpenEditTab and Form_Load, so it marks the tab itself. An unknown key
// returns before anything is hidden: the page on show stays and the window is never left empty.
void Form3::b8WinTabs1_Click(const QString& key, int Index) {
    b8WinTabs1->setCurIndex(Index);
    const QPair<const char*, ucGradContainer*> pages[] = {{"artist_info", ArtistInfo}, {"tag", TagFrame},
                                                          {"comments", CommentsFrame}, {"cover", CoverFrame},
                                                          {"album", AlbumFrame},       {"info", InfoFrame}};
    ucGradContainer* shown = nullptr;
    for (const auto& page : pages)
        if (key == QLatin1String(page.first)) shown = page.second;
    if (!shown) return;
    for (const auto& page : pages)
        page.second->setVisible(page.second == shown);
}

void Form3::RozadTab2_Click(const QString& key, int Index) {
    RozadTab2->setCurIndex(Index);
    if (key == QLatin1String("biography")) {
        Frame1->show();
        Frame2->hide();
    } else if (key == QLatin1String("comments")) {
        Frame2->show();
        Frame1->hide();
    }
}

void Form3::UpdateFonts() {
    RozadGrid1->setFont(Frame1->font());
}

// Hides without asking or saving. What was typed stays in the boxes only until the next
// OpenEditTab, whose ShowTrack fills them anew.
void Form3::cmdCancel_Click() {
    hide();
}

void Form3::reject() {
    // Escape hides the window; it stays loaded for the next opening.
    cmdCancel_Click();
    QDialog::reject();
}

void Form3::closeEvent(QCloseEvent* event) {
    // Closing the window unloads it.
    event->accept();
    // For a visible dialog the base class calls reject(), which comes back to the override above
    // and merely hides the window; the unloading has to follow separately.
    QDialog::closeEvent(event);
    // After Unload the slot is empty or may already hold a newer window, which this one must not
    // take down.
    if (Loaded() == this) Unload();
}

void Form3::FillGenreList() {
    for (const QString& genre : EditGenreNames()) {
        Combo3.items << genre;
        eCombobox3->AddItem(genre);
    }
}

void Form3::FillPickLists() {
    const struct {
        const char* table;
        PickHolder* holder;
        eCombobox* picker;
    } lists[] = {
        {"Artist", &Combo4, eCombobox4}, {"Album", &Combo5, eCombobox5}, {"Composer", &Combo6, eCombobox6}};
    // A list holds what its box can take. The first list that has more says so once, by the
    // box's own message, and the window opens; a name beyond the limit is typed into the box.
    bool told = false;
    for (const auto& list : lists) {
        // Asks for one name more than a picker can hold: if that extra name arrives, the list is
        // known to be too long without reading all of it.
        const QStringList names = editor_.Names(QLatin1String(list.table), ComboCompletion::MaxItems + 1);
        for (const QString& name : names) {
            if (!ComboCompletion::CanAdd(list.picker->ListCount())) {
                // Adding to a full picker is what brings up its message. Later lists that are too
                // long just stop at the limit, as told is set by then.
                if (!told) list.picker->AddItem(name);
                told = true;
                break;
            }
            list.holder->items << name;
            list.picker->AddItem(name);
        }
    }
}

// Built from the catalogue this window was loaded with, not from the one the host has open now, so
// pictures stay with the record's own catalogue.
PictureFolders Form3::folders() const {
    return PictureFolders(catalogue_);
}

// Text as the box holds it, which can differ from the record: a multi-line box gives its line
// breaks back as single newlines. editState therefore compares box text with box text, and a lyric
// stored with other line ends does not count as changed. A control of another kind gives an empty
// text.
QString Form3::BoxText(const QWidget* box) {
    if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(box)) return multi->toPlainText();
    return {};
}

void Form3::SetBoxText(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
        multi->setPlainText(text);
}

// Without a host nothing is shown and the answer is vbCancel, the answer that changes nothing:
// TavButton2_Click, asking about unsaved changes, then stays on the track.
int Form3::showMessage(const QString& text, int flags, const QString& title) {
    return host_ ? host_->ShowMessage(text, flags, title, this) : vb::vbCancel;
}
