#include "button/tavbutton.h"
#include "progressbar/rozadbar.h"
#include "progressrun.h"
#include "progresswindow.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>

namespace {

// The clock the runs of these tests pace themselves by: it moves only when a test moves it.
qint64 fakeNow = 0;

// Counts the turns of the event loop: a turn delivers the event posted before it.
class TurnCounter : public QObject {
public:
    int turns = 0;
    // Posts a mark, runs `what`, and says whether the loop turned meanwhile.
    template <typename F> bool Turned(F&& what) {
        const int before = turns;
        QCoreApplication::postEvent(this, new QEvent(kMark));
        what();
        QCoreApplication::removePostedEvents(this, kMark);
        return turns > before;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kMark) return QObject::event(e);
        ++turns;
        return true;
    }

private:
    static constexpr QEvent::Type kMark = QEvent::Type(QEvent::User + 14);
};

class ProgressRunPace : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = 1000;
        ProgressRun::SetClock([] { return fakeNow; });
    }
    void TearDown() override {
        ProgressRun::SetClock(nullptr);
        Form14::Unload();
    }
    TurnCounter counter;
};

} // namespace

TEST_F(ProgressRunPace, StepsWithinAnIntervalTurnTheLoopOnceAndAStepAfterItTurnsIt) {
    ProgressRun run(QStringLiteral("Check Database"), QStringLiteral("Checking...."), 100000);
    // Each step: how far the clock moves before it, and whether the loop turns at it.
    const struct {
        qint64 advance;
        bool turns;
        const char* what;
    } steps[] = {
        {0, true, "the first step draws at once"},
        {0, false, "no time has passed"},
        {ProgressRun::kTurnMs - 1, false, "just short of the interval"},
        {1, true, "the interval has passed"},
        {ProgressRun::kTurnMs / 2, false, "half an interval after that turn"},
        {ProgressRun::kTurnMs * 10, true, "a step that ran long"},
        {0, false, "at once after it"},
    };
    qint64 done = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        fakeNow += s.advance;
        bool going = false;
        EXPECT_EQ(counter.Turned([&] { going = run.Step(++done); }), s.turns);
        EXPECT_TRUE(going);
    }

    // A step at every item: thousands of them within one interval turn the loop once.
    fakeNow += ProgressRun::kTurnMs;
    int turned = 0;
    for (int i = 0; i < 5000; ++i) {
        if (i % 1000 == 0) fakeNow += ProgressRun::kTurnMs / 8; // the whole batch within the interval
        if (counter.Turned([&] { run.Step(++done); })) ++turned;
    }
    EXPECT_EQ(turned, 1);
    // The bar follows every step, turn or not: 5007 of 100000 is 5 hundredths.
    EXPECT_EQ(Form14::Instance()->RozadBar1->Value(), 5);
}

TEST_F(ProgressRunPace, RestartDrawsAtOnce) {
    ProgressRun run(QStringLiteral("Rename Files"), QStringLiteral("Gathering...."), 0);
    run.Step(0);
    EXPECT_FALSE(counter.Turned([&] { run.Step(0); }));
    EXPECT_TRUE(counter.Turned([&] { run.Restart(QStringLiteral("Naming...."), 10); }));
    EXPECT_EQ(Form14::Instance()->Label2->text(), QStringLiteral("Naming...."));
    EXPECT_FALSE(counter.Turned([&] { run.Step(1); }));
}

TEST_F(ProgressRunPace, CancelPressedMeanwhileIsSeenAtTheNextTurn) {
    ProgressRun run(QStringLiteral("Delete Track(s)"), QStringLiteral("Deleting...."), 1000);
    ASSERT_TRUE(run.Step(0));
    Form14* window = Form14::Instance();
    ASSERT_NE(window->Command1, nullptr);
    // The user's press waits in the queue until the loop turns.
    QMetaObject::invokeMethod(
        window->Command1, [window] { emit window->Command1->Click(); }, Qt::QueuedConnection);
    // An item takes a millisecond: the steps of one interval go on, the next turn takes the press.
    int items = 0;
    while (run.Step(++items) && items < 100000)
        fakeNow += 1;
    EXPECT_TRUE(run.Cancelled());
    EXPECT_EQ(items, ProgressRun::kTurnMs + 1);
    EXPECT_FALSE(run.Step(items + 1)); // and every step after
}

TEST_F(ProgressRunPace, NestedRunKeepsTheWindowAndItsPace) {
    ProgressRun outer(QStringLiteral("Update Tracks"), QStringLiteral("Gathering...."), 10);
    ASSERT_TRUE(outer.Step(0));
    {
        ProgressRun inner(QStringLiteral("Update Tracks"), QStringLiteral("Listing...."), 10);
        EXPECT_TRUE(counter.Turned([&] { inner.Step(1); }));
        EXPECT_FALSE(counter.Turned([&] { inner.Step(2); }));
    }
    EXPECT_TRUE(Form14::IsLoaded()); // the outer run's window stays
    fakeNow += ProgressRun::kTurnMs;
    EXPECT_TRUE(counter.Turned([&] { outer.Step(5); }));
}
