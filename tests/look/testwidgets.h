// Small windows and controls for the appearance tests.
#pragma once

#include <QMainWindow>
#include <QWidget>

// A picture box that keeps its background as a colour value property.
class ColorPicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BackColor MEMBER backColor)
public:
    using QWidget::QWidget;
    int backColor = 0x123456;
};

// A main window that counts its menu-icon runs.
class IconWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
    Q_INVOKABLE void SetMenuIcons() { ++menuIconRuns; }
    int menuIconRuns = 0;
};
