// The one-thread-at-a-time rule of the station: time-outs on the pending
// tasks' thread change the call table while another thread, holding the
// station's lock as the downlink does, works on the same calls. Run under
// ThreadSanitizer, a time-out that skipped the lock is a reported race.
#include "core/base/Format.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/tests/FakeStation.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/CallSessionMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace H323Control;

class CQuietThreadObserver : public Utils::IThreadObserver {
public:
    void OnThreadStarted(const Utils::CStringW&) override {}
    void OnThreadEnded(const Utils::CStringW&) override {}
};

TEST(StateLockTest, TimeOutsAndDownlinkTakeTurnsOnTheCalls)
{
    com::qelto::sip::ZHSyncLock stateLock;
    callstest::CFakeStation station;
    for (int button = 10; button < 14; ++button)
        station.SetButton(button, callstest::kCallAppearance);
    CCallControllerPorts ports;
    ports.station = &station;
    ports.stateLock = &stateLock;
    CQuietThreadObserver mediaManager;
    Config::CConfigurationManager configuration;
    H323::CH323Config config(configuration);
    int processorStandIn = 0;
    CCallController controller(ports);
    ASSERT_TRUE(controller.Initialize(reinterpret_cast<CDLTXMsgProcessor*>(&processorStandIn), &mediaManager,
                                      &config, 0));
    {
        ZH_LOCK_SCOPE(stateLock);
        controller.SetRegistrationState(true);
    }
    CH323CallMgr& calls = controller.GetCallMgr();
    CPendingTaskMgr& tasks = controller.GetPendingTasks();

    constexpr int kRounds = 60;
    std::thread downlink([&] {
        for (int round = 0; round < kRounds; ++round) {
            ZH_LOCK_SCOPE(stateLock);
            const int button = 10 + round % 4;
            int call = station.GetButtonCall(button);
            if (call == -1)
                call = calls.CreateCall(button)->m_nCallIndex;
            calls.SetCallState(call, eCALLSTATE_DIALING);
            // A dial-complete wait: its time-out connects the call.
            CPendingTask task;
            task.m_pRequest = std::make_unique<Msg::CCreateSessionRequest>();
            task.m_nCallIndex = call;
            task.button = button;
            task.m_nTriggerState = TRIGGER_TIMER;
            tasks.Add(std::move(task), 100);
            calls.SetCallState(call, eCALLSTATE_HELD);
            station.SetCallNumber(button, Utils::FormatW(L"%d", round));
            if (round % 5 == 4)
                calls.RemoveCall(call);
        }
    });
    downlink.join();
    const bool drained = bustest::WaitUntil([&] {
        ZH_LOCK_SCOPE(stateLock);
        return tasks.GetCount() == 0;
    });
    EXPECT_TRUE(drained);
    ZH_LOCK_SCOPE(stateLock);
    controller.ResetCallHandling();
}

} // namespace
