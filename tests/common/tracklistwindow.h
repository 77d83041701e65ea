// A started main window in a program folder of its own, on an empty
// catalogue, for the tests of what the user reaches through its menus,
// toolbar and panels.
#pragma once

#include "grid/rozadgridcontrol.h"
#include "statusbarpanels.h"
#include "trackfixture.h"
#include "tree/vbaltreeview.h"

#include <gtest/gtest.h>
#include <memory>
#include <QList>
#include <QStringList>

class Form1;
class QAction;

class TrackListWindow : public TrackListTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the test's connection and leaves the program; Start() runs it again.
    void restart();
    // The same with `value` in the settings file for `setting` when the program starts again,
    // as an earlier run left it.
    void restartWithSetting(const QString& setting, const QString& value);
    // The window's track list and status bar.
    TrackListPane& list() const override;
    QAction* menuAction(const QString& name, int index) const override;
    QWidget* window() const override;
    StatusBarPanels* statusBar() const;

    std::unique_ptr<Form1> form;
};
