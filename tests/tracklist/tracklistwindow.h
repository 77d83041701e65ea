// A started main window in a program folder of its own, on an empty
// catalogue, with helpers to add tracks and read the grid.
#pragma once

#include "grid/rozadgridcontrol.h"
#include "statusbarpanels.h"
#include "trackfixture.h"
#include "tree/vbaltreeview.h"
#include "windowcontrols.h"

#include <gtest/gtest.h>
#include <memory>
#include <QList>
#include <QStringList>

class Form1;
class QAction;
namespace dao {
class Database;
}

class TrackListWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds tracks to the open catalogue (through a connection of the test's own).
    std::vector<qint32> add(const std::vector<trackfixture::Track>& tracks);
    // Makes the grid show these columns (as a view or the Settings window would).
    void showColumns(const QStringList& names);
    // UpdateRecords_RozadGrid with these texts.
    void fill(const QString& where, const QString& display = QString());
    // The grid's keys and the texts of its Title column.
    QStringList columnKeys() const;
    QStringList column(const QString& key) const;
    QStringList titles() const { return column(QStringLiteral("Title")); }
    // The column menu's items, in field-table order.
    QList<QAction*> menuItems() const;
    int fieldIndex(const QString& name) const;
    // Closes the test's connection and leaves the program; Start() runs it again.
    void restart();
    // The window's track list, and its controls by object name.
    TrackListPane& list() const;
    RozadGridControl* grid() const;
    StatusBarPanels* statusBar() const;
    template <typename T> T* control(const char* name, int index = -1) const {
        return ControlOf<T>(window(), name, index);
    }
    QWidget* window() const;

    std::unique_ptr<Form1> form;
    std::shared_ptr<dao::Database> db;
};
