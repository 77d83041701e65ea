// The real program doing Rename Files on its whole catalogue, for the kill test: once started it
// lists every track, ticks them all, opens Rename Files, ticks "Use Title", previews and renames
// (the question answered Yes by CANTORRA_AUTO_ANSWER); with CANTORRA_RENAME_WITH_ARTIST set it
// ticks "Use Artist Name" too. The test preloads a kill at one of the renames; a run that is not
// killed ends with 3.
#include "appmain.h"
#include "mainwindow.h"
#include "renamefileswindow.h"
#include "tracklistpane.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return CantorraMain(app, [](Form1& form) {
        QTimer::singleShot(0, &form, [&form] {
            TrackListPane& list = *form.findChild<TrackListPane*>();
            list.setCurrentFilter(QStringLiteral("(another list)"));
            QString where, display = QStringLiteral("Entire Database");
            form.UpdateRecords_RozadGrid(where, display);
            form.select_all_menu_Click();
            auto* watch = new QTimer(&form);
            QObject::connect(watch, &QTimer::timeout, [watch] {
                auto* w = qobject_cast<Form8*>(QApplication::activeModalWidget());
                if (!w) return;
                watch->stop();
                if (qEnvironmentVariableIsSet("CANTORRA_RENAME_WITH_ARTIST")) w->Check1[0]->click();
                w->Check1[1]->click();
                w->TavButton2_Click();
                w->TavButton3_Click();
                w->TavButton1_Click();
            });
            watch->start(10);
            form.rename_files_Click();
            ::_exit(3);
        });
    });
}
