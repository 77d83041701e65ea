// The child process of the kill tests of the safe writer: saves one file as the program does, with
// files::WriteFile, and says whether it could. With a count, saves it that many times and says
// how many saves failed, and why the first did.
//   files_save_probe <file> <text> [<count>]
#include "writefile.h"

#include <cstdio>
#include <cstdlib>
#include <QString>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: files_save_probe <file> <text> [<count>]\n");
        return 2;
    }
    const int count = argc == 4 ? std::atoi(argv[3]) : 1;
    const QString path = QString::fromLocal8Bit(argv[1]);
    int failed = 0;
    QString first;
    for (int i = 0; i < count; ++i) {
        QString reason;
        if (files::WriteFile(path, QByteArray(argv[2]), &reason)) continue;
        if (failed++ == 0) first = reason;
    }
    if (failed == 0) return 0;
    std::fprintf(stderr, "%d of %d saves failed: %s\n", failed, count, qPrintable(first));
    return 1;
}
