/*
 * Drives the slider with mouse events and property writes, then compares its value, its handle
 * position and the order of its signals. A mouse event first raises its own signal, whose handlers
 * may alter the button and the position by reference; after that the slider works out a value,
 * moves the handle and raises Change. The step is the room beside the handle divided by the
 * maximum, and the handle stands at value times step. Most mouse tests share a 197-pixel slider
 * and an EventLog that turns signals into strings. The rest cover drawing, the shared about box
 * and saving to a property record.
 */
#include "common/propertyrecord.h"
#include "slider/dmslider.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

// The play panel's slider: 197 x 17, a 7 x 18 handle, ten seconds long.
std::unique_ptr<DMSlider> PlayPanelSlider() {
    // The handle's width enters the step, so with the size and maximum set here the step is (197 -
    // 7) / 10 = 19 pixels per unit.
    auto slider = std::make_unique<DMSlider>();
    QPixmap handle(7, 18);
    handle.fill(Qt::black);
    slider->setHPicture(handle);
    slider->resize(197, 17);
    slider->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    slider->setMaxValue(10);
    return slider;
}

// Everything the slider raises, in order.
struct EventLog {
    // Entries read "name button", with 1 for left, 2 for right and 4 for middle; on a move they
    // are the held buttons added up, so 3 is left and right.
    QStringList events;
    // The handlers capture this log's address but are tied to the slider's lifetime. The log must
    // therefore stay where it is, and the slider must raise nothing once the log is gone. Create
    // it after the setup calls, or their Change signals are recorded too.
    explicit EventLog(DMSlider& s) {
        // Builds one handler per signal name; the name is kept as a bare pointer, so it must be a
        // string literal or live as long.
        auto mouse = [this](const char* name) {
            return [this, name](int& button, int&, float&, float&) {
                events << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(button);
            };
        };
        QObject::connect(&s, &DMSlider::MouseDown, &s, mouse("MouseDown"));
        QObject::connect(&s, &DMSlider::MouseMove, &s, mouse("MouseMove"));
        QObject::connect(&s, &DMSlider::MouseUp, &s, mouse("MouseUp"));
        QObject::connect(&s, &DMSlider::Change, &s,
                         [this](double v) { events << QStringLiteral("Change %1").arg(v); });
        QObject::connect(&s, &DMSlider::Click, &s, [this] { events << QStringLiteral("Click"); });
    }
};

// The event is built by hand so that the test decides which buttons count as held and can put the
// pointer outside the control. A move has no button of its own, hence NoButton. sendEvent delivers
// it before returning, so the value can be checked at once.
void Move(DMSlider& s, int x, Qt::MouseButtons held) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 8), s.mapToGlobal(QPointF(x, 8)), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(&s, &move);
}

} // namespace

TEST(DMSlider, DragGivesAClampedValueThenChangeThenClick) {
    auto slider = PlayPanelSlider();
    EXPECT_DOUBLE_EQ(slider->Step(), 19.0);
    EventLog log(*slider);
    // The press already sets a value: x 20 belongs to 1, which is the first Change in the log.
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    Move(*slider, 120, Qt::LeftButton);
    EXPECT_EQ(slider->Value(), 6); // floor(120 / 19)
    // Left of the control counts as the start: value and handle stop at 0 instead of going
    // negative.
    Move(*slider, -30, Qt::LeftButton);
    EXPECT_EQ(slider->Value(), 0);
    EXPECT_EQ(slider->HandlePos().x(), 0);
    Move(*slider, 500, Qt::LeftButton | Qt::RightButton); // two buttons held: nothing moves
    EXPECT_EQ(slider->Value(), 0);
    QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(196, 8));
    EXPECT_EQ(slider->Value(), 10);          // past the last whole step: the maximum
    EXPECT_EQ(slider->HandlePos().x(), 190); // flush with the right edge
    // Each Change comes after the signal of the mouse event that caused it, and Click comes last.
    // "MouseMove 3" has no Change behind it, because two buttons were held.
    EXPECT_EQ(log.events, QStringList({"MouseDown 1", "Change 1", "MouseMove 1", "Change 6", "MouseMove 1",
                                       "Change 0", "MouseMove 3", "MouseUp 1", "Change 10", "Click"}));
}

// Right and middle buttons are still reported, down and up, but they lead to no Change and no
// Click.
TEST(DMSlider, OtherButtonsMoveNothing) {
    auto slider = PlayPanelSlider();
    slider->setValue(3);
    EventLog log(*slider);
    QTest::mouseClick(slider.get(), Qt::RightButton, Qt::NoModifier, QPoint(150, 8));
    QTest::mouseClick(slider.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(150, 8));
    EXPECT_EQ(slider->Value(), 3);
    EXPECT_EQ(log.events, QStringList({"MouseDown 2", "MouseUp 2", "MouseDown 4", "MouseUp 4"}));
}

TEST(DMSlider, HandlersChangeWhatTheSliderGoesOnWith) {
    auto slider = PlayPanelSlider();
    slider->setValue(5);
    bool swallow = true;
    QObject::connect(slider.get(), &DMSlider::MouseDown, slider.get(),
                     [&swallow](int& button, int&, float& x, float&) {
                         // The slider goes on with what the handler leaves in its arguments:
                         // button 0 turns the press into one that moves nothing, and a new x
                         // replaces the real pointer position.
                         if (swallow)
                             button = 0;
                         else
                             x = 40;
                     });
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 8));
    EXPECT_EQ(slider->Value(), 5);
    QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 8));
    // x 150 stands for 7, although the press before it was ignored: a release sets the value by
    // itself.
    EXPECT_EQ(slider->Value(), 7); // the release is not swallowed
    swallow = false;
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 8));
    EXPECT_EQ(slider->Value(), 2); // floor(40 / 19)
}

// The play panel's position slider, 64 pixels with the built-in 14-pixel handle, on a 75-second
// track: every pixel of the width is its own place, the end only on the last one.
TEST(DMSlider, AClickFindsTheValueUnderThePointerAcrossTheWholeWidth) {
    DMSlider slider;
    slider.resize(64, 17);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    slider.setMaxValue(75);
    // The values follow x * 75 / 63 rounded down, 63 being the last pixel: 21 gives 25, 40 gives
    // 47.6 and so 47, 62 gives 73.8 and so 73. Dividing by the handle's step of 50 / 75 would
    // reach the maximum at x 50 already.
    const struct {
        int x;
        double value;
    } cases[] = {{0, 0}, {21, 25}, {40, 47}, {50, 59}, {56, 66}, {62, 73}, {63, 75}};
    for (const auto& c : cases) {
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 8));
        EXPECT_EQ(slider.Value(), c.value) << "x = " << c.x;
        // The handle stays under the pointer and inside the control.
        EXPECT_LE(slider.HandlePos().x(), c.x) << "x = " << c.x;
        // 14 is the handle's width, so both checks together put the pointer within the handle. At
        // x 63 the value 75 places it at 50, covering 50 to 63.
        EXPECT_GT(slider.HandlePos().x() + 14, c.x) << "x = " << c.x;
    }
}

TEST(DMSlider, ZeroStepMovesNothingAndDividesByNothing) {
    struct Case {
        const char* what;
        int width;
        double max;
    } cases[] = {{"MaxValue 0 when shown", 197, 0}, {"no room beside the handle", 7, 10}};
    for (const Case& c : cases) {
        DMSlider slider;
        QPixmap handle(7, 18);
        handle.fill(Qt::black);
        slider.setHPicture(handle);
        slider.resize(c.width, 17);
        // The maximum is set before the slider is shown; ValueAndMaxValueLets shows that a 0
        // written later leaves an existing step alone.
        slider.setMaxValue(c.max);
        slider.setValue(0);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
        EXPECT_EQ(slider.Step(), 0.0) << c.what;
        // Created after setValue, so the Change of the setup is not in the log. With a step of 0
        // the click is still reported in full, but without a Change.
        EventLog log(slider);
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
        EXPECT_EQ(slider.Value(), 0) << c.what;
        EXPECT_EQ(slider.HandlePos().x(), 0) << c.what;
        EXPECT_EQ(log.events, QStringList({"MouseDown 1", "MouseUp 1", "Click"})) << c.what;
    }
}

TEST(DMSlider, ValueAndMaxValueLets) {
    auto slider = PlayPanelSlider();
    EventLog log(*slider);
    slider->setValue(-3);
    EXPECT_EQ(slider->Value(), 0);
    slider->setValue(12);
    EXPECT_EQ(slider->Value(), 10);
    slider->setValue(10); // raised also when nothing changes
    EXPECT_EQ(log.events, QStringList({"Change 0", "Change 10", "Change 10"}));
    EXPECT_EQ(slider->HandlePos(), QPoint(190, 0)); // 18-pixel handle in 17 pixels: -0.5 rounds to 0

    log.events.clear();
    slider->setMaxValue(5); // the value is not clamped again, and nothing is raised
    EXPECT_EQ(slider->Value(), 10);
    // (197 - 7) / 5 = 38, and the unclamped value 10 puts the handle at 10 * 38 = 380.
    EXPECT_DOUBLE_EQ(slider->Step(), 38.0);
    EXPECT_EQ(slider->HandlePos().x(), 380); // past the right end until the next input
    // A negative maximum is refused and the old one stays.
    slider->setMaxValue(-1);
    EXPECT_EQ(slider->MaxValue(), 5);
    slider->setMaxValue(0); // stored; the step stays
    EXPECT_EQ(slider->MaxValue(), 0);
    EXPECT_DOUBLE_EQ(slider->Step(), 38.0);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST(DMSlider, DrawsBackgroundHandleAndMask) {
    DMSlider slider;
    slider.resize(40, 20);
    // The default caption is "Slider"; without it just the background and the handle are left to
    // sample.
    slider.setCaption(QString());
    // Red sits in the low byte of these colours, so 0xFF0000 is blue here.
    slider.setBackColor(0xFF0000); // blue
    QPixmap handle(4, 4);
    handle.fill(Qt::red);
    slider.setHPicture(handle);
    slider.setMaxValue(10);
    // Value 0 puts the handle at x 0; its top is (20 - 4) / 2 = 8, so it covers (0, 8) to (3, 11).
    slider.setValue(0);
    QImage shot = slider.Render();
    EXPECT_EQ(shot.pixelColor(30, 2), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(0, 8), QColor(Qt::red)); // copied opaquely at (0, 8)
    EXPECT_EQ(shot.pixelColor(3, 11), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(4, 8), QColor(Qt::blue));

    // Through a mask: black where the handle is, white where the background
    // shows; the handle black where it is transparent.
    QImage mask(4, 4, QImage::Format_RGB32), shaped(4, 4, QImage::Format_RGB32);
    mask.fill(Qt::white);
    shaped.fill(Qt::black);
    for (int i = 0; i < 4; ++i) {
        mask.setPixelColor(i, i, Qt::black);
        shaped.setPixelColor(i, i, Qt::green);
    }
    slider.setHPicture(QPixmap::fromImage(shaped));
    slider.setMaskPicture(QPixmap::fromImage(mask));
    slider.setMask(true);
    shot = slider.Render();
    // Control pixel (1, 9) is handle pixel (1, 1), on the mask's black diagonal. (2, 9) is handle
    // pixel (2, 1), where the mask is white.
    EXPECT_EQ(shot.pixelColor(1, 9), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(2, 9), QColor(Qt::blue));

    // A background smaller than the control, not stretched: the rest keeps the back colour.
    QPixmap back(10, 5);
    back.fill(Qt::yellow);
    slider.setPicture(back);
    slider.setStrechPicture(false);
    shot = slider.Render();
    // (9, 4) is the last pixel of the 10 x 5 picture, and (10, 4) the first one beside it.
    EXPECT_EQ(shot.pixelColor(9, 4), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(10, 4), QColor(Qt::blue));
    slider.setStrechPicture(true);
    EXPECT_EQ(slider.Render().pixelColor(39, 19), QColor(Qt::yellow));
}

TEST(DMSlider, ShowAboutBoxOpensTheProgramsBoxForItsWindow) {
    QWidget window;
    auto* slider = new DMSlider(&window);
    QWidget* owner = nullptr;
    int shown = 0;
    // The handler is shared by all sliders and captures locals of this test by reference, so it
    // has to be taken out again before they go away.
    DMSlider::SetAboutBoxHandler([&](QWidget* w) {
        owner = w;
        ++shown;
    });
    slider->ShowAboutBox();
    DMSlider::SetAboutBoxHandler(nullptr);
    EXPECT_EQ(shown, 1);
    // The box gets the top-level window as its owner, not the slider.
    EXPECT_EQ(owner, &window);
    slider->ShowAboutBox(); // no box installed: nothing happens
    EXPECT_EQ(shown, 1);
}

TEST(DMSlider, PropertyRecord) {
    PropertyRecord empty;
    DMSlider fresh;
    fresh.WriteProperties(empty);
    // An untouched slider writes nothing, so the defaults used for writing must match the values a
    // new slider starts with.
    EXPECT_TRUE(empty.IsEmpty());

    DMSlider slider;
    slider.setBackColor(0xFF0000);
    slider.setCaption(QStringLiteral(" "));
    slider.setBorder(true);
    slider.setMask(true);
    slider.setStrechPicture(false);
    slider.setMaxValue(250.5);
    // 12.25 lies above the default maximum of 10, so reading must not clamp Value against that
    // default before the stored MaxValue applies.
    slider.setValue(12.25);
    // The play panel's pictures: a 250 x 13 background and a 7 x 18 handle.
    QImage background(250, 13, QImage::Format_RGB32), handle(7, 18, QImage::Format_RGB32);
    background.fill(QColor(10, 20, 30));
    handle.fill(QColor(200, 100, 50));
    // One differing pixel makes a wrongly decoded or flipped handle show up in the comparison.
    handle.setPixelColor(3, 9, Qt::black);
    slider.setPicture(QPixmap::fromImage(background));
    slider.setHPicture(QPixmap::fromImage(handle));
    PropertyRecord rec;
    slider.WriteProperties(rec);
    EXPECT_FALSE(rec.Contains("MaskPicture")); // no mask picture: nothing written
    DMSlider back;
    back.ReadProperties(rec);
    EXPECT_EQ(back.BackColor(), 0xFF0000u);
    EXPECT_EQ(back.Caption(), " ");
    EXPECT_TRUE(back.Border());
    EXPECT_TRUE(back.mask());
    EXPECT_FALSE(back.StrechPicture());
    EXPECT_DOUBLE_EQ(back.MaxValue(), 250.5);
    EXPECT_DOUBLE_EQ(back.Value(), 12.25);
    EXPECT_EQ(back.Picture().toImage().convertToFormat(QImage::Format_RGB32), background);
    EXPECT_EQ(back.HPicture().toImage().convertToFormat(QImage::Format_RGB32), handle);
    EXPECT_TRUE(back.MaskPicture().isNull());

    DMSlider defaults;
    // 16711680 is 0xFF0000 in decimal. The other keys are missing, so each property checked below
    // must fall back to its default.
    defaults.ReadProperties(PropertyRecord::FromText("BackColor=16711680\n"));
    EXPECT_EQ(defaults.Caption(), "Slider");
    EXPECT_DOUBLE_EQ(defaults.Value(), 5);
    EXPECT_DOUBLE_EQ(defaults.MaxValue(), 10);
    EXPECT_TRUE(defaults.StrechPicture());
    EXPECT_FALSE(defaults.Border());
}
