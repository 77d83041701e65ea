// Shows the message boxes of the program (its own, Edit Track's and the file operations') under
// a real window manager and says, for each, whether its title bar draws the whole title.
//
// A title's ink is where the window's title bar with the title differs from the same bar with
// a blank title; the ink a wide window of the same title shows is the title drawn whole, and a
// box's ink must match it (a title cut short is drawn narrower, with an ellipsis). Ink is
// compared as a shape, so the bar's colours (focused or not) do not matter.
//
// Run by the title bar test on a virtual display. Prints one line per box ("whole: ..." or
// "cut: ...") and exits 0 when every title is whole, 1 when one is cut, 2 when the display
// shows no title bars. CANTORRA_PROBE_SHOTS names a folder for the title bars' pictures.
#include "appmessage.h"
#include "fonts.h"
#include "shellhelpers.h"

#include <cstdio>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Long enough for any busy machine; each wait ends as soon as its condition holds.
constexpr int kWait = 90000;
constexpr int kRedraw = 5000;

// The band above the window's client area, where the window manager draws its title bar, as
// the screen shows it now (the frame's own extents are not asked: a toolkit may learn them late).
QImage grabBar(QWidget* w) {
    if (!w->isVisible()) return {};
    const QRect client = w->geometry();
    const QRect band =
        QRect(client.x() - 20, client.y() - 40, client.width() + 40, 40).intersected(w->screen()->geometry());
    if (band.isEmpty()) return {};
    return w->screen()
        ->grabWindow(0, band.x(), band.y(), band.width(), band.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The bar once it differs from `before` and two pictures in a row are alike; null if it does not.
QImage redrawnBar(QWidget* w, const QImage& before) {
    QImage last, now;
    const bool settled = QTest::qWaitFor(
        [&] {
            now = grabBar(w);
            const bool done = !now.isNull() && now != before && now == last;
            last = now;
            return done;
        },
        kRedraw);
    return settled ? now : QImage();
}

void save(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("CANTORRA_PROBE_SHOTS");
    if (folder.isEmpty() || image.isNull()) return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The title's ink in the window's title bar, as a mask cropped to it (white where ink is); null
// when it cannot be measured. The bar is taken with the title before and after a blank title,
// and the measure counts only when both are alike (nothing else was redrawn in between).
QImage titleInk(QWidget* w, const QString& name) {
    const QString title = w->windowTitle();
    QImage ink;
    const bool measured = QTest::qWaitFor(
        [&] {
            const QImage titled = redrawnBar(w, QImage());
            if (titled.isNull()) return false;
            w->setWindowTitle(QStringLiteral(" "));
            const QImage blank = redrawnBar(w, titled);
            w->setWindowTitle(title);
            const QImage again = redrawnBar(w, blank);
            if (blank.isNull() || again != titled) return false;
            QImage mask(titled.size(), QImage::Format_RGB32);
            QRect box;
            for (int y = 0; y < titled.height(); ++y)
                for (int x = 0; x < titled.width(); ++x) {
                    const bool on = titled.pixel(x, y) != blank.pixel(x, y);
                    mask.setPixel(x, y, on ? 0xFFFFFFFF : 0xFF000000);
                    if (on) box |= QRect(x, y, 1, 1);
                }
            if (box.isEmpty()) return false;
            save(titled, name);
            ink = mask.copy(box);
            return true;
        },
        kWait);
    return measured ? ink : QImage();
}

// Whether two inks are one shape: the same size, and alike but for a few pixels of rounding.
bool sameShape(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) return false;
    int differ = 0, on = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            differ += a.pixel(x, y) != b.pixel(x, y);
            on += a.pixel(x, y) == 0xFFFFFFFF;
        }
    return differ * 20 <= on;
}

// The title's ink as a wide window draws it.
QImage wholeTitle(const QString& title, const QString& name) {
    QWidget wide;
    wide.resize(1000, 60);
    wide.setWindowTitle(title);
    wide.show();
    return titleInk(&wide, name);
}

// Checks the message box on top against the whole title, then answers it (No where it asks,
// so that a following box shows too); `more` further boxes are checked the same way.
void checkBoxes(const QMap<QString, QImage>& titles, int more, int* status) {
    QTimer::singleShot(0, [=] {
        QMessageBox* box = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; },
            kWait);
        if (!shown) {
            std::printf("no box: a message box did not show\n");
            *status = 2;
            return;
        }
        const QString title = box->windowTitle();
        const QString text = box->text().section(QLatin1Char('\n'), 0, 0);
        const QImage ink = titleInk(box, QStringLiteral("box-%1").arg(qHash(text)));
        if (ink.isNull()) {
            std::printf("no frame: the box \"%s\" shows no title bar\n", qPrintable(text));
            *status = 2;
        } else {
            const bool whole = sameShape(ink, titles.value(title));
            std::printf("%s: \"%s\" (%s), box %d px wide, title drawn %d px of %d\n", whole ? "whole" : "cut",
                        qPrintable(title), qPrintable(text), box->frameGeometry().width(), ink.width(),
                        titles.value(title).width());
            if (!whole && *status == 0) *status = 1;
        }
        if (more > 0) checkBoxes(titles, more - 1, status);
        if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
        else
            box->done(0);
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's own faces, as its start-up sets them.
    UseProgramFaces();
    const QString program = QStringLiteral("Cantorra Database");
    const QString replace = QStringLiteral("Confirm File Replace");
    QMap<QString, QImage> titles;
    for (const QString& title : {program, replace}) {
        titles[title] = wholeTitle(title, QStringLiteral("wide-%1").arg(qHash(title)));
        if (titles[title].isNull()) {
            std::printf("no frame: the display shows no title bar\n");
            return 2;
        }
    }
    int status = 0;
    // The program's boxes: a result, a question and a bare text.
    const std::pair<const char*, int> boxes[] = {
        {"Completed successfully.", vb::vbOKOnly | vb::vbInformation},
        {"Delete 3 tracks?", vb::vbYesNo | vb::vbQuestion},
        {"Done", vb::vbOKOnly}};
    for (const auto& [text, flags] : boxes) {
        checkBoxes(titles, 0, &status);
        AppMessage::MsgBox(QLatin1String(text), flags);
    }
    // Edit Track's boxes, which its host shows as the program's.
    checkBoxes(titles, 0, &status);
    AppMessage::MsgBox(QStringLiteral("Saved."), vb::vbOKOnly | vb::vbInformation);
    // The file copy's question and, answered No, its result.
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("a/song.mp3"));
    const QString target = folder.filePath(QStringLiteral("b/song.mp3"));
    QDir().mkpath(folder.filePath(QStringLiteral("a")));
    QDir().mkpath(folder.filePath(QStringLiteral("b")));
    for (const QString& path : {source, target}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(path.toUtf8()) <= 0) return 2;
    }
    checkBoxes(titles, 1, &status);
    // The program's boxes, as a host's UserMessages gives them.
    ShellBoxes answers;
    answers.askYesNo = [](const QString& text, const QString& title) {
        return AppMessage::MsgBox(text, vb::vbYesNo | vb::vbQuestion, title) == vb::vbYes;
    };
    answers.tell = [](const QString& text, const QString& title, bool information) {
        AppMessage::MsgBox(text, vb::vbOKOnly | (information ? vb::vbInformation : 0), title);
    };
    CopyFilesShell(answers, source, target);
    std::fflush(stdout);
    return status;
}
