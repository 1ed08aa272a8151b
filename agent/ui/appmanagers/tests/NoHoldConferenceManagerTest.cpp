// The no-hold conference manager over the real UI signal hub and a
// recording bridge: the button's start and cancel by login mode, the
// overlap question, the feature's status and the failure texts.
#include "RecordingBridge.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace AppManagersTest;

// Drives the conference manager as the button and the core would, and observes it from both sides:
// the recording bridge lists what was requested, and signal spies on the hub collect what the
// windows would be told. Login mode decides whether a start counts at once or waits for a status,
// so most tests set it first. Taken and LastState remove what they return, which lets each step
// check only its own effects.
constexpr int kIndex = 4;

class NoHoldConferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The index is what a cancel passes on, so it appears in the tests as
        // "CancelFeatureInvocation(4)".
        CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex = kIndex;
        manager.SetBridge(&bridge);
    }
    // The feature manager is a singleton; destroying it keeps the index from leaking into the next
    // test.
    void TearDown() override { CAgentFeatureManager::Destroy(); }

    // Takes the newest notice out of the spy and leaves older ones in place; with no notice it
    // returns a default record. Later checks for a count of 0 rely on this removal.
    NHCInfo LastState() { return states.isEmpty() ? NHCInfo() : qvariant_cast<NHCInfo>(states.takeLast().at(0)); }

    // The hub is shared by all tests, while the spies below belong to one fixture and so count
    // only that test's signals.
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    RecordingBridge bridge;
    CNoHoldConferenceManager manager{hub};
    QSignalSpy states{hub, &WEQAUserInterfaceController::NoHoldConferenceStateUpdated};
    QSignalSpy invocationErrors{hub, &WEQAUserInterfaceController::showFeatureInvocationErrorMessage};
    QSignalSpy overlaps{hub, &WEQAUserInterfaceController::showOverlapNoHoldConferenceMessage};
    QSignalSpy screenPops{hub, &WEQAUserInterfaceController::processScreenPopForOperation};
    QSignalSpy errors{hub, &WEQAUserInterfaceController::showNoHoldConferenceErrorMessage};
};

TEST_F(NoHoldConferenceTest, WithoutAnActiveCallOnlyTheGenericErrorIsShown)
{
    // The result is true even though nothing was started, so it cannot be used to tell whether a
    // conference began. The button and the direct start each show the error once, giving the count
    // of 2.
    EXPECT_TRUE(manager.InitiateOrCancelNoHoldConference());
    manager.PrepareNoHoldConferenceInitiation("5551", false);
    EXPECT_EQ(invocationErrors.count(), 2);
    EXPECT_EQ(bridge.Taken(), Calls{});
    EXPECT_EQ(manager.info().state, 0);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(screenPops.count(), 0);
}

TEST_F(NoHoldConferenceTest, MyComputerButtonStartsThenCancels)
{
    TestConfig::ScopedParameter mode(kLoginMode, 1);
    bridge.activeCallId = 7;
    LogSince log;
    manager.InitiateOrCancelNoHoldConference();
    // The operation is announced for call 7 before the feature is invoked. The button supplies no
    // destination, hence the empty parentheses and the empty number in the screen pop; the 5 is
    // the same operation value in both.
    EXPECT_EQ(bridge.Taken(), (Calls{"InitiateOperationCompleteWaiting(7,5)", "InvokeNoHoldConferenceFeature()"}));
    ASSERT_EQ(screenPops.count(), 1);
    EXPECT_EQ(qvariant_cast<SessionDetails>(screenPops.at(0).at(0)).callId, 7);
    EXPECT_EQ(screenPops.at(0).at(1).toInt(), 5);
    EXPECT_EQ(screenPops.at(0).at(2).toString(), QString());
    NHCInfo started = LastState();
    // In login mode 1 the invocation alone sets state 1, without waiting for a status. That is
    // what makes the second press below a cancel.
    EXPECT_EQ(started.state, 1);
    EXPECT_EQ(started.sessionId, 7);
    EXPECT_TRUE(manager.isWaitingForFeatureInvocation(7));
    EXPECT_FALSE(manager.isWaitingForFeatureInvocation(8));

    manager.InitiateOrCancelNoHoldConference();
    EXPECT_EQ(bridge.Taken(), Calls{"CancelFeatureInvocation(4)"});
    // The last notice still names the call; then everything is reset.
    NHCInfo cancelled = LastState();
    EXPECT_EQ(cancelled.state, 0);
    EXPECT_EQ(cancelled.sessionId, 7);
    EXPECT_EQ(manager.info().sessionId, -1);
    EXPECT_FALSE(manager.invokedHere());
    EXPECT_TRUE(log.Has("NHC Feature button pressed and there is no active Join calls. Creating a new one."));
    EXPECT_TRUE(log.Has("NHC Feature button pressed during an active Join call"));
}

TEST_F(NoHoldConferenceTest, DeskPhoneWaitsForTheStatusAndPendingOnlyExactly)
{
    TestConfig::ScopedParameter mode(kLoginMode, 2);
    bridge.activeCallId = 7;
    manager.PrepareNoHoldConferenceInitiation("5551", false);
    // The requests are the same as in login mode 1, but here the record stays at state 0 and no
    // window is notified until a status arrives.
    EXPECT_EQ(bridge.Taken(), (Calls{"InitiateOperationCompleteWaiting(7,5)", "InvokeNoHoldConferenceFeature(5551)"}));
    EXPECT_EQ(manager.info().state, 0);
    EXPECT_EQ(states.count(), 0);
    // A second press before the status prepares again instead of cancelling.
    manager.InitiateOrCancelNoHoldConference();
    EXPECT_EQ(bridge.Taken(), (Calls{"InitiateOperationCompleteWaiting(7,5)", "InvokeNoHoldConferenceFeature()"}));

    manager.PrepareNoHoldConferenceInitiation("5551", false);
    // Discards the requests of this start, which were checked above.
    bridge.Taken();
    manager.UpdateFeatureStatus("pending");
    EXPECT_EQ(LastState().state, 2);
    // LastState emptied the spy, so the count of 0 shows that a repeated status is not announced
    // again.
    manager.UpdateFeatureStatus("pending");
    EXPECT_EQ(states.count(), 0);
    // The comparison is case-sensitive: "Pending" is not "pending" and ends the conference like
    // any other text. The notice goes out with destination "5551" still in it, and the manager's
    // own record is cleared afterwards.
    manager.UpdateFeatureStatus("Pending");
    NHCInfo last = LastState();
    EXPECT_EQ(last.state, 0);
    EXPECT_EQ(last.destination, "5551");
    EXPECT_EQ(manager.info().destination, QString());
}

TEST_F(NoHoldConferenceTest, AParkedOperationStartsOnlyWhenCompleted)
{
    TestConfig::ScopedParameter mode(kLoginMode, 3);
    bridge.activeCallId = 7;
    // The bridge now keeps the operation instead of completing it, so the invocation must not
    // follow by itself. The screen pop is still sent, while the state stays 0.
    bridge.park = true;
    manager.PrepareNoHoldConferenceInitiation("5551", false);
    EXPECT_EQ(bridge.Taken(), Calls{"InitiateOperationCompleteWaiting(7,5)"});
    EXPECT_EQ(screenPops.count(), 1);
    EXPECT_EQ(manager.info().state, 0);
    // The parked details have to carry both call and number, because these are the arguments the
    // completion is called with later.
    const auto* parked = dynamic_cast<OperationDetails::NoHoldConferenceOperationDetails*>(bridge.parkedDetails.get());
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->callId, 7);
    EXPECT_EQ(parked->number, "5551");

    manager.CompleteNoHoldConferenceInitiation(7, "5551");
    EXPECT_EQ(bridge.Taken(), Calls{"InvokeNoHoldConferenceFeature(5551)"});
    EXPECT_EQ(LastState().state, 1);
}

TEST_F(NoHoldConferenceTest, ASecondConferenceAsksAndIsTakenOrDropped)
{
    TestConfig::ScopedParameter mode(kLoginMode, 1);
    bridge.activeCallId = 7;
    manager.PrepareNoHoldConferenceInitiation("5551", false);
    bridge.Taken();
    LogSince log;
    // With 5551 still open, the new number is only set aside and the question is shown. Nothing
    // reaches the bridge until the agent answers.
    manager.PrepareNoHoldConferenceInitiation("5552", false);
    EXPECT_EQ(overlaps.count(), 1);
    EXPECT_EQ(bridge.Taken(), Calls{});
    EXPECT_EQ(manager.overlapDestination(), "5552");
    EXPECT_TRUE(log.Has("Trying to start a new NHC with 5552 when NHC with 5551 is in pending state."));

    // Answering no forgets 5552 and leaves the conference with 5551 as it was.
    manager.OverlapCurrentNoHoldConferenceSession(false);
    EXPECT_EQ(bridge.Taken(), Calls{});
    EXPECT_EQ(manager.overlapDestination(), QString());
    EXPECT_EQ(manager.info().destination, "5551");

    manager.PrepareNoHoldConferenceInitiation("5553", false);
    manager.OverlapCurrentNoHoldConferenceSession(true);
    // The running conference is cancelled before the new one is prepared. The new number must
    // survive the reset that the cancel performs, as the invocation with 5553 shows.
    EXPECT_EQ(bridge.Taken(), (Calls{"CancelFeatureInvocation(4)", "InitiateOperationCompleteWaiting(7,5)",
                                     "InvokeNoHoldConferenceFeature(5553)"}));
    EXPECT_EQ(manager.info().destination, "5553");
    EXPECT_EQ(manager.info().state, 1);
    EXPECT_EQ(manager.overlapDestination(), QString());
}

TEST_F(NoHoldConferenceTest, FailureTextsNameTheDestination)
{
    TestConfig::ScopedParameter mode(kLoginMode, 1);
    bridge.activeCallId = 7;
    // The error texts take the number from the current conference, so one must be open before the
    // codes are reported.
    manager.PrepareNoHoldConferenceInitiation("5551", false);
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {4, "Called party dialed 5551 is busy"},
        {8, "Invalid number dialed"},
        {49, "Party 5551 is not available"},
        {78, "Called party dialed 5551 declined the call"},
        {17, "Conference Denied. Please contact your system administrator"},
    };
    for (const auto& c : cases) {
        manager.ShowNoHoldConferenceError(c.code);
        ASSERT_EQ(errors.count(), 1) << c.code;
        // Taking the entry out empties the spy, so the count of 1 holds for each row.
        EXPECT_EQ(errors.takeFirst().at(0).toString(), QString(c.text)) << c.code;
    }
    // A reported failure only marks the record: state 1 remains, and all five codes can be shown
    // for the same conference.
    EXPECT_TRUE(manager.info().errorReported);
    EXPECT_EQ(manager.info().state, 1);
}

TEST_F(NoHoldConferenceTest, AConferenceInvokedElsewhereReachesNoWindow)
{
    // No start was made through this manager, so the statuses move its record to 2 and back to 0
    // while the windows hear nothing. An empty status ends the conference too.
    manager.UpdateFeatureStatus("pending");
    EXPECT_EQ(manager.info().state, 2);
    manager.UpdateFeatureStatus("");
    EXPECT_EQ(manager.info().state, 0);
    EXPECT_EQ(states.count(), 0);
}

} // namespace
