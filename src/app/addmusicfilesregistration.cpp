/*
 * Registers a builder that makes the Add Music Files window by name and gives it a host backed by
 * the running main window. Through that host the window gets its scan patterns, icon and route to
 * Settings.
 */
#include "addmusicfilesregistration.h"

#include "addmusicfileshost.h"
#include "addmusicfileswindow.h"
#include "appglobals.h"
#include "forms.h"
#include "mainwindow.h"
#include "mainwindowanswers.h"
#include "scan/scanpatterns.h"

#include <QPointer>

namespace {

// The running program's answers to the Add Music Files window.
class ProgramAddMusicFilesHost : public AddMusicFilesHost, public MainWindowAnswers {
public:
    explicit ProgramAddMusicFilesHost(Form1* main) : MainWindowAnswers(main), main_(main) {}

    QStringList ScanPatterns() const override { return FilesTypesForScan; }
    void ShowSettingsFiles(QWidget* owner) override {
        // The Settings window opens on its page of scan patterns ("files", tab 2).
        QWidget* settings = Forms::Load(QStringLiteral("Form17"));
        if (!settings) return;
        // Resolved by name at run time, so a renamed slot or changed argument types would still
        // compile but leave the page unswitched.
        QMetaObject::invokeMethod(settings, "b8WinTabs1_Click", Q_ARG(QString, QStringLiteral("files")),
                                  Q_ARG(int, 2));
        Forms::ShowModal(QStringLiteral("Form17"), owner);
    }
    QIcon WindowIcon() const override { return main_ ? main_->ToolbarButtonIcon(1) : QIcon(); }

private:
    // Turns null once the main window is destroyed; WindowIcon then returns an empty icon.
    QPointer<Form1> main_;
};

} // namespace

void RegisterForm2(Form1* main) {
    const QPointer<Form1> owner(main);
    Forms::Register(QStringLiteral("Form2"), [owner]() -> QWidget* {
        auto* form = new Form2(std::make_shared<ProgramAddMusicFilesHost>(owner));
        form->Form_Load();
        return form;
    });
}
