// Line manager: line timers' expiries and transactions' time-outs handed to
// the line set under the token, ahead of waiting user calls; cancelled
// timers and line sets gone meanwhile.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/UATransport.h"

#include "core/params/ParameterNumbers.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace ZHSIP {
namespace {

using testing::CObservedLineSet;
using testing::SRunningLineManager;

constexpr const char* kTimersAlice = "sip:alice@example.com";

class LineManagerTimersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alice = running.AddLineSet(kTimersAlice, 0);
        ASSERT_NE(alice, nullptr);
        line = AddTestLine(*alice, 31);
    }

    // Arms the line's timer record; the line frees it when it goes.
    uint32_t ArmTimer()
    {
        line->mTimer = new SLineTimer(alice, 31, 5);
        return line->mTimer->id;
    }

    SRunningLineManager running;
    CLineManager& manager = running.manager;
    CObservedLineSet* alice = nullptr;
    SessionCtxt* line = nullptr;
};

TEST_F(LineManagerTimersTest, CancelledTimerReturnsWithoutTheToken)
{
    const uint32_t cancelled = SLineTimer(alice, 31, 5).id;
    const std::function<void(CLineManager&, uint32_t)> callbacks[] = {
        [](CLineManager& m, uint32_t id) { m.SubscribeTimeout(id); },
        [](CLineManager& m, uint32_t id) { m.WaitForInviteResponseTimeout(id); },
        [](CLineManager& m, uint32_t id) { m.InviteResponseReTxTimeout(id); },
    };
    ASSERT_EQ(manager.StartProcessing(true), kSuccessCode);
    for (const auto& callback : callbacks) {
        for (const uint32_t id : {cancelled, 0u}) {
            auto done = std::async(std::launch::async, [&] { callback(manager, id); });
            const bool returned = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            EXPECT_TRUE(returned) << "timer " << id;
            if (!returned) {
                manager.EndProcessing();
                done.wait();
                ASSERT_EQ(manager.StartProcessing(true), kSuccessCode);
            }
        }
    }
    manager.EndProcessing();
    EXPECT_TRUE(alice->Calls().empty());
}

TEST_F(LineManagerTimersTest, SubscriptionExpiryIsGivenTheConfiguredMaximumUsers)
{
    manager.SubscribeTimeout(ArmTimer());
    running.settings->ints[Config::Param::EventNotifyQeltoMaxUsers] = 35;
    manager.SubscribeTimeout(line->mTimer->id);
    const auto calls = alice->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].handler, "SubscribeExpired");
    EXPECT_EQ(calls[0].lineId, 31);
    EXPECT_EQ(calls[0].detail, "-1");
    EXPECT_EQ(calls[1].detail, "35");
}

TEST_F(LineManagerTimersTest, TimerOfALineSetNoLongerHeldIsIgnored)
{
    CObservedLineSet other(0);
    const SLineTimer timer(&other, 31, 5);
    manager.SubscribeTimeout(timer.id);
    EXPECT_TRUE(other.Calls().empty());
}

TEST_F(LineManagerTimersTest, TimerExpiryOvertakesWaitingUserCalls)
{
    const uint32_t timerId = ArmTimer();
    ASSERT_EQ(manager.StartProcessing(true), kSuccessCode);
    std::thread user([&] { manager.LineSetCorrelatedLineID(kTimersAlice, 31, 55, 0); });
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return manager.GetWaiterCount() == 1; }));
    std::thread timer([&] { manager.SubscribeTimeout(timerId); });
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return manager.GetWaiterCount() == 2; }));
    manager.EndProcessing();
    user.join();
    timer.join();

    const auto calls = alice->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].correlatedLineId, -1) << "the user call ran first";
    EXPECT_EQ(line->mCorrelatedLineID, 55);
}

TEST_F(LineManagerTimersTest, TransactionTimeoutReachesTheHandlerOfItsKind)
{
    CObservedLineSet gone(0);
    // A request's and a response's time-out on Alice's line, and one of a
    // line set the manager does not hold.
    const std::pair<int32_t, CLineSet*> cases[] = {
        {kSendContextRequest, alice},
        {kSendContextResponse, alice},
        {kSendContextRequest, &gone},
    };
    for (const auto& [kind, lineSet] : cases) {
        UATransport transport;
        transport.kind = kind;
        transport.lineSet = lineSet;
        transport.lineId = 31;
        transport.method.Assign("INVITE");
        manager.LineMessageTimeout(&transport);
    }
    manager.LineMessageTimeout(nullptr);

    const auto calls = alice->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].handler, "HandleRegisterTimeout");
    EXPECT_EQ(calls[1].handler, "ResponseTimeout");
    for (const auto& call : calls) {
        EXPECT_EQ(call.lineId, 31);
        EXPECT_EQ(call.detail, "INVITE");
    }
    EXPECT_TRUE(gone.Calls().empty());
}

} // namespace
} // namespace ZHSIP
