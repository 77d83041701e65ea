/*
 * Gives Forms the recipe for building "Form2" together with the services it needs from the
 * program. Each service reads or sets its global when it is called, not when the window is built,
 * so the window sees the catalogue, date format and patterns of the moment.
 */
#include "form2registration.h"

#include "appglobals.h"
#include "appmessage.h"
#include "mainwindow.h"
#include "form2.h"
#include "forms.h"
#include "scan/scanpatterns.h"
#include "toolbar/mctoolbar.h"

#include <QPointer>

void RegisterForm2(Form1* main) {
    // Becomes null when the main window is destroyed, so the lambdas that outlive it can tell.
    const QPointer<Form1> owner(main);
    Forms::Register(QStringLiteral("Form2"), [owner]() -> QWidget* {
        Form2Services s;
        s.CataloguePath = [] { return CurrentDatabasePath; };
        s.DateFormat = [] { return CurrentDateFormatString; };
        s.ScanPatterns = [] { return FilesTypesForScan; };
        s.SetDatabaseChanged = [] { DatabaseChanged = 1; };
        s.AskYesNo = [](QWidget* parent, const QString& text, const QString& title) {
            return AppMessage::MsgBox(text, vb::vbYesNo | vb::vbQuestion, title, parent) == vb::vbYes;
        };
        s.ShowError = [](QWidget* parent, const QString& text) {
            AppMessage::MsgBox(text, vb::vbCritical, QString(), parent);
        };
        s.ShowSettingsFiles = [](QWidget* from) {
            // The Settings window opens on its page of scan patterns ("files", tab 2).
            QWidget* settings = Forms::Load(QStringLiteral("Form17"));
            if (!settings) return;
            // Called by name, so the window's class is not needed here; done before showing, so
            // the page is already chosen.
            QMetaObject::invokeMethod(settings, "b8WinTabs1_Click", Q_ARG(QString, QStringLiteral("files")),
                                      Q_ARG(int, 2));
            Forms::ShowModal(QStringLiteral("Form17"), from);
        };
        s.WindowIcon = [owner] {
            // setButton_Index picks the button that ButtonIcon then reads, so it must come first.
            if (!owner || !owner->McToolBar1 || !owner->McToolBar1->setButton_Index(1)) return QIcon();
            return owner->McToolBar1->ButtonIcon();
        };
        auto* form = new Form2(std::move(s));
        form->Form_Load();
        return form;
    });
}
