// The main window's side of the subsystems' host interfaces: what the track
// list and the playback commands ask of the program, answered from Form1, the
// settings store and the program-wide values (messages: MainWindowAnswers).
#pragma once

#include "advancedsearchhost.h"
#include "mainwindowanswers.h"
#include "playback/playbackhost.h"
#include "tracklisthost.h"

class Form1;
class StatusBarPanels;
class TrackListPane;

class MainWindowHost : public TrackListHost,
                       public PlaybackHost,
                       public AdvancedSearchHost,
                       public MainWindowAnswers {
public:
    MainWindowHost(Form1& window, dao::DataControl& data1)
        : MainWindowAnswers(&window), window_(window), data1_(data1) {}
    // The window's status bar, made after the track list's controls.
    void SetStatusBar(StatusBarPanels* statusBar) { statusBar_ = statusBar; }
    // The track list, made after this host; the playback commands read its grid.
    void SetTrackList(TrackListPane* trackList) { trackList_ = trackList; }

    // Both hosts.
    dao::DataControl& CurrentTrackRecord() override { return data1_; }
    QAction* MenuAction(const QString& name, int index) const override;
    void PlacePanels() override;

    // TrackListHost.
    QString CataloguePictureFolder() const override;
    QString ReadSetting(const QString& name, const QString& defaultValue) const override;
    int ReadWholeSetting(const QString& name, int defaultValue) const override;
    void WriteSetting(const QString& name, const QString& value) override;
    QStringList TreeCaptions() const override;
    QString StatusFilterCaption() const override;
    QString FixedFilterCaption(const QString& display) const override;
    bool ReadSearchHistory(QStringList* lines) const override;
    void WriteSearchHistory(const QStringList& entries) override;
    void MassEdit(int Index) override;
    void TracksDeleted(const std::vector<qint32>& ids) override;
    void SetStatusText(int panel, const QString& text) override;
    QMenu* Menu(const QString& name) const override;
    void ShowFormModal(const QString& name) override;
    QString AskNewViewName() override;
    qint32 EditTrack(qint32 trackId, const QString& tab, int tabIndex) override;

    // AdvancedSearchHost (with CatalogueFile above).
    void ShowInMainWindow(QString& where, QString& display) override;
    QIcon SearchIcon() const override;
    // PlaybackHost.
    int GridColumnCount() const override;
    // Playback reads the ID from the last column; the shared answer reads the same row.
    qint32 GridRowTrackId(int row) const override { return MainWindowAnswers::GridRowTrackId(row); }
    QString GridCellText(int row, int col) const override;
    bool ShowArtistInfoPanel(qint32 trackId) override;
    QString ShowOpenFileDialog(const QString& filter, const QString& title, int flags) override;
    bool OpenWithAssociatedProgram(const QString& path) override;
    QString ProgramFolder() const override;
    QString DriveSerialNumber(const QString& drive) override;
    void StopAudioCD() override;
    bool SoundOutputMissing() const override;

private:
    Form1& window_;
    dao::DataControl& data1_;
    StatusBarPanels* statusBar_ = nullptr;
    TrackListPane* trackList_ = nullptr;
};
