// The spare call over the real engine: taken over by a session whose call
// would get the host and range it was made for, given back otherwise, one
// at a time, and none when no port is free.
#include "media/wrtc/IPCall.h"
#include "media/wrtc/SpareCall.h"
#include "testing/LogCapture.h"
#include "media/wrtc/tests/CallSessions.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WEQMedia;
using calltest::MakeSession;
using calltest::SessionPlan;

namespace {

Utils::CMediaSession SpareSession(int32_t id, uint16_t remotePort = 0)
{
    SessionPlan plan;
    plan.id = id;
    plan.remotePort = remotePort;
    return MakeSession(plan);
}

uint16_t SparePort(const CIPCall& call)
{
    return call.GetSession().GetAudioConnection()->localAddress.GetPort();
}

} // namespace

// Sessions on 127.0.0.1; the spare is made with no adaptor address, so for
// that host, and for ports 8000 to 8010.
TEST(SpareCallTest, TheSessionTakesOverASpareMadeForItsHostAndRange)
{
    const struct {
        const wchar_t* localAddress;
        uint16_t portHigh;
        bool taken;
    } cases[] = {
        {L"", 8010, true},
        {L"127.0.0.1", 8010, true}, // the host the session would give
        {L"127.0.0.2", 8010, false},
        {L"", 8020, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.portHigh << (c.taken ? " taken" : " given back"));
        CSpareCall spare;
        spare.Make(SpareSession(1), L"", 8000, 8010);
        std::shared_ptr<CIPCall> stale;
        const std::shared_ptr<CIPCall> call = spare.Take(SpareSession(2, 9002), c.localAddress, 8000, c.portHigh, stale);
        const std::shared_ptr<CIPCall>& made = c.taken ? call : stale;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(c.taken ? stale : call, nullptr);
        EXPECT_GE(made->GetChannelId(), 0);
        EXPECT_EQ(SparePort(*made), 8000);
        if (c.taken) {
            EXPECT_EQ(call->GetSession().mediaSessionId, 2);
            EXPECT_EQ(call->GetSession().GetAudioConnection()->remoteAddress.GetPort(), 9002);
        }
        // Either way none is left.
        std::shared_ptr<CIPCall> none;
        EXPECT_EQ(spare.Take(SpareSession(3), L"", 8000, 8010, none), nullptr);
        EXPECT_EQ(none, nullptr);
    }
}

TEST(SpareCallTest, OneSpareAtATimeAndNoneWithoutAFreePort)
{
    CSpareCall spare;
    spare.Make(SpareSession(1), L"", 8100, 8110);
    spare.Make(SpareSession(2), L"", 8100, 8110);
    const std::shared_ptr<CIPCall> first = spare.Release();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SparePort(*first), 8100);
    EXPECT_EQ(spare.Release(), nullptr);

    // The range's only pair is held by another call.
    const std::shared_ptr<CIPCall> holder = CIPCall::Create(SpareSession(4));
    holder->AllocateLocalResources(Utils::CHostAddress(), 8200, 8201);
    LogCapture log;
    spare.Make(SpareSession(5), L"", 8200, 8201);
    EXPECT_NE(log.Text().find("No spare call: the next call allocates its own resources"), std::string::npos);
    std::shared_ptr<CIPCall> stale;
    EXPECT_EQ(spare.Take(SpareSession(6), L"", 8200, 8201, stale), nullptr);
    EXPECT_EQ(stale, nullptr);
}
