// Takes pictures of the windows as a new user meets them, for a person to
// look at (scripts/screenshots.sh runs it under a virtual display): the main
// window empty, Add Music Files before and after adding a folder, the main
// window after the scan, every page of Edit Track, and the main window
// maximized. PNG files go to CANTORRA_SHOTS_DIR; the folder added is
// CANTORRA_SHOTS_MUSIC (no scan without it).
#include "addmusicfileswindow.h"
#include "appglobals.h"
#include "appmain.h"
#include "dao/dao.h"
#include "edittrackwindow.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "mainwindow.h"
#include "settingswindow.h"
#include "foldertree/rozadviewfolder.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QProcess>
#include <QTreeWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace {

QString g_dir;
int g_count = 0;

void shoot(QWidget* w, const QString& name) {
    if (!w) return;
    QCoreApplication::processEvents();
    const QString path =
        QStringLiteral("%1/%2-%3.png").arg(g_dir).arg(++g_count, 2, 10, QLatin1Char('0')).arg(name);
    w->grab().save(path, "PNG");
    fprintf(stderr, "shot %s\n", qPrintable(path));
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    return nullptr;
}

qint32 firstTrack() {
    try {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ID FROM [MediaFiles] ORDER BY ID"));
        return rs->Eof() ? 0 : rs->Value(QStringLiteral("ID")).toInt();
    } catch (const dao::DaoError&) {
        return 0;
    }
}

void run(Form1& form) {
    settle(500);
    fprintf(stderr, "fonts: app %s / %s, window %s, grid %s\n", qPrintable(QApplication::font().toString()),
            qPrintable(QFontInfo(QApplication::font()).family()), qPrintable(QFontInfo(form.font()).family()),
            qPrintable(QFontInfo(ControlOf<RozadGridControl>(&form, "RozadGrid1")->font()).family()));
    shoot(&form, QStringLiteral("main-empty"));

    const QString music = qEnvironmentVariable("CANTORRA_SHOTS_MUSIC");
    QTimer::singleShot(500, &form, [music] {
        auto* scan = qobject_cast<Form2*>(topLevel("Form2"));
        if (!scan) return;
        shoot(scan, QStringLiteral("addmusicfiles-open"));
        if (!music.isEmpty()) {
            scan->RozadViewFolder1->setPath(music);
            scan->Command1_Click();
            settle(300);
            shoot(scan, QStringLiteral("addmusicfiles-after-run"));
        }
        scan->close();
    });
    form.add_files_folder_to_database_menu_Click();
    settle(800);
    shoot(&form, QStringLiteral("main-after-scan"));

    if (const qint32 id = firstTrack()) {
        const char* const pages[] = {"tag", "info", "comments", "cover", "album", "artist_info"};
        for (int i = 0; i < 6; ++i) {
            const QString page = QLatin1String(pages[i]);
            QTimer::singleShot(400, &form, [page] {
                Form3* edit = Form3::Instance();
                shoot(edit, QStringLiteral("edittrack-") + page);
                edit->cmdCancel_Click(); // as Escape: hidden, the modal loop ends
            });
            Form3::OpenEditTab(id, page, i);
        }
    }

    // The Settings window, each page, as the window itself and as the whole screen shows it.
    const char* const settingsPages[] = {"columns", "appearance", "files", "other"};
    for (int i = 0; i < 4; ++i) {
        const QString page = QLatin1String(settingsPages[i]);
        QTimer::singleShot(400, &form, [page, i] {
            auto* settings = qobject_cast<Form17*>(topLevel("Form17"));
            if (!settings) return;
            settings->b8WinTabs1_Click(page, i);
            shoot(settings, QStringLiteral("settings-") + page);
            const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
            if (!import.isEmpty())
                QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"),
                                           QStringLiteral("%1/screen-settings-%2.png").arg(g_dir, page)});
            settings->TavButton11_Click();
        });
        form.McToolBar1_Click(24);
    }

    form.showMaximized();
    settle(800);
    shoot(&form, QStringLiteral("main-maximized"));
    form.close();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_dir = qEnvironmentVariable("CANTORRA_SHOTS_DIR", QDir::currentPath());
    QDir().mkpath(g_dir);
    return CantorraMain(app, [](Form1& form) { QTimer::singleShot(0, &form, [&form] { run(form); }); });
}
