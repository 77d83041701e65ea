/*
 * Prepares what a window test stands on: a generated music tree, a fresh catalogue, and a host
 * that records what the window reports. SetUp gets the tree and copies the catalogue, or skips the
 * test when there is no tree. MakeWindow then joins a Form2 to a TestHost. The test and the host
 * share the catalogue path and the Reports by pointer, so a test can change the path or the Yes/No
 * answer while the window is open.
 */
#include "addmusicfilesfixture.h"

#include "addmusicfileswindow.h"
#include "appenv.h"
#include "dao/dao.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace form2test {

QString ScratchRoot() {
    return appenv::Root();
}

QString MusicTree(QString* why) {
    // Declared before `tree` because the lambda that initialises `tree` writes it.
    static QString reason;
    static const QString tree = [] {
        const QString folder = ScratchRoot() + QStringLiteral("/music");
        QDir().mkpath(folder);
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(FORM2_TREE_SCRIPT), folder});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            reason = QStringLiteral("make_tree.py failed: ") + QString::fromUtf8(p.readAllStandardError());
            return QString();
        }
        // The script can exit with 0 and still have made no tree; whatever it printed instead of
        // OK becomes the reason.
        const QString said = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (said != QLatin1String("OK")) {
            reason = said;
            return QString();
        }
        return folder;
    }();
    // A failed first attempt is not repeated: later calls return the same empty path and the same
    // reason.
    if (why) *why = reason;
    return tree;
}

QStringList TreeMusicFiles() {
    return {QStringLiteral("top level.MP3"),
            QStringLiteral("Rock'n'Roll [Live]/01 - It's Live (Remaster).mp3"),
            QStringLiteral("Rock'n'Roll [Live]/02 - Encore.mp3"),
            QStringLiteral("Björk – Ünïcödé/sub folder/04 Deep (Édit).mp3"),
            QStringLiteral("Björk – Ünïcödé/02 Jóga.flac"),
            QStringLiteral("Space Folder/03 song's [ogg].ogg"),
            QStringLiteral("Space Folder/05 wma (x).wma")};
}

bool NewCatalogue(const QString& path) {
    static const QString empty = [] {
        const QString p = ScratchRoot() + QStringLiteral("/template.mmf");
        catalogue::CreateCatalogue(p);
        return p;
    }();
    // QFile::copy does not overwrite, so this returns false when `path` exists; a test that wants
    // a fresh catalogue under the same name removes the old one first.
    return QFile::copy(empty, path);
}

QStringList CataloguedFiles(const QString& catalogue) {
    QStringList files;
    auto db = dao::DBEngine::OpenDatabase(catalogue);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT [FilePath], [FileName] FROM [MediaFiles]"));
    while (!rs->Eof()) {
        files << rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') +
                     rs->Value(QStringLiteral("FileName")).toString();
        rs->MoveNext();
    }
    db->Close();
    // Row order is not fixed by the query; sorting lets a test compare the result with a list it
    // has sorted the same way.
    files.sort();
    return files;
}

int CountRows(const QString& catalogue, const QString& table) {
    auto db = dao::DBEngine::OpenDatabase(catalogue);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM [") + table + QLatin1Char(']'));
    const int n = rs->Value(QStringLiteral("n")).toInt();
    db->Close();
    return n;
}

bool RefuseRowsNamed(const QString& catalogue, const QString& name) {
    // The catalogue is a plain SQLite file while it is open; Python's own SQLite adds the trigger.
    QProcess p;
    // After -c, sys.argv[1] is the catalogue and sys.argv[2] the name. The name becomes part of
    // the trigger's text, so its quotes are doubled: It's is written It''s. An SQLite trigger
    // answers to one kind of statement, hence one for INSERT and one for UPDATE.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sqlite3, sys\n"
                 "c = sqlite3.connect(sys.argv[1])\n"
                 "name = sys.argv[2].replace(\"'\", \"''\")\n"
                 "for when in ('INSERT', 'UPDATE'):\n"
                 "    c.execute(\"CREATE TRIGGER refuse_%s BEFORE %s ON MediaFiles WHEN NEW.FileName = '%s' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END\" % (when.lower(), when, name))\n"
                 "c.commit()\n"),
             catalogue, name});
    // The exit code means nothing after a crash, so the exit status is checked as well.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Empty `bytes` succeed too, 0 == 0, and leave an empty file.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

namespace {

// Answers on the catalogue at *catalogue (read at each call) and counts what the window reports.
class TestHost : public AddMusicFilesHost {
public:
    // Keeps the pointers only, so both objects must outlive the host.
    TestHost(const QString* catalogue, Reports* reports) : catalogue_(catalogue), reports_(reports) {}

    QString CatalogueFile() const override { return *catalogue_; }
    QString DateFormat() const override { return QStringLiteral("mm/dd/yyyy"); }
    QStringList ScanPatterns() const override {
        return QStringList{QStringLiteral("*.mp3"), QStringLiteral("*.wma"), QStringLiteral("*.ogg"),
                           QStringLiteral("*.flac")};
    }
    // The window asks Yes/No questions and reports errors.
    int ShowMessage(const QString& text, int flags, const QString&, QWidget*) override {
        // The low four bits hold the button set and the higher ones the icon: 36 (4 + 32) & 15
        // gives 4, vbYesNo.
        if ((flags & 0xF) == vb::vbYesNo) {
            ++reports_->questions;
            return reports_->answerYes ? vb::vbYes : vb::vbNo;
        }
        reports_->errors << text;
        return vb::vbOK;
    }
    void ShowSettingsFiles(QWidget*) override { ++reports_->settingsShown; }

private:
    const QString* catalogue_;
    Reports* reports_;
};

} // namespace

std::shared_ptr<AddMusicFilesHost> MakeHost(const QString* catalogue, Reports* reports) {
    return std::make_shared<TestHost>(catalogue, reports);
}

Form2* MakeWindow(const QString* catalogue, Reports* reports) {
    auto* form = new Form2(MakeHost(catalogue, reports));
    // The lambda holds `reports` until the form is destroyed, so the form must go first; it has no
    // parent here, and the caller deletes it.
    QObject::connect(form, &Form2::Answered, [reports](bool changed) {
        if (changed) ++reports->rowsChanged;
    });
    return form;
}

void Form2Test::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    // This global outlives a window, so a folder chosen in one test would otherwise be where the
    // next one opens.
    LastScanFolder.clear();
    QString why;
    tree_ = MusicTree(&why);
    if (tree_.isEmpty()) GTEST_SKIP() << why.toStdString();
    catalogue_ = Path(QStringLiteral("music.mmf"));
    ASSERT_TRUE(NewCatalogue(catalogue_));
}

} // namespace form2test
