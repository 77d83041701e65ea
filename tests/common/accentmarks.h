// Whether a one-line box draws the marks above accented capitals: the box is drawn with
// "AEOA" and with "ÄÉÖÅ", and the accented text must show ink above the highest ink of the
// plain one. A box too low for its font clips the marks away and both tops are alike.
#pragma once

#include <functional>
#include <QImage>
#include <QString>
#include <QWidget>

namespace accentmarks {

// The highest row of `box` drawn with `text` that differs from the box drawn empty; -1 when
// the text draws nothing.
inline int TopInk(QWidget* box, const std::function<void(const QString&)>& setText, const QString& text) {
    setText(QString());
    const QImage empty = box->grab().toImage();
    setText(text);
    const QImage drawn = box->grab().toImage();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != empty.pixel(x, y)) return y;
    return -1;
}

// True when the accents of "ÄÉÖÅ" are drawn in the box.
inline bool MarksDrawn(QWidget* box, const std::function<void(const QString&)>& setText) {
    const int plain = TopInk(box, setText, QStringLiteral("AEOA"));
    const int accented = TopInk(box, setText, QStringLiteral("\u00C4\u00C9\u00D6\u00C5"));
    return plain > 0 && accented >= 0 && accented < plain - 1;
}

} // namespace accentmarks
