// LookupRun: the steps every web look-up run shares, whatever it looks for:
// starting (one run at a time, something ticked, the site set, the catalogue
// open), the wait window's set-up and its item rows, the requests (pages and
// pictures, with the wait window's Cancel live), a failed item noted, a found
// picture stored and shown, the walk over the ticked rows or the distinct keys,
// Cancel and the end of the run. The kinds of look-up (PictureLookups,
// TextLookups, EarlierLookups) and the update check are written with them.
#pragma once

#include "download.h"
#include "lookupstate.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Form10;
class QVariant;
class QWidget;
class WebLookupHost;
namespace dao {
class Database;
class Recordset;
} // namespace dao

class LookupRun {
public:
    LookupRun(WebLookupHost& host, LookupState& state) : host_(host), state_(state) {}

    WebLookupHost& Host() const { return host_; }
    LookupState& State() const { return state_; }

    // ---- Requests
    // A request of the update check: the wait waits `timeoutMs`, input waits with it.
    static net::DownloadOptions WebOptions(int timeoutMs);
    // A look-up's request: the wait window takes input while it is out, and its Cancel ends it.
    net::DownloadOptions Options() const;
    // Why a download gave nothing, in the few words the wait window has room for.
    static QString DownloadFailure(int result, int httpStatus);
    // The page as text, decoded by its declared charset; false, with the reason, when the
    // download failed.
    static bool FetchPage(const QString& address, const net::DownloadOptions& options, QString* page,
                          QString* reason);
    // The picture's bytes, when they arrived whole and are a picture of a sane size; false, with
    // the reason, otherwise. `alsoInput` takes the user's input beside the wait window meanwhile.
    static bool FetchPicture(const QString& address, const net::DownloadOptions& options, QByteArray* bytes,
                             QString* reason, QWidget* alsoInput = nullptr);
    // Puts the checked picture into the folder under a clean name; the name it got there
    // (another one when the folder holds a different picture of that name, or when the name is
    // `avoid`), or "" when it could not be written.
    static QString StorePicture(const QByteArray& bytes, const QString& folder, const QString& name,
                                const QString& avoid);
    // Why a page gave nothing: it is not the page the look-up knows.
    static QString NotInShape() { return QStringLiteral("page not in the expected shape"); }
    // A value that is neither Null nor empty.
    static bool Filled(const QVariant& value);

    // ---- The run
    // The site a setting names; "" when it is still the placeholder, which the user is told of
    // when `tell` is set.
    QString SiteFor(const char* setting, bool tell);
    // The open catalogue's connection (OpenCatalogue::CatalogueConnection); nothing when it does
    // not open.
    std::shared_ptr<dao::Database> CatalogueConnection();
    // The catalogue a run works on and, in `site`, its site; nothing when the run cannot start
    // (a run going on, nothing ticked, the site not set). `menu` is the look-up's menu entry:
    // when the Edit Track window runs it, the run works on the grid's current row alone.
    std::shared_ptr<dao::Database> Start(const char* siteSetting, QString* site, const QString& menu);
    // Writes the cover's file name into CoverPicture of every track of the album and artist;
    // false when the statement failed.
    bool UpdateCoverForAllTracks(qint32 albumId, qint32 artistId, const QString& fileName);
    // Says that no program could be started for the address.
    void NoProgram(const QString& address, const QString& title);

    // ---- The wait window
    // The wait window set up for a run of `kind` (`captions` for its three item rows) and shown,
    // saying what the run looks for.
    Form10* OpenWindow(LookupKind kind, const QStringList& captions);
    // The item rows emptied before the first item; Cancel cleared.
    void BeginItems();
    // The item looked up: the counter and the three item rows, then what the run looks for.
    Form10* ShowItem(const QString& counter, const QStringList& values, const QString& status);
    // Says what the run looks for now with the item's details shown, lets the window answer and
    // shows it again over an empty picture; the wait window as it is then.
    Form10* ShowLookingUp(const QString& status);
    // A picture stored: shown, counted, and the next request spaced by `pauseMs`.
    void ShowFound(const QString& path, int pauseMs);
    // A text stored: counted, and the next request spaced by `pauseMs`.
    void CountFound(int pauseMs);

    // ---- Items
    // Takes an artist row's name as the one looked up (State().artist) and forgets the picture
    // named for the one before; false when the row names no artist (none, or "Unknown"), which
    // a look-up passes over.
    bool TakeArtistName(dao::Recordset& artist);
    // Whether the run works on the row: a ticked one, or the Edit Track window's alone.
    bool Chosen(int row) const;
    int TickedRows() const;
    // The distinct keys of the ticked rows (those the run works on, see Chosen), in grid order, each with its
    // first row's track ID: `keyOf` reads the key from the track row (the `fields` of it), "" for none.
    QList<QPair<QString, qint32>> TickedKeys(dao::Database& db, const QString& fields,
                                             const std::function<QString(dao::Recordset& track)>& keyOf);
    // Runs `lookUp` on each ticked row of the grid in turn. A catalogue error fails that row
    // (named by the item `lookUp` set, else by its number) and the run goes on; a Cancel ends
    // the run (Cancel()). False when it was cancelled.
    bool ForEachTickedRow(const std::function<void(int row, QString& item)>& lookUp);
    // What follows a key: the Cancel test, the next key straight away, or the end of the run
    // where it is (the Edit Track window closed: no report, no refresh).
    enum class Then { TestCancel, NextKey, EndHere };
    // The same over the keys TickedKeys gave (each with its first row's track ID). False when the
    // run was cancelled or ended.
    bool ForEachKey(const QList<QPair<QString, qint32>>& keys,
                    const std::function<Then(const QString& key, qint32 track, QString& item)>& lookUp);
    // One failed item: counted, its reason in the wait window's status line and its line in the
    // run's report.
    void NoteFailure(const QString& item, const QString& reason, const QString& address);
    // A cancelled run: the wait window goes, the list shows what was stored.
    void Cancel();
    // The end of a run: the wait window reports it and stays, unless the menu's tag says "close".
    void Finish(LookupKind kind, const QString& menu);
    // The menu entry of a look-up and whether the Edit Track window runs it (its tag "close"):
    // it then replaces what the catalogue holds.
    bool FromEditTrack(const QString& menu) const;

    void Yield();

private:
    WebLookupHost& host_;
    LookupState& state_;
};
