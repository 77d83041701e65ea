#include "lookuprun.h"

#include "button/tavbutton.h"
#include "dao/dao.h"
#include "pagedecoding.h"
#include "picture.h"
#include "picturecheck.h"
#include "picturefolders.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"
#include "waitwindow.h"
#include "webaddresses.h"
#include "weblookuphost.h"
#include "writefile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVariant>

using namespace webpages;

namespace {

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
QString doneText(LookupKind lookup, int looked, int found) {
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

// What a run of each kind shows in the wait window.
struct KindTexts {
    int icon;            // the toolbar button whose picture the window takes
    const char* title;   // nullptr: the window's own
    const char* checked; // the counter's caption
    const char* found;   // the found counter's caption
    const char* status;  // what the run looks for
    bool picture;        // the picture row is shown
};

const KindTexts& textsOf(LookupKind kind) {
    static const KindTexts texts[] = {
        {11, nullptr, nullptr, nullptr, "Searching For Cover Picture", true},
        {10, "Download Artists Photo",
         "Artists Checked:", "Artists Photo Found:", "Searching For Artist Picture", true},
        {10, "Download Artists Biography",
         "Artists Checked:", "Artists Biography Found:", "Searching for Biography", false},
        {12, "Download Track Lyrics", "Tracks Checked:", "Track Lyrics Found:", "Searching for Track Lyrics",
         false}};
    return texts[int(kind)];
}

} // namespace

// ---- Requests

net::DownloadOptions LookupRun::WebOptions(int timeoutMs) {
    // Pages and pictures are small (8 MiB at most); one is waited for at most `timeoutMs`.
    net::DownloadOptions options;
    options.timeoutMs = timeoutMs;
    options.maxBytes = 8 * 1024 * 1024;
    return options;
}

net::DownloadOptions LookupRun::Options() const {
    net::DownloadOptions options = WebOptions(state_.requestTimeoutMs);
    options.waitFlags = QEventLoop::AllEvents;
    options.cancelled = [] { return WebLookupCancel; };
    return options;
}

bool LookupRun::Filled(const QVariant& value) {
    return !value.isNull() && !value.toString().isEmpty();
}

QString LookupRun::DownloadFailure(int result, int httpStatus) {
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
    case net::DownloadTooManyRedirects:
        return QStringLiteral("too many redirects");
    case net::DownloadNotUnderstood:
        return QStringLiteral("the server's reply was not understood");
    default:
        return QStringLiteral("cannot connect");
    }
}

bool LookupRun::FetchPage(const QString& address, const net::DownloadOptions& options, QString* page,
                          QString* reason) {
    QByteArray bytes;
    QByteArray contentType;
    int status = 0;
    page->clear();
    const WaitWindowInputOnly inputToTheWaitWindow;
    const int result = net::DownloadToBytes(address, &bytes, options, &status, &contentType);
    if (result != net::DownloadOk) {
        *reason = DownloadFailure(result, status);
        return false;
    }
    *page = DecodePage(bytes, contentType);
    return true;
}

bool LookupRun::FetchPicture(const QString& address, const net::DownloadOptions& options, QByteArray* bytes,
                             QString* reason, QWidget* alsoInput) {
    if (!IsWebAddress(address)) {
        *reason = QStringLiteral("picture address not a web address");
        return false;
    }
    int status = 0;
    const WaitWindowInputOnly inputToTheWaitWindow(alsoInput);
    const int result = net::DownloadToBytes(address, bytes, options, &status);
    if (result != net::DownloadOk) {
        *reason = DownloadFailure(result, status);
        return false;
    }
    const PictureInfo info = CheckPictureBytes(reinterpret_cast<const unsigned char*>(bytes->constData()),
                                               std::size_t(bytes->size()), false);
    if (!info.ok) *reason = QStringLiteral("not a picture");
    return info.ok;
}

QString LookupRun::StorePicture(const QByteArray& bytes, const QString& folder, const QString& name,
                                const QString& avoid) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) return {};
    const QString staged = scratch.filePath(name);
    if (!files::WriteFile(staged, bytes)) return {};
    return PictureFolders::StorePicture(staged, folder, nullptr, avoid);
}

// ---- The run

void LookupRun::Yield() {
    QCoreApplication::processEvents();
}

bool LookupRun::Chosen(int row) const {
    return state_.editTrackRun ? row == state_.editTrackRow : host_.IsGridRowSelected(row);
}

int LookupRun::TickedRows() const {
    int ticked = 0;
    const int rows = host_.GridRowCount();
    for (int row = 1; row <= rows; ++row)
        if (Chosen(row)) ++ticked;
    return ticked;
}

QString LookupRun::SiteFor(const char* setting, bool tell) {
    const QString site = host_.ReadSetting(QLatin1String(setting), DefaultSite(setting));
    if (!IsPlaceholderSite(site)) return site;
    // A request to the placeholder could only fail: the user is told what to set, and where.
    if (tell)
        host_.Warn(QStringLiteral("The address of %1 is not set: the setting %2 still names %3.\n\n"
                                  "Set %2 to the site's address (such as http://host:port) in %4.")
                       .arg(siteRole(setting), QLatin1String(setting),
                            site.trimmed().isEmpty() ? QStringLiteral("nothing") : site.trimmed(),
                            host_.SettingsLocation()),
                   QString());
    return {};
}

std::shared_ptr<dao::Database> LookupRun::CatalogueConnection() {
    // A catalogue that cannot be opened is as none: nothing is looked up or written.
    try {
        return host_.CatalogueConnection();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<dao::Database> LookupRun::Start(const char* siteSetting, QString* site, const QString& menu) {
    // One look-up at a time: they share the wait window and its cancel flag.
    if (state_.running) {
        if (Form10::IsLoaded()) showWaitWindow();
        return nullptr;
    }
    // The Edit Track window's track is the current row: taken now, as the user may move on in
    // the grid while the run waits for the site. The grid's ticks stay as the user set them.
    state_.editTrackRun = FromEditTrack(menu);
    state_.editTrackRow = state_.editTrackRun ? host_.GridSelectedRow() : 0;
    if (TickedRows() == 0) {
        host_.Say(QStringLiteral("No tracks has been selected"));
        return nullptr;
    }
    *site = SiteFor(siteSetting, true);
    if (site->isEmpty()) return nullptr;
    std::shared_ptr<dao::Database> db = CatalogueConnection();
    if (!db) return nullptr;
    state_.running = true;
    state_.lastRun = LookupState::RunReport();
    return db;
}

bool LookupRun::UpdateCoverForAllTracks(qint32 albumId, qint32 artistId, const QString& fileName) {
    const std::shared_ptr<dao::Database> db = CatalogueConnection();
    if (!db) return false;
    try {
        catalogue::SetAlbumCover(*db, albumId, artistId, fileName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void LookupRun::NoProgram(const QString& address, const QString& title) {
    host_.Warn(QStringLiteral("No program could be started to open:\n") + address +
                   QStringLiteral("\n\nCheck that a web browser is set up to open addresses (xdg-open)."),
               title);
}

bool LookupRun::FromEditTrack(const QString& menu) const {
    return host_.MenuTag(menu) == QLatin1String("close");
}

// ---- The wait window

Form10* LookupRun::OpenWindow(LookupKind kind, const QStringList& captions) {
    const KindTexts& texts = textsOf(kind);
    Form10* window = Form10::Instance();
    startWaitWindow(window, captions, texts.picture);
    window->setWindowIcon(host_.ToolbarButtonIcon(texts.icon));
    if (texts.title) {
        window->setWindowTitle(QLatin1String(texts.title));
        window->Label6->setText(QLatin1String(texts.checked));
        window->Label100->setText(QLatin1String(texts.found));
    }
    if (texts.picture) window->Label5->setText(QStringLiteral("0"));
    clearValues(window);
    return ShowLookingUp(QLatin1String(texts.status));
}

void LookupRun::BeginItems() {
    Form10* window = showWaitWindow();
    clearValues(window);
    window->Image1->clear();
    Yield();
    WebLookupCancel = false;
}

Form10* LookupRun::ShowItem(const QString& counter, const QStringList& values, const QString& status) {
    Form10* window = Form10::Instance();
    window->Label5->setText(counter);
    for (int i = 0; i < 3; ++i)
        window->Label2[i]->setText(values.value(i));
    return ShowLookingUp(status);
}

Form10* LookupRun::ShowLookingUp(const QString& status) {
    Form10* window = Form10::Instance();
    window->lbWait->setText(status);
    Yield();
    window = showWaitWindow();
    window->Image1->clear();
    return window;
}

void LookupRun::ShowFound(const QString& path, int pauseMs) {
    Form10* window = showWaitWindow();
    showPicture(window->Image1, path);
    CountFound(pauseMs);
}

void LookupRun::CountFound(int pauseMs) {
    ++state_.lastRun.found;
    showWaitWindow()->Label4->setText(QString::number(state_.lastRun.found));
    Yield();
    host_.Sleep(pauseMs);
}

// ---- Items

bool LookupRun::TakeArtistName(dao::Recordset& artist) {
    const QVariant name = artist.Value(QStringLiteral("Artist"));
    state_.artist = FieldText(name);
    state_.fileName.clear();
    return !name.isNull() && state_.artist.toLower() != QLatin1String("unknown");
}

QList<QPair<QString, qint32>>
LookupRun::TickedKeys(dao::Database& db, const QString& fields,
                      const std::function<QString(dao::Recordset& track)>& keyOf) {
    QList<QPair<QString, qint32>> keys;
    QHash<QString, qint32> seen;
    const int rows = host_.GridRowCount();
    for (int row = 1; row <= rows; ++row) {
        if (Chosen(row)) {
            const qint32 id = host_.GridRowTrackId(row);
            try {
                auto track = catalogue::OpenTrackRow(db, id, fields);
                if (!track->Eof()) {
                    const QString key = keyOf(*track);
                    if (!seen.contains(key)) {
                        seen.insert(key, id);
                        keys << qMakePair(key, id);
                    }
                }
            } catch (const std::exception&) {
                // A row that cannot be read gives no key.
            }
        }
        if (row % 10 == 0) Yield();
    }
    return keys;
}

bool LookupRun::ForEachTickedRow(const std::function<void(int row, QString& item)>& lookUp) {
    const int rows = host_.GridRowCount();
    for (int row = 1; row <= rows; ++row) {
        if (Chosen(row)) {
            QString item;
            try {
                lookUp(row, item);
            } catch (const std::exception& e) {
                // A catalogue error: this row fails, the run goes on.
                NoteFailure(item.isEmpty() ? QStringLiteral("Row %1").arg(row) : item,
                            QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()), QString());
            }
        }
        if (WebLookupCancel) {
            Cancel();
            return false;
        }
    }
    return true;
}

bool LookupRun::ForEachKey(
    const QList<QPair<QString, qint32>>& keys,
    const std::function<Then(const QString& key, qint32 track, QString& item)>& lookUp) {
    for (const auto& [key, track] : keys) {
        Then then = Then::TestCancel;
        QString item = key;
        try {
            then = lookUp(key, track, item);
        } catch (const std::exception& e) {
            // A catalogue error: this key fails, the run goes on.
            NoteFailure(item, QStringLiteral("catalogue error: ") + QString::fromUtf8(e.what()), QString());
        }
        if (then == Then::EndHere) {
            state_.running = false;
            return false;
        }
        if (then == Then::TestCancel && WebLookupCancel) {
            Cancel();
            return false;
        }
    }
    return true;
}

void LookupRun::NoteFailure(const QString& item, const QString& reason, const QString& address) {
    // A request cut short by Cancel is no failure: the run ends at its cancel test.
    if (WebLookupCancel) return;
    LookupState::RunReport& run = state_.lastRun;
    ++run.failed;
    QString line = item + QStringLiteral(": ") + reason;
    if (!address.isEmpty()) line += QStringLiteral(" (") + address + QLatin1Char(')');
    run.failures << line;
    showWaitWindow()->lbWait->setText(QStringLiteral("Failed: ") + reason);
    Yield();
    // Long enough to be read, and the next request is spaced as after a find.
    host_.Sleep(500);
}

void LookupRun::Cancel() {
    state_.lastRun.cancelled = true;
    Form10::Unload();
    state_.running = false;
    host_.RefreshKeepingTicks();
}

void LookupRun::Finish(LookupKind kind, const QString& menu) {
    const LookupState::RunReport& run = state_.lastRun;
    Form10* window = Form10::Instance();
    window->lbWait->setText(finishedText(run.failed));
    clearValues(window);
    window->Image1->clear();
    window->ShowFailures(run.failures);
    if (run.failures.isEmpty()) {
        // The item rows say what the run did, in the place of the last item's empty captions.
        window->Label1[0]->setText(QStringLiteral("Done:"));
        window->Label2[0]->setText(doneText(kind, run.looked, run.found));
        for (int i = 1; i < 3; ++i) {
            window->Label1[i]->hide();
            window->Label2[i]->hide();
        }
    }
    window->Label3->hide();
    window->TavButton1->show();
    showWaitWindow();
    Yield();
    state_.running = false;
    if (FromEditTrack(menu))
        Form10::Unload();
    else
        host_.RefreshKeepingTicks();
}
