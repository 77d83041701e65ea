// The real program that, once started, reports the play list it shows ("shown" in
// $PROBE_MARKER_DIR: the entries' track IDs, one a line) and, given an .m3u, loads it as the user
// does, through the play list's Load picture and its file dialog, then reports the list it shows
// ("loaded"). It runs on until it is ended.
#include "appmain.h"
#include "filedialogchoice.h"
#include "mainwindow.h"
#include "playback/playlistview.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Written whole under a name of its own, then renamed: a reader never meets half a list.
void writeIds(const QString& path, const PlaylistView* list) {
    QByteArray text;
    for (const qint32 id : list->Model().Ids())
        text += QByteArray::number(id) + '\n';
    QFile f(path + QStringLiteral(".part"));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return;
    f.close();
    QFile::rename(f.fileName(), path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("PROBE_MARKER_DIR");
    const QString m3u = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    return CantorraMain(app, [dir, m3u](Form1& form) {
        QTimer::singleShot(0, &form, [&form, dir, m3u] {
            const auto* list = form.findChild<PlaylistView*>(QStringLiteral("ListView1"));
            writeIds(dir + QStringLiteral("/shown"), list);
            if (m3u.isEmpty()) return;
            auto* chooser = new QTimer(&form);
            QObject::connect(chooser, &QTimer::timeout, [chooser, m3u] {
                auto* dialog = qobject_cast<OpenFileDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible()) return;
                chooser->stop();
                ChooseInFileDialog(dialog, m3u);
            });
            chooser->start(10);
            QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("loadpl")), Qt::LeftButton);
            writeIds(dir + QStringLiteral("/loaded"), list);
        });
    });
}
