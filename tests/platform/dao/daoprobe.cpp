// The child process of the engine's kill tests.
//   dao_probe update CATALOGUE  - inside a long run, one transaction rewrites every MediaFiles row
//                                 twice (far more than the page cache, made small, holds),
//                                 commits, prints "committed" and waits to be killed
//   dao_probe password CATALOGUE PASSWORD - sets the password (run with the rename killer)
#include "connection.h"
#include "dao/dao.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <sqlcipher/sqlite3.h>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    try {
        if (std::strcmp(argv[1], "update") == 0) {
            auto db = dao::DBEngine::OpenDatabase(path);
            // A page cache far smaller than the transaction: pages go to the log before the commit.
            sqlite3_exec(dao::Connection::find(path)->handle(), "PRAGMA cache_size=100", nullptr, nullptr,
                         nullptr);
            dao::BeginLongRun(path);
            db->BeginTrans();
            // Pages that went to the log before the commit are changed again before it.
            db->Execute(QStringLiteral("UPDATE MediaFiles SET Title = 'first pass ' & ID & '%1'")
                            .arg(QString(150, QLatin1Char('x'))));
            db->Execute(QStringLiteral("UPDATE MediaFiles SET Title = 'second pass ' & ID"));
            db->CommitTrans();
            std::printf("committed\n");
            std::fflush(stdout);
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        if (std::strcmp(argv[1], "password") == 0 && argc == 4) {
            auto db = dao::DBEngine::OpenDatabase(path, true);
            db->NewPassword(QString(), QString::fromLocal8Bit(argv[3]));
            db->Close();
            return 0;
        }
    } catch (const dao::DaoError& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
    return 2;
}
