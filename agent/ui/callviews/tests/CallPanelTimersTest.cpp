// The call panel's timers read the panel's clock: counts from the face's
// start, the session's start time unless it lies ahead, and the duration
// text.
#include "agent/ui/callviews/tests/CallPanelTesting.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using PanelTest::Panel;
using PanelTest::Session;

// Runs the named slot at once through the meta object, so a count advances without waiting for a
// real timer. The name has to match a method Qt can invoke without arguments, otherwise
// invokeMethod returns false. ASSERT_TRUE leaves only this helper then; the calling test goes on.
void Tick(CallPanel& panel, const char* slot, int times = 1)
{
    for (int i = 0; i < times; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(&panel, slot));
}

TEST(CallPanelTimers, DurationText)
{
    EXPECT_EQ(CallPanel::formatDuration(0), "00:00");
    EXPECT_EQ(CallPanel::formatDuration(59), "00:59");
    EXPECT_EQ(CallPanel::formatDuration(3599), "59:59");
    // 3725 is 3600 + 2 * 60 + 5. From one hour on the hours go in front without a leading zero,
    // while minutes and seconds keep two digits.
    EXPECT_EQ(CallPanel::formatDuration(3725), "1:02:05");
}

TEST(CallPanelTimers, OutgoingCallCountsDialingThenRingingThenTheCall)
{
    Panel p;
    p.show(Session(3));
    // p.now stays as it is here, so the two ticks alone bring the text to 00:02.
    Tick(*p.panel, "onDialingTimerTicked", 2);
    EXPECT_EQ(p.timerText(), "00:02");
    EXPECT_EQ(p.panel->accessibleName(), "Line 1, Outgoing Call 00:02");

    p.show(Session(5)); // delivered: the count starts again
    EXPECT_TRUE(p.runningTimers().contains("m_pRingingTimer"));
    EXPECT_FALSE(p.runningTimers().contains("m_pDialingTimer"));
    Tick(*p.panel, "onRingingTimerTicked");
    EXPECT_EQ(p.timerText(), "00:01");

    SessionDetails active = Session(4);
    active.startTime = p.now - 59;
    p.show(active);
    EXPECT_EQ(p.runningTimers(), QStringList{"m_pCallTimer"});
    Tick(*p.panel, "onCallTimerTicked");
    EXPECT_EQ(p.timerText(), "00:59");
    // The call began 59 seconds before the old now, so this step makes the elapsed time 3725
    // seconds and takes the text past the hour.
    p.now += 3725 - 59;
    Tick(*p.panel, "onCallTimerTicked");
    EXPECT_EQ(p.timerText(), "1:02:05");
    EXPECT_EQ(p.panel->getCallDuration(), 3725);
}

TEST(CallPanelTimers, StartTimeAheadCountsFromNow)
{
    Panel p;
    SessionDetails active = Session(4);
    // Elapsed time would be -600 here. The count runs from the moment the call is shown instead,
    // so five seconds later it reads 00:05.
    active.startTime = p.now + 600;
    p.show(active);
    p.now += 5;
    Tick(*p.panel, "onCallTimerTicked");
    EXPECT_EQ(p.timerText(), "00:05");
}

TEST(CallPanelTimers, ConferenceTimerWritesTheLabelInstead)
{
    Panel p;
    SessionDetails active = Session(4);
    active.startTime = p.now - 100;
    p.show(active);
    SessionDetails conference = active;
    conference.conferenceId = 7;
    conference.conferenceName = "Weekly";
    p.show(conference); // the conference counts from here
    p.now += 10;
    Tick(*p.panel, "onConferenceTimerTicked");
    EXPECT_EQ(p.timerText(), "00:10");
    p.now += 1;
    Tick(*p.panel, "onCallTimerTicked"); // counts, but does not write
    EXPECT_EQ(p.timerText(), "00:10");
    // The call is 100 + 10 + 1 seconds old, although the label still shows the conference's 10.
    // The hidden count must go on, since getCallDuration reports the call and not the label.
    EXPECT_EQ(p.panel->getCallDuration(), 111);
}

TEST(CallPanelTimers, HeldTimerCountsFromTheHold)
{
    Panel p;
    p.show(Session(4));
    p.now += 30;
    p.show(Session(6));
    p.now += 7;
    Tick(*p.panel, "onHeldTimerTicked");
    // Seven seconds since the hold, not the 37 since the call was shown.
    EXPECT_EQ(p.timerText(), "00:07");
    EXPECT_TRUE(p.runningTimers().contains("m_pCallTimer")) << "the call keeps counting through the hold";
}

TEST(CallPanelTimers, RingingTimerReallyTicks)
{
    Panel p;
    p.show(Session(2));
    auto* timer = p.panel->findChild<QTimer*>("m_pRingingTimer");
    QSignalSpy ticks(timer, &QTimer::timeout);
    // Runs the event loop until the first timeout; 5000 ms is only the upper limit.
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(p.timerText(), "00:01");
}

} // namespace
