// Starts the real program on a virtual display over a catalogue that cannot be opened (bytes of
// no catalogue) and says whether the box that tells why was drawn on the screen soon after it
// was shown: the screen under its text, as the display shows it (not the box rendered off the
// screen), holds both dark text and a light background. Then it answers the box and lets the
// start-up finish.
//
// Run by the drawing test with CANTORRA_HOME pointing at a new program folder. Prints "drawn
// after N ms" and exits 0, or "not drawn ..." and exits 1; 2 when no box came or the start-up did
// not finish. With CANTORRA_PROBE_LOCKED set the catalogue is a real one under a password the
// program does not know; CANTORRA_PROBE_SOON_MS sets how soon the text must be on the screen;
// CANTORRA_PROBE_SHOT names a file for a picture of the screen when it was not drawn.
#include "appmain.h"
#include "cataloguefiles.h"
#include "dao/dao.h"
#include "schema.h"

#include <cstdio>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// ms from showing the box to its text on the screen. A box that is never drawn stays black
// however long it is given, so the wait is one that no load on the machine comes near: the
// time it took is printed.
const qint64 kSoon = qEnvironmentVariableIsSet("CANTORRA_PROBE_SOON_MS")
                         ? qEnvironmentVariableIntValue("CANTORRA_PROBE_SOON_MS")
                         : 60000;

// Records when a box is shown: show() sends it at once, before the box's own event loop runs.
class ShowWatch : public QObject {
public:
    QPointer<QMessageBox> box;
    QElapsedTimer since;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && !box) {
            if (auto* b = qobject_cast<QMessageBox*>(o)) {
                box = b;
                since.start();
            }
        }
        return false;
    }
};

// True when the screen under `label` shows text: a light background and dark ink in it.
bool textOnScreen(QLabel* label) {
    const QPoint at = label->mapToGlobal(QPoint(0, 0));
    const QImage image = label->screen()
                             ->grabWindow(0, at.x(), at.y(), label->width(), label->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int dark = 0, light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey < 96)
                ++dark;
            else if (grey > 160)
                ++light;
        }
    // Most of a label is background; the text is a few hundred pixels of ink.
    return light > image.width() * image.height() / 2 && dark > 50;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString music = CataloguePath(QStringLiteral("music.mmf"));
    QDir().mkpath(QFileInfo(music).absolutePath());
    if (qEnvironmentVariableIsSet("CANTORRA_PROBE_LOCKED")) {
        const QString inUse = dao::DBEngine::DefaultPassword();
        dao::DBEngine::SetDefaultPassword(QStringLiteral("a password of another day"));
        catalogue::CreateCatalogue(music);
        dao::DBEngine::SetDefaultPassword(inUse);
    } else {
        QFile file(music);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(8192, '\x5a')) != 8192) return 2;
        file.close();
    }

    ShowWatch watch;
    app.installEventFilter(&watch);
    int status = 2;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = watch.box;
        if (!box || status != 2) return;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const bool drawn =
            label && box->windowHandle() && box->windowHandle()->isExposed() && textOnScreen(label);
        const qint64 ms = watch.since.elapsed();
        if (!drawn && ms <= kSoon) return;
        std::printf("%s after %lld ms: %s\n", drawn ? "drawn" : "not drawn", static_cast<long long>(ms),
                    qPrintable(box->text().section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stdout);
        const QString shot = qEnvironmentVariable("CANTORRA_PROBE_SHOT");
        if (!drawn && !shot.isEmpty()) box->screen()->grabWindow(0).save(shot, "PNG");
        status = drawn ? 0 : 1;
        box->button(QMessageBox::Ok)->click();
    });
    look.start(20);

    const int said = CantorraMain(
        app, [&status](Form1&) { QTimer::singleShot(0, [&status] { QCoreApplication::exit(status); }); });
    if (status == 2) std::printf("no box\n");
    return said;
}
