/*
 * Starts the Qt application, shows a main window titled with the version numbers, and runs the
 * event loop until it ends.
 */
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setObjectName("Form1");
    w.setWindowTitle(QString("Cantorra Database v%1.%2").arg(CANTORRA_VERSION_MAJOR).arg(CANTORRA_VERSION_MINOR));
    w.statusBar()->showMessage("Ready");
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
