// Rename Files through the main window: its menu entry lists the ticked tracks, and closing the
// window with Cancel leaves the list's ticks as they were.
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "renamefileswindow.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

class RenameFilesRoute : public TrackListWindow {
protected:
    // The IDs of the ticked rows, in the list's order.
    QList<qint32> tickedIds() const {
        QList<qint32> ids;
        for (int r = 1; r <= list().GridRowCount(); ++r)
            if (list().IsGridRowSelected(r)) ids << list().GridRowTrackId(r);
        return ids;
    }
};

TEST_F(RenameFilesRoute, CancelLeavesTheTicksAsTheyWere) {
    add({{QStringLiteral("One")}, {QStringLiteral("Two")}, {QStringLiteral("Three")}});
    fill(QString());
    ASSERT_EQ(list().GridRowCount(), 3);
    list().TickGridRow(1);
    list().TickGridRow(3);
    const QList<qint32> ticked = tickedIds();
    ASSERT_EQ(ticked.size(), 2);

    QList<qint32> listed;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<Form8*>(QApplication::activeModalWidget());
        if (!w) return;
        answer.stop();
        for (int r = 1; r <= w->RozadGrid1->Rows(); ++r)
            listed << w->RozadGrid1->CellText(r, w->RozadGrid1->Columns()).toInt();
        QTest::mouseClick(w->TavButton1, Qt::LeftButton); // Cancel
    });
    answer.start(10);
    QAction* entry = menuAction(QStringLiteral("rename_files"), -1);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(listed, ticked);
    EXPECT_EQ(tickedIds(), ticked);
    EXPECT_EQ(list().PosaEinaiSelect(), 2);
}

} // namespace
