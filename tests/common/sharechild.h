// Runs this test program again, filtered to `filter`, inside a mount namespace of sharemount's own
// that serves `served` at `share` (sharemount's `options` first), with `extra` added to its
// environment, and waits for it with a
// generous bound: a step that held its caller fails (the share's end frees it) in place of hanging.
// For the tests run beside sharemount (CANTORRA_SHAREMOUNT_EXE).
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

struct ShareChild {
    bool ended = false; // within the bound
    int exitCode = -1;  // 77: it could not mount the share here
    std::string told;   // all it printed
};

inline ShareChild RunInsideShare(const QString& share, const QString& served, const QString& filter,
                                 const QProcessEnvironment& extra, const QStringList& options = {}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(CANTORRA_SHAREMOUNT_EXE),
                options + QStringList{share, served, QStringLiteral("--"),
                                      QCoreApplication::applicationFilePath(),
                                      QStringLiteral("--gtest_filter=") + filter});
    ShareChild result;
    if (!child.waitForStarted()) return result;
    result.ended = child.waitForFinished(180000);
    if (!result.ended) child.kill(); // the share's end frees a step that held its caller
    child.waitForFinished(30000);
    result.exitCode = child.exitCode();
    result.told = child.readAll().toStdString();
    return result;
}
