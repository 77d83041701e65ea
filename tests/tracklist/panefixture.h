// A track list pane as the main window makes it, on a host of the test's own,
// for the tests of the list and of the commands over its grid: every control
// and stand-in panels on a plain window, its data controls on a catalogue of
// the test's own, the grid filled with every track. The host keeps the
// settings, the current view and the search history, so a test can leave the
// list and start it again on them as the program does from run to run.
#pragma once

#include "dao/datacontrol.h"
#include "trackfixture.h"
#include "tracklisthost.h"

#include <map>
#include <memory>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

class TrackListPane;

namespace trackfixture {

// Answers what the list asks of the program around it from its own members (settings written
// are read back), and records what the list tells it.
class RecordingHost : public TrackListHost {
public:
    explicit RecordingHost(const QString& catalogue);

    QString CatalogueFile() const override { return catalogue_; }
    QString CataloguePictureFolder() const override { return catalogue_ + QStringLiteral("_files"); }
    dao::DataControl& CurrentTrackRecord() override { return data1_; }
    QString ReadSetting(const QString& name, const QString& defaultValue) const override;
    int ReadWholeSetting(const QString& name, int defaultValue) const override;
    void WriteSetting(const QString& name, const QString& value) override { written[name] = value; }
    QString CurrentView() const override { return view; }
    void SetCurrentView(const QString& fileName) override { view = fileName; }
    QStringList TreeCaptions() const override { return captions; }
    // The lines of `historyFile`, read and written as the program's line files are.
    bool ReadSearchHistory(QStringList* lines) const override;
    void WriteSearchHistory(const QStringList& entries) override;
    // Kept as "title: text"; a plain box without a title as its text alone. A question is
    // answered with `answer`.
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) override;
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    // The Edit menu's three arrays, each with its item 0, when the test makes them.
    QAction* MenuAction(const QString& name, int index) const override;
    QMenu* Menu(const QString& name) const override;
    void ShowFormModal(const QString& name) override { shown << name; }
    // `newViewName`, as if typed into the name window (empty: cancelled).
    QString AskNewViewName() override { return newViewName; }
    void MassEdit(int Index) override { massEdits << Index; }
    void TracksDeleted(const std::vector<qint32>& ids) override {
        deleted.insert(deleted.end(), ids.begin(), ids.end());
    }
    void PlacePanels() override {}

    void makeEditMenus();
    // The View menu's Columns menu with its item 0; the list adds the other items.
    void makeColumnMenu();
    void close() { data1_.CloseDatabase(); }

    QStringList captions = {"Newest", "No artist", "No album", "Everything"};
    std::map<int, QString> status;
    std::map<QString, QString> written;
    QStringList messages;
    QStringList shown;
    QList<int> massEdits;
    std::vector<qint32> deleted; // the tracks the list said went, in the order said
    bool answer = false;
    QString view;
    QString historyFile;
    QString newViewName;

private:
    QString catalogue_;
    std::map<QString, std::unique_ptr<QMenu>> menus_;
    dao::DataControl data1_{QStringLiteral("MediaFiles")};
};

// The host's status bar panels, read as the main window's status bar is.
class StatusTexts {
public:
    explicit StatusTexts(const RecordingHost& host) : host_(host) {}
    QString panelText(int panel) const;

private:
    const RecordingHost& host_;
};

// Makes the pane's controls on `window`, opens its data controls on the catalogue at `path`
// and fills the grid from the MediaFiles table with the current VisibleFields.
void BuildPane(TrackListPane& pane, QWidget& window, const QString& path);
// The pane's data controls, to close before the catalogue goes.
QList<dao::DataControl*> DataControls(TrackListPane& pane);

} // namespace trackfixture

// A new catalogue of the test's own with tracks() in it, and a track list pane on it, on a
// recording host, showing columns().
class TrackListPaneTest : public TrackListTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Leaves the list and starts it again on the same host, catalogue and columns: the exit's
    // save of the search history, a new pane, and what the start-up reads into the list (the
    // search history, the tree's mode list).
    void restart();
    virtual std::vector<trackfixture::Track> tracks() const { return {}; }
    virtual QStringList columns() const { return {QStringLiteral("Title"), QStringLiteral("Artist")}; }

    TrackListPane& list() const override { return *pane_; }
    QAction* menuAction(const QString& name, int index) const override {
        return host_->MenuAction(name, index);
    }
    QWidget* window() const override { return &window_; }
    const trackfixture::StatusTexts* statusBar() const { return statusTexts_.get(); }
    QList<dao::DataControl*> dataControls() { return trackfixture::DataControls(*pane_); }

    QTemporaryDir dir_;
    QString path_;
    mutable QWidget window_;
    std::unique_ptr<trackfixture::RecordingHost> host_;
    TrackListPane* pane_ = nullptr;
    std::unique_ptr<trackfixture::StatusTexts> statusTexts_;

private:
    void makePane();
    void closePane();
};

// The same in a program folder of the test's own as a first run leaves it: the installed
// language file (the column captions) and views.
class FirstRunPaneTest : public TrackListPaneTest {
protected:
    void SetUp() override;
};
