// The QoS client's datagrams as a listener on the service port receives them.
#include "core/base/RegistryKey.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/UdpReceiver.h"
#include "media/qos/WindowsQoSAdaptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QoSClientTest : public ::testing::Test {
protected:
    // The instance outlives a single test. Without this, the next test would get a client still
    // connected to this fixture's port.
    void TearDown() override { CWindowsQoSAdaptor::Release(); }
    // Call it before the first Instance(), because the client reads the port only in its
    // constructor.
    void ConfigurePort(uint32_t port)
    {
        CRegistryKey(HKEY_CURRENT_USER).SetDword(L"SOFTWARE\\QELTO\\WEQQoSService", L"ServicePort", port);
    }

    TempDir m_temp;
    // Must stay below m_temp: members are built in declaration order, and this initialiser uses
    // its path.
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_temp.Path().c_str()};
    // The next datagram the service port received, or empty after a bounded
    // wait.
    std::vector<uint8_t> Next()
    {
        const std::string datagram = m_service.Receive();
        return std::vector<uint8_t>(datagram.begin(), datagram.end());
    }

    UdpReceiver m_service;
    const Utils::CHostAddress m_source{L"10.0.0.5", 40000};
    const Utils::CHostAddress m_destination{L"10.0.0.9", 50000};
};

} // namespace

TEST_F(QoSClientTest, RequestsCarryTheExactOctets)
{
    ConfigurePort(m_service.Port());
    CWindowsQoSAdaptor* qos = CWindowsQoSAdaptor::Instance();
    ASSERT_TRUE(qos->IsConnected());
    EXPECT_EQ(CWindowsQoSAdaptor::Instance(), qos);

    ASSERT_TRUE(qos->SetQOSDSCP(m_source, m_destination, 46, 1));
    EXPECT_EQ(Next(), (std::vector<uint8_t>{3, 0,  0, 0, 10, 0,    0,    5, 0x40, 0x9C, 0,
                                            0, 10, 0, 0, 9,  0x50, 0xC3, 0, 0,    0x2E, 0x11}));
    ASSERT_TRUE(qos->ResetQOS(m_source, m_destination));
    const auto reset = Next();
    ASSERT_EQ(reset.size(), 22u);
    EXPECT_EQ(reset[0], 2);
    EXPECT_EQ(reset[20], 0);
    EXPECT_EQ(reset[21], 0x11);

    // One call and the octets expected at offsets 0, 20 and 21; tag selects SetQOS802pTag instead
    // of SetQOSDSCP.
    struct Case {
        bool tag;
        int value;
        int protocol;
        uint8_t type, octet20, octet21;
    };
    // Protocol code 2 is sent as 6 (TCP); 300 loses its high bits and arrives as 300 - 256 = 44; a
    // tag request has type 4.
    for (const Case& c : {Case{false, 46, 2, 3, 46, 6}, Case{false, 300, 1, 3, 44, 17}, Case{true, 6, 1, 4, 6, 17}}) {
        ASSERT_TRUE(c.tag ? qos->SetQOS802pTag(m_source, m_destination, c.value, c.protocol)
                          : qos->SetQOSDSCP(m_source, m_destination, c.value, c.protocol));
        // Each send is followed by one read, so a datagram is compared with the case that caused
        // it.
        const auto datagram = Next();
        ASSERT_EQ(datagram.size(), 22u);
        EXPECT_EQ(datagram[0], c.type);
        EXPECT_EQ(datagram[20], c.octet20) << c.value;
        EXPECT_EQ(datagram[21], c.octet21) << c.protocol;
    }

    // An IPv6 source is not refused: the send succeeds, and the source address octets 4 to 7 are
    // all ones.
    ASSERT_TRUE(qos->SetQOSDSCP(Utils::CHostAddress(L"[::1]:5000"), m_destination, 46, 1));
    const auto noIPv4 = Next();
    ASSERT_EQ(noIPv4.size(), 22u);
    EXPECT_EQ(std::vector<uint8_t>(noIPv4.begin() + 4, noIPv4.begin() + 8), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(QoSClientTest, WithoutAConfiguredPortNothingIsSent)
{
    // ConfigurePort has not been called, so the registry read falls back to its default of 0 and
    // the constructor stops before connecting.
    CWindowsQoSAdaptor* qos = CWindowsQoSAdaptor::Instance();
    EXPECT_FALSE(qos->IsConnected());
    EXPECT_FALSE(qos->SetQOSDSCP(m_source, m_destination, 46, 1));
    EXPECT_FALSE(qos->ResetQOS(m_source, m_destination));
    // Without this, the call below would return the same unconnected instance.
    CWindowsQoSAdaptor::Release();

    ConfigurePort(m_service.Port());
    EXPECT_TRUE(CWindowsQoSAdaptor::Instance()->IsConnected()) << "the port is read again at the next creation";
}
