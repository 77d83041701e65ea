// The real program that, once started, runs Compact ("compact") or Save As "Copy" ("saveas") of
// its catalogue (the one the start opened), or Copy File(s) To Folder ("copyto") of every track
// into the folder $CANTORRA_COPY_TO, with the kill of killatrename.c armed only then
// (CANTORRA_KILL_AT is read at each call). The kill is the second argument when given; by
// default the copy is killed as it is about to take its name, leaving it where the operation made
// it, as a kill, a crash or a power cut at that moment would. Ends with 3 if it was not killed.
#include "appglobals.h"
#include "appmain.h"
#include "cataloguenamedialog.h"
#include "dialogdriver.h"
#include "foldertree/rozadviewfolder.h"
#include "mainwindow.h"
#include "tracklistpane.h"
#include "updatefolderdialog.h"

#include <cstdlib>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QByteArray kill = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    return CantorraMain(app, [what, kill](Form1& form) {
        QTimer::singleShot(0, &form, [&form, what, kill] {
            const auto arm = [&kill](const QByteArray& byDefault) {
                qputenv("CANTORRA_KILL_AT", kill.isEmpty() ? byDefault : kill);
            };
            if (what == QLatin1String("compact")) {
                // The copy takes the name of the file itself, the catalogue's name may be a link.
                arm("rename:/" +
                    QFile::encodeName(
                        QFileInfo(QFileInfo(CurrentDatabasePath).canonicalFilePath()).fileName()));
                form.compact_database_Click();
            } else if (what == QLatin1String("saveas")) {
                DialogDriver name(QStringLiteral("Form13"), [](QWidget* w) {
                    auto* dialog = qobject_cast<Form13*>(w);
                    dialog->Text1->setText(QStringLiteral("Copy"));
                    dialog->TavButton1_Click();
                });
                arm("rename:/Copy.mmf");
                form.save_database_Click();
            } else if (what == QLatin1String("copyto")) {
                TrackListPane& list = *form.findChild<TrackListPane*>();
                list.setCurrentFilter(QStringLiteral("(another list)"));
                QString where, display = QStringLiteral("Entire Database");
                form.UpdateRecords_RozadGrid(where, display);
                form.select_all_menu_Click();
                const QString dest = qEnvironmentVariable("CANTORRA_COPY_TO");
                auto* watch = new QTimer(&form);
                QObject::connect(watch, &QTimer::timeout, [watch, dest] {
                    auto* dialog = qobject_cast<dialogfrm*>(QApplication::activeModalWidget());
                    if (!dialog) return;
                    watch->stop();
                    dialog->FolderTreeview1->setPath(dest);
                    dialog->TavButton2_Click();
                });
                watch->start(10);
                arm("rename:/" + QFile::encodeName(dest));
                form.copy_file_to_menu_Click();
            }
            std::_Exit(3);
        });
    });
}
