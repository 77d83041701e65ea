// A bench measures in a child process of its own program, so each figure starts from a fresh
// process (first time included), as the user's start does.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs `program` with `args`, its errors passed through, waiting up to `timeoutMs` (-1: for ever),
// in `env` (empty: this process's). The words it printed; none when it did not end well.
inline QStringList ProgramWords(const QString& program, const QStringList& args, int timeoutMs,
                                const QProcessEnvironment& env = QProcessEnvironment()) {
    QProcess child;
    child.setProgram(program);
    child.setArguments(args);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!env.isEmpty()) child.setProcessEnvironment(env);
    child.start();
    if (!child.waitForFinished(timeoutMs) || child.exitCode() != 0) return {};
    return QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
}

// ProgramWords of this program run again.
inline QStringList ChildWords(const QStringList& args, int timeoutMs,
                              const QProcessEnvironment& env = QProcessEnvironment()) {
    return ProgramWords(QCoreApplication::applicationFilePath(), args, timeoutMs, env);
}
