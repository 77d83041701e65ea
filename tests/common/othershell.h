// Another program that has a catalogue open through the engine: the standard sqlcipher shell, fed
// through a pipe, in a process of its own (so its locks are another process's), opened as the
// README shows (the key, the page size, the collation extension when given). It holds the file
// open after one read (a user who looked at the catalogue and left the shell standing), a read
// transaction, or the file opened and nothing read (no lock at all). Ended with the test on every
// path. Header only.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

class OtherProgram {
public:
    enum Hold { OpenAfterRead, ReadTransaction, OpenedUnread };
    // Every way it holds the file, each named for a test's trace.
    struct Way {
        const char* what;
        Hold hold;
    };
    static constexpr Way kEveryWay[] = {{"in a read transaction", ReadTransaction},
                                        {"open after a read", OpenAfterRead},
                                        {"opened, nothing read", OpenedUnread}};

    // Whether the shell is there to be started.
    static bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty(); }

    // `extension`: jetnocase.so's path, or empty to leave it out.
    OtherProgram(const QString& path, const QString& key, const QString& extension, Hold hold = OpenAfterRead)
        : hold_(hold) {
        shell_.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
        if (!shell_.waitForStarted(30000)) return;
        say(QStringLiteral("PRAGMA key = '%1';")
                .arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''"))));
        say(QStringLiteral("PRAGMA cipher_page_size = 4096;"));
        if (!extension.isEmpty()) {
            QString loaded = extension;
            if (loaded.endsWith(QLatin1String(".so"))) loaded.chop(3); // the shell adds it
            say(QStringLiteral(".load ") + loaded);
        }
        if (hold == ReadTransaction) say(QStringLiteral("BEGIN;"));
        // Said without reading the file.
        read_ = Answer(hold == OpenedUnread ? QStringLiteral(".print opened")
                                            : QStringLiteral("SELECT count(*) FROM MediaFiles;"));
    }
    ~OtherProgram() {
        if (shell_.state() == QProcess::NotRunning) return;
        shell_.kill();
        shell_.waitForFinished(30000);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // It holds the file once it has answered.
    bool holding() const { return !read_.startsWith(QLatin1String("error: ")); }
    // Its first read (the number of tracks; "opened" when it read nothing), or "error: " and what it
    // said.
    QString FirstRead() const { return read_; }
    // The first line the shell answers to `sql`, or "error: " and what it said on its error output.
    QString Answer(const QString& sql) {
        say(sql);
        QDeadlineTimer deadline(30000);
        while (!shell_.canReadLine() && errors_.isEmpty() && shell_.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            shell_.waitForReadyRead(100);
            takeErrors();
        }
        if (shell_.canReadLine()) return QString::fromUtf8(shell_.readLine()).trimmed();
        const QString said = errors_.trimmed();
        errors_.clear();
        return QStringLiteral("error: ") + (said.isEmpty() ? QStringLiteral("no answer") : said);
    }
    // Ends its read transaction, commits `sql` and leaves (.quit): what it said on its error output
    // since its last answer.
    QString commitAndLeave(const QString& sql) {
        if (hold_ == ReadTransaction) say(QStringLiteral("COMMIT;"));
        say(sql);
        say(QStringLiteral(".quit"));
        shell_.closeWriteChannel();
        if (!shell_.waitForFinished(30000)) return QStringLiteral("the shell did not end");
        takeErrors();
        return errors_;
    }

private:
    void say(const QString& line) { shell_.write((line + QLatin1Char('\n')).toUtf8()); }
    void takeErrors() {
        shell_.setReadChannel(QProcess::StandardError);
        errors_ += QString::fromUtf8(shell_.readAll());
        shell_.setReadChannel(QProcess::StandardOutput);
    }
    QProcess shell_;
    Hold hold_;
    QString read_;
    QString errors_;
};
