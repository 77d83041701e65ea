// WebLookupCommands: the main window's web look-ups (album covers, artist
// photos, biographies, lyrics), the web-store search and the update check.
// The look-ups run inside their command on the one user-interface thread,
// report in the wait window Form10 and yield to the message loop between
// steps; only one runs at a time. Everything they need of the program comes
// through WebLookupHost. The main window's handlers forward here in one line,
// and each command here to the class of its kind (PictureLookups,
// TextLookups, EarlierLookups, UpdateCheck) on the steps they share (LookupRun).
#pragma once

#include "lookuprun.h"
#include "lookupstate.h"
#include "pagecutters.h"

#include <memory>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkReply;
class WebLookupHost;

class WebLookupCommands : public QObject {
    Q_OBJECT
public:
    // The four look-ups of the wait window.
    using Lookup = LookupKind;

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

    // Earlier forms of the photo and lyrics look-ups, which no command reaches
    // (EarlierLookups): the photo from the picture site for each distinct
    // artist, or from the encyclopedia's article row by row; the lyrics as a
    // whole text file.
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
    void setRequestTimeout(int ms) { state_.requestTimeoutMs = ms; }

    // True while a look-up runs (a second one is refused meanwhile).
    bool LookupRunning() const { return state_.running; }

    // What the last look-up did (LookupState::RunReport).
    using RunReport = LookupState::RunReport;
    const RunReport& LastRun() const { return state_.lastRun; }

    // The shared values of the current item.
    const QString& WebLookupArtist() const { return state_.artist; }
    const QString& WebLookupAlbum() const { return state_.album; }
    const QString& WebLookupFileName() const { return state_.fileName; }
    void SetWebLookupNames(const QString& artist, const QString& album) {
        state_.artist = artist;
        state_.album = album;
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
    std::unique_ptr<WebLookupHost> host_;
    LookupState state_;
    LookupRun run_;
    bool ActivatedOnce_ = false;
    bool UpdateCheckVerbose_ = true;
    QList<webpages::CoverCandidate> CoverCandidates_;
};
