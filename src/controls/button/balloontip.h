// The push button's own tool tip: a balloon (or, for any other tip type, a
// plain rectangle) with an optional title and title icon and its own
// colours. The button owns at most one; it shows itself when the pointer
// rests over the button and hides when the pointer moves on. The text is
// plain: never taken for markup.
#pragma once

#include "common/olecolor.h"

#include <QWidget>

class BalloonTip : public QWidget {
    Q_OBJECT
public:
    // Title icons: 0 none, 1 information, 2 warning, 3 error.
    explicit BalloonTip(QWidget* owner);

    // Colours 0 keep the system's tip colours.
    void Set(const QString& text, const QString& title, int icon, bool balloon, OleColor backColor,
             OleColor foreColor);
    QString Text() const { return text_; }
    QString Title() const { return title_; }
    int TitleIcon() const { return icon_; }
    bool IsBalloon() const { return balloon_; }
    QColor BackColour() const { return back_; }
    QColor ForeColour() const { return fore_; }

    // Shows the tip with its pointer at globalPos (below and right of it).
    void ShowAt(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect TextRect() const;
    QRect TitleRect() const;

    QString text_;
    QString title_;
    int icon_ = 0;
    bool balloon_ = true;
    QColor back_;
    QColor fore_;
};
