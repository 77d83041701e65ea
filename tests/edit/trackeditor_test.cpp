// The record logic of the Edit Track window, without the window.
#include "editfixture.h"
#include "trackeditor.h"

#include <QFile>

using namespace edittest;

namespace {

using edit::TrackEditor;

// The window's sixteen track boxes and nine artist boxes, read back from the
// loaded record, so that a test changes only what it names.
TrackEditor::Changes unchanged(const TrackEditor& editor) {
    // Needs a loaded editor. A column that is null, or an artist row that is missing, comes out as
    // empty text.
    TrackEditor::Changes c;
    for (const char* column :
         {"Title", "Artist", "Album", "Year", "Genre", "Composer", "TrackNo", "TagComment", "OriginalArtist",
          "Copyright", "LinkTo", "Encoder", "Rating", "Lyrics", "CoverPicture", "UserComments"}) {
        QString text = editor.Track(QLatin1String(column)).toString();
        // Rating is the one column whose empty value is passed on as "0" instead of empty text.
        if (QLatin1String(column) == QLatin1String("Rating") && text.isEmpty()) text = QStringLiteral("0");
        c.track << qMakePair(QString::fromLatin1(column), text);
    }
    for (const char* column : {"ThisIs", "Country", "DateBorn", "DateDied", "WebPage", "E-mail", "Biography",
                               "Comments", "ArtistPicture"})
        c.artist << qMakePair(QString::fromLatin1(column), editor.Artist(QLatin1String(column)).toString());
    // A fixed day rather than today, so that a test can compare the stored DateModified with it.
    c.dateModified = QDate(2027, 1, 2);
    return c;
}

// Matches the column name exactly, case included. A name that is not in the list changes nothing
// and gives no error, so a misspelt column would leave the test without its edit.
void set(edit::FieldTexts& fields, const QString& column, const QString& text) {
    for (auto& f : fields)
        if (f.first == column) f.second = text;
}

class TrackEditorTest : public EditTest {
protected:
    TrackEditor::SaveResult save(TrackEditor& editor, const TrackEditor::Changes& c) {
        return editor.Save(c, PictureFolders(catalogue_));
    }
};

} // namespace

TEST_F(TrackEditorTest, LoadsTheRowAndItsArtist) {
    const qint32 id = AddTrack({{"Title", "Song"}, {"Artist", "ABBA"}, {"CRC", "Yes"}});
    SetArtist(QStringLiteral("ABBA"), {{"Country", "Sweden"}});
    TrackEditor editor(db_);
    editor.Load(id);
    EXPECT_EQ(editor.TrackId(), id);
    // The column is named in lower case on purpose: the lookup ignores case. An unknown column
    // gives an invalid QVariant instead of an error.
    EXPECT_EQ(editor.Track(QStringLiteral("title")).toString(), QStringLiteral("Song"));
    EXPECT_TRUE(editor.Track(QStringLiteral("Lyrics")).isNull());
    EXPECT_FALSE(editor.Track(QStringLiteral("NoSuchColumn")).isValid());
    ASSERT_TRUE(editor.HasArtist());
    EXPECT_EQ(editor.Artist(QStringLiteral("Country")).toString(), QStringLiteral("Sweden"));

    // A track whose artist row is gone shows no artist; one that is gone is an error.
    db_->Execute(QStringLiteral("DELETE * FROM [Artist]"));
    // The same editor is loaded again, so the artist of the first load must not linger when the
    // row behind it is gone.
    editor.Load(id);
    EXPECT_FALSE(editor.HasArtist());
    EXPECT_FALSE(editor.Artist(QStringLiteral("Artist")).isValid());
    // Only one track was added, so this ID belongs to none. The failed load also drops the record
    // held before, which is why IsLoaded() is false afterwards.
    EXPECT_THROW(editor.Load(id + 100), dao::DaoError);
    EXPECT_FALSE(editor.IsLoaded());
}

TEST_F(TrackEditorTest, PickListsComeFromTheLookupTables) {
    AddTrack({{"Title", "a"}, {"Artist", "Zed"}, {"Album", "Gold"}});
    AddTrack({{"Title", "b"}, {"Artist", "Amy"}});
    AddTrack({{"Title", "c"}, {"Composer", "Bach"}});
    // An album row of the same name by another artist, as older catalogues have them.
    auto album = db_->OpenRecordset(QStringLiteral("Album"));
    // Written straight to the table, since this row has to exist without a track and under an
    // ArtistID of its own.
    album->AddNew();
    album->SetValue(QStringLiteral("Album"), QStringLiteral("Gold"));
    album->SetValue(QStringLiteral("ArtistID"), 99);
    album->Update();
    TrackEditor editor(db_);
    // Album rows are per name and artist: a shared name is listed twice.
    EXPECT_EQ(editor.Names(QStringLiteral("Album")),
              QStringList({QStringLiteral("Gold"), QStringLiteral("Gold"), QStringLiteral("Unknown")}));
    // The lists come back sorted by name, not in the order of adding: Zed was added before Amy.
    // The table name may be given in any case.
    EXPECT_EQ(editor.Names(QStringLiteral("artist")),
              QStringList({QStringLiteral("Amy"), QStringLiteral("Unknown"), QStringLiteral("Zed")}));
    EXPECT_EQ(editor.Names(QStringLiteral("Composer")),
              QStringList({QStringLiteral("Bach"), QStringLiteral("Unknown")}));
    // MediaFiles is a real table but not a lookup table, so the answer is an empty list and not
    // its rows.
    EXPECT_TRUE(editor.Names(QStringLiteral("MediaFiles")).isEmpty());
}

TEST_F(TrackEditorTest, AlbumTracksOfAKnownAlbumOnly) {
    // An album counts as known after trimming: "  Unknown " is treated like "Unknown", and an
    // empty name likewise. For those the list holds just the loaded track, or else all tracks
    // without an album would appear as one.
    const struct {
        const char* album;
        bool listsAlbum;
    } cases[] = {{"Gold", true}, {"gold", true}, {"Unknown", false}, {"  Unknown ", false}, {"", false}};
    for (const auto& c : cases) {
        // The tracks of the case before are removed, so that those of "Gold" cannot turn up in the
        // list for "gold".
        db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
        const qint32 shown = AddTrack({{"Title", "one"}, {"Artist", "A"}, {"Album", c.album}});
        const qint32 same = AddTrack({{"Title", "two"}, {"Artist", "A"}, {"Album", c.album}});
        // Shares the album name but not the artist, so it must stay out of the list in every case.
        AddTrack({{"Title", "other artist"}, {"Artist", "B"}, {"Album", c.album}});
        TrackEditor editor(db_);
        editor.Load(shown);
        const TrackEditor::Rows rows = editor.AlbumTracks();
        EXPECT_EQ(rows.columns,
                  QStringList({QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Album"),
                               QStringLiteral("Year"), QStringLiteral("ID")}));
        QList<qint32> ids;
        // Index 4 is the ID, the last of the five columns checked above.
        for (const QVariantList& row : rows.rows)
            ids << row.at(4).toInt();
        EXPECT_EQ(ids, c.listsAlbum ? QList<qint32>({shown, same}) : QList<qint32>({shown})) << c.album;
    }
}

TEST_F(TrackEditorTest, SaveRemovesOnlyUnusedLookupRowsAndNeverAFormat) {
    // Polka and 1970 are used by this track alone, while Rock and 1980 are each shared by the two
    // tracks below.
    const qint32 only = AddTrack({{"Title", "Lonely"}, {"Genre", "Polka"}, {"Year", "1970"}});
    AddTrack({{"Title", "Shared"}, {"Genre", "Rock"}, {"Year", "1980"}});
    const qint32 second = AddTrack({{"Title", "Also rock"}, {"Genre", "Rock"}, {"Year", "1980"}});
    TrackEditor editor(db_);

    editor.Load(only);
    TrackEditor::Changes c = unchanged(editor);
    set(c.track, QStringLiteral("Genre"), QStringLiteral("Jazz"));
    set(c.track, QStringLiteral("Year"), QStringLiteral("1980"));
    // The save moves the track to a genre that has no row yet and to a year that has one. Jazz is
    // therefore added, and Polka and 1970, now without a track, are removed.
    ASSERT_TRUE(save(editor, c).saved());
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Polka")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Year"), QStringLiteral("1970")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Jazz")), 1);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), only, QStringLiteral("DateModified")).toDate(),
              QDate(2027, 1, 2));

    editor.Load(second);
    c = unchanged(editor);
    set(c.track, QStringLiteral("Genre"), QStringLiteral("Jazz"));
    ASSERT_TRUE(save(editor, c).saved());
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Rock")), 1); // one track still uses it

    // No track of the format is left, yet its row stays.
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FormatID] = 0"));
    // The UPDATE went past the editor, so the track is loaded again before it is saved.
    editor.Load(second);
    ASSERT_TRUE(save(editor, unchanged(editor)).saved());
    EXPECT_EQ(LookupCount(QStringLiteral("Format"), QStringLiteral("MP3")), 1);
}

TEST_F(TrackEditorTest, ASaveIsAllOrNothing) {
    const qint32 id = AddTrack({{"Title", "Before"}, {"Artist", "A"}, {"Genre", "Polka"}});
    AddTrack({{"Title", "Same album"}, {"Artist", "A"}});
    SetArtist(QStringLiteral("A"), {{"Country", "Here"}});
    TrackEditor editor(db_);
    editor.Load(id);

    // The artist row refuses its value after the track row, the covers and the
    // removal of the unused genre were written: all of it is undone.
    TrackEditor::Changes c = unchanged(editor);
    set(c.track, QStringLiteral("Title"), QStringLiteral("After"));
    set(c.track, QStringLiteral("Genre"), QStringLiteral("Jazz"));
    set(c.track, QStringLiteral("CoverPicture"), QStringLiteral("new.jpg"));
    c.coverToAlbum = true;
    set(c.artist, QStringLiteral("Country"), QString(300, QLatin1Char('x')));
    // The 300 characters are more than Country accepts, and that is what stops the save with error
    // 3163.
    const TrackEditor::SaveResult r = save(editor, c);
    EXPECT_EQ(r.status, TrackEditor::SaveResult::Failed);
    EXPECT_EQ(r.errorNumber, 3163);
    EXPECT_FALSE(r.artistWritten);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("Before"));
    // Counts over the whole table, so a cover left behind on any other track would show up too,
    // not just one on the edited track.
    EXPECT_EQ(Count(QStringLiteral("MediaFiles"), QStringLiteral(" WHERE [CoverPicture] = 'new.jpg'")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Polka")), 1);
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Jazz")), 0);
    EXPECT_EQ(ArtistValue(QStringLiteral("A"), QStringLiteral("Country")).toString(), QStringLiteral("Here"));

    // The checks come before any write.
    c = unchanged(editor);
    set(c.track, QStringLiteral("Title"), QStringLiteral("   "));
    // A title of blanks alone counts as empty.
    EXPECT_EQ(save(editor, c).status, TrackEditor::SaveResult::EmptyTitle);
    c = unchanged(editor);
    set(c.artist, QStringLiteral("DateDied"), QStringLiteral("soon"));
    // An artist date must be readable as a date or be empty; the unchanged boxes of the other
    // saves pass with empty ones.
    EXPECT_EQ(save(editor, c).status, TrackEditor::SaveResult::InvalidDate);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("Before"));

    // A track deleted meanwhile: nothing is written, and it says why.
    db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [ID] = %1").arg(id));
    // The editor still holds the record in memory, so unchanged() can read it; only the save
    // notices that the row is gone.
    const TrackEditor::SaveResult gone = save(editor, unchanged(editor));
    EXPECT_EQ(gone.status, TrackEditor::SaveResult::Failed);
    EXPECT_EQ(gone.errorNumber, 3021);
}

TEST_F(TrackEditorTest, ArtistFieldsGoBackToTheRowTheyCameFrom) {
    const qint32 id = AddTrack({{"Title", "Song"}, {"Artist", "Old"}});
    // With this second track the Old row stays in use when the first one moves to New. Its
    // biography can then be checked after the save.
    AddTrack({{"Title", "Keeps Old alive"}, {"Artist", "Old"}});
    AddTrack({{"Title", "New's own"}, {"Artist", "New"}});
    SetArtist(QStringLiteral("Old"), {{"Biography", "old story"}});
    SetArtist(QStringLiteral("New"), {{"Biography", "new story"}, {"ArtistPicture", "new.png"}});
    ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/new.png"), 0x00FF00));

    TrackEditor editor(db_);
    editor.Load(id);
    // The artist boxes hold the values of Old while the track is about to name New. Written to
    // New's row, they would replace "new story" and clear "new.png" with Old's empty picture.
    TrackEditor::Changes c = unchanged(editor);
    set(c.track, QStringLiteral("Artist"), QStringLiteral("New"));
    set(c.artist, QStringLiteral("Biography"), QStringLiteral("old story, edited"));
    const TrackEditor::SaveResult r = save(editor, c);
    ASSERT_TRUE(r.saved());
    // No picture was taken away from Old, which had none, and New's was not touched, so no file
    // may be reported as deleted.
    EXPECT_TRUE(r.deletedPicture.isEmpty());
    EXPECT_EQ(ArtistValue(QStringLiteral("New"), QStringLiteral("Biography")).toString(),
              QStringLiteral("new story"));
    EXPECT_EQ(ArtistValue(QStringLiteral("New"), QStringLiteral("ArtistPicture")).toString(),
              QStringLiteral("new.png"));
    EXPECT_TRUE(QFile::exists(Artists() + QStringLiteral("/new.png")));
    EXPECT_EQ(ArtistValue(QStringLiteral("Old"), QStringLiteral("Biography")).toString(),
              QStringLiteral("old story, edited"));
    // The track itself does move: its ArtistID is now that of New's row.
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("ArtistID")).toInt(),
              ArtistValue(QStringLiteral("New"), QStringLiteral("ID")).toInt());
}

TEST_F(TrackEditorTest, RemovedArtistPictureFileGoesOnlyFromThePictureFolderWhenUnused) {
    // The file goes only in the first case. In the others another artist still names it, the
    // stored name leads out of the folder, or there was no picture to remove.
    const struct {
        const char* stored;   // ArtistPicture of the row
        bool sharedWithOther; // another artist names the same file
        bool fileGoes;
    } cases[] = {
        {"photo.png", false, true},
        {"photo.png", true, false},
        {"../outside.png", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // Both tables are emptied, or the Other row of the second case would still name photo.png
        // in the cases after it.
        db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
        db_->Execute(QStringLiteral("DELETE * FROM [Artist]"));
        const QString stored = QLatin1String(c.stored);
        // The read-only file a case before kept is written anew (only root may write over it).
        QFile::remove(Artists() + QStringLiteral("/photo.png"));
        ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/photo.png"), 0x0000FF));
        // Lies one level above the Artists folder, just where the stored name "../outside.png"
        // would lead if it were joined unchecked.
        ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/../outside.png"), 0x0000FF));
        // The first case thus also shows that a read-only picture is deleted.
        QFile::setPermissions(Artists() + QStringLiteral("/photo.png"), QFile::ReadOwner); // read-only
        const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "Pictured"}});
        AddTrack({{"Title", "u"}, {"Artist", "Other"}});
        SetArtist(QStringLiteral("Pictured"), {{"ArtistPicture", stored}});
        if (c.sharedWithOther) SetArtist(QStringLiteral("Other"), {{"ArtistPicture", stored}});

        TrackEditor editor(db_);
        editor.Load(id);
        TrackEditor::Changes changes = unchanged(editor);
        set(changes.artist, QStringLiteral("ArtistPicture"), QString());
        const TrackEditor::SaveResult r = save(editor, changes);
        ASSERT_TRUE(r.saved()) << c.stored;
        EXPECT_EQ(ArtistValue(QStringLiteral("Pictured"), QStringLiteral("ArtistPicture")).toString(),
                  QString());
        // In the last two cases no row names photo.png, yet it stays: a save removes the file of
        // the picture it cleared and does not sweep the folder.
        EXPECT_EQ(QFile::exists(Artists() + QStringLiteral("/photo.png")), !c.fileGoes) << c.stored;
        // deletedPicture is filled exactly when the file went, so a caller can tell from it
        // whether a picture was removed.
        EXPECT_EQ(!r.deletedPicture.isEmpty(), c.fileGoes) << c.stored;
        EXPECT_TRUE(QFile::exists(Artists() + QStringLiteral("/../outside.png"))) << c.stored;
    }
}
