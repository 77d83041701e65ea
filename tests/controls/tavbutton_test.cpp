#include "button/balloontip.h"
#include "button/tavbutton.h"
#include "common/propertyrecord.h"
#include "common/systemcolours.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

struct Shown {
    QWidget window;
    TavButton* button = new TavButton(&window);
    Shown() {
        button->setCaption(QStringLiteral("&Save"));
        button->setStyle(5);
        button->setGeometry(10, 10, 75, 23);
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Wherever the pointer was when the window came up, it is not over the button now.
        Leave(button);
    }
};

QIcon RedIcon() {
    QPixmap red(16, 16);
    red.fill(QColor(255, 0, 0));
    return QIcon(red);
}

} // namespace

TEST(TavButton, EnterPressLeaveReleaseGivesNoClick) {
    Shown s;
    QSignalSpy click(s.button, &TavButton::Click);
    QSignalSpy enter(s.button, &TavButton::MouseEnter);
    QSignalSpy leave(s.button, &TavButton::MouseLeave);
    Enter(s.button);
    Send(s.button, QEvent::MouseButtonPress, {10, 10});
    EXPECT_EQ(s.button->State(), 3);
    Leave(s.button);
    Send(s.button, QEvent::MouseButtonRelease, {200, 10});
    EXPECT_EQ(click.count(), 0);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(leave.count(), 1);

    // Press and release inside: one click, also when no move came first.
    Send(s.button, QEvent::MouseButtonPress, {10, 10});
    Send(s.button, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(s.button->State(), 2);

    // A double click raises Click twice.
    Send(s.button, QEvent::MouseButtonPress, {10, 10});
    Send(s.button, QEvent::MouseButtonRelease, {10, 10});
    Send(s.button, QEvent::MouseButtonDblClick, {10, 10});
    EXPECT_EQ(s.button->State(), 3);
    Send(s.button, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(click.count(), 3);

    // The right button clicks nothing.
    Send(s.button, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
    Send(s.button, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton);
    EXPECT_EQ(click.count(), 3);
}

// A button saved disabled is disabled at once: no mouse, key or access-key click.
TEST(TavButton, ButtonReadDisabledDoesNotClick) {
    Shown s;
    s.button->ReadProperties(PropertyRecord::FromText("Caption=&Go\nStyle=5\nEnabled=False\n"));
    EXPECT_FALSE(s.button->isEnabled());
    EXPECT_EQ(s.button->State(), 4);
    QSignalSpy click(s.button, &TavButton::Click);
    QTest::mouseClick(s.button, Qt::LeftButton);
    QTest::keyClick(s.button, Qt::Key_Space);
    QTest::keyClick(&s.window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(click.count(), 0);

    s.button->setEnabled(true);
    EXPECT_EQ(s.button->State(), 1);
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(click.count(), 1);
    s.button->setFocus();
    QTest::keyClick(s.button, Qt::Key_Space);
    EXPECT_EQ(click.count(), 2);
    QTest::keyClick(&s.window, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(click.count(), 3);
    EXPECT_EQ(s.button->State(), 1);
}

// The handlers let nothing else run in the middle of their work, and raise
// their events once the button's state is updated.
TEST(TavButton, EventsComeAfterTheStateWithoutRunningOtherHandlers) {
    Shown s;
    bool queuedRan = false;
    int stateSeen = 0;
    bool queuedSeen = true;
    QObject::connect(s.button, &TavButton::Click, s.button, [&] {
        stateSeen = s.button->State();
        queuedSeen = queuedRan;
    });
    QTimer::singleShot(0, [&] { queuedRan = true; });
    Send(s.button, QEvent::MouseButtonPress, {10, 10});
    Send(s.button, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(stateSeen, 2);
    EXPECT_FALSE(queuedSeen);

    QTest::qWait(1);
    ASSERT_TRUE(queuedRan);
    queuedRan = false;
    QTimer::singleShot(0, &s.window, [&] { queuedRan = true; }); // dropped with the window if it never ran
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(s.button, &down);
    EXPECT_EQ(s.button->State(), 3);
    QApplication::sendEvent(s.button, &up);
    EXPECT_EQ(stateSeen, 1);
    EXPECT_FALSE(queuedSeen);

    // A window may close and delete the button from its Click handler.
    QPointer<TavButton> doomed = new TavButton(&s.window);
    doomed->setGeometry(100, 10, 75, 23);
    doomed->show();
    QObject::connect(doomed, &TavButton::Click, doomed, [&] { delete doomed.data(); });
    Send(doomed, QEvent::MouseButtonPress, {10, 10});
    Send(doomed, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_TRUE(doomed.isNull());
}

// The value given to the setter is the tip; a second creation keeps it.
TEST(TavButton, ToolTipTextSetterKeepsItsValue) {
    Shown s;
    s.button->setToolTipText(QStringLiteral("Save the view"));
    EXPECT_EQ(s.button->ToolTipText(), "Save the view");
    s.button->setToolTipText(QStringLiteral("Save the view as ...")); // created a second time
    EXPECT_EQ(s.button->ToolTipText(), "Save the view as ...");
    Enter(s.button);
    ASSERT_NE(s.button->ToolTipWindow(), nullptr);
    EXPECT_EQ(s.button->ToolTipWindow()->Text(), "Save the view as ...");
    EXPECT_TRUE(s.button->HolderToolTip().isEmpty()); // the balloon has taken the holder's plain tip over

    QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), s.button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(s.button, &rest);
    EXPECT_TRUE(s.button->ToolTipWindow()->isVisible());

    Leave(s.button);
    EXPECT_EQ(s.button->ToolTipWindow(), nullptr);
    EXPECT_EQ(s.button->HolderToolTip(), "Save the view as ...");
    Enter(s.button);
    ASSERT_NE(s.button->ToolTipWindow(), nullptr);
    EXPECT_EQ(s.button->ToolTipWindow()->Text(), "Save the view as ...");

    // Set before the button is shown: the tip still has its text at the first move.
    QWidget window;
    auto* hidden = new TavButton(&window);
    hidden->setToolTipText(QStringLiteral("Advanced Search"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Enter(hidden);
    ASSERT_NE(hidden->ToolTipWindow(), nullptr);
    EXPECT_EQ(hidden->ToolTipWindow()->Text(), "Advanced Search");
    EXPECT_TRUE(hidden->ToolTipWindow()->IsBalloon());
}

TEST(TavButton, ToolTipLookFromItsProperties) {
    Shown s;
    const SystemColours sys = SystemColours::Current();
    s.button->ReadProperties(PropertyRecord::FromText("ToolTipText=Hint\nToolTipTitle=Title\nToolTipIcon=1\n"
                                                      "ToolTipType=2\nttForeColor=0\nttBackColor=255\n"));
    Enter(s.button);
    BalloonTip* tip = s.button->ToolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Text(), "Hint");
    EXPECT_EQ(tip->Title(), "Title");
    EXPECT_EQ(tip->TitleIcon(), 1);
    EXPECT_FALSE(tip->IsBalloon());
    EXPECT_EQ(tip->ForeColour(), OleColors::ToQColor(sys.InfoText)); // 0 keeps the system colour
    EXPECT_EQ(tip->BackColour(), QColor(255, 0, 0));
}

TEST(TavButton, PropertyRecordRoundTrip) {
    // Defaults are left out; the keys without one are always written.
    TavButton fresh;
    fresh.setCaption(QString());
    PropertyRecord empty;
    fresh.WriteProperties(empty);
    EXPECT_EQ(empty.Keys(),
              QStringList({"Icon", "ToolTipText", "ToolTipTitle", "ToolTipIcon", "ToolTipType", "Font"}));
    TavButton loaded;
    loaded.ReadProperties(empty);
    EXPECT_EQ(loaded.Caption(), "TavButton"); // a saved empty caption reads back as the default
    EXPECT_EQ(loaded.Style(), 3);             // no "Style": look 3
    EXPECT_EQ(loaded.NonThemeStyle(), 5);

    TavButton designed;
    designed.setObjectName(QStringLiteral("cmdOK"));
    designed.InitProperties();
    EXPECT_EQ(designed.Style(), 0); // a newly placed button starts with look 0
    EXPECT_EQ(designed.Caption(), "cmdOK");

    TavButton b;
    b.setStyle(9);
    b.setCaption(QStringLiteral("Preview"));
    b.setIcon(RedIcon());
    b.setIconSize(20);
    b.setCaptionAlign(2);
    b.setIconAlign(3);
    b.setNonThemeStyle(7);
    b.setShowFocus(true);
    b.setUseCustomColors(true);
    b.setBackColor(0x112233);
    b.setHighlightColor(0x445566);
    b.setFontColor(0x778899);
    b.setFontHighlightColor(0xAABBCC);
    b.setToolTipText(QStringLiteral("Shows it"));
    b.setToolTipTitle(QStringLiteral("Preview"));
    b.setToolTipIcon(2);
    b.setToolTipType(2);
    b.setToolTipBackColor(0);
    b.setButtonType(1);
    b.setValue(true);
    b.setMaskColor(0x00FF00);
    b.setUseMaskColor(true);
    b.setMousePointer(11);
    b.setRoundedBordersByTheme(false);
    b.setRightToLeft(true);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSize(11);
    b.setFont(f);
    PropertyRecord rec;
    b.WriteProperties(rec);
    EXPECT_EQ(rec.Text("bRTLText"), "-1");
    EXPECT_TRUE(rec.Keys().indexOf("IconAlign") < rec.Keys().indexOf("CaptionAlign"));
    EXPECT_TRUE(rec.Keys().indexOf("MaskColor") < rec.Keys().indexOf("UseMaskColor"));

    TavButton back;
    back.ReadProperties(PropertyRecord::FromText(rec.ToText()));
    EXPECT_EQ(back.Style(), 9);
    EXPECT_EQ(back.Caption(), "Preview");
    EXPECT_FALSE(back.Icon().isNull());
    EXPECT_EQ(back.IconSize(), 20);
    EXPECT_EQ(back.CaptionAlign(), 2);
    EXPECT_EQ(back.IconAlign(), 3);
    EXPECT_EQ(back.NonThemeStyle(), 7);
    EXPECT_TRUE(back.ShowFocus());
    EXPECT_TRUE(back.UseCustomColors());
    EXPECT_EQ(back.BackColor(), 0x112233u);
    EXPECT_EQ(back.HighlightColor(), 0x445566u);
    EXPECT_EQ(back.FontColor(), 0x778899u);
    EXPECT_EQ(back.FontHighlightColor(), 0xAABBCCu);
    EXPECT_EQ(back.ToolTipText(), "Shows it");
    EXPECT_EQ(back.ToolTipTitle(), "Preview"); // read under "Tooltiptitle"
    EXPECT_EQ(back.ToolTipIcon(), 2);
    EXPECT_EQ(back.ToolTipType(), 2);
    EXPECT_EQ(back.ToolTipBackColor(), 0u);
    EXPECT_EQ(back.ButtonType(), 1);
    EXPECT_TRUE(back.Value());
    EXPECT_EQ(back.MaskColor(), 0x00FF00u);
    EXPECT_TRUE(back.UseMaskColor());
    EXPECT_EQ(back.MousePointer(), 11);
    EXPECT_EQ(back.cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(back.RoundedBordersByTheme());
    EXPECT_TRUE(back.RightToLeft());
    EXPECT_EQ(back.font().family(), "DejaVu Serif");
    PropertyRecord again;
    back.WriteProperties(again);
    EXPECT_EQ(again, rec);
}

TEST(TavButton, LayoutFollowsTheLookAndTheSize) {
    Shown s;
    s.button->setCaptionAlign(1);
    EXPECT_EQ(s.button->CaptionRect().Left, 3);
    s.button->setStyle(9); // the caption takes look 9's margin at once
    EXPECT_EQ(s.button->CaptionRect().Left, 6);
    EXPECT_EQ(s.button->CaptionFormat(), 0x14u);
    s.button->setRightToLeft(true);
    EXPECT_EQ(s.button->CaptionFormat(), 0x14u); // the reading order waits for the next layout
    s.button->resize(76, 23);
    EXPECT_EQ(s.button->CaptionFormat(), 0x14u | 0x20000u);

    s.button->resize(5, 5); // never below 300 twips
    EXPECT_EQ(s.button->size(), QSize(20, 20));

    s.button->setStyle(5);
    s.button->resize(75, 23);
    EXPECT_FALSE(s.button->mask().contains(QPoint(0, 22)));
    EXPECT_TRUE(s.button->mask().contains(QPoint(37, 11)));
    s.button->setStyle(3);
    EXPECT_TRUE(s.button->mask().isEmpty());
}

TEST(TavButton, PaintsItsLookIconAndState) {
    Shown s;
    s.button->setCaption(QString());
    QImage face = s.button->Render();
    EXPECT_EQ(face.pixel(1, 1), qRgb(0x48, 0x6E, 0x90)); // 0x906E48
    EXPECT_EQ(face.pixel(5, 0), qRgb(0x00, 0x3C, 0x74));

    // Disabled: the disabled face, the icon greyed (pure red becomes 0x545454).
    s.button->setIcon(RedIcon());
    s.button->setEnabled(false);
    face = s.button->Render();
    EXPECT_EQ(face.pixel(3, 4), qRgb(0x54, 0x54, 0x54));
    EXPECT_EQ(face.pixel(40, 11), qRgb(0xF5, 0xF4, 0xEA));
    s.button->setEnabled(true);
    face = s.button->Render();
    EXPECT_EQ(face.pixel(3, 4), qRgb(255, 0, 0));

    // A set check button is drawn pressed, also while hot.
    s.button->setButtonType(1);
    s.button->setValue(true);
    Enter(s.button);
    EXPECT_EQ(s.button->State(), 3);
    // At design time every look but 5 is drawn hot.
    s.button->setValue(false);
    s.button->setStyle(3);
    s.button->setUserMode(false);
    EXPECT_EQ(s.button->State(), 2);
}

TEST(TavButton, KeysMoveTheFocusAndOthersGoToTheWindow) {
    Shown s;
    auto* next = new TavButton(&s.window);
    next->setGeometry(100, 10, 75, 23);
    next->show();
    s.button->setFocus();
    ASSERT_TRUE(s.button->hasFocus());
    QSignalSpy leave(s.button, &TavButton::MouseLeave);
    QTest::keyClick(s.button, Qt::Key_Right);
    EXPECT_TRUE(next->hasFocus());
    QTest::keyClick(next, Qt::Key_Left);
    EXPECT_TRUE(s.button->hasFocus());
    QTest::keyClick(s.button, Qt::Key_Tab);
    EXPECT_EQ(leave.count(), 1);

    // Enter is not the button's: the window's own handler gets it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(next, &enter);
    EXPECT_FALSE(enter.isAccepted());
}
