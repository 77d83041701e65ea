// Shows the Add Music Files window on the display it is started on, with the program's fonts as
// the program sets them at start-up, scans a folder of files whose names hold accented capitals
// and compares each row of the results list with the same text drawn in a wide label of the
// list's font. Ink is where a picture differs from its background; a row too low for the font's
// marks is drawn with less ink height than the label ("Ärger" drawn "Arger").
//
// Run by the results list test on a virtual display. Prints one line per row ("whole: ..." or
// "cut: ...") and exits 0 when every row is whole, 1 when one is cut, 2 when the run failed.
// CANTORRA_PROBE_SHOTS names a folder for the pictures.
#include "addmusicfilesfixture.h"
#include "addmusicfileswindow.h"
#include "foldertree/rozadviewfolder.h"
#include "fonts.h"
#include "scanresultsview.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The box around every pixel that differs from the picture's commonest colour.
QRect inkBox(const QImage& picture) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, background = colour;
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UseProgramFaces();
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("music.mmf"));
    if (!dir.isValid() || !form2test::NewCatalogue(catalogue)) return 2;
    const QString folder = dir.filePath(QStringLiteral("Übersicht"));
    const QStringList names = {QStringLiteral("Ärger Über Élan.mp3"), QStringLiteral("Ёлка.mp3"),
                               QStringLiteral("Ñoño.mp3")};
    for (const QString& name : names)
        if (!form2test::WriteFile(folder + QLatin1Char('/') + name, QByteArray(16, '\0'))) return 2;

    form2test::Reports reports;
    Form2 form(form2test::MakeHost(&catalogue, &reports));
    form.Form_Load();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form, 30000)) return 2;
    form.RozadViewFolder1->setPath(folder);
    form.Command1_Click();
    ScanResultsView* list = form.ListView1;
    if (!QTest::qWaitFor([&] { return list->model()->rowCount() == names.size(); }, 30000)) return 2;
    QTest::qWait(0);

    QLabel wide;
    wide.setFont(list->font());
    wide.setTextFormat(Qt::PlainText);
    wide.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    wide.resize(list->viewport()->width() + 200, 6 * list->fontMetrics().height());
    const QString shots = qEnvironmentVariable("CANTORRA_PROBE_SHOTS");
    bool allWhole = true;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex at = list->model()->index(row, 0);
        const QString text = at.data().toString();
        const QImage cell = list->viewport()->grab(list->visualRect(at)).toImage();
        wide.setText(text);
        const QImage label = wide.grab().toImage();
        const QRect inList = inkBox(cell), inLabel = inkBox(label);
        // The same height of ink; the width may differ by the pixel a glyph's fraction falls on.
        const bool whole = !inList.isEmpty() && inList.height() == inLabel.height() &&
                           std::abs(inList.width() - inLabel.width()) <= 1;
        allWhole = allWhole && whole;
        say(QStringLiteral("%1: %2 (list ink %3x%4 in a row of %5, label ink %6x%7)")
                .arg(whole ? QStringLiteral("whole") : QStringLiteral("cut"), QFileInfo(text).fileName())
                .arg(inList.width())
                .arg(inList.height())
                .arg(cell.height())
                .arg(inLabel.width())
                .arg(inLabel.height()));
        if (!shots.isEmpty()) {
            cell.save(QDir(shots).filePath(QStringLiteral("row%1.png").arg(row)));
            label.save(QDir(shots).filePath(QStringLiteral("label%1.png").arg(row)));
        }
    }
    if (!shots.isEmpty()) form.grab().save(QDir(shots).filePath(QStringLiteral("window.png")));
    return allWhole ? 0 : 1;
}
