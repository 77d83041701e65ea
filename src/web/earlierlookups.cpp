/*
 * Looks up artist pictures and track lyrics on the web for the ticked rows and stores the finds in
 * the catalogue. Both methods take the same course through run_: Start gives the database and the
 * site, OpenWindow and BeginItems come before the work, a loop calls a lambda for each item, and
 * Finish ends a completed loop. In the lambda an item that needs no lookup is passed over;
 * otherwise the fetch is made, the field written, and a failure noted with its address. The
 * current artist, the counters and the running flag are shared through run_.State().
 */
#include "earlierlookups.h"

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

#include <QLabel>

using namespace webpages;

namespace {

// The smallest picture the encyclopedia form takes: smaller ones are icons and thumbnails.
constexpr qsizetype kSmallestArticlePicture = 7000;

} // namespace

void EarlierLookups::Photos(bool encyclopedia) {
    WebLookupHost& host = run_.Host();
    LookupState& state = run_.State();
    QString site;
    const QString menu = QStringLiteral("download_arist_menu");
    const std::shared_ptr<dao::Database> db =
        run_.Start(encyclopedia ? kEncyclopediaSiteSetting : kPictureSiteSetting, &site, menu);
    // Without a database there is no run, so this leaves before any window is opened.
    if (!db) return;
    QString images;
    if (encyclopedia) {
        images = run_.SiteFor(kImageServerSetting, true);
        if (images.isEmpty()) {
            // Start has already succeeded here and Finish will not be reached, so the running flag
            // has to be cleared by hand.
            state.running = false;
            return;
        }
    }
    const QString status = QStringLiteral("Searching For Artist Picture");
    const QString folder = PictureFolders(host.CatalogueFile()).Artists();

    // The encyclopedia form goes row by row and shows each row's track, artist and album.
    run_.OpenWindow(LookupKind::Photos, encyclopedia
                                            ? QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"),
                                                          QStringLiteral("Album:")}
                                            : QStringList{QString(), QStringLiteral("Artist:"), QString()});
    // The items: the ticked rows' tracks, or (the picture site) their distinct artists.
    const auto items =
        run_.TickedKeys(*db, QStringLiteral("ID,ArtistID"), [encyclopedia](dao::Recordset& track) {
            // The key decides what an item is: two ticked tracks of one artist are two items by
            // track ID, but share one ArtistID.
            return FieldText(track.Value(encyclopedia ? QStringLiteral("ID") : QStringLiteral("ArtistID")));
        });
    run_.BeginItems();

    using Then = LookupRun::Then;
    if (!run_.ForEachKey(items, [&](const QString& key, qint32, QString& item) {
            // A provisional label from the key, replaced by the artist's name once that is known.
            item = QStringLiteral("Item ") + key;
            std::shared_ptr<dao::Recordset> track;
            std::shared_ptr<dao::Recordset> artist;
            if (encyclopedia) {
                track = catalogue::OpenTrackRow(*db, key.toLongLong());
                // When the track row is gone, `artist` stays null, and the test below passes the
                // item over.
                if (!track->Eof())
                    artist =
                        catalogue::OpenArtistRow(*db, track->Value(QStringLiteral("ArtistID")).toLongLong());
            } else {
                artist = catalogue::OpenArtistRow(*db, key.toLongLong());
            }
            // An artist with a photo (got meanwhile, for a later row of the same artist) is passed over.
            if (!artist || artist->Eof() || LookupRun::Filled(artist->Value(QStringLiteral("ArtistPicture"))))
                return Then::TestCancel;
            // An artist whose name is not accepted is left before the counter goes up, so it does
            // not count as looked at.
            if (!run_.TakeArtistName(*artist)) {
                run_.Yield();
                return Then::TestCancel;
            }
            // Counted only after the skips above, so in the "%1 / %2" display the first number can
            // end below the number of items.
            ++state.lastRun.looked;
            item = state.artist;
            if (encyclopedia)
                run_.ShowItem(QString::number(state.lastRun.looked),
                              {FieldText(track->Value(QStringLiteral("FileName"))),
                               FieldText(track->Value(QStringLiteral("Artist"))),
                               FieldText(track->Value(QStringLiteral("Album")))},
                              status);
            else
                run_.ShowItem(QStringLiteral("%1 / %2").arg(state.lastRun.looked).arg(items.size()),
                              {QString(), state.artist, QString()}, status);

            // These carry the outcome to the common part below: a `name` that is not empty means
            // there is a picture to store, and a `failedAddress` that is not empty means the
            // lookup failed there.
            QString address;
            QString name;
            QByteArray bytes;
            QString reason;
            QString failedAddress;
            if (encyclopedia) {
                // The article; when it comes back empty, once more with the second word capitalised.
                const QString article = ArticleName(state.artist);
                QString pageAddress = ArticleAddress(site, article);
                QString page;
                bool read = LookupRun::FetchPage(pageAddress, run_.Options(), &page, &reason);
                const QString second = ArticleSecondName(article);
                // The retry depends on the page being empty, not on `read`, so a successful but
                // empty answer also gets its second try. It needs another spelling of the name and
                // is dropped on cancel.
                if (page.isEmpty() && !second.isEmpty() && !WebLookupCancel) {
                    // `pageAddress`, `read` and `reason` are all overwritten, so a later failure
                    // note speaks of the second address.
                    pageAddress = ArticleAddress(site, second);
                    read = LookupRun::FetchPage(pageAddress, run_.Options(), &page, &reason);
                }
                if (!read) {
                    failedAddress = pageAddress;
                } else {
                    // The first of the page's pictures that is big enough to be a photo.
                    const QStringList candidates = CutImageServerAddresses(page, images);
                    for (const QString& candidate : candidates) {
                        // Tested before each download, so that after a cancel no further picture
                        // is requested.
                        if (WebLookupCancel) break;
                        QByteArray picture;
                        // The reason for a single rejected candidate is not reported; only the
                        // summary for the whole page is.
                        QString skipped;
                        if (LookupRun::FetchPicture(candidate, run_.Options(), &picture, &skipped) &&
                            picture.size() >= kSmallestArticlePicture) {
                            // The search ends at the first picture of sufficient size: one of 6999
                            // bytes is passed over, one of 7000 is taken.
                            address = candidate;
                            bytes = picture;
                            break;
                        }
                    }
                    // A failure is noted only when the page had pictures and none was big enough.
                    // A page without any sets no failed address, and a cancelled search is not
                    // blamed on the page.
                    if (address.isEmpty() && !candidates.isEmpty() && !WebLookupCancel) {
                        reason =
                            QStringLiteral("no picture of %1 bytes or more").arg(kSmallestArticlePicture);
                        failedAddress = pageAddress;
                    }
                    // The file is named after the article as first spelled, even when the second
                    // spelling found the page; the extension comes from the picture's address.
                    if (!address.isEmpty()) name = article + QLatin1Char('.') + GetUpperExtension(address);
                }
            } else {
                // This site needs no page to search: the picture's address follows directly from
                // the artist's name.
                address = PictureSiteAddress(site, state.artist);
                if (LookupRun::FetchPicture(address, run_.Options(), &bytes, &reason))
                    name = PictureSiteNameForm(state.artist) + QLatin1Char('.') + GetUpperExtension(address);
                else
                    failedAddress = address;
            }
            // "none ..." names nothing that may be stored.
            if (name.toLower().startsWith(QLatin1String("none"))) name.clear();
            // Cleaning comes before the test for an empty name, so a name that cleaning empties is
            // not stored either.
            name = CleanFileName(name);
            if (!name.isEmpty()) {
                // StorePicture returns the name of the stored file, and that name goes into the
                // catalogue; an empty result means that writing failed.
                state.fileName = LookupRun::StorePicture(bytes, folder, name, QString());
                if (state.fileName.isEmpty()) reason = QStringLiteral("could not be written to ") + folder;
            }
            if (!state.fileName.isEmpty()) {
                artist->Edit();
                // Only the file name is stored, not the folder, so whoever reads the field has to
                // join the two, as the PathIn call below does.
                artist->SetValue(QStringLiteral("ArtistPicture"), state.fileName);
                artist->Update();
                run_.ShowFound(PictureFolders::PathIn(folder, state.fileName), 500);
            }
            // There are two ways to fail: the lookup, which left an address, or the writing of the
            // file, which left a name but no stored file. In the second case `reason` was replaced
            // above.
            if (!failedAddress.isEmpty() || (!name.isEmpty() && state.fileName.isEmpty()))
                run_.NoteFailure(item, reason, failedAddress);
            run_.Yield();
            return Then::TestCancel;
        }))
        return;

    // Reached only when the loop reports that it ran through; otherwise the method has already
    // returned.
    run_.Finish(LookupKind::Photos, menu);
}

void EarlierLookups::Lyrics() {
    WebLookupHost& host = run_.Host();
    LookupState& state = run_.State();
    QString site;
    const QString menu = QStringLiteral("download_track_lyrics");
    const std::shared_ptr<dao::Database> db = run_.Start(kLyricsFileSiteSetting, &site, menu);
    if (!db) return;
    // When the run comes from the track editor, lyrics that are already stored are looked up again
    // and replaced; otherwise such a track is passed over.
    const bool replaceStored = run_.FromEditTrack(menu);

    run_.OpenWindow(LookupKind::Lyrics, QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"),
                                                    QStringLiteral("Album:")});
    run_.BeginItems();

    if (!run_.ForEachTickedRow([&](int row, QString& item) {
            // The loop gives grid rows, so the track's ID is taken from the grid first, and the
            // record is read afresh for each row.
            auto track = catalogue::OpenTrackRow(*db, host.GridRowTrackId(row));
            std::shared_ptr<dao::Recordset> artist;
            if (!track->Eof())
                artist = catalogue::OpenArtistRow(*db, track->Value(QStringLiteral("ArtistID")).toLongLong());
            // Eof is tested first, since the field may be read only when there is a row.
            const bool already =
                !track->Eof() && !replaceStored && LookupRun::Filled(track->Value(QStringLiteral("Lyrics")));
            if (artist && !artist->Eof() && !already) {
                if (!run_.TakeArtistName(*artist)) {
                    run_.Yield();
                } else {
                    ++state.lastRun.looked;
                    const QString title = FieldText(track->Value(QStringLiteral("Title")));
                    // This label is what a failure note shows for the track, for example "Artist -
                    // Title".
                    item = state.artist + QStringLiteral(" - ") + title;
                    run_.ShowItem(QString::number(state.lastRun.looked),
                                  {FieldText(track->Value(QStringLiteral("FileName"))),
                                   FieldText(track->Value(QStringLiteral("Artist"))),
                                   FieldText(track->Value(QStringLiteral("Album")))},
                                  QStringLiteral("Searching for Lyrics"));

                    // The whole file is the lyrics, blanks trimmed at both ends.
                    const QString address = LyricsFileAddress(site, state.artist, title);
                    QString text;
                    QString reason;
                    const bool read = LookupRun::FetchPage(address, run_.Options(), &text, &reason);
                    QString found = TrimBlanks(text);
                    // Set only when the file was read but held nothing; a failed fetch keeps the
                    // reason it gave.
                    if (read && found.isEmpty()) reason = QStringLiteral("lyrics file empty");
                    if (!found.isEmpty()) {
                        Form10::Instance()->lbWait->setText(QStringLiteral("Found"));
                        run_.Yield();
                        // Both calls change `found` in place and can leave it empty, hence the
                        // second test for content below.
                        RemoveHTMLParagraphs(found);
                        TrimAtNullVariant(found);
                    }
                    // trimmed() serves the test only; the text is stored as the cleaning left it.
                    if (!found.trimmed().isEmpty()) {
                        // Edit opens the record for changes and Update writes them, so the field
                        // has to be set between the two.
                        track->Edit();
                        track->SetValue(QStringLiteral("Lyrics"), found);
                        track->Update();
                        run_.CountFound(400);
                    } else {
                        // Text that was there but vanished in the cleaning has no reason of its
                        // own, so the general one stands in.
                        run_.NoteFailure(
                            item, reason.isEmpty() ? QStringLiteral("lyrics file empty") : reason, address);
                    }
                    run_.Yield();
                }
            }
        }))
        return;

    run_.Finish(LookupKind::Lyrics, menu);
}
