// Another program on a catalogue: the standard sqlcipher shell in a process of its own (so its
// locks are another process's), opened as the README shows (the key, the page size, the
// extension when given) and fed through a pipe. It reads once and keeps the file open, as a user
// who looked at the catalogue and left the shell standing. Ended with the test on every path.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

class OtherProgram {
public:
    // Whether the shell is there to be started.
    static bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty(); }

    // `extension`: jetnocase.so's path, or empty to leave it out.
    OtherProgram(const QString& path, const QString& key, const QString& extension = QString()) {
        shell_.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
        if (!shell_.waitForStarted(30000)) return;
        say(QStringLiteral("PRAGMA key = '%1';").arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''"))));
        say(QStringLiteral("PRAGMA cipher_page_size = 4096;"));
        if (!extension.isEmpty()) say(QStringLiteral(".load ") + extension.chopped(3)); // without ".so"
        read_ = Answer(QStringLiteral("SELECT count(*) FROM MediaFiles;"));
    }
    ~OtherProgram() {
        if (shell_.state() == QProcess::NotRunning) return;
        shell_.kill();
        shell_.waitForFinished(30000);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Its first read (the number of tracks), or "error: " and what it said.
    QString FirstRead() const { return read_; }
    // The first line the shell answers to `sql`, or "error: " and what it said on its error output.
    QString Answer(const QString& sql) {
        say(sql);
        QDeadlineTimer deadline(30000);
        while (!shell_.canReadLine() && errors_.isEmpty() && shell_.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            shell_.waitForReadyRead(100);
            shell_.setReadChannel(QProcess::StandardError);
            errors_ += QString::fromUtf8(shell_.readAll());
            shell_.setReadChannel(QProcess::StandardOutput);
        }
        if (shell_.canReadLine()) return QString::fromUtf8(shell_.readLine()).trimmed();
        const QString said = errors_.trimmed();
        errors_.clear();
        return QStringLiteral("error: ") + (said.isEmpty() ? QStringLiteral("no answer") : said);
    }

private:
    void say(const QString& line) { shell_.write((line + QLatin1Char('\n')).toUtf8()); }
    QProcess shell_;
    QString read_;
    QString errors_;
};
