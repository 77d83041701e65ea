#include "weblookupcommands.h"

#include "appinfo.h"
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "download.h"
#include "pagecutters.h"
#include "pagedecoding.h"
#include "pathhelpers.h"
#include "picture.h"
#include "picturecheck.h"
#include "picturefolders.h"
#include "programfolder.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"
#include "versionfile.h"
#include "waitwindow.h"
#include "webaddresses.h"
#include "weblookuphost.h"
#include "writefile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

using namespace webpages;

namespace {

// Pages and pictures are small (8 MiB at most); one is waited for at most `timeoutMs`.
net::DownloadOptions webOptions(int timeoutMs) {
    net::DownloadOptions options;
    options.timeoutMs = timeoutMs;
    options.maxBytes = 8 * 1024 * 1024;
    return options;
}

// A look-up's request: the wait window takes input while it is out, and its
// Cancel ends it at once.
net::DownloadOptions lookupOptions(int timeoutMs) {
    net::DownloadOptions options = webOptions(timeoutMs);
    options.waitFlags = QEventLoop::AllEvents;
    options.cancelled = [] { return WebLookupCancel; };
    return options;
}

bool filled(const QVariant& value) {
    return !value.isNull() && !value.toString().isEmpty();
}

// Why a download gave nothing, in the few words the wait window has room for.
QString downloadFailure(int result, int httpStatus) {
    switch (result) {
    case net::DownloadTimedOut:
        return QStringLiteral("timed out");
    case net::DownloadHttpError:
        return QStringLiteral("HTTP status %1").arg(httpStatus);
    case net::DownloadTooLarge:
        return QStringLiteral("reply too large");
    case net::DownloadBadAddress:
    case net::DownloadUnsupportedScheme:
        return QStringLiteral("not a web address");
    case net::DownloadCancelled:
        return QStringLiteral("cancelled");
    case net::DownloadUnreadable:
        return QStringLiteral("reply not readable");
    default:
        return QStringLiteral("cannot connect");
    }
}

const QString kNotInShape = QStringLiteral("page not in the expected shape");

// The page as text, decoded by its declared charset; false, with the reason, when the download failed.
bool fetchPage(const QString& address, const net::DownloadOptions& options, QString* page, QString* reason) {
    QByteArray bytes;
    QByteArray contentType;
    int status = 0;
    page->clear();
    const WaitWindowInputOnly inputToTheWaitWindow;
    const int result = net::DownloadToBytes(address, &bytes, options, &status, &contentType);
    if (result != net::DownloadOk) {
        *reason = downloadFailure(result, status);
        return false;
    }
    *page = DecodePage(bytes, contentType);
    return true;
}

// The picture's bytes, when they arrived whole and are a picture of a sane
// size; false, with the reason, otherwise.
// `alsoInput` takes the user's input beside the wait window while it comes.
bool fetchPicture(const QString& address, const net::DownloadOptions& options, QByteArray* bytes,
                  QString* reason, QWidget* alsoInput = nullptr) {
    if (!IsWebAddress(address)) {
        *reason = QStringLiteral("picture address not a web address");
        return false;
    }
    int status = 0;
    const WaitWindowInputOnly inputToTheWaitWindow(alsoInput);
    const int result = net::DownloadToBytes(address, bytes, options, &status);
    if (result != net::DownloadOk) {
        *reason = downloadFailure(result, status);
        return false;
    }
    const PictureInfo info = CheckPictureBytes(reinterpret_cast<const unsigned char*>(bytes->constData()),
                                               std::size_t(bytes->size()), false);
    if (!info.ok) *reason = QStringLiteral("not a picture");
    return info.ok;
}

// Puts the checked picture into the folder under a clean name; the name it
// got there (another one when the folder holds a different picture of that
// name, or when the name is `avoid`), or "" when it could not be written.
QString storePicture(const QByteArray& bytes, const QString& folder, const QString& name,
                     const QString& avoid) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) return {};
    const QString staged = scratch.filePath(name);
    if (!files::WriteFile(staged, bytes)) return {};
    return PictureFolders::StorePicture(staged, folder, nullptr, avoid);
}

void showPicture(QLabel* target, const QString& path) {
    target->clear();
    const QImage image = LoadPictureAnyFormat(path);
    if (image.isNull()) return;
    target->setPixmap(
        QPixmap::fromImage(image.scaled(target->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The wait window, loaded again when it was closed meanwhile, shown and in front.
Form10* showWaitWindow() {
    Form10* window = Form10::Instance();
    // Over a modal window (the Edit Track window runs its own look-ups) the
    // wait window is that window's own: otherwise the modal window would keep
    // every click from its Cancel. Otherwise it belongs to no window.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal != window ? modal : nullptr;
    if (window->parentWidget() != owner) window->setParent(owner, window->windowFlags());
    window->show();
    // In front of the main window (the offscreen platform of the tests has no stacking).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    return window;
}

// A window left open by the last run shows its OK over Cancel, that run's
// found count and its failures: the new run gets its Cancel back, counts
// from 0 and shows its own captions (`captions` for the three item rows;
// the picture row only for the picture look-ups).
void startWaitWindow(Form10* window, const QStringList& captions, bool picture) {
    window->TavButton1->hide();
    window->Label4->setText(QStringLiteral("0"));
    window->ShowFailures(QStringList());
    for (int i = 0; i < 3; ++i)
        window->Label1[i]->setText(captions.value(i));
    window->Label3->setVisible(picture);
    window->Image1->setVisible(picture);
}

void clearValues(Form10* window) {
    for (QLabel* label : window->Label2)
        label->clear();
}

// "3 albums looked up, 2 covers stored", with the look-up's own words.
QString doneText(WebLookupCommands::Lookup lookup, int looked, int found) {
    struct Words {
        const char *item, *items, *find, *finds;
    };
    static const Words words[] = {{"album", "albums", "cover", "covers"},
                                  {"artist", "artists", "photo", "photos"},
                                  {"artist", "artists", "biography", "biographies"},
                                  {"track", "tracks", "track's lyrics", "tracks' lyrics"}};
    const Words& w = words[int(lookup)];
    return QStringLiteral("%1 %2 looked up, %3 %4 stored")
        .arg(looked)
        .arg(QLatin1String(looked == 1 ? w.item : w.items))
        .arg(found)
        .arg(QLatin1String(found == 1 ? w.find : w.finds));
}

QString finishedText(int failed) {
    if (failed == 0) return QStringLiteral("Finished");
    return QStringLiteral("Finished, %1 failed").arg(failed);
}

// What each site setting is for, in the message that asks for it.
QString siteRole(const char* setting) {
    const QByteArray name(setting);
    if (name == kLyricsSiteSetting) return QStringLiteral("the lyrics site");
    if (name == kStoreSiteSetting) return QStringLiteral("the web store");
    if (name == kUpdateSiteSetting) return QStringLiteral("the update server");
    if (name == kPictureSiteSetting) return QStringLiteral("the artist picture site");
    if (name == kEncyclopediaSiteSetting) return QStringLiteral("the encyclopedia");
    if (name == kImageServerSetting) return QStringLiteral("the encyclopedia's image server");
    if (name == kLyricsFileSiteSetting) return QStringLiteral("the lyrics file server");
    return QStringLiteral("the music information site");
}

} // namespace

WebLookupCommands::WebLookupCommands(std::unique_ptr<WebLookupHost> host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {}

WebLookupCommands::~WebLookupCommands() = default;

void WebLookupCommands::Form_Activate(bool checkAutomatically) {
    if (!ActivatedOnce_ && checkAutomatically) {
        UpdateCheckVerbose_ = false;
        check_for_updates_menu_Click();
        UpdateCheckVerbose_ = true;
    }
    ActivatedOnce_ = true;
}

void WebLookupCommands::yield() {
    QCoreApplication::processEvents();
}

int WebLookupCommands::tickedRows() const {
    int ticked = 0;
    const int rows = host_->GridRowCount();
    for (int row = 1; row <= rows; ++row)
        if (host_->IsGridRowSelected(row)) ++ticked;
    return ticked;
}

QString WebLookupCommands::siteFor(const char* setting, bool tell) {
    const QString site = host_->ReadSetting(QLatin1String(setting), DefaultSite(setting));
    if (!IsPlaceholderSite(site)) return site;
    // A request to the placeholder could only fail: the user is told what to set, and where.
    if (tell)
        host_->Warn(QStringLiteral("The address of %1 is not set: the setting %2 still names %3.\n\n"
                                   "Set %2 to the site's address (such as http://host:port) in %4.")
                        .arg(siteRole(setting), QLatin1String(setting),
                             site.trimmed().isEmpty() ? QStringLiteral("nothing") : site.trimmed(),
                             host_->SettingsLocation()),
                    QString());
    return {};
}

std::shared_ptr<dao::Database> WebLookupCommands::catalogueConnection() {
    // A catalogue that cannot be opened is as none: nothing is looked up or written.
    try {
        return host_->CatalogueConnection();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<dao::Database> WebLookupCommands::startRun(const char* siteSetting, QString* site) {
    // One look-up at a time: they share the wait window and its cancel flag. Returns the
    // catalogue the run works on, or nothing when it cannot start.
    if (LookupRunning_) {
        if (Form10::IsLoaded()) showWaitWindow();
        return nullptr;
    }
    if (tickedRows() == 0) {
        host_->Say(QStringLiteral("No Selection"));
        return nullptr;
    }
    *site = siteFor(siteSetting, true);
    if (site->isEmpty()) return nullptr;
    std::shared_ptr<dao::Database> db = catalogueConnection();
    if (!db) return nullptr;
    LookupRunning_ = true;
    LastRun_ = RunReport();
    return db;
}

void WebLookupCommands::noteFailure(const QString& item, const QString& reason, const QString& address) {
    // A request cut short by Cancel is no failure: the run ends at its cancel test.
    if (WebLookupCancel) return;
    ++LastRun_.failed;
    QString line = item + QStringLiteral(": ") + reason;
    if (!address.isEmpty()) line += QStringLiteral(" (") + address + QLatin1Char(')');
    LastRun_.failures << line;
    showWaitWindow()->lbWait->setText(QStringLiteral("Failed: ") + reason);
    yield();
    // Long enough to be read, and the next request is spaced as after a find.
    host_->Sleep(500);
}

void WebLookupCommands::cancelRun() {
    LastRun_.cancelled = true;
    Form10::Unload();
    LookupRunning_ = false;
    host_->RefreshKeepingTicks();
}

Form10* WebLookupCommands::showLookingUp(const QString& status) {
    Form10* window = Form10::Instance();
    window->lbWait->setText(status);
    yield();
    window = showWaitWindow();
    window->Image1->clear();
    return window;
}

bool WebLookupCommands::takeArtistName(dao::Recordset& artist) {
    const QVariant name = artist.Value(QStringLiteral("Artist"));
    WebLookupArtist_ = FieldText(name);
    WebLookupFileName_.clear();
    return !name.isNull() && WebLookupArtist_.toLower() != QLatin1String("unknown");
}

bool WebLookupCommands::forEachTickedRow(const std::function<void(int row, QString& item)>& lookUp) {
    const int rows = host_->GridRowCount();
    for (int row = 1; row <= rows; ++row) {
        if (host_->IsGridRowSelected(row)) {
            QString item;
            try {
                lookUp(row, item);
            } catch (const std::exception& e) {
                // A catalogue error: this row fails, the run goes on.
                noteFailure(item.isEmpty() ? QStringLiteral("Row %1").arg(row) : item,
                            QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()), QString());
            }
        }
        if (WebLookupCancel) {
            cancelRun();
            return false;
        }
    }
    return true;
}

void WebLookupCommands::finishRun(Lookup lookup, const QString& menu) {
    Form10* window = Form10::Instance();
    window->lbWait->setText(finishedText(LastRun_.failed));
    clearValues(window);
    window->Image1->clear();
    window->ShowFailures(LastRun_.failures);
    if (LastRun_.failures.isEmpty()) {
        // The item rows say what the run did, in the place of the last item's empty captions.
        window->Label1[0]->setText(QStringLiteral("Done:"));
        window->Label2[0]->setText(doneText(lookup, LastRun_.looked, LastRun_.found));
        for (int i = 1; i < 3; ++i) {
            window->Label1[i]->hide();
            window->Label2[i]->hide();
        }
    }
    window->Label3->hide();
    window->TavButton1->show();
    showWaitWindow();
    yield();
    LookupRunning_ = false;
    if (host_->MenuTag(menu) == QLatin1String("close"))
        Form10::Unload();
    else
        host_->RefreshKeepingTicks();
}

// ---- Album covers and artist photos

void WebLookupCommands::Download_album_covers_Click() {
    runPictures(Lookup::Covers);
}

void WebLookupCommands::download_arist_menu_Click() {
    runPictures(Lookup::Photos);
}

bool WebLookupCommands::UpdateCoverForAllTracks(qint32 AlbumID, qint32 ArtistID, const QString& FileName) {
    const std::shared_ptr<dao::Database> db = catalogueConnection();
    if (!db) return false;
    try {
        catalogue::SetAlbumCover(*db, AlbumID, ArtistID, FileName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void WebLookupCommands::runPictures(Lookup lookup) {
    const bool covers = lookup == Lookup::Covers;
    QString site;
    const std::shared_ptr<dao::Database> db = startRun(kMusicSiteSetting, &site);
    if (!db) return;
    const QString menu =
        covers ? QStringLiteral("Download_album_covers") : QStringLiteral("download_arist_menu");
    // The Edit Track window starts its look-up only when its picture box is
    // empty: a picture it shows as removed is looked up though the catalogue
    // still names it until Save.
    const bool replaceStored = host_->MenuTag(menu) == QLatin1String("close");
    const QString status = covers ? QStringLiteral("Searching For Cover Picture")
                                  : QStringLiteral("Searching For Artist Picture");
    const PictureFolders pictures(host_->CatalogueFile());
    const QString folder = covers ? pictures.Covers() : pictures.Artists();

    // Set-up.
    Form10* window = Form10::Instance();
    startWaitWindow(
        window,
        covers ? QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"), QStringLiteral("Album:")}
               : QStringList{QString(), QStringLiteral("Artist:"), QString()},
        true);
    window->setWindowIcon(host_->ToolbarButtonIcon(covers ? 11 : 10));
    window->Label5->setText(QStringLiteral("0"));
    clearValues(window);
    if (!covers) {
        window->setWindowTitle(QStringLiteral("Download Artists Photo"));
        window->Label6->setText(QStringLiteral("Artists Checked:"));
        window->Label100->setText(QStringLiteral("Artist Photos Found:"));
    }
    showLookingUp(status);

    // The distinct keys of the ticked rows, in grid order, each with its first row's ID.
    QStringList keys;
    QHash<QString, qint32> representative;
    Form10::Instance()->Label2[0]->setText(QStringLiteral("Sorting artists..."));
    const int rows = host_->GridRowCount();
    for (int row = 1; row <= rows; ++row) {
        if (host_->IsGridRowSelected(row)) {
            const qint32 id = host_->GridRowTrackId(row);
            try {
                auto track = catalogue::OpenTrackRow(*db, id, QStringLiteral("ID,Artist,Album,ArtistID"));
                if (!track->Eof()) {
                    const QString key = covers ? FieldText(track->Value(QStringLiteral("Artist"))) +
                                                     QLatin1Char('_') +
                                                     FieldText(track->Value(QStringLiteral("Album")))
                                               : FieldText(track->Value(QStringLiteral("ArtistID")));
                    if (!representative.contains(key)) {
                        keys << key;
                        representative.insert(key, id);
                    }
                }
            } catch (const std::exception&) {
                // A row that cannot be read gives no key.
            }
        }
        if (row % 10 == 0) yield();
    }
    window = showWaitWindow();
    clearValues(window);
    window->Image1->clear();
    yield();
    WebLookupCancel = false;

    for (const QString& key : keys) {
        bool testCancel = true;
        QString item = key;
        try {
            std::shared_ptr<dao::Recordset> track;
            std::shared_ptr<dao::Recordset> artist;
            qint32 albumId = 0;
            qint32 artistId = 0;
            bool skip = false;
            if (covers) {
                track = catalogue::OpenTrackRow(*db, representative.value(key));
                if (track->Eof() ||
                    (!replaceStored && filled(track->Value(QStringLiteral("CoverPicture"))))) {
                    skip = true;
                    testCancel = false; // an album with its cover goes straight to the next one
                } else {
                    WebLookupArtist_ = FieldText(track->Value(QStringLiteral("Artist")));
                    WebLookupAlbum_ = FieldText(track->Value(QStringLiteral("Album")));
                    albumId = track->Value(QStringLiteral("AlbumID")).toInt();
                    artistId = track->Value(QStringLiteral("ArtistID")).toInt();
                    WebLookupFileName_.clear();
                    if (track->Value(QStringLiteral("Artist")).isNull() ||
                        track->Value(QStringLiteral("Album")).isNull() ||
                        WebLookupArtist_.toLower() == QLatin1String("unknown") ||
                        WebLookupAlbum_.toLower() == QLatin1String("unknown")) {
                        skip = true;
                        yield();
                    }
                }
            } else {
                artist = catalogue::OpenArtistRow(*db, key.toLongLong());
                if (artist->Eof() ||
                    (!replaceStored && filled(artist->Value(QStringLiteral("ArtistPicture"))))) {
                    skip = true;
                } else {
                    if (!takeArtistName(*artist)) {
                        skip = true;
                        yield();
                    }
                }
            }

            if (!skip) {
                ++LastRun_.looked;
                window = Form10::Instance();
                window->Label5->setText(QStringLiteral("%1 / %2").arg(LastRun_.looked).arg(keys.size()));
                if (covers) {
                    window->Label2[0]->setText(FieldText(track->Value(QStringLiteral("FileName"))));
                    window->Label2[1]->setText(WebLookupArtist_);
                    window->Label2[2]->setText(WebLookupAlbum_);
                } else {
                    window->Label2[1]->setText(WebLookupArtist_);
                    window->Label2[2]->clear();
                }
                window = showLookingUp(status);

                // The page, and the picture's address and file name cut from it.
                item = covers ? WebLookupArtist_ + QStringLiteral(" - ") + WebLookupAlbum_ : WebLookupArtist_;
                QString page;
                QString address;
                QString name;
                QString reason;
                bool choose = false;
                QStringList candidates;
                const QString pageAddress = covers ? CoverPageAddress(site, WebLookupArtist_, WebLookupAlbum_)
                                                   : PhotoPageAddress(site, WebLookupArtist_);
                bool failed = !fetchPage(pageAddress, lookupOptions(requestTimeoutMs_), &page, &reason);
                if (covers) {
                    if (!failed) {
                        address = CutCoverAddress(page);
                        name = GetUrlFileName(address);
                        if (address.isEmpty()) failed = true, reason = kNotInShape;
                    }
                } else {
                    const QString form = PhotoAddressForm(WebLookupArtist_);
                    if (!failed) {
                        bool section = false;
                        candidates = CutPhotoCandidates(page, &section);
                        choose = section && !candidates.isEmpty();
                        // A gallery without photos is no failure: the artist has none there.
                        if (!section) failed = true, reason = kNotInShape;
                    }
                    if (choose && replaceStored) {
                        // The Edit Track window: the user chooses among the page's photos.
                        const int chosen = choosePhoto(candidates);
                        if (chosen == kChoiceWindowClosed) {
                            LookupRunning_ = false; // the run ends here
                            return;
                        }
                        if (chosen == kChoiceCancelled) {
                            cancelRun();
                            return;
                        }
                        address = candidates.value(chosen, candidates.first());
                    } else if (choose) {
                        address = candidates.first();
                    }
                    if (choose) name = form + QLatin1Char('.') + GetUpperExtension(address);
                    // "none ..." names nothing that may be stored.
                    if (name.toLower().startsWith(QLatin1String("none"))) name.clear();
                }

                name = CleanFileName(name);
                QString failedAddress = failed ? pageAddress : QString();
                if (!failed && !name.isEmpty()) {
                    QByteArray bytes;
                    if (!fetchPicture(address, lookupOptions(requestTimeoutMs_), &bytes, &reason)) {
                        failed = true;
                        failedAddress = address;
                    } else {
                        // The Edit Track window shows the picture it replaces as removed: the
                        // new one never takes its name, or it would read as nothing found.
                        const QString removed =
                            replaceStored ? FieldText(covers ? track->Value(QStringLiteral("CoverPicture"))
                                                             : artist->Value(QStringLiteral("ArtistPicture")))
                                          : QString();
                        WebLookupFileName_ = storePicture(bytes, folder, name, removed);
                        if (WebLookupFileName_.isEmpty()) {
                            failed = true;
                            reason = QStringLiteral("could not be written to ") + folder;
                        }
                    }
                }

                bool stored = false;
                if (!WebLookupFileName_.isEmpty()) {
                    if (covers) {
                        stored = UpdateCoverForAllTracks(albumId, artistId, WebLookupFileName_);
                    } else {
                        artist->Edit();
                        artist->SetValue(QStringLiteral("ArtistPicture"), WebLookupFileName_);
                        artist->Update();
                        stored = true;
                    }
                    if (!stored)
                        failed = true, reason = QStringLiteral("could not be stored in the catalogue");
                }
                if (stored) {
                    window = showWaitWindow();
                    showPicture(window->Image1, PictureFolders::PathIn(folder, WebLookupFileName_));
                    ++LastRun_.found;
                    window->Label4->setText(QString::number(LastRun_.found));
                    yield();
                    host_->Sleep(500);
                } else {
                    WebLookupFileName_.clear();
                }
                if (failed) noteFailure(item, reason, failedAddress);
                yield();
            }
        } catch (const std::exception& e) {
            // A catalogue error: this key fails, the run goes on.
            noteFailure(item, QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()), QString());
        }
        if (testCancel && WebLookupCancel) {
            cancelRun();
            return;
        }
    }

    finishRun(lookup, menu);
}

int WebLookupCommands::choosePhoto(const QStringList& candidates) {
    // The picker shows at once, a tile for each photo, and each preview goes
    // into its tile as it comes; the user may choose before they all came.
    QWidget* picker = host_->ShowPhotoChoice(int(candidates.size()));
    yield();
    host_->SetBusyPointer(false);
    // A choice, the window closed or Cancel ends the previews, a request out included.
    const auto settled = [this] {
        return WebLookupCancel || host_->PhotoChoice() >= 0 || !host_->EditTrackVisible();
    };
    net::DownloadOptions options = lookupOptions(requestTimeoutMs_);
    options.cancelled = settled;
    for (int i = 0; i < candidates.size() && !settled(); ++i) {
        QString preview = candidates[i];
        const qsizetype small = preview.indexOf(QStringLiteral("60x60"));
        if (small >= 0) preview.replace(small, 5, QStringLiteral("ar0"));
        QByteArray bytes;
        QString failure;
        QImage image;
        // A photo whose preview cannot be had stays an empty tile.
        if (fetchPicture(preview, options, &bytes, &failure, picker) && image.loadFromData(bytes))
            host_->SetPhotoPreview(int(i), image);
        yield();
    }
    for (;;) {
        if (!host_->EditTrackVisible()) return kChoiceWindowClosed;
        if (WebLookupCancel) {
            host_->ClearPhotoChoice();
            return kChoiceCancelled;
        }
        const int chosen = host_->PhotoChoice();
        if (chosen >= 0) {
            host_->ClearPhotoChoice();
            return chosen;
        }
        yield();
        host_->Sleep(200);
    }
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
    if (contentType == "image/jpeg") {
        // Only a whole picture is kept, under the cover look-up's name rules.
        WebLookupFileName_.clear();
        if (cut) return;
        const PictureInfo info = CheckPictureBytes(reinterpret_cast<const unsigned char*>(body.constData()),
                                                   std::size_t(body.size()), false);
        if (!info.ok) return;
        const QString name =
            CleanFileName(WebLookupArtist_ + QLatin1Char('_') + WebLookupAlbum_ + QStringLiteral(".jpg"));
        WebLookupFileName_ =
            storePicture(body, PictureFolders(host_->CatalogueFile()).Covers(), name, QString());
        return;
    }
    const QUrl site = reply->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!CutCoverSiteReply(DecodePage(body, contentType), contentType, site.toString(), &CoverCandidates_))
        WebLookupFileName_.clear();
}

QString WebLookupCommands::InetPageFile() {
    return ProgramFolder() + QStringLiteral("/22.TXT");
}

void WebLookupCommands::SaveInet1PageToFile(QNetworkReply* reply) {
    if (!reply || !reply->isFinished()) return;
    bool cut = false;
    const QByteArray body = readBody(reply, kMaxTransferBytes, &cut, true);
    if (cut) return; // never half a page in the file
    const QString page = DecodePage(body, reply->rawHeader("Content-Type")) + QStringLiteral("\r\n");
    files::WriteFile(InetPageFile(), page.toUtf8());
}

// ---- Biographies and lyrics

void WebLookupCommands::download_Biography_menu_Click() {
    runTexts(Lookup::Biography);
}

void WebLookupCommands::download_track_lyrics_Click() {
    runTexts(Lookup::Lyrics);
}

void WebLookupCommands::runTexts(Lookup lookup) {
    const bool biography = lookup == Lookup::Biography;
    QString site;
    const std::shared_ptr<dao::Database> db =
        startRun(biography ? kMusicSiteSetting : kLyricsSiteSetting, &site);
    if (!db) return;
    const QString menu =
        biography ? QStringLiteral("download_Biography_menu") : QStringLiteral("download_track_lyrics");
    // As with the pictures: the Edit Track window asks only when its box is empty.
    const bool replaceStored = host_->MenuTag(menu) == QLatin1String("close");

    Form10* window = Form10::Instance();
    // A biography belongs to the artist: its rows name the artist alone.
    startWaitWindow(window,
                    biography ? QStringList{QString(), QStringLiteral("Artist:"), QString()}
                              : QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"),
                                            QStringLiteral("Album:")},
                    false);
    window->setWindowIcon(host_->ToolbarButtonIcon(biography ? 10 : 12));
    window->setWindowTitle(biography ? QStringLiteral("Download Artists Biography")
                                     : QStringLiteral("Download Track Lyrics"));
    window->lbWait->setText(biography ? QStringLiteral("Searching for Biography")
                                      : QStringLiteral("Searching for Track Lyrics"));
    window->Label6->setText(biography ? QStringLiteral("Artists Checked:")
                                      : QStringLiteral("Tracks Checked:"));
    window->Label100->setText(biography ? QStringLiteral("Artists Biography Found:")
                                        : QStringLiteral("Track Lyrics Found:"));
    clearValues(window);
    window->Image1->clear();
    showWaitWindow();
    yield();
    WebLookupCancel = false;

    // A biography is asked for once per artist, however many of its tracks are ticked.
    QSet<qint64> artistsAsked;
    if (!forEachTickedRow([&](int row, QString& item) {
            auto track = catalogue::OpenTrackRow(*db, host_->GridRowTrackId(row));
            std::shared_ptr<dao::Recordset> artist;
            const qint64 artistId = track->Eof() ? 0 : track->Value(QStringLiteral("ArtistID")).toLongLong();
            if (!track->Eof()) artist = catalogue::OpenArtistRow(*db, artistId);
            // A track whose artist row cannot be read is passed over: it never
            // takes the name (or the text) of the artist looked up before it.
            const bool already =
                biography
                    ? artist && ((!replaceStored && filled(artist->Value(QStringLiteral("Biography")))) ||
                                 artistsAsked.contains(artistId))
                    : !track->Eof() && !replaceStored && filled(track->Value(QStringLiteral("Lyrics")));
            if (artist && !artist->Eof() && !already) {
                if (!takeArtistName(*artist)) {
                    yield();
                } else {
                    if (biography) artistsAsked.insert(artistId);
                    ++LastRun_.looked;
                    item = biography ? WebLookupArtist_
                                     : WebLookupArtist_ + QStringLiteral(" - ") +
                                           FieldText(track->Value(QStringLiteral("Title")));
                    window = Form10::Instance();
                    window->Label5->setText(QString::number(LastRun_.looked));
                    if (biography) {
                        window->Label2[1]->setText(WebLookupArtist_);
                    } else {
                        window->Label2[0]->setText(FieldText(track->Value(QStringLiteral("FileName"))));
                        window->Label2[1]->setText(FieldText(track->Value(QStringLiteral("Artist"))));
                        window->Label2[2]->setText(FieldText(track->Value(QStringLiteral("Album"))));
                    }
                    window = showLookingUp(biography ? QStringLiteral("Searching for Biography")
                                                     : QStringLiteral("Searching for Lyrics"));

                    const QString address =
                        biography ? BiographyPageAddress(site, WebLookupArtist_)
                                  : LyricsPageAddress(site, WebLookupArtist_,
                                                      FieldText(track->Value(QStringLiteral("Title"))));
                    QString page;
                    QString reason;
                    bool failed = !fetchPage(address, lookupOptions(requestTimeoutMs_), &page, &reason);
                    QString found = biography ? CutBiography(page) : CutLyrics(page);
                    // A page without the markers is not the page the look-up knows.
                    if (!failed && found.isEmpty()) failed = true, reason = kNotInShape;
                    bool stored = false;
                    if (!found.isEmpty()) {
                        window = Form10::Instance();
                        window->lbWait->setText(QStringLiteral("Found"));
                        yield();
                        RemoveHTMLParagraphs(found);
                        TrimAtNullVariant(found);
                        if (!biography) found = LyricsLinePass(FilterLyricsText(found));
                    }
                    // Text that cleans away to nothing is not a find.
                    if (!found.trimmed().isEmpty()) {
                        auto& target = biography ? artist : track;
                        target->Edit();
                        target->SetValue(biography ? QStringLiteral("Biography") : QStringLiteral("Lyrics"),
                                         found);
                        target->Update();
                        stored = true;
                        ++LastRun_.found;
                        window = showWaitWindow();
                        window->Label4->setText(QString::number(LastRun_.found));
                        yield();
                        host_->Sleep(900);
                    }
                    if (failed && !stored) noteFailure(item, reason, address);
                    yield();
                }
            }
        }))
        return;

    finishRun(lookup, menu);
}

// ---- Web-store search

void WebLookupCommands::amazon_info_menu_Click() {
    const qint32 id = host_->GridRowTrackId(host_->GridSelectedRow());
    if (id <= 0) return;
    const QString site = siteFor(kStoreSiteSetting, true);
    if (site.isEmpty()) return;
    QString title;
    QString artist;
    if (const std::shared_ptr<dao::Database> db = catalogueConnection()) {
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
    if (!host_->OpenAddress(address)) noProgram(address, QStringLiteral("Web Store Info"));
}

void WebLookupCommands::noProgram(const QString& address, const QString& title) {
    host_->Warn(QStringLiteral("No program could be started to open:\n") + address +
                    QStringLiteral("\n\nCheck that a web browser is set up to open addresses (xdg-open)."),
                title);
}

// ---- Update check

void WebLookupCommands::check_for_updates_menu_Click() {
    if (UpdateRunning_) return;
    // The silent check at start-up asks nothing of a server that was never set.
    const QString site = siteFor(kUpdateSiteSetting, UpdateCheckVerbose_);
    if (site.isEmpty()) return;
    UpdateRunning_ = true;
    yield();
    const QString address = VersionFileAddress(site);
    QByteArray file;
    int status = 0;
    const int result = net::DownloadToBytes(address, &file, webOptions(requestTimeoutMs_), &status);
    if (result != net::DownloadOk) {
        host_->SetBusyPointer(false);
        // No answer at all is the server out of reach; an answer that is no version file is said
        // as the look-ups say it, with the address.
        if (UpdateCheckVerbose_)
            host_->ReportError(result == net::DownloadNetworkError && status == 0
                                   ? QStringLiteral("Connection with server is not available.")
                                   : QStringLiteral("The version file %1 could not be downloaded: %2.")
                                         .arg(address, downloadFailure(result, status)),
                               QString());
        UpdateRunning_ = false;
        return;
    }
    const VersionRecord record = ReadVersionRecord(file);
    const std::optional<QList<int>> offered = record.valid ? ParseVersion(record.text) : std::nullopt;
    // A file that holds no version number tells nothing: never "the latest
    // version", nor a new one. An empty version text is the server saying "none newer".
    if (!record.valid || (!offered && !record.text.trimmed().isEmpty())) {
        host_->SetBusyPointer(false);
        if (UpdateCheckVerbose_)
            host_->ReportError(
                QStringLiteral("The version file %1 could not be read: it holds no version number.")
                    .arg(address),
                QString());
        UpdateRunning_ = false;
        return;
    }
    host_->SetBusyPointer(true);
    yield();
    const QString own = QStringLiteral("%1.%2").arg(AppInfo::VersionMajor()).arg(AppInfo::VersionMinor());
    host_->SetBusyPointer(false);
    if (offered && CompareVersions(*offered, {AppInfo::VersionMajor(), AppInfo::VersionMinor()}) > 0) {
        const QString offer = QStringLiteral("New version of ") + AppInfo::Title() +
                              QStringLiteral(" is available.\n\n") + QStringLiteral("Your Version: ") + own +
                              QStringLiteral("\nNew Version: ") + record.text.trimmed() +
                              QStringLiteral("\n\nWould you like to download it now?");
        if (host_->AskYesNo(offer, QString())) {
            host_->SetBusyPointer(false);
            if (!host_->OpenAddress(site.trimmed())) noProgram(site.trimmed(), AppInfo::Title());
        }
    } else if (UpdateCheckVerbose_) {
        host_->Say(QStringLiteral("You have already the latest version of ") + AppInfo::Title());
    }
    UpdateRunning_ = false;
}

// ---- Earlier forms of the photo and lyrics look-ups (no command reaches them)

namespace {

// The smallest picture the encyclopedia form takes: smaller ones are icons and thumbnails.
constexpr qsizetype kSmallestArticlePicture = 7000;

} // namespace

void WebLookupCommands::download_arist_menu_Click_DIKOMOY() {
    runEarlierPhotos(false);
}

void WebLookupCommands::download_arist_menu_Click_old() {
    runEarlierPhotos(true);
}

void WebLookupCommands::runEarlierPhotos(bool encyclopedia) {
    QString site;
    const std::shared_ptr<dao::Database> db =
        startRun(encyclopedia ? kEncyclopediaSiteSetting : kPictureSiteSetting, &site);
    if (!db) return;
    QString images;
    if (encyclopedia) {
        images = siteFor(kImageServerSetting, true);
        if (images.isEmpty()) {
            LookupRunning_ = false;
            return;
        }
    }
    const QString menu = QStringLiteral("download_arist_menu");
    const QString status = QStringLiteral("Searching For Artist Picture");
    const QString folder = PictureFolders(host_->CatalogueFile()).Artists();

    Form10* window = Form10::Instance();
    // The encyclopedia form goes row by row and shows each row's track, artist and album.
    startWaitWindow(window,
                    encyclopedia ? QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"),
                                               QStringLiteral("Album:")}
                                 : QStringList{QString(), QStringLiteral("Artist:"), QString()},
                    true);
    window->setWindowIcon(host_->ToolbarButtonIcon(10));
    window->Label5->setText(QStringLiteral("0"));
    clearValues(window);
    window->setWindowTitle(QStringLiteral("Download Artists Photo"));
    window->Label6->setText(QStringLiteral("Artists Checked:"));
    window->Label100->setText(QStringLiteral("Artist Photos Found:"));
    showLookingUp(status);

    // The items: the ticked rows' track IDs, or (the picture site) their distinct artists' IDs.
    QList<qint64> items;
    const int rows = host_->GridRowCount();
    for (int row = 1; row <= rows; ++row) {
        if (!host_->IsGridRowSelected(row)) continue;
        const qint32 id = host_->GridRowTrackId(row);
        if (encyclopedia) {
            items << id;
            continue;
        }
        try {
            auto track = catalogue::OpenTrackRow(*db, id, QStringLiteral("ID,ArtistID"));
            const qint64 artistId = track->Eof() ? 0 : track->Value(QStringLiteral("ArtistID")).toLongLong();
            if (!track->Eof() && !items.contains(artistId)) items << artistId;
        } catch (const std::exception&) {
            // A row that cannot be read gives no artist.
        }
        if (row % 10 == 0) yield();
    }
    window = showWaitWindow();
    clearValues(window);
    yield();
    WebLookupCancel = false;

    for (const qint64 id : items) {
        QString item;
        try {
            std::shared_ptr<dao::Recordset> track;
            std::shared_ptr<dao::Recordset> artist;
            if (encyclopedia) {
                track = catalogue::OpenTrackRow(*db, id);
                if (!track->Eof())
                    artist =
                        catalogue::OpenArtistRow(*db, track->Value(QStringLiteral("ArtistID")).toLongLong());
            } else {
                artist = catalogue::OpenArtistRow(*db, id);
            }
            // An artist with a photo (got meanwhile, for a later row of the same artist) is passed over.
            if (artist && !artist->Eof() && !filled(artist->Value(QStringLiteral("ArtistPicture")))) {
                if (!takeArtistName(*artist)) {
                    yield();
                } else {
                    ++LastRun_.looked;
                    item = WebLookupArtist_;
                    window = Form10::Instance();
                    if (encyclopedia) {
                        window->Label5->setText(QString::number(LastRun_.looked));
                        window->Label2[0]->setText(FieldText(track->Value(QStringLiteral("FileName"))));
                        window->Label2[1]->setText(FieldText(track->Value(QStringLiteral("Artist"))));
                        window->Label2[2]->setText(FieldText(track->Value(QStringLiteral("Album"))));
                    } else {
                        window->Label5->setText(
                            QStringLiteral("%1 / %2").arg(LastRun_.looked).arg(items.size()));
                        window->Label2[1]->setText(WebLookupArtist_);
                        window->Label2[2]->clear();
                    }
                    window = showLookingUp(status);

                    QString address;
                    QString name;
                    QByteArray bytes;
                    QString reason;
                    QString failedAddress;
                    if (encyclopedia) {
                        // The article; when it comes back empty, once more with the second word capitalised.
                        const QString article = ArticleName(WebLookupArtist_);
                        QString pageAddress = ArticleAddress(site, article);
                        QString page;
                        bool read = fetchPage(pageAddress, lookupOptions(requestTimeoutMs_), &page, &reason);
                        const QString second = ArticleSecondName(article);
                        if (page.isEmpty() && !second.isEmpty() && !WebLookupCancel) {
                            pageAddress = ArticleAddress(site, second);
                            read = fetchPage(pageAddress, lookupOptions(requestTimeoutMs_), &page, &reason);
                        }
                        if (!read) {
                            failedAddress = pageAddress;
                        } else {
                            // The first of the page's pictures that is big enough to be a photo.
                            const QStringList candidates = CutImageServerAddresses(page, images);
                            for (const QString& candidate : candidates) {
                                if (WebLookupCancel) break;
                                QByteArray picture;
                                QString skipped;
                                if (fetchPicture(candidate, lookupOptions(requestTimeoutMs_), &picture,
                                                 &skipped) &&
                                    picture.size() >= kSmallestArticlePicture) {
                                    address = candidate;
                                    bytes = picture;
                                    break;
                                }
                            }
                            if (address.isEmpty() && !candidates.isEmpty() && !WebLookupCancel) {
                                reason = QStringLiteral("no picture of %1 bytes or more")
                                             .arg(kSmallestArticlePicture);
                                failedAddress = pageAddress;
                            }
                            if (!address.isEmpty())
                                name = article + QLatin1Char('.') + GetUpperExtension(address);
                        }
                    } else {
                        address = PictureSiteAddress(site, WebLookupArtist_);
                        if (fetchPicture(address, lookupOptions(requestTimeoutMs_), &bytes, &reason))
                            name = PictureSiteNameForm(WebLookupArtist_) + QLatin1Char('.') +
                                   GetUpperExtension(address);
                        else
                            failedAddress = address;
                    }
                    // "none ..." names nothing that may be stored.
                    if (name.toLower().startsWith(QLatin1String("none"))) name.clear();
                    name = CleanFileName(name);
                    if (!name.isEmpty()) {
                        WebLookupFileName_ = storePicture(bytes, folder, name, QString());
                        if (WebLookupFileName_.isEmpty())
                            reason = QStringLiteral("could not be written to ") + folder;
                    }
                    if (!WebLookupFileName_.isEmpty()) {
                        artist->Edit();
                        artist->SetValue(QStringLiteral("ArtistPicture"), WebLookupFileName_);
                        artist->Update();
                        window = showWaitWindow();
                        showPicture(window->Image1, PictureFolders::PathIn(folder, WebLookupFileName_));
                        ++LastRun_.found;
                        window->Label4->setText(QString::number(LastRun_.found));
                        yield();
                        host_->Sleep(500);
                    }
                    if (!failedAddress.isEmpty() || (!name.isEmpty() && WebLookupFileName_.isEmpty()))
                        noteFailure(item, reason, failedAddress);
                    yield();
                }
            }
        } catch (const std::exception& e) {
            // A catalogue error: this item fails, the run goes on.
            noteFailure(item.isEmpty() ? QStringLiteral("Item %1").arg(id) : item,
                        QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()), QString());
        }
        if (WebLookupCancel) {
            cancelRun();
            return;
        }
    }

    finishRun(Lookup::Photos, menu);
}

void WebLookupCommands::download_track_lyrics_Click_APO_RERURIDERIVUR() {
    QString site;
    const std::shared_ptr<dao::Database> db = startRun(kLyricsFileSiteSetting, &site);
    if (!db) return;
    const QString menu = QStringLiteral("download_track_lyrics");
    const bool replaceStored = host_->MenuTag(menu) == QLatin1String("close");

    Form10* window = Form10::Instance();
    startWaitWindow(
        window, QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"), QStringLiteral("Album:")},
        false);
    window->setWindowIcon(host_->ToolbarButtonIcon(12));
    window->setWindowTitle(QStringLiteral("Download Track Lyrics"));
    window->lbWait->setText(QStringLiteral("Searching for Track Lyrics"));
    window->Label6->setText(QStringLiteral("Tracks Checked:"));
    window->Label100->setText(QStringLiteral("Track Lyrics Found:"));
    clearValues(window);
    window->Image1->clear();
    showWaitWindow();
    yield();
    WebLookupCancel = false;

    if (!forEachTickedRow([&](int row, QString& item) {
            auto track = catalogue::OpenTrackRow(*db, host_->GridRowTrackId(row));
            std::shared_ptr<dao::Recordset> artist;
            if (!track->Eof())
                artist = catalogue::OpenArtistRow(*db, track->Value(QStringLiteral("ArtistID")).toLongLong());
            const bool already =
                !track->Eof() && !replaceStored && filled(track->Value(QStringLiteral("Lyrics")));
            if (artist && !artist->Eof() && !already) {
                if (!takeArtistName(*artist)) {
                    yield();
                } else {
                    ++LastRun_.looked;
                    const QString title = FieldText(track->Value(QStringLiteral("Title")));
                    item = WebLookupArtist_ + QStringLiteral(" - ") + title;
                    window = Form10::Instance();
                    window->Label5->setText(QString::number(LastRun_.looked));
                    window->Label2[0]->setText(FieldText(track->Value(QStringLiteral("FileName"))));
                    window->Label2[1]->setText(FieldText(track->Value(QStringLiteral("Artist"))));
                    window->Label2[2]->setText(FieldText(track->Value(QStringLiteral("Album"))));
                    window = showLookingUp(QStringLiteral("Searching for Lyrics"));

                    // The whole file is the lyrics, blanks trimmed at both ends.
                    const QString address = LyricsFileAddress(site, WebLookupArtist_, title);
                    QString text;
                    QString reason;
                    const bool read = fetchPage(address, lookupOptions(requestTimeoutMs_), &text, &reason);
                    QString found = TrimBlanks(text);
                    if (read && found.isEmpty()) reason = QStringLiteral("lyrics file empty");
                    if (!found.isEmpty()) {
                        window = Form10::Instance();
                        window->lbWait->setText(QStringLiteral("Found"));
                        yield();
                        RemoveHTMLParagraphs(found);
                        TrimAtNullVariant(found);
                    }
                    if (!found.trimmed().isEmpty()) {
                        track->Edit();
                        track->SetValue(QStringLiteral("Lyrics"), found);
                        track->Update();
                        ++LastRun_.found;
                        window = showWaitWindow();
                        window->Label4->setText(QString::number(LastRun_.found));
                        yield();
                        host_->Sleep(400);
                    } else {
                        noteFailure(item, reason.isEmpty() ? QStringLiteral("lyrics file empty") : reason,
                                    address);
                    }
                    yield();
                }
            }
        }))
        return;

    finishRun(Lookup::Lyrics, menu);
}
