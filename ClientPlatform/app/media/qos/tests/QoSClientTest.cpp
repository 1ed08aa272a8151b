// The QoS client's datagrams as a listener on the service port receives them.
#include "core/base/RegistryKey.h"
#include "core/testing/ScopedEnv.h"
#include "core/testing/TempDir.h"
#include "media/qos/WindowsQoSAdaptor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// A UDP socket on a free loopback port that plays the QoS service.
class ServiceListener {
public:
    ServiceListener()
    {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~ServiceListener() { close(m_fd); }
    uint16_t Port() const { return m_port; }
    // The next datagram, or empty after a bounded wait.
    std::vector<uint8_t> Next(int timeoutMs = 2000)
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1)
            return {};
        std::vector<uint8_t> datagram(64);
        const ssize_t got = recv(m_fd, datagram.data(), datagram.size(), 0);
        datagram.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return datagram;
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

class QoSClientTest : public ::testing::Test {
protected:
    void TearDown() override { CWindowsQoSAdaptor::Release(); }
    void ConfigurePort(uint32_t port)
    {
        CRegistryKey(HKEY_CURRENT_USER).SetDword(L"SOFTWARE\\QELTO\\WEQQoSService", L"ServicePort", port);
    }

    TempDir m_temp;
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_temp.Path().c_str()};
    ServiceListener m_service;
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
    EXPECT_EQ(m_service.Next(), (std::vector<uint8_t>{3, 0,  0, 0, 10, 0,    0,    5, 0x40, 0x9C, 0,
                                                      0, 10, 0, 0, 9,  0x50, 0xC3, 0, 0,    0x2E, 0x11}));
    ASSERT_TRUE(qos->ResetQOS(m_source, m_destination));
    const auto reset = m_service.Next();
    ASSERT_EQ(reset.size(), 22u);
    EXPECT_EQ(reset[0], 2);
    EXPECT_EQ(reset[20], 0);
    EXPECT_EQ(reset[21], 0x11);

    struct Case {
        bool tag;
        int value;
        int protocol;
        uint8_t type, octet20, octet21;
    };
    for (const Case& c : {Case{false, 46, 2, 3, 46, 6}, Case{false, 300, 1, 3, 44, 17}, Case{true, 6, 1, 4, 6, 17}}) {
        ASSERT_TRUE(c.tag ? qos->SetQOS802pTag(m_source, m_destination, c.value, c.protocol)
                          : qos->SetQOSDSCP(m_source, m_destination, c.value, c.protocol));
        const auto datagram = m_service.Next();
        ASSERT_EQ(datagram.size(), 22u);
        EXPECT_EQ(datagram[0], c.type);
        EXPECT_EQ(datagram[20], c.octet20) << c.value;
        EXPECT_EQ(datagram[21], c.octet21) << c.protocol;
    }

    ASSERT_TRUE(qos->SetQOSDSCP(Utils::CHostAddress(L"[::1]:5000"), m_destination, 46, 1));
    const auto noIPv4 = m_service.Next();
    ASSERT_EQ(noIPv4.size(), 22u);
    EXPECT_EQ(std::vector<uint8_t>(noIPv4.begin() + 4, noIPv4.begin() + 8), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(QoSClientTest, WithoutAConfiguredPortNothingIsSent)
{
    CWindowsQoSAdaptor* qos = CWindowsQoSAdaptor::Instance();
    EXPECT_FALSE(qos->IsConnected());
    EXPECT_FALSE(qos->SetQOSDSCP(m_source, m_destination, 46, 1));
    EXPECT_FALSE(qos->ResetQOS(m_source, m_destination));
    CWindowsQoSAdaptor::Release();

    ConfigurePort(m_service.Port());
    EXPECT_TRUE(CWindowsQoSAdaptor::Instance()->IsConnected()) << "the port is read again at the next creation";
}
