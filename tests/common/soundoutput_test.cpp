// The tests' own sound server starts and is reached wherever the temporary folder lies: a private
// TMPDIR may be long, or hold a blank, and the server's socket lies in it all the same.
#include "soundoutput.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Temporary folders of 86 to 116 characters, in which a socket's path runs past the 108 bytes a
// socket's name may have (the server failed to load its socket at some lengths of a TMPDIR about
// 90 characters long), and one with a blank, at which a server address and a module's arguments
// are cut. In each the server starts, pactl (a client of another process) reaches it, and nothing
// of it is left in the folder once it has ended.
TEST(TestSoundServer, StartsInALongOrBlankTemporaryFolderAndLeavesNothingThere) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QStringList folders{base.filePath(QStringLiteral("with a blank"))};
    const int shortest = qMax(86, int(base.path().size()) + 2);
    for (int length = shortest; length <= shortest + 30; ++length)
        folders << base.filePath(QString(length - int(base.path().size()) - 1, QLatin1Char('l')));
    const QByteArray before = qgetenv("TMPDIR");
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("TMPDIR", QFile::encodeName(folder));
        {
            NullSinkSound sound;
            QString why;
            EXPECT_TRUE(sound.Start(&why))
                << folder.size() << " characters, " << folder.toStdString() << ": " << why.toStdString();
            EXPECT_EQ(sound.Streams(), 0) << folder.size() << " characters";
        }
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << folder.toStdString();
    }
    qputenv("TMPDIR", before);
}

} // namespace
