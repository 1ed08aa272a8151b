// The service-observing manager over the real UI signal hub and a
// recording bridge: the H.323 key presses, the mode change's state check,
// the server's lamps, the drop for another accepted call and the
// recognition of the observing call.
#include "RecordingBridge.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "message/FeatureAgentMessages.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace AppManagersTest;

Msg::CSOInfoUpdatedEvent Event(int lamp, int mode = 0, int errorCode = -1)
{
    Msg::CSOInfoUpdatedEvent event;
    event.soButtonLamp.Set(lamp);
    event.mode.Set(mode);
    event.soEntity.Set(Utils::CStringW(L"3001"));
    event.display.Set(Utils::CStringW(L"Observing 3001"));
    if (errorCode >= 0)
        event.errorResponseCode.Set(errorCode);
    return event;
}

class ServiceObservingTest : public ::testing::Test {
protected:
    void SetUp() override { manager.SetBridge(&bridge); }
    void TearDown() override { CAgentFeatureManager::Destroy(); }

    // Observing active on call 9, as the server reports it.
    void Active()
    {
        bridge.activeCallId = 9;
        manager.processSOInfoUpdatedEvent(Event(1));
        bridge.activeCallId = -1;
        bridge.Taken();
        announced.clear();
    }

    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    RecordingBridge bridge;
    ServiceObservingManager manager{hub};
    QSignalSpy announced{hub, &WEQAUserInterfaceController::SOInfoUpdated};
};

TEST_F(ServiceObservingTest, H323PressesTheNumberUpToItsFirstNonDigitTwoSecondsAfterTheButton)
{
    TestConfig::ScopedParameter signaling(kSignaling, 1);
    CAgentFeatureManager::Instance()->ServiceObservingFeatureIndex = 6;
    LogSince log;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(manager.createSOSession("12#4"));
    EXPECT_EQ(bridge.Taken(), Calls{"InvokeFeature(6)"});
    EXPECT_EQ(manager.getSOInfo().state, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bridge.calls.empty(); }, 20000));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(bridge.Taken(), (Calls{"PressButton(20)", "PressButton(21)"}));
    EXPECT_TRUE(log.Has("Incorrect symbol is being ignored : #"));
}

TEST_F(ServiceObservingTest, TheModeChangesOnlyWhileObservingIsActive)
{
    TestConfig::ScopedParameter signaling(kSignaling, 2);
    manager.processSOInfoUpdatedEvent(Event(4));
    ASSERT_EQ(manager.getSOInfo().state, 2);
    LogSince log;
    EXPECT_FALSE(manager.changeMode(kObservingListenTalk));
    EXPECT_EQ(bridge.Taken(), Calls{});
    EXPECT_TRUE(log.Has("Incorrect state. State is 2"));

    Active();
    EXPECT_TRUE(manager.changeMode(kObservingListenTalk));
    EXPECT_TRUE(manager.changeMode(kObservingCoaching));
    EXPECT_EQ(bridge.Taken(),
              (Calls{"InvokeServiceObserving(3001,listen-talk)", "InvokeServiceObserving(3001,coaching)"}));
}

TEST_F(ServiceObservingTest, TheServersLampsSetTheStateAndAreAlwaysAnnounced)
{
    TestConfig::ScopedParameter signaling(kSignaling, 2);
    const struct {
        int lamp;
        int mode;
        int errorCode;
        int state;
        int sessionId;
        int infoMode;
        Calls bridge;
        const char* log;
    } cases[] = {
        {0, 0, -1, 0, -1, 0, {}, nullptr}, {1, 1, -1, 3, 5, 1, {}, nullptr},
        {3, 2, -1, 3, 5, 2, {}, nullptr},  {2, 0, 12, 3, 9, 0, {"ShowSOErrorMessage(Observing 3001)"}, nullptr},
        {2, 0, 50, 3, 9, 0, {}, nullptr},  {2, 0, 51, 3, 9, 0, {}, nullptr},
        {4, 0, -1, 2, 9, 0, {}, nullptr},  {7, 0, -1, 3, 9, 0, {}, "Unexpected Coaching Feature state: 7"},
    };
    for (const auto& c : cases) {
        ServiceObservingManager fresh(hub);
        fresh.SetBridge(&bridge);
        bridge.activeCallId = 9;
        fresh.processSOInfoUpdatedEvent(Event(1));
        bridge.activeCallId = 5;
        bridge.Taken();
        announced.clear();
        LogSince log;
        fresh.processSOInfoUpdatedEvent(Event(c.lamp, c.mode, c.errorCode));
        EXPECT_EQ(fresh.getSOInfo().state, c.state) << c.lamp;
        EXPECT_EQ(fresh.sessionId(), c.sessionId) << c.lamp;
        EXPECT_EQ(fresh.getSOInfo().mode, c.infoMode) << c.lamp;
        EXPECT_EQ(bridge.Taken(), c.bridge) << c.lamp << "," << c.errorCode;
        ASSERT_EQ(announced.count(), 1) << c.lamp;
        const SOInfo info = qvariant_cast<SOInfo>(announced.at(0).at(0));
        EXPECT_EQ(info.state, c.state) << c.lamp;
        EXPECT_EQ(info.number, "3001");
        if (c.log) {
            EXPECT_TRUE(log.Has(c.log));
        }
    }
}

TEST_F(ServiceObservingTest, SipAcceptingAnotherCallDropsTheObservingCall)
{
    TestConfig::ScopedParameter signaling(kSignaling, 2);
    Active();
    manager.dropSOSessionIfExists(9);
    EXPECT_EQ(bridge.Taken(), Calls{});
    manager.dropSOSessionIfExists(11);
    EXPECT_EQ(bridge.Taken(), (Calls{"PerformTelephonyAction(9,-1,1,,0)", "InvokeEndServiceObserving()"}));

    // Pending, no call yet: only the session ends.
    manager.processSOInfoUpdatedEvent(Event(4));
    manager.setSOSessionId(-1);
    bridge.Taken();
    manager.dropSOSessionIfExists(11);
    EXPECT_EQ(bridge.Taken(), Calls{"InvokeEndServiceObserving()"});
}

TEST_F(ServiceObservingTest, TheObservingCallIsRecognised)
{
    TestConfig::ScopedParameter signaling(kSignaling, 2);
    {
        // Desk phone: before its id is known, every call is the observing
        // call while observing is active.
        TestConfig::ScopedParameter mode(kLoginMode, 2);
        manager.processSOInfoUpdatedEvent(Event(1));
        ASSERT_EQ(manager.sessionId(), -1);
        EXPECT_TRUE(manager.isSOSession(SessionDetails(5, 1)));
        manager.processSOInfoUpdatedEvent(Event(4));
        EXPECT_FALSE(manager.isSOSession(SessionDetails(5, 1)));
    }
    {
        TestConfig::ScopedParameter mode(kLoginMode, 1);
        manager.processSOInfoUpdatedEvent(Event(1));
        EXPECT_FALSE(manager.isSOSession(SessionDetails(5, 1)));
    }
    Active();
    EXPECT_TRUE(manager.isSOSession(SessionDetails(9, 1)));
    EXPECT_FALSE(manager.isSOSession(SessionDetails(5, 1)));

    // H.323: the pending session takes the established call.
    TestConfig::ScopedParameter h323(kSignaling, 1);
    manager.resetSOState();
    manager.setObservingLampStatus("wink");
    EXPECT_EQ(manager.getSOInfo().state, 2);
    EXPECT_EQ(manager.getSOInfo().mode, -1);
    EXPECT_TRUE(manager.isSOSession(SessionDetails(5, 1)));
    EXPECT_EQ(manager.getSOInfo().state, 3);
    EXPECT_EQ(manager.getSOInfo().mode, 1);
    EXPECT_FALSE(manager.isSOSession(SessionDetails(6, 1)));
    // The call's end with the lamp off clears the session and its number.
    manager.setObservingLampStatus("off");
    EXPECT_EQ(manager.getSOInfo().state, 0);
    EXPECT_EQ(manager.getSOInfo().number, QString());
}

} // namespace
