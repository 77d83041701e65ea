// What the maintenance commands ask of the main window, answered from Form1
// and its track list: the open catalogue, the ticked rows of the grid, the
// Massive Edit submenu, the list's refresh, the deletion of a track and the
// program's pictures.
#pragma once

#include "edit/maintenancehost.h"

class Form1;
class TrackListPane;

class MainWindowMaintenanceHost : public MaintenanceHost {
public:
    MainWindowMaintenanceHost(Form1& window, TrackListPane& trackList)
        : window_(window), trackList_(trackList) {}

    QString CatalogueFile() const override;
    QWidget* MainWindow() const override;
    int GridRowCount() const override;
    bool IsGridRowSelected(int row) const override;
    int PosaEinaiSelect() const override;
    qint32 GridRowTrackId(int row) const override;
    bool MassEditEntry(int index, QString* tag, QString* caption) const override;
    void refresh_database_Click() override;
    void delete_track(qint32 id) override;
    QIcon Picture(const QString& key) const override;

private:
    Form1& window_;
    TrackListPane& trackList_;
};
