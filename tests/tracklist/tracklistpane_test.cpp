// The track list on a host of the test's own, without the main window: what a
// fill, the tree and a command without a row ask of the program reaches the
// host, and the list works on the catalogue the host names.
#include "dao/dao.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "grid/vbalimagelist.h"
#include "schema.h"
#include "trackfixture.h"
#include "tracklisthost.h"
#include "tracklistpane.h"
#include "tree/vbaltreeview.h"

#include <gtest/gtest.h>
#include <map>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

namespace {

using trackfixture::Track;

class RecordingHost : public TrackListHost {
public:
    explicit RecordingHost(const QString& catalogue) : catalogue_(catalogue) {
        data1_.SetDatabaseName(catalogue);
    }

    QString CatalogueFile() const override { return catalogue_; }
    QString CataloguePictureFolder() const override { return catalogue_ + QStringLiteral("_files"); }
    dao::DataControl& Data1() override { return data1_; }
    QString ReadSetting(const QString&, const QString& defaultValue) const override { return defaultValue; }
    int ReadWholeSetting(const QString&, int defaultValue) const override { return defaultValue; }
    void WriteSetting(const QString& name, const QString& value) override { written[name] = value; }
    QString CurrentView() const override { return QString(); }
    void SetCurrentView(const QString&) override {}
    QStringList TreeCaptions() const override { return {"Newest", "No artist", "No album", "Everything"}; }
    bool ReadSearchHistory(QStringList*) const override { return false; }
    void WriteSearchHistory(const QStringList&) override {}
    void Inform(const QString& text, const QString& title) override { messages << title + ": " + text; }
    void Warn(const QString& text, const QString& title) override { messages << title + ": " + text; }
    bool AskYesNo(const QString& text, const QString& title) override {
        messages << title + ": " + text;
        return false;
    }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    QAction* MenuAction(const QString&, int) const override { return nullptr; }
    QMenu* Menu(const QString&) const override { return nullptr; }
    void ShowFormModal(const QString& name) override { shown << name; }
    QString AskNewViewName() override { return QString(); }
    void Form_Resize() override {}

    void close() { data1_.CloseDatabase(); }

    std::map<int, QString> status;
    std::map<QString, QString> written;
    QStringList messages;
    QStringList shown;

private:
    QString catalogue_;
    dao::DataControl data1_{QStringLiteral("MediaFiles")};
};

class PaneOnItsOwn : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path_);
        auto db = dao::DBEngine::OpenDatabase(path_);
        trackfixture::AddTracks(*db,
                                {Track{"Waterloo", "Abba"}, Track{"SOS", "Abba"}, Track{"Help", "Beatles"}});
        db->Close();
        VisibleFields = {QStringLiteral("Title"), QStringLiteral("Artist")};

        host_ = std::make_unique<RecordingHost>(path_);
        pane_ = new TrackListPane(*host_, &window_);
        pane_->CreateTreeControls(&window_);
        pane_->CreateGrid(&window_);
        pane_->CreateSearchControls(&window_);
        pane_->CreateViewControls(&window_);
        pane_->CreateHistoryList(&window_);
        TrackListPanels panels;
        for (QLabel** label : {&panels.Image1, &panels.Image3, &panels.Image5, &panels.Label1[0],
                               &panels.Label1[1], &panels.lbWait})
            *label = new QLabel(&window_);
        panels.Picture2 = new QWidget(&window_);
        panels.Picture4 = new QWidget(&window_);
        pane_->Connect(panels, vbalImageList());
        for (dao::DataControl* data : dataControls())
            data->SetDatabaseName(path_);
        pane_->Data18().SetRecordSource(QStringLiteral("SELECT * FROM [MediaFiles]"));
        pane_->Data18().Refresh();
        pane_->BuildFieldTable();
        pane_->setGRID();
    }
    void TearDown() override {
        for (dao::DataControl* data : dataControls())
            data->CloseDatabase();
        delete pane_;
        host_->close();
        VisibleFields.clear();
        FieldTable.clear();
    }
    QList<dao::DataControl*> dataControls() {
        return {&pane_->Data11(), &pane_->Data12(), &pane_->Data18(), &pane_->Data200()};
    }

    QTemporaryDir dir_;
    QString path_;
    QWidget window_;
    std::unique_ptr<RecordingHost> host_;
    TrackListPane* pane_ = nullptr;
};

TEST_F(PaneOnItsOwn, AFillReadsTheHostsCatalogueAndWritesItsStatusBar) {
    QString where = QStringLiteral(" WHERE [Artist] = 'Abba'"), display;
    pane_->UpdateRecords_RozadGrid(where, display);
    const RozadGridControl* grid = pane_->Controls().RozadGrid1;
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->CellText(1, grid->ColumnIndex(QStringLiteral("Title"))), QStringLiteral("Waterloo"));
    EXPECT_EQ(host_->status[1], QStringLiteral("2 tracks."));
    EXPECT_EQ(host_->status[4], QStringLiteral("Filter: [Artist] = 'Abba'"));

    // Column widths go to the host's settings; the column chooser is the host's window.
    pane_->choose_columns_menu_Click();
    EXPECT_TRUE(host_->written.count(QStringLiteral("sWidth_Title")));
    EXPECT_EQ(host_->shown, QStringList{"Form17"});
}

TEST_F(PaneOnItsOwn, TheTreeTakesTheHostsCaptionsAndACommandWithoutARowAsksTheHostToSaySo) {
    pane_->FillTreeModeList();
    vbalTreeView* tree = pane_->Controls().vbalTreeView1;
    ASSERT_GE(tree->Nodes().Count(), 4);
    EXPECT_EQ(tree->Nodes().Item(1)->Text(), QStringLiteral("Newest"));
    EXPECT_EQ(tree->Nodes().Item(4)->Text(), QStringLiteral("Everything"));

    pane_->Controls().RozadGrid1->setSelectedRow(0);
    pane_->track_info_Click();
    EXPECT_EQ(host_->messages, QStringList{"No Selection: Please, select a track from list first"});
}

} // namespace
