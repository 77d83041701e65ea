#include "appenv.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    // Every test program works in scratch folders of its own, never in the runner's settings, data,
    // cache or home (the folders are set before main; this keeps them linked in).
    (void)appenv::Root();
    // Test discovery and CI have no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
