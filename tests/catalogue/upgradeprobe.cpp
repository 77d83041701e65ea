// Runs the upgrade check on a catalogue, as an opening does; the kill test's child process.
//   catalogue_upgrade_probe CATALOGUE PROGRAMFOLDER
#include "upgrade.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    catalogue::SilentProgress progress;
    const catalogue::UpgradeResult result = catalogue::CheckDatabaseVersionForUpgrade(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), progress);
    std::printf("%d %d %s\n", int(result.status), result.errorNumber,
                result.errorDescription.toUtf8().constData());
    return result.ok() ? 0 : 1;
}
