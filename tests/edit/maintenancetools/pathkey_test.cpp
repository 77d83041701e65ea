// Every writer of a track's path key stores the same key for the same file, so that a rescan
// finds the row whichever command last moved or renamed it.
#include "fileanswer.h"
#include "masseditor.h"
#include "mediarecordwriter.h"
#include "renameplanner.h"
#include "rowreads.h"
#include "toolsfixture.h"
#include "trackpathkey.h"
#include "trackrelink.h"

#include <QDir>
#include <QFileInfo>

namespace toolstest {
namespace {

class PathKeyTest : public ToolsTest {
protected:
    // As text gtest prints: a key that differs shows where.
    std::string Key(qint32 id) {
        return Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FriendlyFilePathID"))
            .toString()
            .toStdString();
    }
};

TEST_F(PathKeyTest, RenameMassEditRelinkAndScanStoreOneKey) {
    // The folder as the scan spells it (its canonical path), so relink's spelling agrees too.
    const QString folder = QFileInfo(files_).canonicalFilePath();
    ASSERT_FALSE(folder.isEmpty());
    const char* const names[] = {"Rock'n'Roll.mp3", "AC\\DC.MP3", "Émile Ôzil – Été 'live'.mp3", "a.mp3"};
    scan::MediaRecordWriter writer(db_);
    writer.SetDuplicateOption(scan::DuplicateOption::Skip);
    int step = 0;
    for (const char* n : names) {
        const QString name = QString::fromUtf8(n);
        const QString path = folder + QLatin1Char('/') + name;
        const std::string key = catalogue::TrackPathKey(folder, name).toStdString();
        ASSERT_EQ(key, catalogue::TrackPathKey(path).toStdString()) << n;

        // Rename Files: from a plain name to this one.
        const QString before = QStringLiteral("before%1.mp3").arg(++step);
        ASSERT_FALSE(WriteFile(before, "audio").isEmpty());
        const qint32 renamed = AddTrack({{"FilePath", folder}, {"FileName", before}});
        ASSERT_EQ(RenamePlanner::RenameTrack(*db_, renamed, folder, before, name).status,
                  RenamePlanner::Outcome::Renamed)
            << n;
        EXPECT_EQ(Key(renamed), key) << n;

        // Massive Edit: the file name typed in, for one track and for several together.
        const qint32 one = AddTrack({{"FilePath", folder}, {"FileName", "other.mp3"}});
        ASSERT_EQ(MassEditor(db_).EditTrack(one, QStringLiteral("FileName"), name).status,
                  MassEditor::Result::Edited);
        EXPECT_EQ(Key(one), key) << n;
        const qint32 together = AddTrack({{"FilePath", "/elsewhere"}, {"FileName", n}});
        ASSERT_EQ(MassEditor(db_).EditTracks({together}, QStringLiteral("FilePath"), folder).status,
                  MassEditor::Result::Edited);
        EXPECT_EQ(Key(together), key) << n;

        // Update Tracks: relinked to the folder the file now stands in, as the window's ask found
        // the file there.
        const qint32 relinked = AddTrack({{"FilePath", "/gone"}, {"FileName", n}});
        QString found;
        ASSERT_EQ(AskFile(path, &found), FileAnswer::There) << n;
        ASSERT_TRUE(relink::RelinkTrack(*db_, relinked, folder, found));
        EXPECT_EQ(Key(relinked), key) << n;

        // A rescan finds the row by the key (it leaves the file alone rather than adding it).
        const int rows = Count(QStringLiteral("MediaFiles"));
        QString scanned = path;
        EXPECT_EQ(writer.Add_Mp3_To_Database(scanned), scan::WriteAction::Skipped) << n;
        EXPECT_EQ(Count(QStringLiteral("MediaFiles")), rows) << n;
    }
}

} // namespace
} // namespace toolstest
