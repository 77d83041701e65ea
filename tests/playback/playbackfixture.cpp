#include "playbackfixture.h"

#include "appmessage.h"
#include "audiocdregistration.h"
#include "dao/dao.h"
#include "playback/playlistfiles.h"
#include "schema.h"
#include "textlines.h"

#include <QTimer>

namespace playbackfixture {

std::vector<qint32> AddTracks(dao::Database& db, const std::vector<TrackRow>& rows) {
    std::vector<qint32> ids;
    for (const TrackRow& t : rows) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles]"));
        rs->AddNew();
        // Read between AddNew and Update, so this relies on the new row already having its ID
        // before it is saved.
        const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
        // A row with no file name gets one from its title: "Song" becomes "Song.mp3".
        const QString file = t.file.isEmpty() ? t.title + QStringLiteral(".mp3") : t.file;
        rs->SetValue(QStringLiteral("Title"), t.title);
        rs->SetValue(QStringLiteral("Artist"), t.artist);
        rs->SetValue(QStringLiteral("Album"), t.album);
        rs->SetValue(QStringLiteral("Length"), t.length);
        rs->SetValue(QStringLiteral("Format"), t.format);
        // The track number is stored, as text, only along with a CD serial; without one, trackNo
        // is ignored.
        if (!t.cdSerial.isEmpty()) {
            rs->SetValue(QStringLiteral("AudioCDSerial"), t.cdSerial);
            rs->SetValue(QStringLiteral("TrackNo"), QString::number(t.trackNo));
        }
        rs->SetValue(QStringLiteral("FileName"), file);
        rs->SetValue(QStringLiteral("FilePath"), t.folder);
        rs->SetValue(QStringLiteral("Lyrics"), t.lyrics);
        QString key = t.folder + QLatin1Char('/') + file;
        // Only the key swaps apostrophes: folder "Music" and file "Don't.mp3" give
        // "Music/Don~t.mp3", while FileName keeps the apostrophe.
        key.replace(QLatin1Char('\''), QLatin1Char('~'));
        rs->SetValue(QStringLiteral("FriendlyFilePathID"), key);
        rs->Update();
        ids.push_back(id);
    }
    return ids;
}

Host::Host(const QString& catalogue) : catalogue_(catalogue) {
    for (const char* name :
         {"toggle_repeat_menu", "toggle_shuffle_repeat", "playlist_menu", "show_play_panel_menu"}) {
        // Created without a parent, so the destructor has to delete each one.
        auto* a = new QAction(QString::fromLatin1(name));
        // Qt ignores setChecked on an action that is not checkable.
        a->setCheckable(true);
        actions[QString::fromLatin1(name)] = a;
    }
}

QString Host::DriveSerialNumber(const QString& drive) {
    return AudioCdSerialInDrive(drive);
}

Host::~Host() {
    for (auto& [name, a] : actions)
        delete a;
}

QAction* Host::MenuAction(const QString& name, int) const {
    const auto it = actions.find(name);
    return it == actions.end() ? nullptr : it->second;
}

QString Host::GridCellText(int row, int col) const {
    // Rows and columns count from 1, so (1, 1) reads grid[0][0]. The row is tested before its size
    // is read, and anything out of range gives an empty string.
    if (row < 1 || row > int(grid.size()) || col < 1 || col > grid[row - 1].size()) return QString();
    return grid[row - 1][col - 1];
}

bool Host::IsGridRowSelected(int row) const {
    return row >= 1 && row <= int(ticked.size()) && ticked[row - 1];
}

int Host::PosaEinaiSelect() const {
    int n = 0;
    for (bool t : ticked)
        n += t ? 1 : 0;
    return n;
}

int Host::ShowMessage(const QString& text, int, const QString& title, QWidget*) {
    messages << title + QLatin1Char('|') + text;
    // Runs after the message is logged, so the hook already finds it in messages.
    if (duringMessage) duringMessage();
    return vb::vbOK;
}

QString Host::ShowOpenFileDialog(const QString& filter, const QString& title, int flags) {
    // Flags are logged in hexadecimal without a prefix: 4096 appears as "1000".
    dialogs << title + QLatin1Char('|') + filter + QLatin1Char('|') + QString::number(flags, 16);
    return nextFile;
}

Fixture::Fixture() {
    catalogue = dir.filePath(QStringLiteral("music.mmf"));
    catalogue::CreateCatalogue(catalogue);
    db = dao::DBEngine::OpenDatabase(catalogue);
    host = std::make_unique<Host>(catalogue);
    host->programFolder = dir.path();
    panel = std::make_unique<Panel>(&window);
    commands = std::make_unique<PlaybackCommands>(*host, panel->controls, nullptr);
    // As the main window does: the position timer's tick is the commands' handler.
    QObject::connect(panel->controls.Timer1, &QTimer::timeout, commands.get(),
                     [this] { commands->Timer1_Timer(); });
    // As the program's start does once the catalogue is open: its play list is loaded.
    commands->OpenPlaylist();
}

Fixture::~Fixture() {
    // The commands go first, while the host, panel and database they work with still exist.
    commands.reset();
    if (db) db->Close();
}

dao::Database& Fixture::Db() {
    return *db;
}

void Fixture::SetGrid(const std::vector<qint32>& ids, const std::vector<bool>& ticks) {
    host->grid.clear();
    host->ticked.clear();
    // Matches the four cells pushed per row; the ID sits in the last, so GridCellText(1, 4)
    // returns the first track's ID.
    host->gridColumns = 4;
    for (size_t i = 0; i < ids.size(); ++i) {
        auto rs = Db().OpenRecordset(QStringLiteral("SELECT Title, Artist FROM [MediaFiles] WHERE [ID]=") +
                                     QString::number(ids[i]));
        // An ID absent from the table still gets a row, with blank title and artist.
        const QString title = rs->Eof() ? QString() : rs->Value(QStringLiteral("Title")).toString();
        const QString artist = rs->Eof() ? QString() : rs->Value(QStringLiteral("Artist")).toString();
        host->grid.push_back({QString(), title, artist, QString::number(ids[i])});
        // Missing ticks count as unticked: three IDs with ticks {true} give true, false, false.
        host->ticked.push_back(i < ticks.size() ? bool(ticks[i]) : false);
    }
}

QString Fixture::DatFile() const {
    return playlistfiles::PlaylistFileFor(catalogue);
}

void Fixture::LoadDat(const QStringList& lines) {
    // As a switch of catalogue goes: the list shown is saved (a write of it due lands now, not over
    // the file written here), then the catalogue's file is read.
    commands->SavePlaylist();
    WriteTextLines(DatFile(), lines);
    commands->OpenPlaylist();
}

} // namespace playbackfixture
