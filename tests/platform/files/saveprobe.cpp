// The child process of the kill tests of the safe writer: saves one file as the program does, with
// files::WriteFile, and says whether it could.
//   files_save_probe <file> <text>
#include "writefile.h"

#include <cstdio>
#include <QString>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: files_save_probe <file> <text>\n");
        return 2;
    }
    QString reason;
    if (files::WriteFile(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]), &reason)) return 0;
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return 1;
}
