// The playback commands' host of a bench: the catalogue's connection kept open as the main window
// keeps it, the last message in `said`, the open dialog answered with `openFile`, nothing shown.
#pragma once

#include "dao/dao.h"
#include "playbackhost.h"

#include <memory>
#include <QDir>
#include <QString>

class BenchPlaybackHost : public PlaybackHost {
public:
    explicit BenchPlaybackHost(const QString& catalogue, const QString& openFile = QString())
        : catalogue_(catalogue), openFile_(openFile) {}
    QString CatalogueFile() const override { return catalogue_; }
    QAction* MenuAction(const QString&, int) const override { return nullptr; }
    void PlacePanels() override {}
    int GridRowCount() const override { return 0; }
    int GridColumnCount() const override { return 0; }
    int GridSelectedRow() const override { return 0; }
    void SetGridSelectedRow(int) override {}
    QString GridCellText(int, int) const override { return QString(); }
    bool IsGridRowSelected(int) const override { return false; }
    int PosaEinaiSelect() const override { return 0; }
    bool ShowArtistInfoPanel(qint32) override { return true; }
    int ShowMessage(const QString& text, int, const QString&, QWidget*) override {
        said = text;
        return 1;
    }
    QString ShowOpenFileDialog(const QString&, const QString&, int) override { return openFile_; }
    bool OpenWithAssociatedProgram(const QString&) override { return false; }
    QString ProgramFolder() const override { return QDir::tempPath(); }
    void SetStatusText(int panel, const QString& text) override {
        if (panel == 3) status = text;
    }
    QString DriveSerialNumber(const QString&) override { return QString(); }
    void StopAudioCD() override {}
    bool SoundOutputMissing() const override { return false; }
    void close() {
        if (db_) db_->Close();
    }
    QString said;
    QString status; // the play's panel of the status bar

protected:
    std::shared_ptr<dao::Database> Catalogue() override {
        if (!db_) db_ = dao::DBEngine::OpenDatabase(catalogue_);
        return db_;
    }

private:
    QString catalogue_;
    QString openFile_;
    // The connection the main window keeps open on its catalogue.
    std::shared_ptr<dao::Database> db_;
};
