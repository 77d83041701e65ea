// Runs the upgrade check on a catalogue, or gives it the password, as an opening does, or runs
// a password change as a run of the program makes it; the kill tests' child process.
//   catalogue_upgrade_probe CATALOGUE PROGRAMFOLDER
//   catalogue_upgrade_probe --run CATALOGUE PROGRAMFOLDER
//     (the same in a run of the program: its connections carry the password)
//   catalogue_upgrade_probe --key CATALOGUE
//   catalogue_upgrade_probe --change CATALOGUE NEWPASSWORD
//     (start and opening; the user changes the setting meanwhile; exit)
#include "password.h"
#include "registry.h"
#include "upgrade.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--change")) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        DatabasePasswordInUse();
        KeyDatabaseForOpening(path);
        SaveSetting(QStringLiteral("Rozad"), QStringLiteral("Cantorra Database"),
                    QStringLiteral("DatabasePassword"), QString::fromLocal8Bit(argv[3]));
        SetDatabasePassword(path);
        return 0;
    }
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--key")) {
        DatabasePasswordInUse();
        KeyDatabaseForOpening(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    const bool run = argc == 4 && QLatin1String(argv[1]) == QLatin1String("--run");
    if (argc != (run ? 4 : 3)) return 2;
    if (run) DatabasePasswordInUse();
    catalogue::SilentProgress progress;
    const catalogue::UpgradeResult result = catalogue::CheckDatabaseVersionForUpgrade(
        QString::fromLocal8Bit(argv[run ? 2 : 1]), QString::fromLocal8Bit(argv[run ? 3 : 2]), progress);
    std::printf("%d %d %s\n", int(result.status), result.errorNumber,
                result.errorDescription.toUtf8().constData());
    return result.ok() ? 0 : 1;
}
