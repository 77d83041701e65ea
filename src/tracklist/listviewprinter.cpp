/*
 * Turns twips and screen pixels into pixels of the painted surface and draws a tree widget as a
 * ruled table, one page for each PrintHead and PrintBody pair. Both take their measures from
 * setUp, so position, row height and border settings must not change between the two calls, or
 * heading and rows no longer meet. PrintHead sets headPrinted_, which makes PrintBody start one
 * row lower and is cleared at its end, so every page with headings needs its own PrintHead. Both
 * restore the painter and leave the table's end in CurrentX_ and CurrentY_.
 */
#include "listviewprinter.h"

#include <cmath>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <stdexcept>

namespace {

// Twips of one screen pixel.
constexpr double kScreenTwips = 15.0;
// The table's top lies this many target pixels below PosY.
constexpr int kTopGap = 100;

int whole(double v) {
    return int(std::lround(v));
}

} // namespace

// Margin, row height, icon step, x and y are in target pixels; x and y mark the table's corner
// inside the border distance.
struct ListViewPrinter::Geometry {
    bool printer = false;
    double ratioX = 1, ratioY = 1;
    // Twips of one target pixel.
    double twipsX = kScreenTwips, twipsY = kScreenTwips;
    int margin = 3;
    int rowHeight = 0;
    int iconStep = 0;
    int x = 0, y = 0;
    QColor fore = Qt::black;
};

bool ListViewPrinter::IsPrinter(const QPaintDevice* device) {
    return dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
}

// Also sets the painter's pen to the list's text colour, so callers save the painter first.
// Without a list the colour stays black.
ListViewPrinter::Geometry ListViewPrinter::setUp(QPainter& Obj) const {
    Geometry g;
    if (list_) g.fore = list_->palette().color(QPalette::Text);
    Obj.setPen(g.fore);
    const QPaintDevice* device = Obj.device();
    g.printer = IsPrinter(device);
    // At 600 dpi a pixel is 1440 / 600 = 2.4 twips and a screen pixel becomes 15 / 2.4 = 6.25
    // pixels, so the margin of 3 grows to 18.75, rounded to 19.
    if (g.printer) {
        g.twipsX = 1440.0 / qMax(1, device->logicalDpiX());
        g.twipsY = 1440.0 / qMax(1, device->logicalDpiY());
        g.ratioX = kScreenTwips / g.twipsX;
        g.ratioY = kScreenTwips / g.twipsY;
        g.margin = whole(g.ratioX * 3);
    }
    g.rowHeight = whole(RowHeight_ / g.twipsY);
    g.iconStep = whole(260 / g.twipsX);
    g.x = whole(PosX_ / g.twipsX);
    g.y = whole(PosY_ / g.twipsY) + kTopGap;
    // Moves the table inwards by the distance that PrintBody goes outwards again, so the border's
    // left edge falls on PosX_.
    if (DrawBorder_) {
        g.x += whole(BorderDistance_ * g.ratioX);
        g.y += whole(BorderDistance_ * g.ratioY);
    }
    return g;
}

// Works from rounded pixels: a row of 250 twips is drawn 17 pixels high on screen and counts as
// 255.
int ListViewPrinter::toTwipsX(const Geometry& g, int pixels) const {
    return whole(pixels * g.twipsX);
}

int ListViewPrinter::toTwipsY(const Geometry& g, int pixels) const {
    return whole(pixels * g.twipsY);
}

// The kind indexes the arrays unchecked, so it must be 1 to 3. Save and restore keep the rule's
// pen away from the text drawn next.
void ListViewPrinter::drawLine(QPainter& Obj, int kind, int x1, int y1, int x2, int y2) const {
    QPen pen(lineColor_[kind - 1]);
    pen.setWidth(lineWidth_[kind - 1]);
    pen.setCapStyle(Qt::FlatCap);
    Obj.save();
    Obj.setPen(pen);
    Obj.drawLine(x1, y1, x2, y2);
    Obj.restore();
}

void ListViewPrinter::drawCell(QPainter& Obj, const Geometry& g, int left, int right, int top, int column,
                               const QString& text, const QIcon& icon) const {
    const Qt::Alignment designed =
        Qt::Alignment(list_->headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask;
    Qt::Alignment align = Qt::AlignLeft;
    if (designed & Qt::AlignRight) align = Qt::AlignRight;
    if (designed & Qt::AlignHCenter) align = Qt::AlignHCenter;
    const int shift = whole(2 * g.ratioY);
    QRect box(QPoint(left + g.margin, top + shift),
              QPoint(right - g.margin - 1, top + shift + g.rowHeight - 1));
    if (HasPicture_ && !icon.isNull()) {
        // In a wide enough column at 600 dpi a 16-pixel icon is drawn (16 - 1) * 6.25 = 93.75, so
        // 94 pixels wide, and the text starts iconStep = 108 pixels further right.
        const int w = whole(g.ratioX * (qMin(double(PicWidth_), box.width() + 4 * g.ratioY) - 1));
        const int h = whole(g.ratioY * (PicHeight_ - 1));
        if (w > 0 && h > 0)
            Obj.drawPixmap(QRect(box.topLeft(), QSize(w, h)), icon.pixmap(PicWidth_, PicHeight_));
        box.setLeft(box.left() + g.iconStep);
    }
    // A column too narrow for its margins, or for the step past the icon, gets no text.
    if (box.width() <= 0) return;
    // The text is drawn as it stands (an ampersand is a character, not a
    // mnemonic mark); what does not fit ends in an ellipsis inside the cell.
    const QFontMetrics metrics(Obj.font(), Obj.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    Obj.drawText(box, int(align | Qt::AlignTop | Qt::TextSingleLine), shown);
}

void ListViewPrinter::PrintHead(QPainter& Obj) {
    if (!list_) throw std::runtime_error("No list view to print");
    Obj.save();
    const Geometry g = setUp(Obj);
    // This lasts into PrintBody: icons appear there only if setHasPicture(true) is called between
    // the two.
    HasPicture_ = false;
    QTreeWidgetItem* header = list_->headerItem();
    int left = g.x;
    for (int c = 0; c < list_->columnCount(); ++c) {
        const int right = left + whole(list_->header()->sectionSize(c) * g.ratioX);
        Obj.setPen(g.fore);
        drawCell(Obj, g, left, right, g.y, c, header->text(c), QIcon());
        left = right;
    }
    if (DrawHorizontalLines_) {
        drawLine(Obj, 2, g.x, g.y, left, g.y);
        drawLine(Obj, 2, g.x, g.y + g.rowHeight, left, g.y + g.rowHeight);
    }
    const int border = DrawBorder_ ? 1 : 0;
    CurrentX_ = toTwipsX(g, left + border * whole(BorderDistance_ * g.ratioX));
    CurrentY_ = toTwipsY(g, g.y + g.rowHeight + border * whole(BorderDistance_ * g.ratioY));
    headPrinted_ = true;
    Obj.restore();
}

void ListViewPrinter::PrintBody(QPainter& Obj) {
    Obj.save();
    const Geometry g = setUp(Obj);
    LastRowPrinted_ = false;
    int right = g.x;
    int top = headPrinted_ ? g.y + g.rowHeight : g.y;
    if (list_) {
        const int columns = list_->columnCount();
        QVector<int> edges; // right edge of each column
        // Each width is rounded on its own, as in PrintHead, so the vertical rules fall exactly on
        // the heading's column edges.
        for (int c = 0; c < columns; ++c)
            edges << (c ? edges.last() : g.x) + whole(list_->header()->sectionSize(c) * g.ratioX);
        if (!edges.isEmpty()) right = edges.last();
        const int count = list_->topLevelItemCount();
        // Stops at the last item even when RowTo_ lies beyond it, so a short last page can be
        // given a full page's range.
        for (int i = RowFrom_; i <= RowTo_ && i <= count; ++i) {
            // An index before the first item is a row without texts.
            QTreeWidgetItem* item = i >= 1 ? list_->topLevelItem(i - 1) : nullptr;
            int left = g.x;
            for (int c = 0; c < columns; ++c) {
                if (item) {
                    QFont font = Obj.font();
                    font.setBold(item->font(c).bold());
                    Obj.setFont(font);
                    const QBrush fore = item->foreground(c);
                    Obj.setPen(fore.style() == Qt::NoBrush ? g.fore : fore.color());
                    drawCell(Obj, g, left, edges[c], top, c, item->text(c), item->icon(c));
                    font.setBold(false);
                    Obj.setFont(font);
                    Obj.setPen(g.fore);
                }
                left = edges[c];
            }
            top += g.rowHeight;
            if (DrawHorizontalLines_) drawLine(Obj, 2, g.x, top, right, top);
            if (i == count) {
                LastRowPrinted_ = true;
                break;
            }
        }
        if (DrawHorizontalLines_ && !headPrinted_) drawLine(Obj, 2, g.x, g.y, right, g.y);
        if (DrawVerticalLines_) {
            drawLine(Obj, 1, g.x, g.y, g.x, top);
            for (int edge : edges)
                drawLine(Obj, 1, edge, g.y, edge, top);
        }
    }
    // Done without a list too: the border is then an empty frame and the current position is still
    // set.
    const int bx = DrawBorder_ ? whole(BorderDistance_ * g.ratioX) : 0;
    const int by = DrawBorder_ ? whole(BorderDistance_ * g.ratioY) : 0;
    if (DrawBorder_) {
        const int l = g.x - bx, t = g.y - by, r = right + bx, b = top + by;
        QPen pen(lineColor_[2]);
        pen.setWidth(lineWidth_[2]);
        pen.setJoinStyle(Qt::MiterJoin);
        Obj.setPen(pen);
        // Right edge upwards, then the top, the left and the bottom edge.
        const QPoint corners[] = {{r, b}, {r, t}, {l, t}, {l, b}, {r, b}};
        Obj.drawPolyline(corners, 5);
    }
    CurrentX_ = toTwipsX(g, right + bx);
    CurrentY_ = toTwipsY(g, top + by);
    headPrinted_ = false;
    Obj.restore();
}

// A width of 1 stays one target pixel even on a printer; others are scaled there, so 2 at 600 dpi
// gives 12.5, rounded to 13. The result is kept in target pixels, so a device of another
// resolution needs a new call.
void ListViewPrinter::SetLine(const QPaintDevice* Obj, int kind, double Width, const QColor& color) {
    if (kind < 1 || kind > 3) return;
    int pixels = 1;
    if (Width != 1) {
        if (IsPrinter(Obj))
            pixels = whole(Width * kScreenTwips / (1440.0 / qMax(1, Obj->logicalDpiX())));
        else
            pixels = int(Width);
        pixels = qMax(1, pixels);
    }
    lineWidth_[kind - 1] = pixels;
    lineColor_[kind - 1] = color;
}

int ListViewPrinter::LineWidth(int kind) const {
    return kind >= 1 && kind <= 3 ? lineWidth_[kind - 1] : 0;
}

QColor ListViewPrinter::LineColor(int kind) const {
    return kind >= 1 && kind <= 3 ? lineColor_[kind - 1] : QColor();
}

// With 25 items and 10 rows a page the ranges are 1-10, 11-20 and 21-30; then 31 is past the end
// and the next call starts at 1. Setting RowFrom_ by hand does not move nextRow_.
void ListViewPrinter::SetRows() {
    RowFrom_ = nextRow_;
    RowTo_ = RowFrom_ + NumOfRowsPerPage_ - 1;
    nextRow_ = RowTo_ + 1;
    if (list_ && nextRow_ > list_->topLevelItemCount()) nextRow_ = 1;
}
