// The relink and delete commands through the main window: its menu handlers,
// its grid's ticks and IDs and its deletion of a track reach the Update
// Tracks window and the catalogue.
#include "appmessage.h"
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"
#include "updatetrackswindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class UpdateTracksRoute : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        ASSERT_TRUE(files_.isValid());
        qputenv("XDG_DATA_HOME", files_.filePath(QStringLiteral(".data")).toLocal8Bit());
        QDir().mkpath(files_.filePath(QStringLiteral(".data")));
        old_ = AppMessage::SetHandler([](const MessageRequest&) { return vb::vbYes; });
    }
    void TearDown() override {
        Form6::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMessage::SetHandler(old_);
        TrackListWindow::TearDown();
    }

    void placeFile(qint32 id, const QString& name, bool present) {
        if (present) {
            QFile f(files_.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not really music");
        }
        db->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = '%2' WHERE [ID] = %3")
                .arg(files_.path(), name)
                .arg(id));
    }

    int gridRowOf(qint32 id) const {
        for (int r = 1; r <= list().GridRowCount(); ++r)
            if (list().GridRowTrackId(r) == id) return r;
        return 0;
    }

    QTemporaryDir files_;
    AppMessage::Handler old_;
};

TEST_F(UpdateTracksRoute, MenuListsTheTickedTracksAndDeleteTrashesTheFileWithItsRow) {
    const std::vector<qint32> ids =
        add({{QStringLiteral("One")}, {QStringLiteral("Two")}, {QStringLiteral("Three")}});
    placeFile(ids[0], QStringLiteral("one.mp3"), true);
    placeFile(ids[1], QStringLiteral("two.mp3"), false);
    placeFile(ids[2], QStringLiteral("three.mp3"), true);
    fill(QString());
    ASSERT_EQ(list().GridRowCount(), 3);

    form->select_all_menu_Click();
    form->update_path_menu_Click();
    ASSERT_TRUE(Form6::IsLoaded());
    RozadGridControl* grid = Form6::Instance()->RozadGrid1;
    ASSERT_EQ(grid->Rows(), 3);
    for (int r = 1; r <= 3; ++r) {
        const qint32 id = grid->CellText(r, Form6::ColId).toInt();
        EXPECT_EQ(id, list().GridRowTrackId(r)); // in the main grid's order
        EXPECT_EQ(grid->CellText(r, Form6::ColStatus),
                  id == ids[1] ? QStringLiteral("Missed") : QStringLiteral("OK"));
    }

    form->deselect_all_Click();
    list().TickGridRow(gridRowOf(ids[0]));
    form->delete_file_menu_Click();
    EXPECT_FALSE(QFile::exists(files_.filePath(QStringLiteral("one.mp3"))));
    EXPECT_TRUE(QFile::exists(files_.filePath(QStringLiteral("three.mp3"))));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles]"))->RecordCount(), 2);
    EXPECT_EQ(gridRowOf(ids[0]), 0); // the list was read again
    EXPECT_EQ(list().PosaEinaiSelect(), 0);
}

} // namespace
