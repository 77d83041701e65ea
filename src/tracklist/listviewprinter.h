// ListViewPrinter: draws a report-style list view (its column headings and
// its items with their sub-items) as a ruled table on a drawing surface: a
// printer page, a PDF page, a picture. The caller starts and ends pages; one
// page is PrintHead, then RowFrom/RowTo, then PrintBody.
//
// Sizes: RowHeight, PosX, PosY, CurrentX and CurrentY are twips; the list
// view's column widths, PicWidth, PicHeight and BorderDistance are screen
// pixels (15 twips), which a printer scales by its resolution (a printer at
// 600 dpi draws 6.25 of its dots for one). Other surfaces are drawn on in
// screen pixels.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

class QPaintDevice;
class QPainter;

class ListViewPrinter {
public:
    // The list view to print (its header item and top-level items).
    void setListViewName(QTreeWidget* listView) { list_ = listView; }
    QTreeWidget* ListViewName() const { return list_; }

    // Draws the heading row. Throws std::runtime_error when no list view is set.
    void PrintHead(QPainter& Obj);
    // Draws the items RowFrom to RowTo (1-based), the rules and the border. A
    // missing list view or item leaves that part undrawn.
    void PrintBody(QPainter& Obj);
    // Width (screen pixels) and colour of a line kind: 1 vertical rules, 2
    // horizontal rules, 3 the border. Other kinds are ignored.
    void SetLine(const QPaintDevice* Obj, int kind, double Width = 1, const QColor& color = Qt::black);
    // The next NumOfRowsPerPage rows: RowFrom and RowTo move on, and start
    // again at 1 after the list's end.
    void SetRows();

    bool HasPicture() const { return HasPicture_; }
    void setHasPicture(bool on) { HasPicture_ = on; }
    int PicHeight() const { return PicHeight_; }
    void setPicHeight(int pixels) { PicHeight_ = pixels; }
    int PicWidth() const { return PicWidth_; }
    void setPicWidth(int pixels) { PicWidth_ = pixels; }
    int RowFrom() const { return RowFrom_; }
    void setRowFrom(int row) { RowFrom_ = row; }
    int RowTo() const { return RowTo_; }
    void setRowTo(int row) { RowTo_ = row; }
    int RowHeight() const { return RowHeight_; }
    void setRowHeight(int twips) { RowHeight_ = twips; }
    bool LastRowPrinted() const { return LastRowPrinted_; }
    int NumOfRowsPerPage() const { return NumOfRowsPerPage_; }
    void setNumOfRowsPerPage(int rows) { NumOfRowsPerPage_ = rows; }
    bool DrawHorizontalLines() const { return DrawHorizontalLines_; }
    void setDrawHorizontalLines(bool on) { DrawHorizontalLines_ = on; }
    bool DrawVerticalLines() const { return DrawVerticalLines_; }
    void setDrawVerticalLines(bool on) { DrawVerticalLines_ = on; }
    int BorderDistance() const { return BorderDistance_; }
    void setBorderDistance(int pixels) { BorderDistance_ = pixels; }
    bool DrawBorder() const { return DrawBorder_; }
    void setDrawBorder(bool on) { DrawBorder_ = on; }
    int PosX() const { return PosX_; }
    void setPosX(int twips) { PosX_ = twips; }
    int PosY() const { return PosY_; }
    void setPosY(int twips) { PosY_ = twips; }
    int CurrentX() const { return CurrentX_; }
    int CurrentY() const { return CurrentY_; }

    // Width (target pixels) and colour of a line kind, as SetLine left them.
    int LineWidth(int kind) const;
    QColor LineColor(int kind) const;

    // True for the surfaces that are printed (a printer, a PDF writer: paged devices).
    static bool IsPrinter(const QPaintDevice* device);

private:
    struct Geometry;
    Geometry setUp(QPainter& Obj) const;
    void drawCell(QPainter& Obj, const Geometry& g, int left, int right, int top, int column,
                  const QString& text, const QIcon& icon) const;
    void drawLine(QPainter& Obj, int kind, int x1, int y1, int x2, int y2) const;
    int toTwipsX(const Geometry& g, int pixels) const;
    int toTwipsY(const Geometry& g, int pixels) const;

    QPointer<QTreeWidget> list_;
    bool HasPicture_ = false;
    int PicHeight_ = 16;
    int PicWidth_ = 16;
    int RowFrom_ = 0;
    int RowTo_ = 0;
    int RowHeight_ = 250;
    bool LastRowPrinted_ = false;
    int NumOfRowsPerPage_ = 10;
    bool DrawHorizontalLines_ = true;
    bool DrawVerticalLines_ = true;
    int BorderDistance_ = 5;
    bool DrawBorder_ = true;
    int PosX_ = 0;
    int PosY_ = 0;
    int CurrentX_ = 0;
    int CurrentY_ = 0;
    // Kinds 1 (vertical), 2 (horizontal), 3 (border).
    int lineWidth_[3] = {1, 1, 1};
    QColor lineColor_[3] = {Qt::black, Qt::black, Qt::black};
    bool headPrinted_ = false;
    int nextRow_ = 1;
};
