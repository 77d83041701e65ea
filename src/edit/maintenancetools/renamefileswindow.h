// Form8, the Rename Files window: renames the files of the listed tracks to
// names made of their tag fields and writes each new name into the track's
// row. The opener lists the tracks (AddTrack) and shows it modally; the user
// picks the parts and the separator, previews the names, then renames.
//
// Only a name the last "Preview" put into a row is ever used: the outcome
// that replaces it ("Success" or an error's description) is never taken for
// a file name, and a row the preview passed over is left alone. Every ticked
// row gets its status from "Rename Files": renamed, or why not; a row renamed
// already keeps its status until the next preview. A file whose folder does not
// answer (a share that stopped answering) keeps its row's name and its preview,
// and the files are named in one box at the run's end.
//
// The listing, the preview and the rename read the catalogue in batches and
// show the progress window with its Cancel, letting the event loop turn
// between batches, so a list of a million tracks leaves every window
// answering.
#pragma once

#include <array>
#include <memory>
#include <QDialog>
#include <QIcon>
#include <QList>
#include <QVector>

namespace dao {
class Database;
}

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class RozadGridControl;
class TavButton;
class ucGradContainer;
class UserMessages;

class Form8 : public QDialog {
    Q_OBJECT
public:
    // Its message boxes go through `messages`, the opener's host.
    Form8(const QString& catalogue, UserMessages& messages, const QIcon& icon, QWidget* parent = nullptr);

    // Appends a ticked row for a track.
    void AddTrack(const QString& title, const QString& artist, const QString& album, const QString& fileName,
                  const QString& filePath, qint32 id);
    // Appends a ticked row for each of these tracks, in this order, read from the catalogue. A
    // track no longer in it is listed unticked with the ID alone and says so. False when Cancel
    // stopped the listing (the rows read so far stay).
    bool ListTracks(const QList<qint32>& ids);
    // The files renamed since the window opened.
    int Renamed() const { return renamed_; }

    // Files renamed, and their rows written, in one transaction; Cancel stops between two.
    static constexpr int kRenamesPerGroup = 100;

    void PreviewRenameFile();
    void setGRID();
    bool IsGridRowSelected(int row) const;
    // "CHECK" 8, "UNCHECK" 9, "CHECKHEADER" 4; -1 for any other key.
    static int iconIndexForKey(const QString& key);
    void UpdateFonts();

    void TavButton2_Click(); // Preview
    void TavButton3_Click(); // Rename Files
    void TavButton1_Click(); // Cancel
    void RozadGrid1_SelectionChange(int lRow, int lCol);

    ucGradContainer* ucGradContainer1;
    ucGradContainer* Frame1;
    QVector<QCheckBox*> Check1;
    QLabel* Label1;
    QComboBox* Combo1;
    QLabel* Label2;
    QLineEdit* Text1;
    QFrame* Frame2;
    RozadGridControl* RozadGrid1;
    TavButton* TavButton2;
    TavButton* TavButton3;
    TavButton* TavButton1;

private:
    std::array<bool, 6> boxes() const;
    QString separator() const;
    // The catalogue, or null once its error line has been shown.
    std::shared_ptr<dao::Database> openCatalogue();
    // A shown window drawn at once, as it stands.
    void paintNow();

    QString catalogue_;
    UserMessages& messages_;
    int renamed_ = 0;
    // The track of each row (row 1 first), as the hidden ID column shows it: Preview and the
    // rename take it from here rather than parse the cell's text again.
    QList<qint32> rowIds_;
    bool running_ = false; // a preview or a rename lets the event loop turn: no second one starts
};
