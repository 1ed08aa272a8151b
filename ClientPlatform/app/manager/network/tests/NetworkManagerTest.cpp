/*
 * Checks how a network manager reports links, becomes ready, answers ping requests and reacts to
 * DHCP results and configuration updates. The fixture's adaptor scripts the link modes that the
 * manager's polls see and can hold an echo back, which puts the manager into a known situation
 * before the next message is posted. Results come back as bus events caught by the recording
 * listener, as settings, or as log lines. Since the manager works on its own threads, tests wait
 * for a sign of progress first and use a short sleep to show that nothing more follows.
 */
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestText.h"
#include "manager/network/tests/NetworkManagerTesting.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Network;
using bustest::WaitUntil;
using Strings = std::vector<std::string>;

namespace {

class NetworkManager : public nmtest::NetworkManagerFixture {};

// For checks that something stays absent: at a 10 ms poll interval this covers about fifteen link
// polls.
void Settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

TEST_F(NetworkManager, LinkChangeIsReportedOnlyOnceItLastedTwoPolls)
{
    LogCapture log;
    // Initialisation starts the polling, so both ports are scripted first; otherwise early polls
    // would see the adaptor's own modes.
    MakeManager(false);
    // The first value is the start's report; a one-poll blip to 3 follows,
    // then a lasting change to 2, then the link goes down.
    m_adaptor->ScriptLink(PORT_LAN, {5, 5, 3, 5, 5, 2, 2, 2, 0, 0, 0});
    m_adaptor->ScriptLink(PORT_PC, {4});
    ASSERT_TRUE(m_manager->Initialize());
    // The script counts as done when one mode is left, and that mode keeps being returned. The
    // sleep after it lets the manager see the final 0 again and report the link down.
    ASSERT_TRUE(WaitUntil([&] { return m_adaptor->LinkScriptDone(PORT_LAN); }));
    Settle();

    // Mode 5 gives "100 Mbps", 2 gives "10 Mbps" and 0 gives "down". The single 3 is followed by 5
    // again, so it leaves neither an event nor a log line.
    EXPECT_EQ((Strings{"100 Mbps", "10 Mbps", "down"}), StatusData(L"lan_ethernet_link"));
    EXPECT_EQ((Strings{"100 Mbps"}), StatusData(L"pc_ethernet_link"));
    EXPECT_EQ("1", Setting(Config::Param::Ethernet1InterfaceCurrentOperationalMode));  // 1 in place of 0
    EXPECT_EQ("4", Setting(Config::Param::Ethernet2InterfaceCurrentOperationalMode));
    EXPECT_TRUE(log.Contains("Primary Ethernet link status changed from <5> to <2>"));
    EXPECT_FALSE(log.Contains("to <3>"));
    EXPECT_TRUE(log.Contains(".TEL PHY1-301 Ethernet line interface link lost"));
}

// Links that cannot change (the workstation's) are reported once at the
// start and never polled: the monitor waits for its stop without waking,
// and the stop ends it at once.
TEST_F(NetworkManager, FixedLinksAreReportedOnceAndNotPolled)
{
    // Built on the interface itself, so the link behaviour under test is the interface's default
    // and not the test adaptor's.
    class CFixedLinks : public INetworkAdaptor {
    public:
        bool GetLinkStatus(int port, int& mode) override
        {
            ++polls;
            return INetworkAdaptor::GetLinkStatus(port, mode);
        }
        // Atomic because the manager may count on its own thread while the test reads.
        std::atomic<int> polls{0};
    };
    // Assembled by hand because MakeManager would install the scripted adaptor; m_adaptor
    // therefore stays unset in this test.
    m_manager = std::make_unique<CNetworkManager>(m_settings);
    auto adaptor = std::make_unique<CFixedLinks>();
    CFixedLinks* fixed = adaptor.get();
    m_manager->SetAdaptor(std::move(adaptor));
    SNetworkTimings timings;
    // Short enough that a monitor which did poll would add many calls during the sleep below.
    timings.linkPollMs = 10;
    m_manager->SetTimings(timings);
    ASSERT_TRUE(m_manager->Initialize());
    ASSERT_TRUE(WaitUntil([&] { return StatusData(L"pc_ethernet_link").size() == 1; }));
    Settle();
    // One query for each of the two ports, made for the report at the start.
    EXPECT_EQ(2, fixed->polls.load());
    EXPECT_EQ((Strings{"100 Mbps"}), StatusData(L"lan_ethernet_link"));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_manager->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

TEST_F(NetworkManager, LinkModesOutsideTheSpeedTableAreNotReported)
{
    // Spans all rows, because the duplex messages checked after the loop were logged inside it.
    // The refusal texts differ from row to row, so an earlier one cannot satisfy a later check.
    LogCapture log;
    struct SCase {
        int port;
        int mode;
        const char* speed;  // null: refused with this log
        const char* refusal;
    };
    // Half and full duplex share one speed text in the event; the log alone tells them apart.
    const SCase cases[] = {
        {PORT_LAN, LINK_MODE_DOWN, "down", nullptr},
        {PORT_LAN, LINK_MODE_10_HALF, "10 Mbps", nullptr},
        {PORT_PC, LINK_MODE_10_FULL, "10 Mbps", nullptr},
        {PORT_LAN, LINK_MODE_100_HALF, "100 Mbps", nullptr},
        {PORT_PC, LINK_MODE_100_FULL, "100 Mbps", nullptr},
        {PORT_LAN, LINK_MODE_1000, "1000 Mbps", nullptr},
        {PORT_LAN, LINK_MODE_AUTO, nullptr, "Eth Status Msg not sent. mode 1 is invalid"},
        {PORT_LAN, 7, nullptr, "Eth Status Msg not sent. mode 7 is invalid"},
        {PORT_PC, -1, nullptr, "Eth Status Msg not sent. mode -1 is invalid"},
        {2, LINK_MODE_100_FULL, nullptr, "Eth Status Msg not sent. port 2 is invalid"},
    };
    for (const SCase& c : cases) {
        m_events.Clear();
        EXPECT_EQ(c.speed != nullptr, SendEthernetStatus(c.port, c.mode)) << c.mode;
        // Port 2 has no event of its own, so it is looked up under the LAN name to show that it
        // was not reported as the LAN port.
        const Strings sent = StatusData(c.port == PORT_PC ? L"pc_ethernet_link" : L"lan_ethernet_link");
        EXPECT_EQ(c.speed ? Strings{c.speed} : Strings{}, sent) << c.port << "/" << c.mode;
        if (c.refusal) {
            EXPECT_TRUE(log.Contains(c.refusal)) << c.refusal;
        }
    }
    EXPECT_TRUE(log.Contains(".TEL PHY1-601 100 Mbps half duplex link established on the Ethernet line interface"));
    EXPECT_TRUE(log.Contains(".TEL PHY2-602 10 Mbps full duplex link established on the secondary Ethernet"));
}

TEST_F(NetworkManager, ReadyWaitsForTheLanLinkAndCarriesTheAddressOfThatMoment)
{
    LogCapture log;
    MakeManager(false);
    m_adaptor->ScriptLink(PORT_LAN, {LINK_MODE_DOWN});
    ASSERT_TRUE(m_manager->Initialize());
    EXPECT_EQ(NETWORK_STATE_INITIALIZED, m_manager->GetState());
    // Makes sure the manager has seen the link down before it is asked to start.
    ASSERT_TRUE(WaitUntil([&] { return StatusData(L"lan_ethernet_link") == Strings{"down"}; }));

    Msg::CStartupStatusEvent start;
    start.status = L"start";
    Post(start);
    ASSERT_TRUE(WaitUntil([&] { return m_manager->GetState() == NETWORK_STATE_STARTING; }));
    // A second start while the first is waiting is answered with a log line; the state and the
    // missing "ready" stay as they were.
    Post(start);
    ASSERT_TRUE(WaitUntil([&] { return log.Contains("Thread is running."); }));
    Settle();
    EXPECT_TRUE(StatusData(L"ready").empty());

    // The address changes before the link comes up. In the other order "ready" could go out at the
    // next poll with the old address.
    m_adaptor->State().address = L"192.168.1.20";
    m_adaptor->ScriptLink(PORT_LAN, {LINK_MODE_100_FULL});
    ASSERT_TRUE(WaitUntil([&] { return !StatusData(L"ready").empty(); }));
    EXPECT_EQ((Strings{"192.168.1.20"}), StatusData(L"ready"));
    EXPECT_EQ("192.168.1.20", Setting(Config::Param::OwnIPAddress));
    EXPECT_EQ(NETWORK_STATE_READY, m_manager->GetState());
}

class NetworkManagerPing : public nmtest::NetworkManagerFixture {
protected:
    void Request(unsigned requestId, int attempts)
    {
        Msg::CNetworkPingRequest request;
        request.remoteAddress = L"127.0.0.1";
        request.numAttempts = attempts;
        request.requestId = requestId;
        // The response carries this id back, which the first ping test checks.
        request.senderId = m_events.GetListenerId();
        Post(request);
    }
    // The response to the request, or null.
    const Msg::CNetworkPingResponse* Response(unsigned requestId) const
    {
        for (const auto* response : Received<Msg::CNetworkPingResponse>(Msg::eMSG_NETWORK_PING_RESPONSE)) {
            if (response->requestId == requestId)
                return response;
        }
        return nullptr;
    }
    // Counts the echo events of all requests together, so a test with two requests sees any stray
    // one.
    size_t EchoEvents() const { return Received<Msg::CNetworkPingEvent>(Msg::eMSG_NETWORK_PING_EVENT).size(); }
};

TEST_F(NetworkManagerPing, ARequestDuringARunIsAnsweredAtOnceAndTheRunGoesOn)
{
    MakeManager();
    // The first echo then blocks inside the adaptor, which guarantees that the run is still going
    // when the second request arrives. The echo is counted before it blocks, so a count of 1 means
    // it has begun.
    m_adaptor->CloseEchoGate();
    Request(1, 3);
    ASSERT_TRUE(WaitUntil([&] { return m_adaptor->Echoes() == 1; }));
    Request(2, 2);
    ASSERT_TRUE(WaitUntil([&] { return Response(2) != nullptr; }));
    // The second request is turned away with zero counts although it asked for two attempts, and
    // the first has no response yet.
    EXPECT_EQ(0, Response(2)->numSent);
    EXPECT_EQ(0, Response(2)->numReceived);
    EXPECT_EQ(nullptr, Response(1));

    m_adaptor->OpenEchoGate();
    ASSERT_TRUE(WaitUntil([&] { return Response(1) != nullptr; }));
    EXPECT_EQ(3, Response(1)->numSent);
    EXPECT_EQ(3, Response(1)->numReceived);
    EXPECT_EQ(m_events.GetListenerId(), Response(1)->senderId);
    // Three events and three echoes, all from the first request: the refused one added none.
    EXPECT_EQ(3u, EchoEvents());
    EXPECT_EQ(3, m_adaptor->Echoes());
}

TEST_F(NetworkManagerPing, ZeroAttemptsEndARunWithoutItsResponse)
{
    MakeManager();
    m_adaptor->CloseEchoGate();
    // Far more attempts than can finish during the test: at 10 ms between them, fifty outlast the
    // sleep below.
    Request(1, 50);
    ASSERT_TRUE(WaitUntil([&] { return m_adaptor->Echoes() == 1; }));
    m_adaptor->OpenEchoGate();
    Request(2, 0);
    ASSERT_TRUE(WaitUntil([&] { return Response(2) != nullptr; }));
    EXPECT_EQ(0, Response(2)->numSent);
    Settle();
    EXPECT_EQ(nullptr, Response(1));
    // Some echoes may still go out between opening the gate and handling the zero request, so the
    // count is bounded and not exact.
    EXPECT_LT(m_adaptor->Echoes(), 50);
}

TEST_F(NetworkManagerPing, NoEchoForZeroOrNegativeAttempts)
{
    MakeManager();
    struct SCase {
        int attempts;
        int reportedSent;
    };
    // The number sent is the requested number handed back, even when negative: -2 is reported as
    // -2, with nothing received.
    const SCase cases[] = {{0, 0}, {-2, -2}};
    unsigned id = 10;
    for (const SCase& c : cases) {
        // A new id for each row, so the response to the previous request cannot be mistaken for
        // this one.
        Request(++id, c.attempts);
        ASSERT_TRUE(WaitUntil([&] { return Response(id) != nullptr; })) << c.attempts;
        EXPECT_EQ(c.reportedSent, Response(id)->numSent);
        EXPECT_EQ(0, Response(id)->numReceived);
    }
    EXPECT_EQ(0, m_adaptor->Echoes());
    EXPECT_EQ(0u, EchoEvents());
}

TEST_F(NetworkManager, DhcpConflictResetsUnlessTheUserInterrupted)
{
    for (bool interrupted : {false, true}) {
        LogCapture log;
        m_events.Clear();
        MakeManager();
        // Posted ahead of the conflict, so the manager knows of the interruption when the conflict
        // reaches it.
        if (interrupted) {
            Msg::CNetworkStatusEvent interrupt;
            interrupt.type = L"user_interrupt";
            Post(interrupt);
        }
        Msg::CDhcpDiscoveryResultEvent other;
        // A result that is no conflict. The single dhcp_conflict event expected below shows that
        // it raised none.
        other.statusCode = 5;
        Post(other);
        Msg::CDhcpDiscoveryResultEvent conflict;
        conflict.statusCode = CNetworkManager::kDhcpConflict;
        Post(conflict);
        ASSERT_TRUE(WaitUntil([&] { return log.Contains("RESET-301"); })) << interrupted;
        Drain();
        EXPECT_EQ((Strings{""}), StatusData(L"dhcp_conflict")) << interrupted;
        // The user's interruption suppresses just the shutdown request; the address is cleared and
        // the state goes back to STARTING in both rows.
        EXPECT_EQ(interrupted ? 0u : 1u, Received<Msg::CShutdownRequest>(Msg::eMSG_SHUTDOWN_REQUEST).size())
            << interrupted;
        EXPECT_EQ(NETWORK_STATE_STARTING, m_manager->GetState());
        EXPECT_EQ("0.0.0.0", TestText::Utf8(m_adaptor->State().address));
        EXPECT_EQ("255.255.255.0", TestText::Utf8(m_adaptor->State().mask));
        EXPECT_EQ(interrupted, log.Contains("Received User interrupt"));
    }
}

// The pause before the reset holds the manager's lock; a stop meanwhile ends
// it early and no reset follows.
TEST_F(NetworkManager, StopCutsTheDhcpConflictPauseShort)
{
    LogCapture log;
    MakeManager(false);
    // Replaces the fixture's 10 ms pause with the default one, which is long enough for a stop to
    // fall into it.
    SNetworkTimings timings;
    timings.linkPollMs = 10;
    m_manager->SetTimings(timings);  // the full pause
    ASSERT_TRUE(m_manager->Initialize());
    Msg::CDhcpDiscoveryResultEvent conflict;
    conflict.statusCode = CNetworkManager::kDhcpConflict;
    Post(conflict);
    // This event goes out before the pause, so its arrival shows that the pause has begun or is
    // about to.
    ASSERT_TRUE(WaitUntil([&] { return !StatusData(L"dhcp_conflict").empty(); }));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_manager->Stop());
    // Half the pause is the limit: a stop that waited for the pause to run out would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(timings.dhcpConflictPauseMs / 2));
    Settle();
    EXPECT_FALSE(log.Contains("RESET-301"));
    EXPECT_TRUE(Received<Msg::CShutdownRequest>(Msg::eMSG_SHUTDOWN_REQUEST).empty());
}

TEST_F(NetworkManager, ConfigurationUpdateDuringDhcpDiscoveryChangesNothing)
{
    struct SCase {
        int dhcpResult;
        bool applied;
    };
    // After results 2, 4 and 11 discovery still counts as running and the update is put aside.
    // Result 0, or no result at all, lets it through.
    const SCase cases[] = {{2, false}, {4, false}, {11, false}, {0, true}, {CNetworkManager::kNoDhcpResult, true}};
    for (const SCase& c : cases) {
        LogCapture log;
        // The settings outlive each row, so the 1496 written by the last one is put back before a
        // new manager is made; rows without an applied update expect 1500.
        ASSERT_TRUE(m_settings.RestoreDefault(Config::Param::MTUSize));
        MakeManager();
        // The "no result" value is never posted; that row checks a manager that has heard nothing
        // from DHCP.
        if (c.dhcpResult != CNetworkManager::kNoDhcpResult) {
            Msg::CDhcpDiscoveryResultEvent result;
            result.statusCode = c.dhcpResult;
            Post(result);
        }
        ASSERT_TRUE(m_settings.SetText(Config::Param::LayerQosTaggingStatus, L"1"));
        ASSERT_TRUE(m_settings.SetText(Config::Param::VlanIdInUse, L"12"));
        ASSERT_TRUE(m_settings.SetText(Config::Param::MTUSize, L"1496"));
        Msg::CConfigurationUpdatedEvent otherCategory;
        otherCategory.configCategory = 14;
        Post(otherCategory);
        Msg::CConfigurationUpdatedEvent update;
        update.configCategory = 17;
        Post(update);
        ASSERT_TRUE(WaitUntil([&] {
            return log.Contains(c.applied ? "L2Q parameters checked." : "We are still in the middle of DHCP");
        })) << c.dhcpResult;
        Drain();
        // Tagging and the VLAN id in use start at 1 and 12. An applied update resets both to 0 and
        // passes the MTU of 1496 on to the adaptor; otherwise all three stay as they were.
        EXPECT_EQ(c.applied ? "0" : "1", Setting(Config::Param::LayerQosTaggingStatus)) << c.dhcpResult;
        EXPECT_EQ(c.applied ? "0" : "12", Setting(Config::Param::VlanIdInUse)) << c.dhcpResult;
        EXPECT_EQ(c.applied ? 1496 : 1500, m_adaptor->State().mtu) << c.dhcpResult;
        m_manager.reset();
    }
}

} // namespace
