// The call's QoS marking requests as the local QoS service receives them.
#include "core/base/RegistryKey.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/UdpReceiver.h"
#include "media/qos/WindowsQoSAdaptor.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/tests/CallSessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WEQMedia;

namespace {

// Checks the marking requests a call sends by reading them from a UDP receiver that plays the
// local QoS service. The fixture writes the receiver's port to the registry before it asks for the
// adaptor, so the adaptor connects to the receiver. Each round then marks the call's flows, resets
// them and reads back the requests up to the first reset.
constexpr uint8_t kMarkDscp = 3;
constexpr uint8_t kMarkReset = 2;

struct Request {
    uint8_t kind;
    int destinationPort;
    uint8_t value;
};

class IPCallQoSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CWindowsQoSAdaptor::Release();
        CRegistryKey(HKEY_CURRENT_USER).SetDword(L"SOFTWARE\\QELTO\\WEQQoSService", L"ServicePort", m_service.Port());
        ASSERT_TRUE(CWindowsQoSAdaptor::Instance()->IsConnected());
    }
    void TearDown() override { CWindowsQoSAdaptor::Release(); }

    // The requests up to and including the first reset.
    std::vector<Request> UntilReset()
    {
        std::vector<Request> seen;
        for (;;) {
            const std::string d = m_service.Receive();
            // A result of any other length ends the list, so a lost reset shows up as a wrong
            // count in the test.
            if (d.size() != 22)
                break;
            const auto byte = [&](int i) { return static_cast<uint8_t>(d[static_cast<size_t>(i)]); };
            // The port travels low byte first: 9000 is 0x2328, so byte 16 holds 0x28 and byte 17
            // holds 0x23.
            seen.push_back({byte(0), byte(16) | byte(17) << 8, byte(20)});
            if (byte(0) == kMarkReset)
                break;
        }
        return seen;
    }

    TempDir m_temp;
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_temp.Path().c_str()};
    UdpReceiver m_service;
};

} // namespace

TEST_F(IPCallQoSTest, DscpOnlyWithoutATagAndTheMonitoringFlowWhenSet)
{
    calltest::SessionPlan plan;
    plan.remotePort = 9000;
    auto call = CIPCall::Create(calltest::MakeSession(plan));
    call->SetQoS(46, -1);
    call->WinSetQoS();
    call->WinReSetQoS();
    std::vector<Request> seen = UntilReset();
    // One mark for the remote audio port, one for the port after it, then the first flow's reset.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, kMarkDscp);
    EXPECT_EQ(seen[0].destinationPort, 9000);
    EXPECT_EQ(seen[0].value, 46);
    EXPECT_EQ(seen[1].kind, kMarkDscp);
    EXPECT_EQ(seen[1].destinationPort, 9001);
    EXPECT_EQ(seen[2].kind, kMarkReset);
    UntilReset(); // the RTCP flow's reset

    call->SetRtcpMonitorParameters(L"127.0.0.2", 5555);
    call->WinSetQoS();
    call->WinReSetQoS();
    seen = UntilReset();
    // The monitoring flow adds a third mark, sent after those for 9000 and 9001.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].kind, kMarkDscp);
    EXPECT_EQ(seen[2].destinationPort, 5555);
}
