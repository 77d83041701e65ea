// Scans a folder into a catalogue and prints the key of every file as soon as
// its row is saved; the kill test stops it with SIGKILL at some moment.
//   scanwriter_probe CATALOGUE FOLDER
#include "dao/dao.h"
#include "scanrun.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    auto db = dao::DBEngine::OpenDatabase(QString::fromLocal8Bit(argv[1]));
    scan::MediaRecordWriter writer(db);
    scan::ScanRun run(writer);
    run.SetPatterns({QStringLiteral("*.mp3")});
    scan::ScanEvents events;
    events.FileDone = [](const QString& file, scan::WriteAction, bool, const QString&) {
        QString key = file;
        key.replace(QLatin1Char('\''), QLatin1Char('~'));
        std::printf("%s\n", key.toUtf8().constData());
        std::fflush(stdout);
    };
    run.SetEvents(events);
    // Over and over, until it is killed.
    for (;;)
        run.Start(QString::fromLocal8Bit(argv[2]), true);
}
