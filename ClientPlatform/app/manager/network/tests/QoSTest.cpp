#include "core/base/Logger.h"
#include "core/net/CoreHooks.h"
#include "core/net/UDPSocket.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/message/MessageCategory.h"
#include "manager/network/QoSManager.h"
#include "manager/network/QoSRequest.h"
#include "manager/network/tests/NetworkSettingsStore.h"
#include "message/AudioMessages.h"
#include "message/MessageTypeIds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using Network::CQoSManager;
using Network::CServiceQoSAdaptor;
using Utils::CHostAddress;

namespace {

// A UDP socket of the test on loopback that stands in for the QoS service.
class CServiceStandIn {
public:
    CServiceStandIn()
    {
        m_socket.Create("127.0.0.1", 0);
        m_socket.SetReceiveTimeout(2000);
    }
    uint16_t Port() const { return static_cast<uint16_t>(m_socket.GetLocalPort()); }
    std::vector<uint8_t> Receive()
    {
        uint8_t buffer[64];
        const int count = m_socket.Receive(buffer, sizeof(buffer));
        return count < 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(buffer, buffer + count);
    }

private:
    Utils::CUDPSocket m_socket;
};

TEST(QoSServiceClient, SendsTheServiceItsDatagrams)
{
    CServiceStandIn service;
    ASSERT_NE(0, service.Port());
    CServiceQoSAdaptor adaptor(service.Port());
    ASSERT_TRUE(adaptor.GetClient().IsActive());

    struct SCase {
        const char* name;
        bool set;
        CHostAddress source;
        CHostAddress destination;
        int transport;
        std::vector<uint8_t> expected;
    };
    const SCase cases[] = {
        {"set, UDP", true, CHostAddress(L"10.0.0.5", 5004), CHostAddress(L"10.0.0.9", 6000), Network::QOS_TRANSPORT_UDP,
         {0x03, 0, 0, 0, 0x0A, 0, 0, 0x05, 0x8C, 0x13, 0, 0, 0x0A, 0, 0, 0x09, 0x70, 0x17, 0, 0, 0x2E, 0x11}},
        {"reset, TCP", false, CHostAddress(L"192.168.1.2", 5061), CHostAddress(L"172.16.0.1", 443),
         Network::QOS_TRANSPORT_TCP,
         {0x02, 0, 0, 0, 0xC0, 0xA8, 0x01, 0x02, 0xC5, 0x13, 0, 0, 0xAC, 0x10, 0x00, 0x01, 0xBB, 0x01, 0, 0, 0x00,
          0x06}},
        {"set, a name for the destination", true, CHostAddress(L"10.0.0.5", 1), CHostAddress(L"media.test", 2), 0,
         {0x03, 0, 0, 0, 0x0A, 0, 0, 0x05, 0x01, 0x00, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0, 0, 0x2E, 0x06}},
    };
    for (const SCase& c : cases) {
        const bool sent = c.set ? adaptor.SetQOSDSCP(c.source, c.destination, 0x12E, c.transport)
                                : adaptor.ResetQOS(c.source, c.destination, c.transport);
        EXPECT_TRUE(sent) << c.name;
        EXPECT_EQ(c.expected, service.Receive()) << c.name;
    }
}

TEST(QoSServiceClient, WithoutAServicePortEveryRequestFails)
{
    LogCapture log;
    Network::CPlomaretQoSClient client(0);
    EXPECT_FALSE(client.IsActive());
    EXPECT_FALSE(client.SetQOSDSCP(1, 2, 3, 4, 46, Network::IP_PROTOCOL_UDP));
    EXPECT_FALSE(client.ResetQOS(1, 2, 3, 4, Network::IP_PROTOCOL_UDP));
    EXPECT_TRUE(log.Contains("CPlomaretQoSClient::SetQOSDSCP(): QOS service is not active."));
    EXPECT_TRUE(log.Contains("CPlomaretQoSClient::ResetQOS(): QOS service is not active."));
}

TEST(QoSServiceClient, ServicePortComesFromTheRegistry)
{
    TempDir home;
    ASSERT_FALSE(home.Path().empty());
    ScopedEnv env("QELTO_AGENT_HOME", home.Path().c_str());
    struct SCase {
        const char* value;  // the line of the value; null: no hive file
        uint16_t expected;
    };
    const SCase cases[] = {
        {nullptr, 0},
        {"\"ServicePort\"=dword:0000c350", 50000},
        {"\"ServicePort\"=\"9000\"", 0},
        {"\"ServicePort\"=dword:00000000", 0},
        {"\"ServicePort\"=dword:00010000", 0},
    };
    for (const SCase& c : cases) {
        const std::string hive = home.Path() + "/HKEY_CURRENT_USER.ini";
        std::remove(hive.c_str());
        if (c.value)
            std::ofstream(hive) << "[SOFTWARE\\QELTO\\Plomaret_QoS]\n" << c.value << "\n";
        EXPECT_EQ(c.expected, Network::CPlomaretQoSClient::ReadServicePort()) << (c.value ? c.value : "none");
    }
}

TEST(QoSManager, VideoIsMarkedOnlyWhileItsSettingAllows)
{
    Network::CNetworkSettings settings;
    CQoSManager manager(settings);
    EXPECT_EQ(nullptr, manager.IsQoSEnabled(Network::QOS_KIND_AUDIO));  // before Initialize
    manager.Initialize(std::make_unique<Network::IBaseQoSAdaptor>());
    Network::IBaseQoSAdaptor* const adaptor = manager.IsQoSEnabled(Network::QOS_KIND_AUDIO);
    ASSERT_NE(nullptr, adaptor);

    struct SCase {
        const wchar_t* videoSetting;
        int kind;
        bool marked;
    };
    const SCase cases[] = {
        {L"0", Network::QOS_KIND_VIDEO, false},
        {L"1", Network::QOS_KIND_VIDEO, true},
        {L"yes", Network::QOS_KIND_VIDEO, true},  // unreadable: the getter's default
        {L"0", Network::QOS_KIND_AUDIO, true},
        {L"0", Network::QOS_KIND_SIGNALLING, true},
        {L"1", 0, false},
        {L"1", 4, false},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(settings.SetText(Config::Param::VideoEnableQOS, c.videoSetting));
        EXPECT_EQ(c.marked ? adaptor : nullptr, manager.IsQoSEnabled(c.kind)) << c.kind;
        // The core's sockets ask the same question through the gate.
        EXPECT_EQ(c.marked, Utils::CCoreHooks::IsQoSEnabled(c.kind)) << c.kind;
    }
    manager.Stop();
    ASSERT_TRUE(settings.SetText(Config::Param::VideoEnableQOS, L"0"));
    EXPECT_TRUE(Utils::CCoreHooks::IsQoSEnabled(Network::QOS_KIND_VIDEO));  // no gate any more
}

class QoSMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
        m_events.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_AUDIO}));
        GetMessageManager()->AddMessageListener(&m_events);
        m_manager.Initialize(std::make_unique<Network::IBaseQoSAdaptor>());
    }
    void TearDown() override
    {
        m_manager.Stop();
        GetMessageManager()->RemoveMessageListener(&m_events);
    }

    void Deliver(Msg::CBaseMessage&& message) { m_manager.OnMessageReceived(&message); }
    // The statistics events seen, as their validData flags.
    std::vector<bool> StatisticsEvents() const
    {
        std::vector<bool> flags;
        for (const Msg::MessagePtr& message : m_events.Messages()) {
            if (message->typeId == Msg::eMSG_VO_IP_STATISTICS_EVENT)
                flags.push_back(static_cast<const Msg::CVoIPStatisticsEvent&>(*message).validData);
        }
        return flags;
    }

    Network::CNetworkSettings m_settings;
    CQoSManager m_manager{m_settings};
    bustest::CRecordingListener m_events;
};

TEST_F(QoSMonitor, TimerRunsFromTheFirstStartToTheLastEndAndClosesWithOneEvent)
{
    LogCapture log;
    Deliver(Msg::CStartAudioMonitorRequest());
    Deliver(Msg::CStartAudioMonitorRequest());
    EXPECT_TRUE(m_manager.IsStatisticsTimerActive());
    Deliver(Msg::CEndAudioMonitorRequest());
    EXPECT_TRUE(m_manager.IsStatisticsTimerActive());
    EXPECT_TRUE(StatisticsEvents().empty());

    Deliver(Msg::CEndAudioMonitorRequest());
    EXPECT_FALSE(m_manager.IsStatisticsTimerActive());
    EXPECT_EQ(0, m_manager.GetMonitorCount());
    EXPECT_EQ(std::vector<bool>{false}, StatisticsEvents());
    const std::string text = log.Text();
    const std::string enabling = "Enabling timer for continuesly sending VoIPStatsEvent.";
    EXPECT_NE(std::string::npos, text.find(enabling));
    EXPECT_EQ(text.find(enabling), text.rfind(enabling));  // started once

    // One end too many only takes the count below 0; a start brings it back.
    Deliver(Msg::CEndAudioMonitorRequest());
    EXPECT_EQ(-1, m_manager.GetMonitorCount());
    Deliver(Msg::CStartAudioMonitorRequest());
    EXPECT_FALSE(m_manager.IsStatisticsTimerActive());
    EXPECT_EQ(1u, StatisticsEvents().size());
}

TEST_F(QoSMonitor, EachTickReportsNoValidStatisticsWithoutASource)
{
    Deliver(Msg::CStartAudioMonitorRequest());
    EXPECT_TRUE(bustest::WaitUntil([&] { return StatisticsEvents().size() >= 1; }));
    Deliver(Msg::CEndAudioMonitorRequest());
    for (bool valid : StatisticsEvents())
        EXPECT_FALSE(valid);
}

} // namespace
