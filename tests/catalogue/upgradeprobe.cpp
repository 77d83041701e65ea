// Runs the upgrade check on a catalogue, or gives it the password, as an opening does; the kill
// tests' child process.
//   catalogue_upgrade_probe CATALOGUE PROGRAMFOLDER
//   catalogue_upgrade_probe --key CATALOGUE
#include "password.h"
#include "upgrade.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    if (QLatin1String(argv[1]) == QLatin1String("--key")) {
        UseDatabasePassword();
        RemoveDatabasePassword(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    catalogue::SilentProgress progress;
    const catalogue::UpgradeResult result = catalogue::CheckDatabaseVersionForUpgrade(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), progress);
    std::printf("%d %d %s\n", int(result.status), result.errorNumber,
                result.errorDescription.toUtf8().constData());
    return result.ok() ? 0 : 1;
}
