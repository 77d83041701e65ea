// WebLookupCommands: the main window's web look-ups (album covers, artist
// photos, biographies, lyrics), the web-store search and the update check.
// The look-ups run inside their command on the one user-interface thread,
// report in the wait window Form10 and yield to the message loop between
// steps; only one runs at a time. Everything they need of the program comes
// through WebLookupHost. The main window's handlers forward here in one line.
#pragma once

#include "pagecutters.h"

#include <functional>
#include <memory>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Form10;
class QNetworkReply;
class WebLookupHost;
namespace dao {
class Database;
class Recordset;
} // namespace dao

class WebLookupCommands : public QObject {
    Q_OBJECT
public:
    // The four look-ups of the wait window.
    enum class Lookup { Covers, Photos, Biography, Lyrics };

    WebLookupCommands(std::unique_ptr<WebLookupHost> host, QObject* parent);
    ~WebLookupCommands() override;

    // The main window's first activation: when the automatic check is on
    // (CheckAutomaticallForNewVersion), runs the update check without its messages.
    void Form_Activate(bool checkAutomatically);

    void check_for_updates_menu_Click();
    void download_arist_menu_Click();
    void Download_album_covers_Click();
    void download_track_lyrics_Click();
    void download_Biography_menu_Click();
    void amazon_info_menu_Click();

    // Earlier forms of the photo and lyrics look-ups, which no command reaches.
    // The photo from the picture site (ArtistPictureSite) for each distinct
    // artist, or from the encyclopedia's article (EncyclopediaSite), the first
    // of its pictures on the image server (EncyclopediaImageServer) of 7000
    // bytes or more, row by row; the lyrics as a whole text file (LyricsFileServer).
    void download_arist_menu_Click_DIKOMOY();
    void download_arist_menu_Click_old();
    void download_track_lyrics_Click_APO_RERURIDERIVUR();

    // Writes the cover's file name into CoverPicture of every track of the
    // album and artist; false when the statement failed.
    bool UpdateCoverForAllTracks(qint32 AlbumID, qint32 ArtistID, const QString& FileName);

    // Set once the window was first activated.
    bool ActivatedOnce() const { return ActivatedOnce_; }
    void setActivatedOnce(bool activated) { ActivatedOnce_ = activated; }
    // Cleared while the update check runs silently: it then shows no messages.
    bool UpdateCheckVerbose() const { return UpdateCheckVerbose_; }
    void setUpdateCheckVerbose(bool verbose) { UpdateCheckVerbose_ = verbose; }

    // How long a look-up or the update check waits for one page or picture, in
    // milliseconds (30 s unless set).
    void setRequestTimeout(int ms) { requestTimeoutMs_ = ms; }

    // True while a look-up runs (a second one is refused meanwhile).
    bool LookupRunning() const { return LookupRunning_; }

    // What the last look-up did: items looked up, found and stored, failed
    // (a download, a page or a store that did not succeed), one line per
    // failure ("item: reason (address)"), and whether it was cancelled.
    struct RunReport {
        int looked = 0;
        int found = 0;
        int failed = 0;
        QStringList failures;
        bool cancelled = false;
    };
    const RunReport& LastRun() const { return LastRun_; }

    // The shared values of the current item.
    const QString& WebLookupArtist() const { return WebLookupArtist_; }
    const QString& WebLookupAlbum() const { return WebLookupAlbum_; }
    const QString& WebLookupFileName() const { return WebLookupFileName_; }
    void SetWebLookupNames(const QString& artist, const QString& album) {
        WebLookupArtist_ = artist;
        WebLookupAlbum_ = album;
    }

    // The two transfer handlers, for an album-cover site and for keeping a
    // page; no command starts a request on them. Each acts on a reply once it
    // has finished. Inet_StateChanged: a 404 says "Artist/Album Not Found!"
    // in the wait window; a 200 with "image/jpeg" saves the picture in the
    // Covers folder as <artist>_<album>.jpg (WebLookupFileName names it); a
    // 200 result page ("text/html") adds its candidates to CoverCandidates,
    // anything else empties WebLookupFileName.
    void Inet_StateChanged(QNetworkReply* reply);
    // The page as text, with CR LF after it, replaces InetPageFile().
    void SaveInet1PageToFile(QNetworkReply* reply);
    const QList<webpages::CoverCandidate>& CoverCandidates() const { return CoverCandidates_; }
    // "22.TXT" in the program folder.
    static QString InetPageFile();

private:
    // Says that no program could be started for the address.
    void noProgram(const QString& address, const QString& title);
    void runPictures(Lookup lookup);
    // The Edit Track window's choice among the photos of a page: the 0-based
    // index chosen, or one of the two ends below.
    static constexpr int kChoiceWindowClosed = -1;
    static constexpr int kChoiceCancelled = -2;
    int choosePhoto(const QStringList& candidates);
    void runTexts(Lookup lookup);
    void runEarlierPhotos(bool encyclopedia);
    // The catalogue a run works on and, in `site`, its site; nothing when the
    // run cannot start (a run going on, nothing ticked, the site not set).
    // The open catalogue's connection (OpenCatalogue::CatalogueConnection); nothing when it
    // does not open.
    std::shared_ptr<dao::Database> catalogueConnection();
    std::shared_ptr<dao::Database> startRun(const char* siteSetting, QString* site);
    // The site a setting names; "" when it is still the placeholder, which
    // the user is told of when `tell` is set.
    QString siteFor(const char* setting, bool tell);
    // One failed item: counted, its reason in the wait window's status line
    // and its line in the run's report.
    void noteFailure(const QString& item, const QString& reason, const QString& address);
    // A cancelled run: the wait window goes, the list shows what was stored.
    void cancelRun();
    // The end of a run: the wait window reports it and stays, unless the menu's tag says "close".
    void finishRun(Lookup lookup, const QString& menu);
    // Runs `lookUp` on each ticked row of the grid in turn. A catalogue error fails that row (named
    // by the item `lookUp` set, else by its number) and the run goes on; a Cancel ends the run
    // (cancelRun). False when it was cancelled.
    // Says what the run looks for now with the item's details shown, lets the window answer and
    // shows it again over an empty picture; the wait window as it is then.
    Form10* showLookingUp(const QString& status);
    // Takes an artist row's name as the one looked up (WebLookupArtist_) and forgets the picture
    // named for the one before; false when the row names no artist (none, or "Unknown"), which
    // a look-up passes over.
    bool takeArtistName(dao::Recordset& artist);
    bool forEachTickedRow(const std::function<void(int row, QString& item)>& lookUp);
    int tickedRows() const;
    void yield();

    std::unique_ptr<WebLookupHost> host_;
    bool ActivatedOnce_ = false;
    bool UpdateCheckVerbose_ = true;
    bool LookupRunning_ = false;
    bool UpdateRunning_ = false;
    int requestTimeoutMs_ = 30000;
    RunReport LastRun_;
    QString WebLookupArtist_;
    QString WebLookupAlbum_;
    QString WebLookupFileName_;
    QList<webpages::CoverCandidate> CoverCandidates_;
};
