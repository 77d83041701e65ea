// What the maintenance commands ask of the main window, answered from Form1
// and its track list: the open catalogue, the ticked rows of the grid, the
// Massive Edit submenu, the list's refresh, the deletion of a track and the
// program's pictures.
#pragma once

#include "edit/maintenancehost.h"
#include "mainwindowanswers.h"

class Form1;
class TrackListPane;

class MainWindowMaintenanceHost : public MaintenanceHost, public MainWindowAnswers {
public:
    MainWindowMaintenanceHost(Form1& window, TrackListPane& trackList)
        : MainWindowAnswers(&window), window_(window), trackList_(trackList) {}

    QWidget* MainWindow() const override;
    bool MassEditEntry(int index, QString* tag, QString* caption) const override;
    void RefreshListAndTree() override;
    void RefreshKeepingTicks() override;
    void RefreshListAfterEdit(const QStringList& changedLinks) override;
    void DeleteTrack(qint32 id) override;
    QIcon Picture(const QString& key) const override;

private:
    Form1& window_;
    TrackListPane& trackList_;
};
