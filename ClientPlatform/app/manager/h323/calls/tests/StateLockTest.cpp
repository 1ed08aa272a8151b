// The one-thread-at-a-time rule of the station: time-outs on the pending
// tasks' thread change the call table while another thread, holding the
// station's lock as the downlink does, works on the same calls. Run under
// ThreadSanitizer, a time-out or a message of the controller's own listener
// that skipped the lock is a reported race.
#include "core/base/Format.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/CallControllerObserver.h"
#include "manager/h323/calls/MissingCallSequences.h"
#include "manager/h323/calls/tests/FakeStation.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/CallSessionMessages.h"
#include "message/DeviceUiMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace H323Control;

class CQuietThreadObserver : public Utils::IThreadObserver {
public:
    void OnThreadStarted(const Utils::CStringW&) override {}
    void OnThreadEnded(const Utils::CStringW&) override {}
};

// Counts the calls a time-out connected.
class CConnectedCounter : public ICallControllerObserver {
public:
    void NotifyActiveCall(int) override {}
    void NotifyCallStateChange(int, int state) override
    {
        if (state == eCALLSTATE_CONNECTED)
            ++connected;
    }
    void NotifyCallRemoved(int) override {}
    void NotifyCreatedConferenceCall(int, const Utils::CArray<int>&) override {}
    void NotifyConfToRegularCall(int, int) override {}

    std::atomic<int> connected{0};
};

// Presses of the core's dial pad, handled on the controller's own listener:
// each rings and ends a call on a button of its own.
constexpr int kPressButton = 14;

class CPressHandler : public CMissingCallSequences {
public:
    void HandleSessionRequest(const Msg::CBaseRequest&) override
    {
        if (CH323Call* call = calls->CreateCall(kPressButton)) {
            const int index = call->m_nCallIndex;
            calls->SetCallState(index, eCALLSTATE_ALERTING);
            calls->RemoveCall(index);
        }
        ++handled;
    }

    CH323CallMgr* calls = nullptr; // the controller's
    std::atomic<int> handled{0};
};

TEST(StateLockTest, TimeOutsAndDownlinkTakeTurnsOnTheCalls)
{
    com::qelto::sip::ZHSyncLock stateLock;
    callstest::CFakeStation station;
    for (int button = 10; button <= kPressButton; ++button)
        station.SetButton(button, callstest::kCallAppearance);
    CPressHandler presses;
    CCallControllerPorts ports;
    ports.sequences = &presses;
    ports.station = &station;
    ports.stateLock = &stateLock;
    CQuietThreadObserver mediaManager;
    Config::CConfigurationManager configuration;
    H323::CH323Config config(configuration);
    int processorStandIn = 0;
    CCallController controller(ports);
    CConnectedCounter counter;
    controller.SetObserver(&counter);
    ASSERT_TRUE(
        controller.Initialize(reinterpret_cast<CDLTXMsgProcessor*>(&processorStandIn), &mediaManager, &config, 0));
    {
        ZH_LOCK_SCOPE(stateLock);
        controller.SetRegistrationState(true);
    }
    CH323CallMgr& calls = controller.GetCallMgr();
    CPendingTaskMgr& tasks = controller.GetPendingTasks();
    presses.calls = &calls;

    // The downlink goes on until time-outs have come in between its rounds.
    constexpr int kTimeOutsWanted = 10;
    const auto deadline = std::chrono::steady_clock::now() + bustest::kWaitLimit;
    std::thread downlink([&] {
        for (int round = 0; (counter.connected < kTimeOutsWanted || presses.handled < kTimeOutsWanted) &&
                            std::chrono::steady_clock::now() < deadline;
             ++round) {
            if (round % 10 == 0) {
                Msg::CPressButtonRequest press;
                GetMessageManager()->SendMessage(&press, 0);
            }
            {
                ZH_LOCK_SCOPE(stateLock);
                const int button = 10 + round % 4;
                int call = station.GetButtonCall(button);
                if (call == -1) {
                    CH323Call* created = calls.CreateCall(button);
                    ASSERT_NE(nullptr, created);
                    call = created->m_nCallIndex;
                }
                calls.SetCallState(call, eCALLSTATE_DIALING);
                // A dial-complete wait: its time-out connects the call.
                if (tasks.GetCount() < 20) {
                    CPendingTask task;
                    task.m_pRequest = std::make_unique<Msg::CCreateSessionRequest>();
                    task.m_nCallIndex = call;
                    task.button = button;
                    task.m_nTriggerState = TRIGGER_TIMER;
                    tasks.Add(std::move(task), 100);
                }
                calls.SetCallState(call, eCALLSTATE_HELD);
                station.SetCallNumber(button, Utils::FormatW(L"%d", round));
                if (round % 5 == 4)
                    calls.RemoveCall(call);
            }
            // The others take their turn between rounds, on one core too.
            std::this_thread::yield();
        }
    });
    downlink.join();
    EXPECT_GE(counter.connected.load(), kTimeOutsWanted);
    EXPECT_GE(presses.handled.load(), kTimeOutsWanted);
    const bool drained = bustest::WaitUntil([&] {
        ZH_LOCK_SCOPE(stateLock);
        return tasks.GetCount() == 0;
    });
    EXPECT_TRUE(drained);
    ZH_LOCK_SCOPE(stateLock);
    controller.ResetCallHandling();
}

} // namespace
