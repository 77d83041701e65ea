// Form4, "Add New AudioCD": the user picks a CD drive; the window lists the
// CD's tracks, shows its serial text and the CDDB query line, asks a CDDB
// server for artist, album, category and titles on request, lets the user
// correct them, and catalogues the CD with Add (one row per track).
//
// The look-up waits with the event loop running, so the reply handler and
// the match dialog run nested inside it. Its 30-second limit does not count
// the time the match dialog is open; closing the window during a look-up
// aborts the request, and the window is destroyed once the wait has ended.
#pragma once

#include <array>

#include "audiocdhost.h"

#include <memory>
#include <QString>
#include <QWidget>

class cFreeDbRRes;

class cFreeDB;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class RozadGridControl;
class TavButton;
class ucGradContainer;
class AudioCdRecordWriter;

namespace dao {
class Database;
}

class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(std::shared_ptr<AudioCdHost> host, QWidget* parent = nullptr);
    ~Form4() override;

    void Form_Load();
    void setGRID();
    // Builds the query line into Text2 from the open CD's table of contents.
    void MakeFreeDBString();
    void Add_AudioCD_To_Database();
    void UpdateFonts();
    void m_cFreeDb_CommandReady();

    void Combo1_Click();
    void TavButton2_Click();
    void Command1_Click();
    void TavButton1_Click();
    void RozadGrid1_DblClick(int lRow, int lCol);

    // The look-up's time limit (30 s; tests shorten it).
    void SetLookupLimitMs(int ms) { limitMs_ = ms; }
    bool LookupRunning() const { return lookupBusy_; }
    cFreeDB* Client() const { return m_cFreeDb; }

    // The ID3v1 genre names 0 to 125, with the spellings the list has always had.
    static QStringList GenreNames();

    // ---- Controls (objectName = the design name)
    ucGradContainer* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* Label1[7] = {};
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1[5] = {};
    QComboBox* Combo2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;
    RozadGridControl* RozadGrid1 = nullptr;
    TavButton* TavButton2 = nullptr;
    TavButton* Command1 = nullptr;
    TavButton* TavButton1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void FillCDDriveList();
    // The titles of a whole "cddb read" entry into the grid.
    void ShowCDDBTrackTitles(const cFreeDbRRes& reply);
    // A look-up that failed or found no match empties the artist, album and genre that an
    // earlier answer filled in, unless the user changed them since, and forgets its titles.
    void forgetQueryFill();
    // The titles the last answer put in the grid go back to those the disc was read with, unless
    // the user changed them since.
    void forgetTitles();
    // The title a track is listed with before any answer: "Track <n>".
    static QString readTitle(int track);
    // Lists the tracks of the disc in the drive Combo1 shows; `chosen` when the user chose it.
    void readDrive(bool chosen);
    bool openCatalogue();

    std::shared_ptr<AudioCdHost> host_;
    cFreeDB* m_cFreeDb = nullptr;
    std::shared_ptr<dao::Database> db_;
    bool lookupBusy_ = false;
    std::array<QString, 3> queryFilled_; // artist, album and genre as the last answer gave them
    QStringList titlesFilled_;           // the titles of rows 1, 2, ... as the last answer gave them
    bool closing_ = false;
    int limitMs_ = 30000;
    qint64 pausedMs_ = 0; // time the match dialog was open during the look-up
};
