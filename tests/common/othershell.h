// Another program that has a catalogue open through the engine: the sqlcipher shell, fed through
// a pipe, in a process of its own (so its locks are another process's), started as the README
// shows it (the key, the page size, the collation extension). It holds a read transaction, the
// file open after a read, or the file opened and nothing read (no lock at all). It is ended with
// the test on every path. Header only; the test defines JETNOCASE_EXTENSION.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

class OtherProgram {
public:
    enum Hold { ReadTransaction, OpenAfterRead, OpenedUnread };
    // Every way it holds the file, each named for a test's trace.
    struct Way {
        const char* what;
        Hold hold;
    };
    static constexpr Way kEveryWay[] = {{"in a read transaction", ReadTransaction},
                                        {"open after a read", OpenAfterRead},
                                        {"opened, nothing read", OpenedUnread}};
    OtherProgram(const QString& path, const QString& password, Hold hold) : hold_(hold) {
        shell_.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
        if (!shell_.waitForStarted(30000)) return;
        say(QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_page_size = 4096;")
                .arg(QString(password).replace(QLatin1Char('\''), QStringLiteral("''"))));
        say(QStringLiteral(".load ") + QStringLiteral(JETNOCASE_EXTENSION).remove(QStringLiteral(".so")));
        if (hold == ReadTransaction) say(QStringLiteral("BEGIN;"));
        // Said without reading the file.
        say(hold == OpenedUnread ? QStringLiteral(".print opened")
                                 : QStringLiteral("SELECT count(*) FROM MediaFiles;"));
        // It holds the file once it has answered.
        QDeadlineTimer deadline(30000);
        while (!shell_.canReadLine() && shell_.state() == QProcess::Running && !deadline.hasExpired())
            shell_.waitForReadyRead(100);
        holding_ = shell_.canReadLine();
    }
    ~OtherProgram() {
        if (shell_.state() == QProcess::NotRunning) return;
        shell_.kill();
        shell_.waitForFinished(30000);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool holding() const { return holding_; }
    // Ends its read transaction, commits `sql` and leaves (.quit): what it said on its error output.
    QString commitAndLeave(const QString& sql) {
        if (hold_ == ReadTransaction) say(QStringLiteral("COMMIT;"));
        say(sql);
        say(QStringLiteral(".quit"));
        shell_.closeWriteChannel();
        if (!shell_.waitForFinished(30000)) return QStringLiteral("the shell did not end");
        return QString::fromUtf8(shell_.readAllStandardError());
    }

private:
    void say(const QString& line) { shell_.write((line + QLatin1Char('\n')).toUtf8()); }
    QProcess shell_;
    Hold hold_;
    bool holding_ = false;
};
