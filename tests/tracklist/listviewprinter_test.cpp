// The list printer's page on a picture and on a PDF page: where the heading,
// the rows, the rules and the border fall, what a too-long text becomes, and
// which state carries from PrintHead to PrintBody.
#include "listviewprinter.h"
#include "pdftools.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Three rows under two columns of 100 and 60 screen pixels.
class PrinterPage : public ::testing::Test {
protected:
    void SetUp() override {
        list_.header()->setStretchLastSection(false);
        list_.setColumnCount(2);
        list_.setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Length")});
        list_.header()->resizeSection(0, 100);
        list_.header()->resizeSection(1, 60);
        for (const auto& row :
             {QStringList{"R&B", "3:00"}, QStringList{"Second", "A text far too wide for this narrow column"},
              QStringList{"Third", "4:10"}})
            new QTreeWidgetItem(&list_, row);
        printer_.setListViewName(&list_);
        image_ = QImage(400, 300, QImage::Format_RGB32);
        image_.fill(Qt::white);
    }

    bool dark(int x, int y) const { return qGray(image_.pixel(x, y)) < 128; }
    // Any dark pixel in the rectangle (both corners included).
    bool ink(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (dark(x, y)) return true;
        return false;
    }

    QTreeWidget list_;
    ListViewPrinter printer_;
    QImage image_;
};

TEST_F(PrinterPage, HeadAndBodyOnAPictureFallOnTheScreenPixelGrid) {
    QPainter painter(&image_);
    printer_.PrintHead(painter);
    printer_.setRowFrom(1);
    printer_.setRowTo(3);
    printer_.PrintBody(painter);
    painter.end();

    // Table at (5, 105), border 5 pixels out at (0, 100); rows of 250 twips are 17 pixels.
    const int rules[] = {105, 122, 139, 156, 173};
    for (int y : rules) {
        EXPECT_TRUE(dark(50, y)) << "rule at " << y;
        EXPECT_FALSE(dark(50, y + 1)) << "below the rule at " << y;
    }
    for (int x : {5, 105, 165}) {
        EXPECT_TRUE(dark(x, 130)) << "column line at " << x;
        EXPECT_FALSE(dark(x, 104)) << "column line above the table at " << x;
    }
    // The border: top, bottom, left and right.
    EXPECT_TRUE(dark(50, 100));
    EXPECT_TRUE(dark(50, 178));
    EXPECT_TRUE(dark(0, 140));
    EXPECT_TRUE(dark(170, 140));
    EXPECT_FALSE(ink(171, 0, 399, 299)) << "nothing right of the border";
    EXPECT_FALSE(ink(0, 179, 399, 299)) << "nothing below the border";
    EXPECT_FALSE(ink(0, 0, 399, 99)) << "nothing above the border";

    // Text stands in the heading and in every row's first cell, inside the cell.
    for (int top : {105, 122, 139, 156})
        EXPECT_TRUE(ink(9, top + 3, 100, top + 16)) << "text of the row at " << top;
    // The long text is cut with an ellipsis before the cell's right margin:
    // ink close to the margin, none in the margin.
    EXPECT_TRUE(ink(140, 142, 161, 155));
    EXPECT_FALSE(ink(162, 140, 164, 155));

    EXPECT_TRUE(printer_.LastRowPrinted());
    EXPECT_EQ(printer_.CurrentX(), 170 * 15);
    EXPECT_EQ(printer_.CurrentY(), 178 * 15);
}

TEST_F(PrinterPage, ABodyWithoutHeadDrawsItsOwnTopLineAndStartsThere) {
    QPainter painter(&image_);
    printer_.setRowFrom(2);
    printer_.setRowTo(2);
    printer_.PrintBody(painter);
    painter.end();
    EXPECT_TRUE(dark(50, 105));
    EXPECT_TRUE(dark(50, 122));
    EXPECT_TRUE(dark(50, 127)) << "the border's bottom";
    EXPECT_FALSE(ink(0, 128, 399, 299)) << "one row only";
    // Only the second of three items: not the last one.
    EXPECT_FALSE(printer_.LastRowPrinted());
    EXPECT_EQ(printer_.CurrentY(), 127 * 15);
}

TEST_F(PrinterPage, RowsPastTheEndStopAtTheLastItem) {
    QPainter painter(&image_);
    printer_.PrintHead(painter);
    printer_.setRowFrom(3);
    printer_.setRowTo(40);
    printer_.PrintBody(painter);
    painter.end();
    // Heading and one row: the border closes below it.
    EXPECT_TRUE(dark(50, 139));
    EXPECT_TRUE(dark(50, 144));
    EXPECT_FALSE(ink(0, 145, 399, 299));
    EXPECT_TRUE(printer_.LastRowPrinted());
}

TEST_F(PrinterPage, WithoutRulesAndBorderOnlyTextIsDrawnAndTheTableMovesUp) {
    printer_.setDrawHorizontalLines(false);
    printer_.setDrawVerticalLines(false);
    printer_.setDrawBorder(false);
    QPainter painter(&image_);
    printer_.PrintHead(painter);
    printer_.setRowFrom(1);
    printer_.setRowTo(1);
    printer_.PrintBody(painter);
    painter.end();
    EXPECT_FALSE(dark(50, 100));
    EXPECT_FALSE(dark(0, 110));
    // The table starts at (0, 100): the heading's text lies just below.
    EXPECT_TRUE(ink(3, 101, 99, 116));
    EXPECT_EQ(printer_.CurrentX(), 160 * 15);
    EXPECT_EQ(printer_.CurrentY(), 134 * 15);
}

TEST_F(PrinterPage, ThePictureFlagLastsUntilTheNextHeadAndPrintHeadNeedsAList) {
    printer_.setHasPicture(true);
    QPainter painter(&image_);
    printer_.PrintHead(painter);
    EXPECT_FALSE(printer_.HasPicture());

    ListViewPrinter none;
    EXPECT_THROW(none.PrintHead(painter), std::runtime_error);
    none.setRowFrom(1);
    none.setRowTo(2);
    EXPECT_NO_THROW(none.PrintBody(painter));
    EXPECT_FALSE(none.LastRowPrinted());
}

TEST_F(PrinterPage, SetRowsWalksThePagesAndStartsAgain) {
    printer_.setNumOfRowsPerPage(2);
    printer_.SetRows();
    EXPECT_EQ(printer_.RowFrom(), 1);
    EXPECT_EQ(printer_.RowTo(), 2);
    printer_.SetRows();
    EXPECT_EQ(printer_.RowFrom(), 3);
    EXPECT_EQ(printer_.RowTo(), 4);
    printer_.SetRows();
    EXPECT_EQ(printer_.RowFrom(), 1);
}

TEST_F(PrinterPage, LineWidthsAreScreenPixelsThatAPrinterScales) {
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("x.pdf")));
    pdf.setResolution(600);
    printer_.SetLine(&pdf, 3, 2, Qt::red);
    EXPECT_EQ(printer_.LineWidth(3), 13); // 2 x 15 twips at 2.4 twips a dot, rounded
    EXPECT_EQ(printer_.LineColor(3), QColor(Qt::red));
    printer_.SetLine(&pdf, 1, 1);
    EXPECT_EQ(printer_.LineWidth(1), 1); // 1 stays 1
    printer_.SetLine(&image_, 2, 2.7);
    EXPECT_EQ(printer_.LineWidth(2), 2); // whole part on a picture
    printer_.SetLine(&image_, 2, 0.2);
    EXPECT_EQ(printer_.LineWidth(2), 1); // never less than 1
    printer_.SetLine(&image_, 4, 9);
    EXPECT_EQ(printer_.LineWidth(2), 1);
}

TEST_F(PrinterPage, OnAPdfPageTheSameTableIsPrintedWithItsTextAsItStands) {
    ASSERT_TRUE(pdftools::Available());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.pdf"));
    {
        QPdfWriter pdf(file);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        printer_.PrintHead(painter);
        printer_.setRowFrom(1);
        printer_.setRowTo(3);
        printer_.PrintBody(painter);
    }
    const QString text = pdftools::Text(file);
    for (const char* expected : {"Title", "Length", "R&B", "3:00", "Second", "Third", "4:10"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026))) << "the long text ends in an ellipsis";
    EXPECT_FALSE(text.contains(QLatin1String("narrow column")));

    // Rendered at the writer's resolution, the rules and border stand where they do on a picture.
    const QImage page = pdftools::Render(file, 96);
    ASSERT_FALSE(page.isNull());
    auto darkNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (page.valid(x + dx, y + dy) && qGray(page.pixel(x + dx, y + dy)) < 160) return true;
        return false;
    };
    for (int y : {100, 105, 122, 139, 156, 173, 178})
        EXPECT_TRUE(darkNear(50, y)) << "line at " << y;
    for (int x : {0, 5, 105, 165, 170})
        EXPECT_TRUE(darkNear(x, 130)) << "line at " << x;
    EXPECT_FALSE(darkNear(50, 190));
    EXPECT_FALSE(darkNear(190, 130));
}

} // namespace
