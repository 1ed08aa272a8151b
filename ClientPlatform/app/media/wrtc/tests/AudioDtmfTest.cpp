// Digits the adaptor sends: every call in the pool gets the telephone
// event, seen in the RTP that reaches each far end.
#include "testing/LogCapture.h"
#include "testing/UdpReceiver.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/tests/CallSessions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WEQMedia;

namespace {

constexpr int32_t kEventPayload = 101;

// Reads the far end's RTP until a telephone-event packet comes; its event
// code, or -1 when none came.
int NextTelephoneEvent(UdpReceiver& farEnd)
{
    for (int packets = 0; packets < 500; ++packets) {
        const std::string datagram = farEnd.Receive();
        if (datagram.empty())
            return -1;
        if (datagram.size() >= 16 && (static_cast<uint8_t>(datagram[1]) & 0x7f) == kEventPayload)
            return static_cast<uint8_t>(datagram[12]);
    }
    return -1;
}

} // namespace

TEST(AudioDtmfTest, ADigitGoesIntoEveryCall)
{
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    adaptor->SetTelephoneEventSupport(true);
    ASSERT_TRUE(adaptor->SetPlaybackDeviceName(L"null"));
    ASSERT_TRUE(adaptor->SetMicrophoneDeviceName(L"null"));
    auto pool = CIPSessionsPool::Instance();
    // Call 1 has no channel: its failure must not keep the digit from the
    // others.
    UdpReceiver farEnds[2];
    std::vector<std::shared_ptr<CIPCall>> calls;
    for (const int32_t id : {1, 2, 3}) {
        calltest::SessionPlan plan;
        plan.id = id;
        plan.dtmfPayload = kEventPayload;
        if (id != 1)
            plan.remotePort = farEnds[id - 2].Port();
        calls.push_back(CIPCall::Create(calltest::MakeSession(plan)));
        if (id != 1) {
            calls.back()->AllocateLocalResources(Utils::CHostAddress(), 30000, 30100);
            Utils::CMediaSession session = calltest::MakeSession(plan);
            session.GetAudioConnection()->localAddress = calls.back()->GetSession().GetAudioConnection()->localAddress;
            calls.back()->Start(session, false, false);
        }
        pool->Add(calls.back());
    }

    LogCapture log;
    EXPECT_FALSE(adaptor->SendDTMF(35, Utils::CMediaSession()));
    EXPECT_FALSE(adaptor->SendDTMF(22, Utils::CMediaSession()));
    EXPECT_TRUE(log.Contains("Incorrect DTMF tone"));
    // Pound is telephone event 11.
    EXPECT_TRUE(adaptor->SendDTMF(34, Utils::CMediaSession()));
    for (UdpReceiver& farEnd : farEnds)
        EXPECT_EQ(NextTelephoneEvent(farEnd), 11);

    for (size_t i = 1; i < calls.size(); ++i)
        calls[i]->End(false, false);
    for (const int32_t id : {1, 2, 3})
        pool->Remove(id);
}
