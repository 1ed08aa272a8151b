// Animations, spinners and the status label.
#include "agent/widgets/Animation.h"
#include "agent/widgets/AnimatedLabel.h"
#include "agent/widgets/StatusLabel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each recorded signal is the list of its arguments; the frame number is the first.
std::vector<int> Frames(const QSignalSpy& spy)
{
    std::vector<int> frames;
    for (const QList<QVariant>& call : spy)
        frames.push_back(call.at(0).toInt());
    return frames;
}

TEST(Animation, TwelveFramesRunToElevenThenZeroAndALateReceiverFirstSeesOne)
{
    CAnimation animation(12);
    QSignalSpy frames(&animation, &CAnimation::frameChanged);
    // Calls the slot by name, with no timer or event loop involved. The counter steps before it
    // reports, so the first call gives 1 and the twelfth wraps to 0. A renamed slot would show up
    // here as missing frames.
    for (int tick = 0; tick < 12; ++tick)
        QMetaObject::invokeMethod(&animation, "jumpToNextFrame");
    EXPECT_EQ(Frames(frames), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
}

TEST(Animation, TheTimerTicksOnlyBetweenStartAndStop)
{
    CAnimation animation(3);
    QSignalSpy frames(&animation, &CAnimation::frameChanged);
    animation.start();
    // wait runs the event loop so that the timer can fire. It is asserted because the next line
    // reads the first recorded signal.
    ASSERT_TRUE(frames.wait(1000));
    EXPECT_EQ(frames.at(0).at(0).toInt(), 1);
    animation.stop();
    frames.clear();
    // The silence proves something only while a tick takes less than these 300 ms.
    EXPECT_FALSE(frames.wait(300));
}

TEST(AnimatedSpinner, StatesSetTheLookAndVisibility)
{
    CAnimatedSpinner spinner;
    spinner.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner.property("name").toString().startsWith("spinner-"); }, 1000));

    // The order of the rows matters: state 0 hides the spinner and leaves its name alone, so the
    // last row expects the name set by the row before. State 9 stands for an unknown value, which
    // looks like a failure.
    const std::tuple<int, const char*, bool> states[] = {
        {2, "spinner-success", true},
        {3, "spinner-failed", true},
        {9, "spinner-failed", true},
        {0, "spinner-failed", false},
    };
    for (const auto& [state, name, visible] : states) {
        spinner.setState(state);
        EXPECT_EQ(spinner.property("name").toString(), name) << state;
        EXPECT_EQ(spinner.isVisible(), visible) << state;
    }
    // Spinning again: the frame names resume with the next tick.
    spinner.setState(1);
    EXPECT_TRUE(spinner.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner.property("name").toString() != "spinner-failed"; }, 1000));
}

// Finds the timer by its object name. A missing timer counts as not turning, so a renamed one
// would pass the negative checks and fail the positive ones.
bool Turning(const CAnimatedLabel& label)
{
    const auto* timer = label.findChild<QTimer*>("AnimationFrameTimer");
    return timer && timer->isActive();
}

TEST(AnimatedSpinner, TurnsOnlyWhileShownAndSpinning)
{
    QWidget window;
    auto* spinner = new CAnimatedSpinner(&window);
    EXPECT_FALSE(Turning(*spinner)) << "made";
    window.show();
    EXPECT_TRUE(Turning(*spinner)) << "shown with its window";
    window.hide();
    EXPECT_FALSE(Turning(*spinner)) << "its window hidden";
    // Shown again first, so that the success state and not the hidden window is what stops the
    // timer below.
    window.show();
    spinner->setState(2);
    EXPECT_FALSE(Turning(*spinner)) << "success shown";
    spinner->setState(1);
    EXPECT_TRUE(Turning(*spinner)) << "spinning again";
    spinner->setState(0);
    EXPECT_FALSE(Turning(*spinner)) << "hidden";
}

// Counts the style changes sent to the watched widget; returning false lets the events through to
// it.
class StyleChangeCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++changes;
        return false;
    }
    int changes = 0;
};

TEST(StatusLabel, AStatusRepolishesOncePerChangeAndUnknownValuesKeepTheLook)
{
    CStatusLabel label;
    StyleChangeCounter counter;
    label.installEventFilter(&counter);

    label.setStatus("Signing in", 1);
    // The repeated status must not re-polish, hence one change after two calls.
    label.setStatus(1);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(label.property("status").toString(), "progress");
    // The name starts with the underscore because the label had no object name when its
    // constructor built the child names.
    ASSERT_NE(label.findChild<QLabel*>("_StatusTextLabel"), nullptr);
    EXPECT_EQ(label.findChild<QLabel*>("_StatusTextLabel")->text(), "Signing in");

    // 7 is outside the table: the re-polish is counted, but the property keeps the value of status
    // 1.
    label.setStatus(7);
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(label.property("status").toString(), "progress");
    label.setStatus(3);
    EXPECT_EQ(label.property("status").toString(), "failed");
}

} // namespace
