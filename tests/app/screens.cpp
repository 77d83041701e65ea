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
#include "duplicatefileswindow.h"
#include "edittrackwindow.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "masseditdialog.h"
#include "renamefileswindow.h"
#include "statisticswindow.h"
#include "mainwindow.h"
#include "foldertree/rozadviewfolder.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFontInfo>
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

    // The maintenance windows, on the scanned tracks.
    form.refresh_database_Click();
    settle(500);
    form.select_all_menu_Click();
    QTimer::singleShot(400, &form, [] {
        auto* w = qobject_cast<Form22*>(QApplication::activeModalWidget());
        shoot(w, QStringLiteral("statistics"));
        if (w) w->TavButton2_Click();
    });
    form.statistics_menu_Click();
    settle(300);
    form.select_all_menu_Click();
    QTimer::singleShot(400, &form, [] {
        auto* w = qobject_cast<Form5*>(QApplication::activeModalWidget());
        if (!w) return;
        w->Combo2->setCurrentIndex(w->Combo2->findText(QStringLiteral("Album")));
        w->Text1->setText(QStringLiteral("A new album name"));
        shoot(w, QStringLiteral("massedit"));
        w->TavButton2_Click();
    });
    form.mass_edit_subs_Click(0);
    QTimer::singleShot(400, &form, [] {
        auto* w = qobject_cast<Form8*>(QApplication::activeModalWidget());
        if (!w) return;
        w->Check1[0]->click();
        w->Check1[1]->click();
        w->TavButton2_Click();
        shoot(w, QStringLiteral("renamefiles-preview"));
        w->TavButton1_Click();
    });
    form.rename_files_Click();
    form.find_duplicate_files_menu_Click();
    settle(300);
    if (auto* w = qobject_cast<Form20*>(topLevel("Form20"))) {
        w->Check1->setChecked(false);
        w->Check2->setChecked(false);
        w->Check5->setChecked(false);
        w->TavButton4_Click();
        settle(300);
        shoot(w, QStringLiteral("duplicatefiles"));
        w->close();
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
