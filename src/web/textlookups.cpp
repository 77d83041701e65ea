/*
 * Goes through the ticked rows and, for each one that still needs it, downloads a page, cuts the
 * biography or the lyrics out of it and writes the text into the artist's or the track's record.
 * One loop serves both kinds; a flag picks the site, address, cutter, clean-up and record written.
 * The run object supplies the window, the row loop, the counters and the failure list. It is
 * opened before the loop and finished after it, and an early return skips that last step.
 */
#include "textlookups.h"

#include "dao/dao.h"
#include "lookuprun.h"
#include "pagecutters.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"
#include "waitwindow.h"
#include "webaddresses.h"
#include "weblookuphost.h"

#include <QLabel>
#include <QSet>

using namespace webpages;

void TextLookups::Run(LookupKind kind) {
    const bool biography = kind == LookupKind::Biography;
    WebLookupHost& host = run_.Host();
    LookupState& state = run_.State();
    QString site;
    const QString menu =
        biography ? QStringLiteral("download_Biography_menu") : QStringLiteral("download_track_lyrics");
    const std::shared_ptr<dao::Database> db =
        run_.Start(biography ? kMusicSiteSetting : kLyricsSiteSetting, &site, menu);
    // Without a database the run ends here, before the window is opened, and Finish is not called.
    if (!db) return;
    // As with the pictures: the Edit Track window asks only when its box is empty.
    const bool replaceStored = run_.FromEditTrack(menu);

    // A biography belongs to the artist: its rows name the artist alone.
    run_.OpenWindow(kind, biography ? QStringList{QString(), QStringLiteral("Artist:"), QString()}
                                    : QStringList{QStringLiteral("Track:"), QStringLiteral("Artist:"),
                                                  QStringLiteral("Album:")});
    run_.BeginItems();

    // A biography is asked for once per artist, however many of its tracks are ticked.
    QSet<qint64> artistsAsked;
    if (!run_.ForEachTickedRow([&](int row, QString& item) {
            auto track = catalogue::OpenTrackRow(*db, host.GridRowTrackId(row));
            std::shared_ptr<dao::Recordset> artist;
            // A track that cannot be read gives 0 here and leaves `artist` null, so the test
            // further down skips the row for both kinds.
            const qint64 artistId = track->Eof() ? 0 : track->Value(QStringLiteral("ArtistID")).toLongLong();
            if (!track->Eof()) artist = catalogue::OpenArtistRow(*db, artistId);
            // A track whose artist row cannot be read is passed over: it never
            // takes the name (or the text) of the artist looked up before it.
            const bool already =
                biography ? artist && ((!replaceStored &&
                                        LookupRun::Filled(artist->Value(QStringLiteral("Biography")))) ||
                                       artistsAsked.contains(artistId))
                          : !track->Eof() && !replaceStored &&
                                LookupRun::Filled(track->Value(QStringLiteral("Lyrics")));
            // Lyrics need the artist row too: their page address is built from the artist's name
            // and the title.
            if (artist && !artist->Eof() && !already) {
                // state.artist is used only once this call has succeeded. A row refused here is
                // not counted as looked up, and its artist is not remembered as asked.
                if (!run_.TakeArtistName(*artist)) {
                    run_.Yield();
                } else {
                    // Entered before the download, so an artist whose page fails is not asked for
                    // again in this run. Three ticked tracks of one artist make one request, even
                    // when stored text is being replaced.
                    if (biography) artistsAsked.insert(artistId);
                    ++state.lastRun.looked;
                    item = biography ? state.artist
                                     : state.artist + QStringLiteral(" - ") +
                                           FieldText(track->Value(QStringLiteral("Title")));
                    run_.ShowItem(QString::number(state.lastRun.looked),
                                  biography ? QStringList{QString(), state.artist, QString()}
                                            : QStringList{FieldText(track->Value(QStringLiteral("FileName"))),
                                                          FieldText(track->Value(QStringLiteral("Artist"))),
                                                          FieldText(track->Value(QStringLiteral("Album")))},
                                  biography ? QStringLiteral("Searching for Biography")
                                            : QStringLiteral("Searching for Lyrics"));

                    const QString address =
                        biography ? BiographyPageAddress(site, state.artist)
                                  : LyricsPageAddress(site, state.artist,
                                                      FieldText(track->Value(QStringLiteral("Title"))));
                    QString page;
                    QString reason;
                    bool failed = !LookupRun::FetchPage(address, run_.Options(), &page, &reason);
                    QString found = biography ? CutBiography(page) : CutLyrics(page);
                    // A page without the markers is not the page the look-up knows.
                    if (!failed && found.isEmpty()) failed = true, reason = LookupRun::NotInShape();
                    bool stored = false;
                    if (!found.isEmpty()) {
                        Form10::Instance()->lbWait->setText(QStringLiteral("Found"));
                        run_.Yield();
                        RemoveHTMLParagraphs(found);
                        TrimAtNullVariant(found);
                        if (!biography) found = LyricsLinePass(FilterLyricsText(found));
                    }
                    // Text that cleans away to nothing is not a find.
                    if (!found.trimmed().isEmpty()) {
                        // A reference to the recordset opened above, so the edit lands on the row
                        // already read: the artist's for a biography, the track's for lyrics. Edit
                        // must come before SetValue, and Update is what writes the change.
                        auto& target = biography ? artist : track;
                        target->Edit();
                        target->SetValue(biography ? QStringLiteral("Biography") : QStringLiteral("Lyrics"),
                                         found);
                        target->Update();
                        stored = true;
                        run_.CountFound(900);
                    }
                    // Nothing is listed for an item whose text was stored. A page that arrived but
                    // whose text cleaned away to nothing is neither counted as found nor listed,
                    // since `failed` stayed false.
                    if (failed && !stored) run_.NoteFailure(item, reason, address);
                    run_.Yield();
                }
            }
        }))
        return;

    run_.Finish(kind, menu);
}
