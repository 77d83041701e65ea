#include "button/tabs/b8wintab.h"
#include "button/tavbutton.h"
#include "common/propertyrecord.h"
#include "gradcontainer/ucgradcontainer.h"
#include "paintcounter.h"
#include "progressbar/rozadbar.h"
#include "slider/dmslider.h"

#include <gtest/gtest.h>
#include <memory>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

TEST(RozadBar, ValueRepaintsAtOnce) {
    RozadBar bar;
    bar.setColor(0xC0C0C0);
    bar.resize(329, 17);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    PaintCounter counter;
    bar.installEventFilter(&counter);
    bar.setMax(250);
    EXPECT_EQ(counter.paints, 0); // the maximum shows with the next value
    bar.setValue(100);
    EXPECT_GE(counter.paints, 1); // painted before setValue returned, without an event loop turn
    EXPECT_EQ(bar.Value(), 100);
    EXPECT_EQ(bar.LastFill().FillRect.width(), 130);

    const QImage shot = bar.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 8), QColor(0xC0, 0xC0, 0xC0)); // inside a block
    EXPECT_EQ(shot.pixelColor(11, 8), QColor(Qt::white));       // a gap
    EXPECT_EQ(shot.pixelColor(200, 8), QColor(Qt::white));      // not filled yet

    bar.setValue(-5); // stored as given, drawn empty
    EXPECT_EQ(bar.Value(), -5);
    EXPECT_EQ(bar.LastFill().FillRect.width(), 0);
    bar.setShowText(true);
    bar.setValue(125);
    EXPECT_EQ(bar.BarText(), "50 %");

    PropertyRecord rec;
    bar.WriteProperties(rec);
    RozadBar back;
    back.ReadProperties(rec);
    EXPECT_EQ(back.Max(), 250);
    EXPECT_EQ(back.Value(), 125);
    EXPECT_TRUE(back.ShowText());
    EXPECT_EQ(back.color(), 0xC0C0C0u);
}

TEST(DMSlider, ValueClampedAndDragSetsIt) {
    DMSlider slider;
    QPixmap handle(7, 18);
    handle.fill(Qt::black);
    slider.setHPicture(handle);
    slider.resize(197, 17);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    slider.setMaxValue(10);
    EXPECT_DOUBLE_EQ(slider.Step(), 19.0);

    QSignalSpy change(&slider, &DMSlider::Change);
    QSignalSpy click(&slider, &DMSlider::Click);
    slider.setValue(-3);
    EXPECT_EQ(slider.Value(), 0);
    slider.setValue(12);
    EXPECT_EQ(slider.Value(), 10);
    slider.setValue(10); // raised even when unchanged
    ASSERT_EQ(change.count(), 3);
    EXPECT_EQ(change.at(0).at(0).toDouble(), 0.0);
    EXPECT_EQ(slider.HandlePos(), QPoint(190, 0));

    change.clear();
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(60, 8));
    EXPECT_EQ(slider.Value(), 3); // floor(60 / 19)
    EXPECT_EQ(change.count(), 2); // press and release
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(slider.HandlePos().x(), 57);

    // A right click raises nothing and moves nothing.
    QTest::mouseClick(&slider, Qt::RightButton, Qt::NoModifier, QPoint(150, 8));
    EXPECT_EQ(slider.Value(), 3);
    EXPECT_EQ(click.count(), 1);

    // Dragging with the left button.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 8), slider.mapToGlobal(QPointF(120, 8)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    EXPECT_EQ(slider.Value(), 6);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(400, 8));
    EXPECT_EQ(slider.Value(), 10); // past the end: the maximum
    EXPECT_EQ(slider.HandlePos().x(), 190);

    // Lowering the maximum does not clamp the value.
    slider.setMaxValue(5);
    EXPECT_EQ(slider.Value(), 10);
    slider.setMaxValue(-1);
    EXPECT_EQ(slider.MaxValue(), 5);
}

TEST(TavButton, ClickFromMouseSpaceAndAccessKey) {
    TavButton button;
    button.setCaption("&OK");
    button.resize(80, 25);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy click(&button, &TavButton::Click);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(click.count(), 1);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(click.count(), 2);
    // Released outside the button: no click.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(click.count(), 2);
    button.setEnabled(false);
    EXPECT_EQ(button.State(), 4);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(click.count(), 2);

    PropertyRecord empty;
    TavButton saved;
    saved.setCaption(QString());
    saved.WriteProperties(empty);
    EXPECT_FALSE(empty.Contains("Caption"));
    TavButton loaded;
    loaded.ReadProperties(empty);
    EXPECT_EQ(loaded.Caption(), "TavButton"); // a saved empty caption reads back as the default
    EXPECT_EQ(loaded.Style(), 3);
}

TEST(Controls, CaptionIsAPropertyEveryTranslatorCanSet) {
    std::vector<std::unique_ptr<QWidget>> widgets;
    widgets.emplace_back(new TavButton);
    widgets.emplace_back(new b8WinTab);
    widgets.emplace_back(new DMSlider);
    widgets.emplace_back(new ucGradContainer);
    for (auto& w : widgets) {
        const QString text = QStringLiteral("<b>Not bold</b> & more");
        EXPECT_TRUE(w->setProperty("Caption", text)) << w->metaObject()->className();
        EXPECT_EQ(w->property("Caption").toString(), text);
    }
}

// The caption is measured in the font it is drawn in: a larger control font
// (the program font) never cuts its last letters.
TEST(ucGradContainer, CaptionFitsInTheFontItIsDrawnIn) {
    ucGradContainer panel;
    panel.resize(500, 60);
    panel.setCaption(QStringLiteral("Options"));
    QFont big = panel.font();
    big.setPointSize(18);
    panel.setFont(big);
    const QImage shot = panel.grab().toImage();
    int right = -1; // the right-most pixel of the caption's dark text on the light header
    for (int y = 0; y < panel.HeaderHeight(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 110) right = std::max(right, x);
    const QFontMetrics fm(big);
    const int expected =
        fm.horizontalAdvance(QLatin1Char('A')) + fm.horizontalAdvance(QStringLiteral("Options"));
    EXPECT_GE(right, expected - fm.horizontalAdvance(QLatin1Char('s')) / 2) << "caption ends at " << right;
}

TEST(ucGradContainer, HoldsChildrenAndClipsTheCorners) {
    ucGradContainer panel;
    panel.resize(100, 60);
    QWidget child(&panel);
    child.setGeometry(10, 10, 20, 20);
    panel.setBackColor1(0x404040);
    panel.setBackColor2(0xE0E0E0);
    panel.setHeaderHeight(1);
    panel.setCaption(QString());
    panel.setHeaderAngle(400);
    EXPECT_EQ(panel.HeaderAngle(), 360.0f);
    panel.setBackAngle(-10);
    EXPECT_EQ(panel.BackAngle(), 0.0f);
    panel.setBackAngle(90);
    EXPECT_EQ(child.parentWidget(), &panel);

    // Middle-out vertical gradient: dark along the top and bottom, light in the middle.
    const QImage shot = panel.grab().toImage();
    EXPECT_LT(shot.pixelColor(50, 2).red(), 0x60);
    EXPECT_GT(shot.pixelColor(50, 30).red(), 0xD0);
    EXPECT_EQ(shot.pixelColor(0, 30), QColor(0xAD, 0xC1, 0xDC)); // the border ring

    EXPECT_EQ(panel.WindowRegion(), QRegion(0, 0, 100, 60)); // square corners: the whole rectangle
    EXPECT_TRUE(panel.mask().isEmpty());                     // which needs no mask
    panel.setCurveTopLeft(10);
    EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(panel.mask().contains(QPoint(10, 10)));
    EXPECT_TRUE(panel.mask().contains(QPoint(99, 0)));

    PropertyRecord rec;
    ucGradContainer fresh;
    fresh.setIconSize(0);
    fresh.WriteProperties(rec);
    EXPECT_EQ(rec.Keys(), QStringList({"IconSize", "CaptionFont"}));
    ucGradContainer rules;
    rules.ReadProperties(PropertyRecord::FromText("Caption=Rules\nHeaderAngle=720\n"));
    EXPECT_EQ(rules.Caption(), "Rules");
    EXPECT_EQ(rules.IconSize(), 1);
    EXPECT_EQ(rules.HeaderAngle(), 360.0f); // a record's angle is held to 0..360 as well
}
