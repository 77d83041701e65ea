// Runs this test program again, filtered to `filter`, inside a mount namespace of sharemount's own
// that serves `served` at `share` (sharemount's `options` first), with `extra` added to its
// environment, and waits for it with a
// generous bound: a step that held its caller fails (the share's end frees it) in place of hanging.
// For the tests run beside sharemount (CANTORRA_SHAREMOUNT_EXE).
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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

// The child's run of its one test, from the parent: ended within the bound, and passed; skipped
// where the share cannot be mounted here or the test skipped itself there. A child that ran no test
// (none matched its filter) or ended without its result fails.
inline void ExpectPassedInside(const ShareChild& child) {
    ASSERT_TRUE(child.ended) << "a step held its caller:\n" << child.told;
    if (child.exitCode == 77) GTEST_SKIP() << child.told;
    if (child.exitCode == 0 && child.told.find("[  SKIPPED ] 1 test") != std::string::npos)
        GTEST_SKIP() << child.told;
    EXPECT_EQ(child.exitCode, 0) << child.told;
    EXPECT_NE(child.told.find("[  PASSED  ] 1 test."), std::string::npos)
        << "the test did not run inside the share:\n"
        << child.told;
}

// The parent's part of a test run again inside a share of its own: a scratch folder holding
// "served", what the share serves, and "share", where it is mounted.
struct ShareScratch {
    QTemporaryDir dir;
    QString root = QDir(dir.path()).canonicalPath(); // its links read, as the child sees it

    // The scratch folder and its two folders are made.
    bool Made() const {
        return dir.isValid() && QDir(root).mkpath(QStringLiteral("served")) &&
               QDir(root).mkpath(QStringLiteral("share"));
    }
    // Runs this program's test `filter` again inside the share, with `variable` set to the root
    // in its environment (sharemount's `options` first). The calling test fails when the child
    // failed or held a step past the bound, and is skipped where no share can be mounted here.
    void RunTest(const char* variable, const QString& filter, const QStringList& options = {}) const {
        QProcessEnvironment env;
        env.insert(QLatin1String(variable), root);
        ExpectPassedInside(RunInsideShare(root + QStringLiteral("/share"), root + QStringLiteral("/served"),
                                          filter, env, options));
    }
};
