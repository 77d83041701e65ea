/*
 * Looks up album covers or artist photos on the music site and records the name of each stored
 * file in the catalogue. Run serves both kinds: it gathers the keys, then for each key reads the
 * row, fetches the page, cuts a picture address from it, fetches the picture, writes the file and
 * last updates the catalogue. LookupState carries the current names and counts through these
 * steps. In an Edit Track run a stored picture does not stop the look-up, and choosePhoto lets the
 * user pick among the photos.
 */
#include "picturelookups.h"

#include "dao/dao.h"
#include "lookuprun.h"
#include "pagecutters.h"
#include "pathhelpers.h"
#include "picturefolders.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"
#include "waitwindow.h"
#include "webaddresses.h"
#include "weblookuphost.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

using namespace webpages;

void PictureLookups::Run(LookupKind kind) {
    const bool covers = kind == LookupKind::Covers;
    WebLookupHost& host = run_.Host();
    LookupState& state = run_.State();
    QString site;
    const QString menu =
        covers ? QStringLiteral("Download_album_covers") : QStringLiteral("download_arist_menu");
    const std::shared_ptr<dao::Database> db = run_.Start(kMusicSiteSetting, &site, menu);
    if (!db) return;
    // The Edit Track window starts its look-up only when its picture box is
    // empty: a picture it shows as removed is looked up though the catalogue
    // still names it until Save.
    const bool replaceStored = run_.FromEditTrack(menu);
    const QString status = covers ? QStringLiteral("Searching For Cover Picture")
                                  : QStringLiteral("Searching For Artist Picture");
    const PictureFolders pictures(host.CatalogueFile());
    const QString folder = covers ? pictures.Covers() : pictures.Artists();

    // The three captions match, by position, the three values given to ShowItem below; a photo run
    // fills only the artist's place.
    run_.OpenWindow(kind, covers ? QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"),
                                               QStringLiteral("Album:")}
                                 : QStringList{QString(), QStringLiteral("Artist:"), QString()});
    Form10::Instance()->Label2[0]->setText(QStringLiteral("Sorting artists..."));
    // A cover key is artist and album, so the tracks of one album share it. A photo key is the
    // ArtistID as text and must stay a plain number, since the item step turns it back with
    // toLongLong.
    const auto keys =
        run_.TickedKeys(*db, QStringLiteral("ID,Artist,Album,ArtistID"), [covers](dao::Recordset& track) {
            return covers ? FieldText(track.Value(QStringLiteral("Artist"))) + QLatin1Char('_') +
                                FieldText(track.Value(QStringLiteral("Album")))
                          : FieldText(track.Value(QStringLiteral("ArtistID")));
        });
    run_.BeginItems();

    using Then = LookupRun::Then;
    // The step below handles one key and returns what to do next. When ForEachKey itself returns
    // false, Run ends without Finish.
    if (!run_.ForEachKey(keys, [&](const QString& key, qint32 trackId, QString& item) {
            std::shared_ptr<dao::Recordset> track;
            std::shared_ptr<dao::Recordset> artist;
            qint32 albumId = 0;
            qint32 artistId = 0;
            if (covers) {
                track = catalogue::OpenTrackRow(*db, trackId);
                // An album with its cover goes straight to the next one.
                if (track->Eof() ||
                    (!replaceStored && LookupRun::Filled(track->Value(QStringLiteral("CoverPicture")))))
                    return Then::NextKey;
                state.artist = FieldText(track->Value(QStringLiteral("Artist")));
                state.album = FieldText(track->Value(QStringLiteral("Album")));
                albumId = track->Value(QStringLiteral("AlbumID")).toInt();
                artistId = track->Value(QStringLiteral("ArtistID")).toInt();
                // A name left from the album before would be taken below for this album's new file
                // and stored as its cover.
                state.fileName.clear();
                // Such albums are passed over before the count, so they are neither looked up nor
                // failed. Only the whole name "unknown", in any letter case, is refused; "Unknown
                // Band" is looked up.
                if (track->Value(QStringLiteral("Artist")).isNull() ||
                    track->Value(QStringLiteral("Album")).isNull() ||
                    state.artist.toLower() == QLatin1String("unknown") ||
                    state.album.toLower() == QLatin1String("unknown")) {
                    run_.Yield();
                    return Then::TestCancel;
                }
            } else {
                artist = catalogue::OpenArtistRow(*db, key.toLongLong());
                if (artist->Eof() ||
                    (!replaceStored && LookupRun::Filled(artist->Value(QStringLiteral("ArtistPicture")))))
                    return Then::TestCancel;
                if (!run_.TakeArtistName(*artist)) {
                    run_.Yield();
                    return Then::TestCancel;
                }
            }

            // Counted after the tests above, so the number shown can stop short of the total: of
            // 10 keys with 4 covers already stored, the last reads "6 / 10".
            ++state.lastRun.looked;
            run_.ShowItem(QStringLiteral("%1 / %2").arg(state.lastRun.looked).arg(keys.size()),
                          covers ? QStringList{FieldText(track->Value(QStringLiteral("FileName"))),
                                               state.artist, state.album}
                                 : QStringList{QString(), state.artist, QString()},
                          status);

            // The page, and the picture's address and file name cut from it.
            item = covers ? state.artist + QStringLiteral(" - ") + state.album : state.artist;
            QString page;
            QString address;
            QString name;
            QString reason;
            const QString pageAddress = covers ? CoverPageAddress(site, state.artist, state.album)
                                               : PhotoPageAddress(site, state.artist);
            bool failed = !LookupRun::FetchPage(pageAddress, run_.Options(), &page, &reason);
            if (covers) {
                if (!failed) {
                    address = CutCoverAddress(page);
                    name = GetUrlFileName(address);
                    // The page came but the markers did not match, which is reported as a failure
                    // and not as an album without a cover.
                    if (address.isEmpty()) failed = true, reason = LookupRun::NotInShape();
                }
            } else {
                bool choose = false;
                QStringList candidates;
                if (!failed) {
                    bool section = false;
                    candidates = CutPhotoCandidates(page, &section);
                    choose = section && !candidates.isEmpty();
                    // A gallery without photos is no failure: the artist has none there.
                    if (!section) failed = true, reason = LookupRun::NotInShape();
                }
                if (choose && replaceStored) {
                    // The Edit Track window: the user chooses among the page's photos.
                    const int chosen = choosePhoto(candidates);
                    // Both ways out leave before NoteFailure, so giving up the choice is not
                    // reported as a failed look-up.
                    if (chosen == kChoiceWindowClosed) return Then::EndHere;
                    if (chosen == kChoiceCancelled) return Then::TestCancel;
                    address = candidates.value(chosen, candidates.first());
                } else if (choose) {
                    address = candidates.first();
                }
                // The photo's file is named for the artist, not for its address; only the ending
                // comes from there, upper-cased, as in ".JPG".
                if (choose)
                    name = PhotoAddressForm(state.artist) + QLatin1Char('.') + GetUpperExtension(address);
                // "none ..." names nothing that may be stored.
                if (name.toLower().startsWith(QLatin1String("none"))) name.clear();
            }

            name = CleanFileName(name);
            // The address for the failure line: the page's when the page failed, the picture's
            // when its download failed, empty when writing the file or the catalogue failed.
            QString failedAddress = failed ? pageAddress : QString();
            // An empty name without a failure means there is nothing to fetch: the item is neither
            // shown as found nor noted as failed.
            if (!failed && !name.isEmpty()) {
                QByteArray bytes;
                if (!LookupRun::FetchPicture(address, run_.Options(), &bytes, &reason)) {
                    failed = true;
                    failedAddress = address;
                } else {
                    // The Edit Track window shows the picture it replaces as removed: the
                    // new one never takes its name, or it would read as nothing found.
                    const QString removed =
                        replaceStored ? FieldText(covers ? track->Value(QStringLiteral("CoverPicture"))
                                                         : artist->Value(QStringLiteral("ArtistPicture")))
                                      : QString();
                    // The returned name, not the one asked for, goes into the catalogue; an empty
                    // one counts as a failed write.
                    state.fileName = LookupRun::StorePicture(bytes, folder, name, removed);
                    if (state.fileName.isEmpty()) {
                        failed = true;
                        reason = QStringLiteral("could not be written to ") + folder;
                    }
                }
            }

            bool stored = false;
            // The catalogue is changed only after the file is written, so a failed write leaves
            // the row as it was.
            if (!state.fileName.isEmpty()) {
                if (covers) {
                    stored = run_.UpdateCoverForAllTracks(albumId, artistId, state.fileName);
                } else {
                    artist->Edit();
                    artist->SetValue(QStringLiteral("ArtistPicture"), state.fileName);
                    artist->Update();
                    stored = true;
                }
                if (!stored) failed = true, reason = QStringLiteral("could not be stored in the catalogue");
            }
            // Without a catalogue entry the name is dropped, so the shared state does not keep a
            // picture that was not recorded.
            if (stored)
                run_.ShowFound(PictureFolders::PathIn(folder, state.fileName), 500);
            else
                state.fileName.clear();
            if (failed) run_.NoteFailure(item, reason, failedAddress);
            run_.Yield();
            return Then::TestCancel;
        }))
        return;

    run_.Finish(kind, menu);
}

// Returns the index of the chosen photo in candidates, or kChoiceWindowClosed or kChoiceCancelled.
// It loads previews until the user settles, then polls the host with no time limit.
int PictureLookups::choosePhoto(const QStringList& candidates) {
    WebLookupHost& host = run_.Host();
    // The picker shows at once, a tile for each photo, and each preview goes
    // into its tile as it comes; the user may choose before they all came.
    QWidget* picker = host.ShowPhotoChoice(int(candidates.size()));
    run_.Yield();
    host.SetBusyPointer(false);
    // A choice, the window closed or Cancel ends the previews, a request out included.
    const auto settled = [&host] {
        return WebLookupCancel || host.PhotoChoice() >= 0 || !host.EditTrackVisible();
    };
    net::DownloadOptions options = run_.Options();
    // Set on a copy: the later download of the chosen picture uses run_.Options() again, without
    // this test.
    options.cancelled = settled;
    for (int i = 0; i < candidates.size() && !settled(); ++i) {
        QString preview = candidates[i];
        // Only the preview's address changes: ".../60x60/x.jpg" is shown from ".../ar0/x.jpg",
        // while candidates keeps the address as cut. An address without that part is fetched as it
        // is.
        const qsizetype small = preview.indexOf(QStringLiteral("60x60"));
        if (small >= 0) preview.replace(small, 5, QStringLiteral("ar0"));
        QByteArray bytes;
        QString failure;
        QImage image;
        // A photo whose preview cannot be had stays an empty tile.
        if (LookupRun::FetchPicture(preview, options, &bytes, &failure, picker) && image.loadFromData(bytes))
            host.SetPhotoPreview(int(i), image);
        run_.Yield();
    }
    for (;;) {
        // The closed window is tested first, so it wins over a cancel or a choice made in the same
        // round.
        if (!host.EditTrackVisible()) return kChoiceWindowClosed;
        if (WebLookupCancel) {
            host.ClearPhotoChoice();
            return kChoiceCancelled;
        }
        const int chosen = host.PhotoChoice();
        if (chosen >= 0) {
            host.ClearPhotoChoice();
            return chosen;
        }
        run_.Yield();
        host.Sleep(200);
    }
}
