// The managers' records are shared by the GUI thread and the core adaptor's
// listener: the listener's status updates, failures and information events
// run alongside the agent's requests (ThreadSanitizer sees any unguarded
// access).
#include "RecordingBridge.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "message/FeatureAgentMessages.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace AppManagersTest;

// Both tests run a listener thread that delivers status updates, errors and events while the main
// thread makes the agent's requests on the same manager. The interleaving differs from run to run,
// so nothing is checked inside the loops. After the join, one last cancel or reset brings the
// manager to a known state, and only that state is compared.
constexpr int kRounds = 200;

TEST(ListenerThreadTest, NoHoldConferenceStatusAlongsideTheAgentsRequests)
{
    TestConfig::ScopedParameter mode(kLoginMode, 1);
    RecordingBridge bridge;
    bridge.activeCallId = 7;
    CNoHoldConferenceManager manager(WEQAUserInterfaceController::Instance());
    manager.SetBridge(&bridge);
    std::thread listener([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Even rounds send "idle" and odd rounds "pending", so the record keeps being ended
            // and set again under the other thread's requests.
            manager.UpdateFeatureStatus(i % 2 ? "pending" : "idle");
            manager.ShowNoHoldConferenceError(4);
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        manager.PrepareNoHoldConferenceInitiation("5551", false);
        manager.OverlapNoHoldConference(i % 3 == 0);
        // The listener can end the conference between this check and the cancel, so the cancel
        // also gets exercised on a record that has just been reset.
        if (manager.isWaitingForFeatureInvocation(7))
            manager.CancelPendingNoHoldConference();
    }
    listener.join();
    // The loops may stop with a conference still open. Cancelling after the join makes the
    // expected empty record independent of the last interleaving.
    manager.CancelPendingNoHoldConference();
    EXPECT_EQ(manager.info().state, 0);
    EXPECT_EQ(manager.info().destination, QString());
    CAgentFeatureManager::Destroy();
}

TEST(ListenerThreadTest, ObservingEventsAlongsideTheAgentsRequests)
{
    TestConfig::ScopedParameter signaling(kSignaling, 2);
    RecordingBridge bridge;
    bridge.activeCallId = 9;
    ServiceObservingManager manager(WEQAUserInterfaceController::Instance());
    manager.SetBridge(&bridge);
    std::thread listener([&] {
        for (int i = 0; i < kRounds; ++i) {
            Msg::CSOInfoUpdatedEvent event;
            event.soButtonLamp.Set(i % 2 ? 1 : 0);
            event.soEntity.Set(Utils::CStringW(L"3001"));
            manager.processSOInfoUpdatedEvent(event);
            // Session 9 is also the bridge's active call, so the end of the session concerns the
            // call that the other thread's requests work on.
            manager.updateSOOnSessionEnded(SessionDetails(9, 1));
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        manager.changeMode(kObservingListenTalk);
        manager.dropSOSessionIfExists(11);
        manager.isSOSession(SessionDetails(9, 1));
        manager.setSIPObservingFlags(i % 2 == 0, false);
    }
    listener.join();
    // Without this reset, state and session would depend on which thread finished last.
    manager.resetSOState();
    EXPECT_EQ(manager.getSOInfo().state, 0);
    EXPECT_EQ(manager.sessionId(), -1);
}

} // namespace
