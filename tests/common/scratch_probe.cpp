// A test program on the shared test main, for the test of its scratch folders: each of its tests
// ends the program another way (a pass, a failure, a death test's child that ends without the
// exit's clean-up and a temporary folder of its test behind, a crash). Each says where its
// scratch root is; not registered as a test.
#include "appenv.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A temporary folder the test leaves behind.
QString leftTemporaryFolder() {
    QTemporaryDir left;
    left.setAutoRemove(false);
    return left.path();
}

void sayRoot() {
    std::printf("root: %s\n", qPrintable(appenv::Root()));
    std::fflush(stdout);
}

} // namespace

TEST(ScratchProbe, Passes) {
    sayRoot();
    EXPECT_TRUE(QFileInfo(appenv::ProgramFolder()).isDir());
}

TEST(ScratchProbe, Fails) {
    sayRoot();
    ADD_FAILURE() << "as asked";
}

// The child runs the program again, which makes a root of its own before main.
TEST(ScratchProbe, HasAChildThatEndsAtOnce) {
    sayRoot();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::printf("child root: %s\n", qPrintable(appenv::Root()));
            std::fflush(stdout);
            (void)leftTemporaryFolder();
            std::_Exit(QFileInfo(appenv::ProgramFolder()).isDir() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ScratchProbe, Crashes) {
    sayRoot();
    std::abort();
}
