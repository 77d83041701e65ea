/*
 * Supplies the Add New AudioCD window with what it needs from the running program: the CDDB server
 * setting, the shared CD object, the drive list and an icon. Registration stores only a factory,
 * so a window and its host are built each time the factory runs.
 */
#include "audiocdregistration.h"

#include "appglobals.h"
#include "audiocdhost.h"
#include "audiocdwindow.h"
#include "cddbclient.h"
#include "disctoc.h"
#include "driveinfo.h"
#include "forms.h"
#include "mainwindow.h"
#include "mainwindowanswers.h"
#include "playback/cdclass.h"
#include "settingsstore.h"

#include <QPointer>

namespace {

// The running program's answers to the Add New AudioCD window.
class ProgramAudioCdHost : public AudioCdHost, public MainWindowAnswers {
public:
    explicit ProgramAudioCdHost(Form1* main) : MainWindowAnswers(main), main_(main) {}

    QString CddbServer() const override {
        return SettingsStore::Read(QStringLiteral("CDDBServer"), cFreeDB::DefaultServer());
    }
    CDClass& AudioCD() override {
        // Made at the first request and kept in the global, so later calls get the same object.
        if (!::AudioCD) ::AudioCD = new CDClass();
        return *::AudioCD;
    }
    QStringList CdDrives() const override { return AudioCdDrives(); }
    QIcon WindowIcon() const override { return main_ ? main_->ToolbarButtonIcon(2) : QIcon(); }

private:
    QPointer<Form1> main_;
};

} // namespace

QStringList AudioCdDrives() {
    QStringList drives = volume::CdDrives();
    // An unset variable splits into no entries, and empty parts as in "a.cue::b.cue" are dropped.
    for (const QString& image :
         qEnvironmentVariable("CANTORRA_CD_IMAGES").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        drives << image;
    return drives;
}

QString AudioCdSerialInDrive(const QString& drive) {
    // The match is exact, so a path outside the current list never reaches the drive query.
    if (drive.isEmpty() || !AudioCdDrives().contains(drive)) return QString();
    const volume::DriveInfo info = volume::GetDriveInfo(drive);
    // A drive without a disc answers with the failed query's values.
    return info.VolumeName == QLatin1String("Audio CD") ? info.SerialNumber : QString();
}

void RegisterForm4(Form1* main) {
    // The factory may run long after this call; the QPointer turns null once the main window is
    // destroyed, and WindowIcon then answers an empty icon.
    const QPointer<Form1> owner(main);
    Forms::Register(QStringLiteral("Form4"), [owner]() -> QWidget* {
        auto* form = new Form4(std::make_shared<ProgramAudioCdHost>(owner));
        form->Form_Load();
        return form;
    });
}
