#include "maintenancecommands.h"

#include "appmessage.h"
#include "cataloguecounts.h"
#include "dao/dao.h"
#include "duplicatefileswindow.h"
#include "grid/rozadgridcontrol.h"
#include "maintenancehost.h"
#include "masseditdialog.h"
#include "masseditor.h"
#include "progressbar/rozadbar.h"
#include "progresswindow.h"
#include "renamefileswindow.h"
#include "rowreads.h"
#include "statisticswindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>

void MaintenanceCommands::check_update_tracks_Click() {}
void MaintenanceCommands::update_path_menu_Click() {}
void MaintenanceCommands::delete_file_menu_Click() {}
void MaintenanceCommands::copy_file_to_menu_Click() {}

namespace {

QString errorLine(int number, const QString& description) {
    return QString::number(number) + QLatin1Char('\t') + description;
}

QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

void MaintenanceCommands::mass_edit_subs_Click(int Index) {
    if (!host_ || massEditRunning_) return;
    const int count = host_->PosaEinaiSelect();
    if (count < 1) {
        AppMessage::MsgBox(QStringLiteral("No selection"), vb::vbOKOnly | vb::vbInformation,
                           QStringLiteral("No Selection"));
        return;
    }
    QString tag, caption;
    if (!host_->MassEditEntry(Index, &tag, &caption)) caption = QStringLiteral("Other");
    const QString column = tag.isEmpty() ? caption : tag;
    if (AppMessage::MsgBox(QStringLiteral("Are you sure you want to massive edit data for") + QChar(13) +
                               QLatin1Char('[') + column + QLatin1Char(']') + QChar(13) +
                               QStringLiteral("for selected tracks?"),
                           vb::vbYesNo | vb::vbQuestion, QStringLiteral("Massive Edit")) != vb::vbYes)
        return;

    MassEditValue.clear();
    MassEditField.clear();
    {
        Form5 dialog(host_->CatalogueFile(), host_->MainWindow());
        if (!tag.isEmpty())
            dialog.Combo2->setCurrentIndex(
                dialog.Combo2->findText(tag, Qt::MatchExactly | Qt::MatchCaseSensitive));
        dialog.exec();
    }
    if (MassEditField.trimmed().isEmpty()) return;
    if (MassEditValue.trimmed().isEmpty()) MassEditValue.clear();
    if (MassEditField.trimmed().toLower() == QLatin1String("year") &&
        !MassEditor::YearValueAccepted(MassEditValue)) {
        AppMessage::MsgBox(QStringLiteral("Year must be a numeric value with format 'YYYY'"), vb::vbOKOnly);
        return;
    }
    const QString field = MassEditField;
    const QString value = MassEditValue;

    // The ticked tracks as they are now: the list may be reloaded while the edit yields.
    QList<qint32> ids;
    for (int row = 1; row <= host_->GridRowCount(); ++row)
        if (host_->IsGridRowSelected(row))
            if (const qint32 id = host_->GridRowTrackId(row)) ids << id;

    massEditRunning_ = true;
    Form14* progress = Form14::Instance();
    progress->RozadBar1->setMax(count);
    progress->Label1->setText(QStringLiteral("Mass Edit"));
    progress->Label2->setText(QStringLiteral("Please wait while selected tracks being edting...."));
    progress->RozadBar1->setValue(0);
    progress->show();
    QCoreApplication::processEvents();

    QString failure;
    try {
        MassEditor editor(dao::DBEngine::OpenDatabase(host_->CatalogueFile()));
        int done = 0;
        for (qint32 id : ids) {
            const MassEditor::Result r = editor.EditTrack(id, field, value);
            if (r.status == MassEditor::Result::Refused) break; // not a column the dialog offers
            if (r.status == MassEditor::Result::Failed && failure.isEmpty())
                failure = errorLine(r.errorNumber, r.errorDescription);
            if (Form14::IsLoaded()) {
                Form14::Instance()->RozadBar1->setValue(qMin(++done, count));
                Form14::Instance()->show();
            }
            QCoreApplication::processEvents();
        }
    } catch (const dao::DaoError& e) {
        failure = errorLine(e.number(), e.description());
    }
    Form14::Unload();
    massEditRunning_ = false;
    // A value the catalogue refuses (text in a number column, a text too long) is told once.
    if (!failure.isEmpty())
        AppMessage::MsgBox(failure, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Massive Edit"));
    host_->refresh_database_Click();
}

void MaintenanceCommands::rename_files_Click() {
    if (!host_) return;
    if (host_->PosaEinaiSelect() == 0) {
        AppMessage::MsgBox(QStringLiteral("No tracks has been selected"), vb::vbOKOnly);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Form8 window(host_->CatalogueFile(), host_->Picture(QStringLiteral("RENAME_TRACKS")),
                 host_->MainWindow());
    window.RozadGrid1->setRedraw(false);
    // Seen while it fills, modal only once it is filled.
    window.setModal(false);
    window.show();
    QCoreApplication::processEvents();
    try {
        auto db = dao::DBEngine::OpenDatabase(host_->CatalogueFile());
        for (int row = 1; row <= host_->GridRowCount(); ++row) {
            if (!host_->IsGridRowSelected(row)) continue;
            const qint32 id = host_->GridRowTrackId(row);
            if (id == 0) continue;
            try {
                auto rs = catalogue::OpenTrackRow(*db, id,
                                                  QStringLiteral("Title,Artist,Album,FileName,FilePath,ID"));
                if (rs->Eof()) continue; // gone since the list was filled
                window.AddTrack(
                    textOf(rs->Value(QStringLiteral("Title"))), textOf(rs->Value(QStringLiteral("Artist"))),
                    textOf(rs->Value(QStringLiteral("Album"))), textOf(rs->Value(QStringLiteral("FileName"))),
                    textOf(rs->Value(QStringLiteral("FilePath"))), id);
            } catch (const dao::DaoError&) {
            }
        }
    } catch (const dao::DaoError&) {
    }
    QGuiApplication::restoreOverrideCursor();
    window.RozadGrid1->setRedraw(true);
    window.hide();
    window.exec();
}

void MaintenanceCommands::statistics_menu_Click() {
    if (!host_) return;
    Form22 window(host_->MainWindow());
    try {
        auto db = dao::DBEngine::OpenDatabase(host_->CatalogueFile());
        for (const CatalogueCounts::Line& line : CatalogueCounts::Count(*db))
            window.AddLine(line.category, line.ok ? QString::number(line.count) : line.error);
    } catch (const dao::DaoError& e) {
        AppMessage::MsgBox(errorLine(e.number(), e.description()), vb::vbOKOnly | vb::vbCritical);
        return;
    }
    window.exec();
}

Form20* MaintenanceCommands::DuplicateFilesWindow() const {
    return qobject_cast<Form20*>(duplicates_.data());
}

void MaintenanceCommands::find_duplicate_files_menu_Click() {
    if (!host_) return;
    Form20* window = DuplicateFilesWindow();
    if (!window) {
        MaintenanceHost* host = host_;
        Form20::Services services;
        services.catalogue = [host] { return host->CatalogueFile(); };
        services.delete_track = [host](qint32 id) { host->delete_track(id); };
        window = new Form20(services, host_->Picture(QStringLiteral("DUPLICATE")), host_->MainWindow());
        window->setAttribute(Qt::WA_DeleteOnClose);
        duplicates_ = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
}
