/*
 * Computes colours, fills rectangles, filters pictures and breaks captions with free functions
 * that keep no state between calls. A gradient passes from DrawGradient, which resolves system
 * colours and splits the mirrored directions in two, to FillGradientDib, which looks its pixels up
 * in a ramp built once by GradientRamp. Those two lower functions resolve nothing, so callers must
 * pass them plain RGB values. WrapCaption leaves measuring to its caller and so needs no font.
 */
#include "toolbar/toolbargraphics.h"

#include "common/colourmath.h"
#include "common/rounding.h"

#include <QPainter>

namespace ToolBarGraphics {

namespace {

using ColourMath::Blue;
using ColourMath::Green;
using ColourMath::Red;

// Strips spaces only, so tabs and line breaks stay; a string of nothing but spaces becomes empty.
QString TrimBlanks(const QString& s) {
    int a = 0, b = int(s.size());
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

QString TrimLeadingBlanks(const QString& s) {
    int a = 0;
    while (a < s.size() && s[a] == QLatin1Char(' '))
        ++a;
    return s.mid(a);
}

} // namespace

OleColor BlendColors(OleColor c1, OleColor c2, int alpha, const SystemColours& sys) {
    const OleColor a = sys.Resolve(c1), b = sys.Resolve(c2);
    // Alpha is the weight of the second colour and is not clamped, so keep it in 0 to 255. Channel
    // 100 towards 255 at alpha 128 gives 49.8 + 128, rounded to 178.
    auto mix = [alpha](int x, int y) {
        return int(controls::RoundHalfEven((255.0 - alpha) * x / 255.0 + double(alpha) * y / 255.0));
    };
    return OleColors::Rgb(mix(Red(a), Red(b)), mix(Green(a), Green(b)), mix(Blue(a), Blue(b)));
}

QVector<OleColor> GradientRamp(OleColor a, OleColor b, int n) {
    QVector<OleColor> ramp;
    if (n < 1) return ramp;
    const int m = n - 1;
    ramp.reserve(n);
    // With one entry m would be a zero divisor below. The halves are cut before adding, so 255
    // with 255 gives 254.
    if (m == 0) {
        ramp << OleColors::Rgb(Red(a) / 2 + Red(b) / 2, Green(a) / 2 + Green(b) / 2,
                               Blue(a) / 2 + Blue(b) / 2);
        return ramp;
    }
    // Division truncates towards zero, so a ramp is not the exact reverse of its opposite: 0 to
    // 255 in three entries gives 0, 127, 255, but 255 to 0 gives 255, 128, 0.
    for (int i = 0; i <= m; ++i)
        ramp << OleColors::Rgb(Red(a) + (Red(b) - Red(a)) * i / m, Green(a) + (Green(b) - Green(a)) * i / m,
                               Blue(a) + (Blue(b) - Blue(a)) * i / m);
    return ramp;
}

void FillGradientDib(GdiCanvas& canvas, int x, int y, int w, int h, OleColor a, OleColor b, int direction) {
    if (w < 1 || h < 1) return;
    // On a diagonal the index runs from 0 to (w - 1) + (h - 1), hence w + h - 1 entries.
    const int n = direction == 1 ? w : direction == 3 ? h : w + h - 1;
    const QVector<OleColor> ramp = GradientRamp(a, b, n);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            OleColor c = 0;
            switch (direction) {
            case 1:
                c = ramp[col];
                break;
            case 3:
                c = ramp[row];
                break;
            case 5:
                c = ramp[col + row];
                break;
            case 6:
                c = ramp[col + h - 1 - row];
                break;
            default:
                break;
            }
            canvas.SetPixel(x + col, y + row, c);
        }
    }
}

void DrawGradient(GdiCanvas& canvas, int x, int y, int w, int h, OleColor base, OleColor start, int direction,
                  const SystemColours& sys) {
    if (direction == 0) return;
    // Compared before resolving, so two different values that resolve to the same colour still
    // take the gradient path.
    if (base == start) {
        const OleColor c = sys.Resolve(base);
        Rectangle(canvas, x, y, x + w, y + h, c, c);
        return;
    }
    const OleColor a = sys.Resolve(start), b = sys.Resolve(base);
    switch (direction) {
    case 2: {
        const int w2 = int(controls::RoundHalfEven(w / 2.0));
        FillGradientDib(canvas, x, y, w2, h, a, b, 1);
        FillGradientDib(canvas, int(controls::RoundHalfEven(x + w / 2.0 - 1)), y, w2, h, b, a, 1);
        break;
    }
    case 4: {
        // With y 0 and h 10 the halves fill rows 0 to 4 and 4 to 9; both put base on row 4, so
        // they meet without a seam.
        const int h2 = int(controls::RoundHalfEven(h / 2.0));
        FillGradientDib(canvas, x, y, w, h2, a, b, 3);
        FillGradientDib(canvas, x, int(controls::RoundHalfEven(y + h / 2.0 - 1)), w,
                        int(controls::RoundHalfEven(h / 2.0 + 1)), b, a, 3);
        break;
    }
    default:
        FillGradientDib(canvas, x, y, w, h, a, b, direction);
        break;
    }
}

void Rectangle(GdiCanvas& canvas, int x1, int y1, int x2, int y2, OleColor pen, OleColor fill) {
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    canvas.FillRect({x1, y1, x2, y2}, fill);
    canvas.Frame(x1, y1, x2 - x1 - 1, y2 - y1 - 1, pen);
    canvas.SetPixel(x1, y1, pen);
}

void RoundRect(GdiCanvas& canvas, int x1, int y1, int x2, int y2, int ew, int eh, OleColor pen,
               OleColor fill) {
    if (x2 - x1 < 2 || y2 - y1 < 2) return;
    QPainter p(&canvas.Image());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(ColourMath::ToQRgb(pen)));
    p.setBrush(QColor(ColourMath::ToQRgb(fill)));
    // Qt draws a one-pixel outline one pixel beyond the QRect's width and height, hence the - 1,
    // and takes radii where ew and eh are diameters.
    p.drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), ew / 2.0, eh / 2.0);
}

void TilePicture(GdiCanvas& canvas, const QImage& picture, int x1, int y1, int x2, int y2) {
    if (picture.isNull() || x2 <= x1 || y2 <= y1) return;
    QPainter p(&canvas.Image());
    p.setClipRect(QRect(x1, y1, x2 - x1, y2 - y1));
    p.drawTiledPixmap(QRect(x1, y1, x2 - x1, y2 - y1), QPixmap::fromImage(picture));
}

QImage GreyScale(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        // The QRgb cast relies on the 32-bit format chosen above. A null picture has height 0 and
        // comes back null.
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 3;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return out;
}

QImage Silhouette(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(128, 128, 128, qAlpha(line[x]) >= 128 ? 255 : 0);
    }
    return out;
}

bool IsBreakChar(QChar ch) {
    const ushort u = ch.unicode();
    // Digits, punctuation and accented letters count as break characters too.
    return !((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_');
}

QStringList WrapCaption(const QString& source, int maxWidth, bool removeLineBreaks,
                        const std::function<int(const QString&)>& width) {
    QString text = source;
    if (removeLineBreaks) text.remove(QStringLiteral("\r\n"));
    QStringList lines;
    if (text.isEmpty()) return lines;
    if (width(text) < maxWidth) return {TrimLeadingBlanks(text)};
    QString cur;
    int brk = -1;
    for (int i = 0; i + 1 < text.size(); ++i) {
        const QChar ch = text[i];
        // The break lies before ch, which therefore opens the next line. With one unit per
        // character and maxWidth 4, "ab cd" overflows at "c", is cut at 2 and gives "ab" and "cd".
        if (IsBreakChar(ch) && !cur.isEmpty()) brk = int(cur.size());
        if (width(cur + ch) >= maxWidth) {
            // A word without a break is cut where it stops fitting.
            const int b = brk >= 0 ? brk : int(cur.size());
            lines << TrimBlanks(cur.left(b));
            cur = cur.mid(b);
            // The old position counted from the start of the line just cut off.
            brk = -1;
        }
        cur += ch;
    }
    const QChar last = text.back();
    if (IsBreakChar(last) && !cur.isEmpty()) brk = int(cur.size());
    const int b = brk >= 0 ? brk : int(cur.size());
    lines << TrimBlanks(cur.left(b)) + cur.mid(b) + last;
    return lines;
}

} // namespace ToolBarGraphics
