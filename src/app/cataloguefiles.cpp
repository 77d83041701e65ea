#include "cataloguefiles.h"

#include "appglobals.h"
#include "appmessage.h"
#include "form1.h"
#include "form14.h"
#include "form18.h"
#include "forms.h"
#include "password.h"
#include "pathhelpers.h"
#include "programfolder.h"
#include "progressbar/rozadbar.h"
#include "statusbarpanels.h"
#include "upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>

QString DatabasesFolder() {
    return ProgramFolder() + QStringLiteral("/Databases");
}

QString CataloguePath(const QString& fileName) {
    return DatabasesFolder() + QLatin1Char('/') + fileName;
}

QString CataloguePictureFolder(const QString& path) {
    return DatabasesFolder() + QLatin1Char('/') + GetFileNameFromPath(path, true) + QStringLiteral("_files");
}

bool IsPlainCatalogueName(const QString& fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return false;
    for (const QChar c : fileName)
        if (c == QLatin1Char('/') || c.unicode() < 32 || c.unicode() == 127) return false;
    return true;
}

bool CheckCreateDatabaseResourcesFiles(const QString& path) {
    const QString base = CataloguePictureFolder(path);
    QString failed;
    for (const QString& folder :
         {base, base + QStringLiteral("/Artists"), base + QStringLiteral("/Covers")}) {
        if (QFileInfo(folder).isDir()) continue;
        if (!QDir().mkpath(folder)) failed = folder;
    }
    if (failed.isEmpty()) return true;
    // The number and text of the design's "Path/File access error".
    AppMessage::MsgBox(QStringLiteral("75\tPath/File access error: ") + failed, vb::vbOKOnly);
    return false;
}

namespace {

// Where the upgrade check shows its progress: the progress window while the
// main window is shown, else the splash's label.
class WindowUpgradeProgress : public catalogue::UpgradeProgress {
public:
    explicit WindowUpgradeProgress(Form1* main) : main_(main) {}
    bool mainWindowVisible() const override { return main_->isVisible(); }
    void showProgress(int max, int value, const QString& title, const QString& message) override {
        Form14* f = Form14::Instance();
        f->RozadBar1->setMax(max);
        f->Label1->setText(title);
        f->Label2->setText(message);
        f->RozadBar1->setValue(value);
        f->show();
    }
    void setSplashText(const QString& text) override {
        if (auto* splash = qobject_cast<Form18*>(Forms::Loaded(QStringLiteral("Form18"))))
            splash->Label5->setText(text);
    }
    void yield() override { QCoreApplication::processEvents(); }
    void closeProgress() override { Form14::Unload(); }

private:
    Form1* main_;
};

template <typename F> void step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
    }
}

} // namespace

void Form1::OpenDatabaseRozad(const QString& fileName) {
    step([&] { CurrentDatabasePath = CataloguePath(fileName); });
    step([&] { RemoveDatabasePassword(CurrentDatabasePath); });
    step([&] {
        WindowUpgradeProgress progress(this);
        catalogue::CheckDatabaseVersionForUpgrade(CurrentDatabasePath, ProgramFolder(), progress);
    });
    step([&] { RozadGrid1->setRowCount(0); });
    for (dao::DataControl* data : DataControls()) {
        step([&] {
            data->SetConnect(QStringLiteral("Access 2000;"));
            data->SetDatabaseName(CurrentDatabasePath);
        });
    }
    step([&] { Data1.Refresh(); });
    step([&] { Data6.Refresh(); });
    step([&] {
        StatusBar1->setPanelText(2, QStringLiteral("Database: ") +
                                        GetFileNameFromPath(CurrentDatabasePath, true));
    });
    step([&] { CheckCreateDatabaseResourcesFiles(CurrentDatabasePath); });
    step([&] { OpenPlaylist(); });
    step([&] { Combo1_Click(); });
}

// The database menu's catalogue commands: New, Open, Save As and Compact,
// with their name and open dialogs, are built by the catalogue-files part;
// until then they do nothing.
void Form1::new_database_Click() {}
void Form1::open_database_Click() {}
void Form1::save_database_Click() {}
void Form1::compact_database_Click() {}
