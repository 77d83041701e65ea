// Every kind of file the program saves, saved while the disk fails: full, an
// I/O error, a write cut short, a failed sync. The old file stays byte for
// byte, no temporary is left beside it, and the user is told which file could
// not be written and why, never that the save went well.
#include "appglobals.h"
#include "appmessage.h"
#include "common/propertyrecord.h"
#include "download.h"
#include "faultio.h"
#include "filebytes.h"
#include "fileoperations.h"
#include "forms.h"
#include "mainwindow.h"
#include "playbackfixture.h"
#include "programfolder.h"
#include "registry.h"
#include "scan/scanpatterns.h"
#include "settingsstore.h"
#include "textlines.h"
#include "tracklistwindow.h"
#include "translate.h"
#include "viewnamedialog.h"

#include <cstring>
#include <functional>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

using playbackfixture::TrackRow;

// Answers the view-name window with a name as soon as it shows.
class NameAnswer : public Form11 {
protected:
    void showEvent(QShowEvent* e) override {
        Form11::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            Text1->setText(QStringLiteral("Mine"));
            TavButton1_Click();
        });
    }
};

// Serves the same bytes for every request, in the test's thread.
class OneFileServer : public QObject {
public:
    OneFileServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    if (!s->peek(1 << 16).contains("\r\n\r\n")) return;
                    s->readAll();
                    const QByteArray body(100000, 'd');
                    s->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/cover.jpg").arg(server_.serverPort()); }

private:
    QTcpServer server_;
};

class SaveFaults : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        old_ = AppMessage::SetHandler([this](const MessageRequest& m) {
            seen_ << m.text;
            return (m.flags & vb::vbYesNo) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
        pb_ = std::make_unique<playbackfixture::Fixture>();
        const auto ids = playbackfixture::AddTracks(pb_->Db(), {TrackRow("One", "A"), TrackRow("Two", "B")});
        pb_->SetGrid(ids, {true, true});
        pb_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});
    }
    void TearDown() override {
        faultio_disarm();
        pb_.reset();
        AppMessage::SetHandler(old_);
        TrackListWindow::TearDown();
    }
    // What the user was told, by the program's boxes and the play list's ("title|text").
    QStringList seen() const {
        QStringList told = seen_;
        for (const QString& m : pb_->host->messages)
            told << m.section(QLatin1Char('|'), 1);
        return told;
    }
    void forget() {
        seen_.clear();
        pb_->host->messages.clear();
        pb_->host->opened.clear();
    }

    std::unique_ptr<playbackfixture::Fixture> pb_;
    QStringList seen_;
    AppMessage::Handler old_;
};

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct Kind {
    const char* name;
    std::function<QString()> file;
    // Saves the file the way the program does; the text for the user when the
    // route hands it to its caller rather than showing it.
    std::function<QString()> save;
};

TEST_F(SaveFaults, EveryKindOfFileSurvivesAFailingDisk) {
    const QString source = pb_->dir.filePath(QStringLiteral("song.mp3"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300000, 's'));
    }
    OneFileServer server;
    // Something to save in each list.
    ASSERT_TRUE(WriteTextLines(ProgramFolder() + QStringLiteral("/search.ini"), {"queen", "abba"}));
    form->LoadSearchHistory();
    FilesTypesForScan = QStringList{"*.mp3", "*.wma"};
    const QString pbDir = pb_->dir.path();
    const Kind kinds[] = {
        {"play list (.dat)", [&] { return pb_->DatFile(); },
         [&] {
             pb_->commands->SavePlaylist();
             return QString();
         }},
        {"play list as .m3u", [&] { return pbDir + QStringLiteral("/mine.m3u"); },
         [&] {
             pb_->host->nextFile = pbDir + QStringLiteral("/mine.m3u");
             pb_->commands->SavePlaylistAsM3u();
             return QString();
         }},
        {"text export", [&] { return pbDir + QStringLiteral("/export.txt"); },
         [&] {
             pb_->host->nextFile = pbDir + QStringLiteral("/export.txt");
             pb_->commands->export_playlist_Click();
             return QString();
         }},
        {"playtemp.m3u", [&] { return pbDir + QStringLiteral("/playtemp.m3u"); },
         [&] {
             pb_->commands->play_to_winamp_Click();
             EXPECT_TRUE(pb_->host->opened.isEmpty()); // no player is handed a broken list
             return QString();
         }},
        {"options.ini at exit", [] { return ScanPatternsFile(); },
         [&] {
             form->SaveProgramSettings();
             return QString();
         }},
        {"visible fields at exit", [] { return SettingsStore::VisibleFieldsFile(); },
         [&] {
             form->SaveProgramSettings();
             return QString();
         }},
        {"search history", [] { return ProgramFolder() + QStringLiteral("/search.ini"); },
         [&] {
             form->SaveSearchHistory();
             return QString();
         }},
        {"INI writer (system.ini at start-up)",
         [] { return GetWindowsFolder() + QStringLiteral("/system.ini"); },
         [&] {
             restart();
             return QString();
         }},
        {"view (.vin)", [] { return ProgramFolder() + QStringLiteral("/Views/Mine.vin"); },
         [&] {
             // A restart registers the program's own windows again.
             Forms::Register(QStringLiteral("Form11"), [] { return new NameAnswer(); });
             form->SaveView_Click();
             return QString();
         }},
        {"language template", [] { return LanguageTemplatePath(); },
         [&] {
             form->Command1_Click();
             return QString();
         }},
        {"control property record", [&] { return pbDir + QStringLiteral("/button.rec"); },
         [&] {
             PropertyRecord rec;
             rec.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Play"));
             QString reason;
             EXPECT_FALSE(rec.SaveToFile(pbDir + QStringLiteral("/button.rec"), &reason));
             return reason.isEmpty() ? QString()
                                     : QStringLiteral("The file could not be written:\r") + reason;
         }},
        {"copied track file", [&] { return pbDir + QStringLiteral("/copy/song.mp3"); },
         [&] {
             QString reason;
             EXPECT_FALSE(shell::CopyFile(source, pbDir + QStringLiteral("/copy/song.mp3"), true, &reason));
             return reason.isEmpty() ? QString()
                                     : QStringLiteral("The file could not be written:\r") + reason;
         }},
        {"download", [&] { return pbDir + QStringLiteral("/cover.jpg"); },
         [&] {
             QString reason;
             EXPECT_EQ(net::DownloadToFile(server.url(), pbDir + QStringLiteral("/cover.jpg"), {}, nullptr,
                                           &reason),
                       net::DownloadWriteError);
             return reason.isEmpty() ? QString()
                                     : QStringLiteral("The file could not be written:\r") + reason;
         }},
    };
    const FaultIo faults[] = {FaultIoFull, FaultIoIoError, FaultIoShortWrite, FaultIoSyncError};
    for (const Kind& kind : kinds) {
        for (const FaultIo fault : faults) {
            SCOPED_TRACE(std::string(kind.name) + ", " + faultio_name(fault));
            const QString path = kind.file();
            const QString folder = QFileInfo(path).absolutePath();
            ASSERT_TRUE(QDir().mkpath(folder));
            // Larger than any buffer, so that a short write leaves a part behind.
            const QByteArray old = "old\r\n" + QByteArray(70000, 'o') + "\r\n";
            {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(f.write(old), old.size());
            }
            const QStringList before = entries(folder);
            forget();
            faultio_arm(fault, QFile::encodeName(QFileInfo(path).fileName()).constData());
            const QString handed = kind.save();
            faultio_disarm();
            EXPECT_GT(faultio_failures(), 0);
            EXPECT_TRUE(FileBytes(path) == old) << "the old file changed";
            // Other files of the same save may appear; a temporary of ours is hidden.
            const QStringList after = entries(folder);
            for (const QString& name : before)
                EXPECT_TRUE(after.contains(name)) << "gone: " << qPrintable(name);
            for (const QString& name : after) {
                if (!before.contains(name)) {
                    EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << "left behind: " << qPrintable(name);
                }
            }

            const QString reason = QString::fromLocal8Bit(
                std::strerror(fault == FaultIoFull || fault == FaultIoShortWrite ? ENOSPC : EIO));
            QStringList told = seen();
            if (!handed.isEmpty()) told << handed;
            bool named = false;
            for (const QString& text : told) {
                EXPECT_FALSE(text.contains(QStringLiteral("successfully")) ||
                             text == QStringLiteral("FINISH"))
                    << qPrintable(text);
                named = named || (text.startsWith(QStringLiteral("The file could not be written:\r")) &&
                                  text.endsWith(QLatin1Char('\r') + reason) &&
                                  (!handed.isEmpty() || text.contains(QDir::toNativeSeparators(path))));
            }
            EXPECT_TRUE(named) << qPrintable(told.join(QStringLiteral(" | ")));
        }
    }
}

// The settings store at exit: the window's state, the sort, the column widths and the last
// catalogue go to it in one write. On a failing disk its file stays as it was and the user is told
// which file and why, as for the other saves. (A failed sync is found only once the store has
// put its file in place: the user is told, the file is not compared.)
TEST_F(SaveFaults, TheSettingsStoreSaysItCouldNotBeWritten) {
    const QString path = SettingsFilePath(QStringLiteral("Rozad"));
    form->SaveProgramSettings();
    const QByteArray old = FileBytes(path);
    ASSERT_TRUE(old.contains("LastAccessDatabase")) << old.constData();
    for (const FaultIo fault : {FaultIoFull, FaultIoIoError, FaultIoShortWrite, FaultIoSyncError}) {
        SCOPED_TRACE(faultio_name(fault));
        forget();
        faultio_arm(fault, QFile::encodeName(QFileInfo(path).absolutePath() + QLatin1Char('/')).constData());
        form->SaveProgramSettings();
        faultio_disarm();
        EXPECT_GT(faultio_failures(), 0);
        if (fault != FaultIoSyncError) {
            EXPECT_EQ(FileBytes(path), old);
        }
        const QString reason = QString::fromLocal8Bit(
            std::strerror(fault == FaultIoIoError || fault == FaultIoSyncError ? EIO : ENOSPC));
        EXPECT_TRUE(seen().contains(QStringLiteral("The file could not be written:\r") + path +
                                    QLatin1Char('\r') + reason))
            << qPrintable(seen().join(QStringLiteral(" | ")));
    }
    forget();
    form->SaveProgramSettings();
    EXPECT_TRUE(seen().isEmpty()) << qPrintable(seen().join(QStringLiteral(" | ")));
}

} // namespace
