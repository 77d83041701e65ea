// Form3, the Edit Track window: one track of the catalogue with its artist,
// on six pages ("tag", "info", "comments", "cover", "album", "artist_info").
// The record, the lists and the save are edit::TrackEditor's; the window is
// the boxes and the handlers.
//
// The main window's side (EditTrackHost):
//   Forms::Register("Form3", [host] { return new Form3(host); });  // once, at start-up
//   Form3::OpenEditTab(trackId, "tag", 0);           // OpenEditTab: shows it modally
//   Form3::Instance()->ShowTrack(id);                // ShowNextPreviousRecord
//   after OpenEditTab returns, Form3::LastTrackId() is the track shown last
//   (previous/next may have moved on), whose grid row the caller rewrites.
//
// Controls carry their design names as objectName; arrays (Text1(3)) are
// vectors whose members carry the "index" property.
#pragma once

#include "trackeditor.h"

#include <cstdint>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVector>

class EditTrackHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RozadGridControl;
class TavButton;
class b8WinTabs;
class eCombobox;
class ucGradContainer;

// The choice of the artist-photo picker, shared with the artist-photo
// look-up: -1 while it waits, then the 0-based position of the chosen photo.
extern qint16 ChosenPhotoIndex;
// The background of the window's read-only boxes, stored when it loads.
extern std::uint32_t ReadOnlyBoxBackColor;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // The window, loaded (Form_Load) on first use since the last Unload; it is
    // made by the factory registered as "Form3" (Forms), which gives it its host.
    static Form3* Instance();
    static bool IsLoaded();
    // Closes and destroys the window; the next use loads it anew.
    static void Unload();
    // `host`: the main window's side; the window reads the catalogue, the date
    // format and the grid through it. nullptr for a window on its own.
    explicit Form3(EditTrackHost* host);
    EditTrackHost* Host() const { return host_; }

    // Loads the track, selects the page and shows the window modally; returns
    // when it is hidden or unloaded.
    static void OpenEditTab(qint32 trackId, const QString& sTab, int tabIndex);
    // The track the window showed last (0 before any).
    static qint32 LastTrackId();

    // ShowRecord and LoadAlbumTracks for a track.
    void ShowTrack(qint32 trackId);
    qint32 CurrentTrackId() const { return editor_.TrackId(); }
    edit::TrackEditor& Editor() { return editor_; }

    void ShowRecord();
    void LoadAlbumTracks();
    void setGRID();
    void UpdateRecords_RozadGrid();
    void b8WinTabs1_Click(const QString& key, int Index);
    void RozadTab2_Click(const QString& key, int Index);
    void UpdateFonts();
    void ClearFontColorFromText1();
    void ClearFontColorFromText3();

    // Handlers.
    void Form_Load();
    void Form_Activate();
    void TavButton1_Click();          // Save
    void TavButton8_Click();          // Save and Close
    void TavButton4_Click();          // Cancel
    void TavButton2_Click(int Index); // 0 next, else previous
    void TavButton10_Click();         // choose a cover
    void TavButton5_Click();          // choose an artist picture
    void TavButton6_Click();          // remove the cover
    void TavButton7_Click();          // remove the artist picture
    void TavButton11_Click();         // download photo
    void TavButton12_Click();         // download biography
    void TavButton13_Click();         // download lyrics
    void TavButton9_Click();          // download cover
    void TavButton14_Click();         // photo picker OK

    // The photo picker of an artist-photo look-up: `count` numbered tiles, each
    // empty until its preview comes (SetPhotoPreview), the first one current.
    // Returns the picker, which takes the user's choice while previews come.
    QWidget* ShowPhotoChoice(int count);
    void SetPhotoPreview(int index, const QImage& preview);
    // Empties the picker and hides it (a choice made, or the look-up ended).
    void ClearPhotoChoice();
    void Image2_Click();
    void cmdCancel_Click();
    void Text1_GotFocus(int Index);
    void Text1_LostFocus(int Index);
    void Text1_KeyPress(int Index, int KeyAscii);
    void Text2_GotFocus(int Index);
    void Text3_GotFocus(int Index);
    void Text3_LostFocus(int Index);
    void Text3_KeyPress(int Index, int KeyAscii);

    // True when a box differs from what the record showed or last saved.
    bool HasUnsavedChanges() const;

    // Text of a box of Text1/Text2/Text3 (line or multi-line).
    static QString BoxText(const QWidget* box);
    static void SetBoxText(QWidget* box, const QString& text);

    // A hidden list of the designed pair: it only holds the choice.
    struct PickHolder {
        QString text;
        int ListIndex = -1;
        QStringList items;
    };

    // Controls.
    ucGradContainer* ucGradContainer1 = nullptr;
    b8WinTabs* b8WinTabs1 = nullptr;
    ucGradContainer* TagFrame = nullptr;
    ucGradContainer* InfoFrame = nullptr;
    ucGradContainer* CommentsFrame = nullptr;
    ucGradContainer* CoverFrame = nullptr;
    ucGradContainer* AlbumFrame = nullptr;
    ucGradContainer* ArtistInfo = nullptr;
    QVector<QLabel*> Label1;
    QVector<QWidget*> Text1;
    QVector<QLabel*> Label2;
    QVector<QLineEdit*> Text2;
    QVector<QLabel*> Label3;
    QVector<QWidget*> Text3;
    QVector<QCheckBox*> Check2;
    QCheckBox* Check1 = nullptr;
    eCombobox* eCombobox1 = nullptr;
    eCombobox* eCombobox2 = nullptr;
    eCombobox* eCombobox3 = nullptr;
    eCombobox* eCombobox4 = nullptr;
    eCombobox* eCombobox5 = nullptr;
    eCombobox* eCombobox6 = nullptr;
    PickHolder Combo1, Combo2, Combo3, Combo4, Combo5, Combo6;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QVector<QLabel*> lbWait;
    QVector<TavButton*> TavButton2;
    TavButton* TavButton1 = nullptr;
    TavButton* TavButton4 = nullptr;
    TavButton* TavButton5 = nullptr;
    TavButton* TavButton6 = nullptr;
    TavButton* TavButton7 = nullptr;
    TavButton* TavButton8 = nullptr;
    TavButton* TavButton9 = nullptr;
    TavButton* TavButton10 = nullptr;
    TavButton* TavButton11 = nullptr;
    TavButton* TavButton12 = nullptr;
    TavButton* TavButton13 = nullptr;
    TavButton* TavButton14 = nullptr;
    QPushButton* cmdCancel = nullptr;
    RozadGridControl* RozadGrid1 = nullptr;
    b8WinTabs* RozadTab2 = nullptr;
    QWidget* Frame1 = nullptr;
    QWidget* Frame2 = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* ListView1 = nullptr;
    QLabel* picIcon = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // One of this window's message boxes, through the host (vb flags and answer); Cancel
    // without a host.
    int showMessage(const QString& text, int flags = 0, const QString& title = QString());
    void buildControls();
    void buildTagPage();
    void buildInfoPage();
    void buildCommentsPage();
    void buildCoverPage();
    void buildAlbumPage();
    void buildArtistPage();
    void buildButtons();
    void connectPickers();
    void FillGenreList();
    void FillPickLists();
    void setColours();
    void pickerLostFocus(eCombobox* picker);
    // The save of TavButton1; false when nothing was saved (refused or failed).
    bool saveRecord();
    // Puts the focus on the box (or the picker over it) that holds the track column.
    void focusBoxOf(const QString& column);
    // What the editable boxes, pickers and the cover tick show now.
    QStringList editState() const;
    // The picker that stands over the box and is edited in its place; nullptr for another box.
    const eCombobox* pickerOver(const QWidget* box) const;
    // What a box held when the record was shown or saved ("" for another widget).
    QString shownValue(const QWidget* box) const;
    // Where editState() holds what the user sees of a box's field (its picker's text for a field
    // chosen with one); -1 for another widget.
    int stateIndex(const QWidget* box) const;
    // The track and artist columns whose fields the user left as the record showed them.
    QStringList untouchedColumns() const;
    // Bound boxes take no more characters than their columns hold.
    void limitBoxesToColumns();
    void setButtonIcons();
    void fitArtistColumn();
    // The field rows of the tag, info and artist pages, once the fonts are applied: each row as
    // high as its tallest box with a gap to the next, the controls centred on it, and what lies
    // below the rows moved down (the window grows by as much).
    void spaceRows();
    void placeInRow(QWidget* control, int row);
    void placeBelowRows(QWidget* control, int rows);
    void checkArtistDate(int Index);
    void showPicture(QLabel* image, QLabel* placeholder, const QString& path);
    void clearPicture(QLabel* image);
    void choosePicture(bool cover);
    void runLookup(int which);
    void ShowGridRow(int row);
    PictureFolders folders() const;
    void showPickers(bool on);
    static void takeChoice(PickHolder& holder, const eCombobox* picker);

    static qint32 lastShown_;
    EditTrackHost* host_;
    QString catalogue_; // the catalogue the window was loaded on
    edit::TrackEditor editor_;
    edit::TrackEditor::Rows albumRows_; // the album query's rows, as the grid shows them
    QPointer<QWidget> lastFocus_;
    QStringList shownState_; // editState() when the record was shown or saved
    struct RowPlace {
        QWidget* control;
        int row;    // the row it stands in, or the rows above it
        bool inRow; // centred on its row, else below the rows
    };
    QVector<RowPlace> rowPlaces_;
    int pageGrowth_ = 0; // the pixels the pages grew by for taller rows
};
