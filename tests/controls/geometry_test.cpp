#include "progressbar/bargeometry.h"
#include "slider/slidergeometry.h"

#include <gtest/gtest.h>

TEST(BarGeometry, FillCutToWholeSteps) {
    struct Case {
        int width;
        qint64 min, max, value;
        int fillWidth;
        double fraction;
    } cases[] = {
        {329, 0, 250, 100, 130, 0.4},                          // x = 132, cut back to 130
        {329, 0, 10, 10, 320, 1.0},                            // a full bar stops at the last whole step
        {329, 0, 10, 0, 0, 0.0},      {329, 5, 10, 2, 0, 0.0}, // below the range: empty
        {329, 0, 10, 99, 320, 1.0},                            // above it: full
        {329, 7, 7, 7, 0, 0.0},                                // no range
        {100, 0, 3, 1, 30, 1.0 / 3},                           // 33.3 -> 33 -> 30
    };
    for (const Case& c : cases) {
        const BarFill f = BarGeometry::CalcFillRect(QRect(0, 0, c.width, 17), c.min, c.max, c.value, 0);
        EXPECT_EQ(f.FillRect.width(), c.fillWidth) << c.value << "/" << c.max;
        EXPECT_EQ(f.FillRect.left(), 0);
        EXPECT_EQ(f.FillRect.height(), 17);
        EXPECT_DOUBLE_EQ(f.Fraction, c.fraction);
    }
    // Blocks 2-10, 12-20, ...: the gaps start at 10, 20, ...
    const BarFill f = BarGeometry::CalcFillRect(QRect(0, 0, 329, 17), 0, 250, 100, 0);
    const QVector<int> gaps = BarGeometry::GapLefts(f);
    ASSERT_GE(gaps.size(), 3);
    EXPECT_EQ(gaps[0], 10);
    EXPECT_EQ(gaps[1], 20);
    EXPECT_EQ(gaps.last(), 130);
}

TEST(BarGeometry, VerticalFillFromTheBottom) {
    const QRect client(0, 0, 17, 100);
    EXPECT_EQ(BarGeometry::CalcFillRect(client, 0, 10, 10, 1).FillRect.top(), 0);
    EXPECT_EQ(BarGeometry::CalcFillRect(client, 0, 10, 0, 1).FillRect.height(), 0);
    EXPECT_EQ(BarGeometry::CalcFillRect(client, 0, 10, 5, 1).FillRect.top(), 50); // y = 48, moved down to 50
    EXPECT_DOUBLE_EQ(BarGeometry::CalcFillRect(client, 0, 10, 5, 1).Fraction, 0.5);
}

TEST(SliderGeometry, HandlePlaceAndValueUnderThePointer) {
    // The play panel's slider: 197 pixels, a 7 x 18 handle, 10 seconds.
    const double step = *SliderGeometry::Step(197, 7, 10);
    EXPECT_DOUBLE_EQ(step, 19.0);
    EXPECT_EQ(SliderGeometry::HandleX(5, step), 95);
    EXPECT_EQ(SliderGeometry::HandleX(2.5, 1.0), 2); // halves to even
    EXPECT_EQ(SliderGeometry::HandleY(17, 18), 0);   // -0.5 rounds to 0
    EXPECT_EQ(SliderGeometry::HandleY(29, 13), 8);
    EXPECT_FALSE(SliderGeometry::Step(197, 7, 0).has_value());

    // The value under the pointer: the whole width is the range, the last pixel the maximum.
    EXPECT_EQ(*SliderGeometry::ValueAt(58.8, 197, 10), 3.0); // 58.8 * 10 / 196 = 3
    EXPECT_EQ(*SliderGeometry::ValueAt(58.7, 197, 10), 2.0);
    EXPECT_EQ(*SliderGeometry::ValueAt(195, 197, 10), 9.0);
    EXPECT_EQ(*SliderGeometry::ValueAt(196, 197, 10), 10.0);
    EXPECT_EQ(*SliderGeometry::ValueAt(-40, 197, 10), 0.0);
    EXPECT_EQ(*SliderGeometry::ValueAt(500, 197, 10), 10.0);
    EXPECT_FALSE(SliderGeometry::ValueAt(10, 197, 0).has_value());
    EXPECT_FALSE(SliderGeometry::ValueAt(0, 1, 10).has_value());

    EXPECT_EQ(SliderGeometry::ClampedHandleX(10, step, 197, 7), 190);
    EXPECT_EQ(SliderGeometry::ClampedHandleX(10, 20, 197, 7), 190); // kept inside the control
    EXPECT_EQ(SliderGeometry::ClampedHandleX(0, step, 197, 7), 0);
}
