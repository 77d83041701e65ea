/*
 * Turns menu commands into look-ups: each builds a short-lived worker on the shared run_, so what
 * outlasts a command is held in state_ and the members here. Two jobs are done in place. The
 * web-store search reads the selected track's names from the catalogue and opens a search address
 * in the browser. The transfer handlers take a finished reply, read its body under a size cap and
 * turn it into a stored cover, cover candidates or a saved page.
 */
#include "weblookupcommands.h"

#include "dao/dao.h"
#include "earlierlookups.h"
#include "pagedecoding.h"
#include "pathhelpers.h"
#include "picturecheck.h"
#include "picturefolders.h"
#include "picturelookups.h"
#include "programfolder.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "textlookups.h"
#include "trackqueries.h"
#include "updatecheck.h"
#include "waitwindow.h"
#include "webaddresses.h"
#include "weblookuphost.h"
#include "writefile.h"

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkReply>
#include <QUrl>

using namespace webpages;

// The host must not be null, as it is dereferenced here. run_ is built from host_ and state_, so
// both must stay declared before it in the class.
WebLookupCommands::WebLookupCommands(std::unique_ptr<WebLookupHost> host, QObject* parent)
    : QObject(parent), host_(std::move(host)), run_(*host_, state_) {}

// Defined here because the header only forward-declares WebLookupHost, and unique_ptr needs the
// whole type to delete it.
WebLookupCommands::~WebLookupCommands() = default;

void WebLookupCommands::Form_Activate(bool checkAutomatically) {
    if (!ActivatedOnce_ && checkAutomatically) {
        // The menu handler takes no argument, so the silent mode reaches it through this member.
        UpdateCheckVerbose_ = false;
        check_for_updates_menu_Click();
        UpdateCheckVerbose_ = true;
    }
    // Set even when the automatic check is off: switching it on later starts no check at the next
    // activation.
    ActivatedOnce_ = true;
}

void WebLookupCommands::Download_album_covers_Click() {
    PictureLookups(run_).Run(LookupKind::Covers);
}

void WebLookupCommands::download_arist_menu_Click() {
    PictureLookups(run_).Run(LookupKind::Photos);
}

void WebLookupCommands::download_Biography_menu_Click() {
    TextLookups(run_).Run(LookupKind::Biography);
}

void WebLookupCommands::download_track_lyrics_Click() {
    TextLookups(run_).Run(LookupKind::Lyrics);
}

void WebLookupCommands::download_arist_menu_Click_DIKOMOY() {
    EarlierLookups(run_).Photos(false);
}

void WebLookupCommands::download_arist_menu_Click_old() {
    EarlierLookups(run_).Photos(true);
}

void WebLookupCommands::download_track_lyrics_Click_APO_RERURIDERIVUR() {
    EarlierLookups(run_).Lyrics();
}

void WebLookupCommands::check_for_updates_menu_Click() {
    UpdateCheck(run_).Run(UpdateCheckVerbose_);
}

bool WebLookupCommands::UpdateCoverForAllTracks(qint32 AlbumID, qint32 ArtistID, const QString& FileName) {
    return run_.UpdateCoverForAllTracks(AlbumID, ArtistID, FileName);
}

// ---- Web-store search

void WebLookupCommands::amazon_info_menu_Click() {
    const qint32 id = host_->GridRowTrackId(host_->GridSelectedRow());
    if (id <= 0) return;
    const QString site = run_.SiteFor(kStoreSiteSetting, true);
    if (site.isEmpty()) return;
    QString title;
    QString artist;
    // Without a connection or a matching row both names stay empty and the search still opens.
    if (const std::shared_ptr<dao::Database> db = run_.CatalogueConnection()) {
        try {
            auto track = catalogue::OpenTrackRow(*db, id, QStringLiteral("Title,Artist"));
            if (!track->Eof()) {
                title = FieldText(track->Value(QStringLiteral("Title")));
                artist = FieldText(track->Value(QStringLiteral("Artist")));
            }
        } catch (const std::exception&) {
            // The search opens with what could be read.
        }
    }
    const QString address = StoreSearchAddress(site, title, artist);
    if (!host_->OpenAddress(address)) run_.NoProgram(address, QStringLiteral("Web Store Info"));
}

// ---- The transfer handlers

namespace {

// The body of a finished reply, read in chunks of at most 1024 bytes until
// one comes back empty, at most `cap` bytes (`cut` says when there was more).
QByteArray readBody(QNetworkReply* reply, qint64 cap, bool* cut, bool yieldEach) {
    QByteArray body;
    *cut = false;
    for (;;) {
        const QByteArray chunk = reply->read(1024);
        if (chunk.isEmpty()) break;
        // A chunk that would pass the cap is dropped whole, so the body never exceeds it. With
        // full chunks, exactly 8 MiB is 8192 of them and the next read is empty, so nothing is
        // cut; one byte more sets `cut`.
        if (body.size() + chunk.size() > cap) {
            *cut = true;
            break;
        }
        body += chunk;
        if (yieldEach) QCoreApplication::processEvents();
    }
    return body;
}

constexpr qint64 kMaxTransferBytes = 8 * 1024 * 1024;

} // namespace

void WebLookupCommands::Inet_StateChanged(QNetworkReply* reply) {
    if (!reply || !reply->isFinished()) return;
    // A reply without a status gives 0 and leaves at the test for 200 below, with the file name
    // and candidates untouched.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 404) {
        Form10::Instance()->lbWait->setText(QStringLiteral("Artist/Album Not Found!"));
        reply->abort();
        return;
    }
    if (status != 200) return;
    const QByteArray contentType = reply->rawHeader("Content-type");
    bool cut = false;
    const QByteArray body = readBody(reply, kMaxTransferBytes, &cut, false);
    // The match is exact: a type with parameters after it goes the page's way below.
    if (contentType == "image/jpeg") {
        // Only a whole picture is kept, under the cover look-up's name rules.
        state_.fileName.clear();
        // The name is already empty here, so a cut or refused picture can't leave an earlier
        // cover's name behind.
        if (cut) return;
        const PictureInfo info = CheckPictureBytes(reinterpret_cast<const unsigned char*>(body.constData()),
                                                   std::size_t(body.size()), false);
        if (!info.ok) return;
        // Cleaning comes after joining, so a slash in a tag can't become a folder: artist "A/B"
        // and album "C" give "A~B_C.jpg".
        const QString name =
            CleanFileName(state_.artist + QLatin1Char('_') + state_.album + QStringLiteral(".jpg"));
        state_.fileName =
            LookupRun::StorePicture(body, PictureFolders(host_->CatalogueFile()).Covers(), name, QString());
        return;
    }
    // Drops path, query and fragment, leaving the site's base for the cutter.
    const QUrl site = reply->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!CutCoverSiteReply(DecodePage(body, contentType), contentType, site.toString(), &CoverCandidates_))
        state_.fileName.clear();
}

QString WebLookupCommands::InetPageFile() {
    return ProgramFolder() + QStringLiteral("/22.TXT");
}

void WebLookupCommands::SaveInet1PageToFile(QNetworkReply* reply) {
    if (!reply || !reply->isFinished()) return;
    bool cut = false;
    // Reading uses up the reply, so one reply can't serve both handlers.
    const QByteArray body = readBody(reply, kMaxTransferBytes, &cut, true);
    if (cut) return; // never half a page in the file
    const QString page = DecodePage(body, reply->rawHeader("Content-Type")) + QStringLiteral("\r\n");
    files::WriteFile(InetPageFile(), page.toUtf8());
}
