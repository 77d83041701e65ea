// The chevron pop-up of McToolBar: a borderless tool window owned by the
// toolbar that shows the buttons the bar has no room for. It draws and
// handles nothing itself; its paint and pointer events go to the toolbar.
#pragma once

#include <QWidget>

class McToolBar;

class ChevronPopup : public QWidget {
    Q_OBJECT
public:
    explicit ChevronPopup(McToolBar* owner);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    McToolBar* owner_;
};
