// The real program that, once started, runs Compact ("compact") or Save As "Copy" ("saveas") of
// its catalogue (the one the start opened), with the kill of killatrename.c armed only then
// (CANTORRA_KILL_AT is read at each call): killed as the copy is about to take its name, it leaves
// the copy where the operation made it, as a kill, a crash or a power cut at that moment would.
// Ends with 3 if it was not killed.
#include "appglobals.h"
#include "appmain.h"
#include "cataloguenamedialog.h"
#include "dialogdriver.h"
#include "mainwindow.h"

#include <cstdlib>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    return CantorraMain(app, [what](Form1& form) {
        QTimer::singleShot(0, &form, [&form, what] {
            if (what == QLatin1String("compact")) {
                qputenv("CANTORRA_KILL_AT",
                        "rename:/" + QFile::encodeName(QFileInfo(CurrentDatabasePath).fileName()));
                form.compact_database_Click();
            } else if (what == QLatin1String("saveas")) {
                DialogDriver name(QStringLiteral("Form13"), [](QWidget* w) {
                    auto* dialog = qobject_cast<Form13*>(w);
                    dialog->Text1->setText(QStringLiteral("Copy"));
                    dialog->TavButton1_Click();
                });
                qputenv("CANTORRA_KILL_AT", "rename:/Copy.mmf");
                form.save_database_Click();
            }
            std::_Exit(3);
        });
    });
}
