// A playback subsystem on a host of the test's own: a real catalogue, the
// play panel's and play list's controls on a plain window, the menu's check
// items, a grid of rows held by the host, and every message box recorded.
#pragma once

#include "playback/playbackcommands.h"
#include "playback/playbackhost.h"
#include "playbackpanel.h"

#include <functional>
#include <map>
#include <memory>
#include <QAction>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

class MMControl;
class QTimer;

namespace dao {
class Database;
}

namespace playbackfixture {

struct TrackRow {
    TrackRow(const QString& title_, const QString& artist_) : title(title_), artist(artist_) {}
    QString title;
    QString artist;
    QString folder = QStringLiteral("/music");
    QString file; // FileName; empty gives "<title>.mp3"
    QString length = QStringLiteral("3:00");
    QString album = QStringLiteral("Album");
    QVariant lyrics; // Null unless set
    QString format = QStringLiteral("MP3");
    QString cdSerial; // an AudioCD track's disc (folder: its drive or image; file: "TrackNN.cda")
    int trackNo = 0;
};

// Appends the MediaFiles rows; returns their IDs.
std::vector<qint32> AddTracks(dao::Database& db, const std::vector<TrackRow>& rows);

class Host : public PlaybackHost {
public:
    explicit Host(const QString& catalogue);
    ~Host() override;

    QString CatalogueFile() const override { return catalogue_; }
    // The program opens another catalogue (or one that does not open).
    void SetCatalogueFile(const QString& file) { catalogue_ = file; }
    QAction* MenuAction(const QString& name, int index) const override;
    void PlacePanels() override { ++resized; }
    int GridRowCount() const override { return int(grid.size()); }
    int GridColumnCount() const override { return gridColumns; }
    int GridSelectedRow() const override { return selectedRow; }
    void SetGridSelectedRow(int row) override { selectedRow = row; }
    QString GridCellText(int row, int col) const override;
    bool IsGridRowSelected(int row) const override;
    int PosaEinaiSelect() const override;
    bool ShowArtistInfoPanel(qint32 trackId) override {
        artistPanels.push_back(trackId);
        return true;
    }
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) override;
    QString ShowOpenFileDialog(const QString& filter, const QString& title, int flags) override;
    bool OpenWithAssociatedProgram(const QString& path) override {
        opened << path;
        return canOpen;
    }
    QString ProgramFolder() const override { return programFolder; }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    // The program's own answer: the disc in a CD drive or in an image of CANTORRA_CD_IMAGES.
    QString DriveSerialNumber(const QString& drive) override;
    void StopAudioCD() override { ++cdStops; }
    bool SoundOutputMissing() const override { return noSoundOutput; }

    // Grid rows: cells 1..n (the first the tick column, the last the ID); ticked rows.
    std::vector<QStringList> grid;
    std::vector<bool> ticked;
    int gridColumns = 0;
    int selectedRow = 0;
    std::map<QString, QAction*> actions;
    QStringList messages; // "title|text"
    std::function<void()> duringMessage;
    QString nextFile;    // the dialog's answer
    QStringList dialogs; // "title|filter|flags"
    QStringList opened;
    bool canOpen = true; // a program starts for a file
    QString programFolder;
    std::map<int, QString> status;
    std::vector<qint32> artistPanels;
    int resized = 0;
    int cdStops = 0;
    bool noSoundOutput = false; // the computer's answer; a test sets it

private:
    QString catalogue_;
};

class Fixture {
public:
    Fixture();
    ~Fixture();
    // Grid rows for the tracks: tick cell, title, artist, ID.
    void SetGrid(const std::vector<qint32>& ids, const std::vector<bool>& ticks = {});
    // Writes the .dat file's lines and loads it, as a switch of catalogue goes: the list shown is
    // saved first.
    void LoadDat(const QStringList& lines);
    QString DatFile() const;
    dao::Database& Db();

    QTemporaryDir dir;
    QString catalogue;
    std::shared_ptr<dao::Database> db;
    std::unique_ptr<Host> host;
    QWidget window;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<PlaybackCommands> commands;
};

} // namespace playbackfixture
