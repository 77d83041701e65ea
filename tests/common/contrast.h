// How well a window's texts stand out from what is drawn behind them, by the
// WCAG 2 formula: the ratio (L1 + 0.05) / (L2 + 0.05) of the relative
// luminances of the lighter and the darker colour, from 1 to 21. Body text
// reads well from 4.5.
#pragma once

#include <cmath>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <vector>

namespace contrast {

inline double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

inline double Ratio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour value of a skin file (red + 256 x green + 65536 x blue).
inline QColor FromOle(unsigned value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

struct Pair {
    QString control; // object name, with the array index when there is one
    QColor text;
    QColor background; // the worst one behind the text
    double ratio = 21;
};

inline QString Describe(const QWidget* w) {
    const QWidget* named = w;
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    if (!named) return QStringLiteral("<unnamed>");
    const QVariant index = named->property("index");
    return named->objectName() + (index.isValid() ? QStringLiteral("(%1)").arg(index.toInt()) : QString());
}

// Every enabled text on show in the window, with its colour and the worst
// background behind it. Text boxes, lists and trees paint their own base;
// labels, check and option boxes are drawn on whatever lies under them, so
// the window is drawn once with them hidden and the pixels under each are
// its background. An item of a list or tree with a colour of its own is a
// pair of its own. A control coloured by a style sheet is measured with the
// colours the sheet gave it.
inline std::vector<Pair> TextPairs(QWidget* window) {
    std::vector<Pair> pairs;
    std::vector<QWidget*> sampled;
    auto active = [window](const QWidget* w) {
        return w->isVisibleTo(window) && w->isEnabled() && !w->size().isEmpty();
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!active(w)) continue;
        w->ensurePolished();
        const QPalette& p = w->palette();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().trimmed().isEmpty()) continue;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) continue;
            if (button->text().trimmed().isEmpty()) continue;
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                   qobject_cast<QTextEdit*>(w)) {
            pairs.push_back({Describe(w), p.color(QPalette::Text), p.color(QPalette::Base),
                             Ratio(p.color(QPalette::Text), p.color(QPalette::Base))});
            continue;
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QColor base = p.color(QPalette::Base);
            pairs.push_back(
                {Describe(w), p.color(QPalette::Text), base, Ratio(p.color(QPalette::Text), base)});
            if (QAbstractItemModel* model = view->model())
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex index = model->index(row, 0, view->rootIndex());
                    const QVariant fore = index.data(Qt::ForegroundRole);
                    if (!fore.isValid() || index.data().toString().isEmpty()) continue;
                    const QColor colour = fore.value<QBrush>().color();
                    pairs.push_back({Describe(w) + QLatin1Char(':') + index.data().toString(), colour, base,
                                     Ratio(colour, base)});
                }
            continue;
        } else {
            continue;
        }
        if (w->autoFillBackground()) {
            const QColor back = p.color(w->backgroundRole());
            pairs.push_back(
                {Describe(w), p.color(w->foregroundRole()), back, Ratio(p.color(w->foregroundRole()), back)});
        } else {
            sampled.push_back(w);
        }
    }
    for (QWidget* w : sampled)
        w->setVisible(false);
    const QImage image = window->grab().toImage();
    for (QWidget* w : sampled)
        w->setVisible(true);
    const double scale = image.devicePixelRatio();
    for (QWidget* w : sampled) {
        const QColor text = w->palette().color(w->foregroundRole());
        Pair pair{Describe(w), text, QColor(), 21};
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2) {
                const QPoint at(int(x * scale), int(y * scale));
                if (!image.rect().contains(at)) continue;
                const QColor back = image.pixelColor(at);
                const double ratio = Ratio(text, back);
                if (ratio < pair.ratio) pair.ratio = ratio, pair.background = back;
            }
        if (pair.background.isValid()) pairs.push_back(pair);
    }
    return pairs;
}

// The pairs below the ratio, one per line, for a failure message.
inline QString Failing(const std::vector<Pair>& pairs, double least) {
    QString out;
    for (const Pair& p : pairs)
        if (p.ratio < least)
            out += QStringLiteral("%1: %2 on %3, %4\n")
                       .arg(p.control, p.text.name(), p.background.name())
                       .arg(p.ratio, 0, 'f', 2);
    return out;
}

} // namespace contrast
