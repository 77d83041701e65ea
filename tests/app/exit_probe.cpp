// The real program with one long operation that yields to the event loop
// after start-up, as scans and grid fills do. It writes "busy" when it
// starts, counts its yields into "steps", and writes "resumed" if control
// ever comes back into it after the exit sequence began — which must not
// happen.
#include "appmain.h"
#include "mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("PROBE_MARKER_DIR");
    return CantorraMain(app, [dir](Form1& form) {
        QTimer::singleShot(0, &form, [&form, dir] {
            writeFile(dir + QStringLiteral("/busy"), "busy\n");
            for (int steps = 1;; ++steps) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                if (form.Tag() == QLatin1String("END")) {
                    writeFile(dir + QStringLiteral("/resumed"), "resumed\n");
                    return;
                }
                writeFile(dir + QStringLiteral("/steps"), QByteArray::number(steps));
                QThread::msleep(5);
            }
        });
    });
}
