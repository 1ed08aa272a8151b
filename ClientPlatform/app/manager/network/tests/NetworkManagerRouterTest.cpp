/*
 * Runs a network manager over a test adaptor through its start, its stop and its initialisation.
 * The startup tests write settings, post bus messages to the manager's listener and then read back
 * what it left in the settings, the adaptor's state, the log and the status events. Messages are
 * handled on another thread, so a test waits for a log line, an event or a state before it reads a
 * result. The link mode tests need no bus: they build a local manager and compare the modes it
 * sets while initialising.
 */
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestText.h"
#include "manager/network/tests/NetworkManagerTesting.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Network;
using bustest::WaitUntil;
using Strings = std::vector<std::string>;

namespace {

class NetworkManagerStartup : public nmtest::NetworkManagerFixture {
protected:
    // Returns before the manager has handled the event, so callers wait for a state or a status
    // event afterwards.
    void Start()
    {
        Msg::CStartupStatusEvent start;
        start.status = L"start";
        Post(start);
    }
    // A fixed sleep for checks that something does not happen, where there is no condition to wait
    // for. With the fixture's 10 ms link polls it spans about fifteen polls.
    void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
};

// A configuration update while the network starts searches the configured
// gateways for a router; the adaptor's address is 192.168.1.10/24.
TEST_F(NetworkManagerStartup, RouterSearchOnAConfigurationUpdate)
{
    struct SCase {
        const char* name;
        const wchar_t* gateways;
        // When false, the adaptor's contact reply is set to its failure marker, so a gateway can
        // be chosen without having answered.
        bool gatewaysAnswer;
        const wchar_t* useDhcp;
        const wchar_t* reuse;
        const wchar_t* routerInUse;  // before the update
        const char* route;           // the default route installed, "" for none
        const char* expectedInUse;
        // When set, one subnet_conflict event with empty data is expected and the craft
        // restrictions drop from 5 to 0.
        bool subnetConflict;
    };
    const SCase cases[] = {
        {"answering gateway", L"192.168.1.1", true, L"1", L"0", L"0.0.0.0", "192.168.1.1", "192.168.1.1", false},
        {"first on the subnet", L"10.0.0.1,192.168.1.2", true, L"1", L"0", L"0.0.0.0", "192.168.1.2", "192.168.1.2",
         false},
        {"only zero gateways", L"0.0.0.0,0.0.0.0", true, L"0", L"0", L"0.0.0.0", "", "0.0.0.0", false},
        {"router already in use", L"192.168.1.1", true, L"0", L"0", L"192.168.1.9", "", "192.168.1.9", false},
        {"silent gateway on the subnet", L"192.168.1.3", false, L"1", L"0", L"0.0.0.0", "192.168.1.3",
         "192.168.1.3", false},
        {"last start's router", L"192.168.1.3", false, L"1", L"1", L"0.0.0.0", "192.168.1.254", "192.168.1.254",
         false},
        {"off the subnet with DHCP", L"10.0.0.1", false, L"1", L"0", L"0.0.0.0", "", "0.0.0.0", false},
        {"off the subnet, static", L"10.0.0.1", false, L"0", L"0", L"0.0.0.0", "", "0.0.0.0", true},
    };
    for (const SCase& c : cases) {
        LogCapture log;
        m_events.Clear();
        // Not initialised yet: the link script has to be in place before the manager first polls
        // the port.
        MakeManager(false);
        // A link that stays down holds the start in the STARTING state, so the update below
        // arrives while the network is still starting.
        m_adaptor->ScriptLink(PORT_LAN, {LINK_MODE_DOWN});
        if (!c.gatewaysAnswer)
            m_adaptor->State().contactReply = CTestNetworkAdaptor::kFailureMarker;
        ASSERT_TRUE(m_manager->Initialize());
        Start();
        ASSERT_TRUE(WaitUntil([&] { return m_manager->GetState() == NETWORK_STATE_STARTING; }));
        // The settings object is shared by all rows, so each row writes every value it depends on
        // instead of inheriting the previous row's result.
        ASSERT_TRUE(m_settings.SetText(Config::Param::DefaultGatewayAddressList, c.gateways));
        ASSERT_TRUE(m_settings.SetText(Config::Param::UseDHCP, c.useDhcp));
        ASSERT_TRUE(m_settings.SetText(Config::Param::ReUse, c.reuse));
        // The same stored router in each row; the reuse flag decides whether it is used.
        ASSERT_TRUE(m_settings.SetText(Config::Param::ReUseRouterInUse, L"192.168.1.254"));
        ASSERT_TRUE(m_settings.SetText(Config::Param::RouterInUse, c.routerInUse));
        // A value other than 0, so that the reset on a subnet conflict can be told from a setting
        // left alone.
        ASSERT_TRUE(m_settings.SetText(Config::Param::CraftProcedureRestrictions, L"5"));

        Msg::CConfigurationUpdatedEvent update;
        update.configCategory = 17;
        Post(update);
        ASSERT_TRUE(WaitUntil([&] { return log.Contains("L2Q parameters checked."); })) << c.name;
        // The log line alone does not show that the handler has returned. The drain marker is
        // queued behind the update, so the router and the settings are final once it has been
        // handled.
        Drain();
        EXPECT_EQ(c.route, TestText::Utf8(m_adaptor->State().defaultRouter)) << c.name;
        EXPECT_EQ(c.expectedInUse, Setting(Config::Param::RouterInUse)) << c.name;
        // A list holding one empty string means one event without data; an empty list means no
        // event at all.
        EXPECT_EQ(c.subnetConflict ? Strings{""} : Strings{}, StatusData(L"subnet_conflict")) << c.name;
        EXPECT_EQ(c.subnetConflict ? "0" : "5", Setting(Config::Param::CraftProcedureRestrictions)) << c.name;
        // The adaptor is destroyed with its manager, so m_adaptor must not be used again until
        // MakeManager sets it for the next row.
        m_manager.reset();
    }
}

// In test-adaptor mode the configured static address is checked before
// "ready"; a failed check sends its event and no "ready".
TEST_F(NetworkManagerStartup, StaticAddressIsValidatedInTestAdaptorMode)
{
    struct SCase {
        const wchar_t* address;
        const wchar_t* mask;
        const wchar_t* routers;
        const wchar_t* event;
        const char* data;
    };
    const SCase cases[] = {
        {L"192.168.1.10", L"255.255.255.0", L"192.168.1.1,10.0.0.1", L"ready", "192.168.1.10"},
        {L"192.168.1.255", L"255.255.255.0", L"192.168.1.1", L"bad_ip", "192.168.1.255"},
        {L"192.168.1.10", L"255.255.255.0", L"192.168.1.0", L"bad_router", "192.168.1.0"},
        {L"192.168.1.10", L"255.0.255.0", L"0.0.0.0", L"bad_subnet", "255.0.255.0"},
        {L"192.168.1.10", L"255.255.255.0", L"10.0.0.1", L"Program_new_router_address", ""},
        {CTestNetworkAdaptor::kTakenAddress, L"255.255.255.0", L"192.168.1.1", L"address_conflict", "192.168.1.66"},
    };
    for (const SCase& c : cases) {
        m_events.Clear();
        MakeManager(false);
        m_manager->SetTestAdaptorMode(true);
        // The test adaptor keeps the auto-negotiate mode the start applies,
        // which is no operational mode: the script stands for the
        // negotiated link.
        m_adaptor->ScriptLink(PORT_LAN, {LINK_MODE_100_FULL});
        ASSERT_TRUE(m_manager->Initialize());
        // Written before the start is posted, because the check runs on the manager's side as soon
        // as that event is handled.
        ASSERT_TRUE(m_settings.SetText(Config::Param::OwnIPAddress, c.address));
        ASSERT_TRUE(m_settings.SetText(Config::Param::SubnetMask, c.mask));
        ASSERT_TRUE(m_settings.SetText(Config::Param::DefaultGatewayAddressList, c.routers));
        Start();
        ASSERT_TRUE(WaitUntil([&] { return !StatusData(c.event).empty(); })) << TestText::Utf8(c.event);
        // Leaves time for a second event or a wrong "ready" to arrive; the exact comparisons below
        // would then fail.
        Settle();
        EXPECT_EQ((Strings{c.data}), StatusData(c.event));
        if (std::wstring(c.event) != L"ready") {
            EXPECT_TRUE(StatusData(L"ready").empty()) << TestText::Utf8(c.event);
        }
        m_manager.reset();
    }
}

TEST_F(NetworkManagerStartup, RegisteredLoginKeepsThePresentNetworkForTheNextStart)
{
    MakeManager();
    LogCapture log;
    // Differs from the VLAN id in use, 12, so the copy made on login is visible.
    ASSERT_TRUE(m_settings.SetText(Config::Param::VlanIdInitValue, L"3"));
    ASSERT_TRUE(m_settings.SetText(Config::Param::SubnetMask, L"255.255.255.0"));
    ASSERT_TRUE(m_settings.SetText(Config::Param::DefaultGatewayAddressList, L"192.168.1.1,192.168.1.2"));
    ASSERT_TRUE(m_settings.SetText(Config::Param::RouterInUse, L"192.168.1.2"));
    ASSERT_TRUE(m_settings.SetText(Config::Param::VlanList, L"10,20"));

    Msg::CLoginStatusEvent login;
    // An unregistered login must keep nothing. The log count at the end of this block would show a
    // second pass if it did.
    login.registered = false;
    Post(login);
    ASSERT_TRUE(m_settings.SetText(Config::Param::LayerQosTaggingStatus, L"1"));
    ASSERT_TRUE(m_settings.SetText(Config::Param::VlanIdInUse, L"12"));
    login.registered = true;
    Post(login);
    ASSERT_TRUE(WaitUntil([&] { return log.Contains("Set initial VLAN ID to 12 on login in"); }));
    // The VLAN list is emptied by the same login, so this wait is also the check that "10,20" is
    // gone.
    ASSERT_TRUE(WaitUntil([&] { return Setting(Config::Param::VlanList).empty(); }));
    EXPECT_EQ("12", Setting(Config::Param::VlanIdInitValue));
    EXPECT_EQ("192.168.1.10", Setting(Config::Param::ReUseIPAddress));
    EXPECT_EQ("255.255.255.0", Setting(Config::Param::ReUseSubnetMask));
    EXPECT_EQ("192.168.1.1,192.168.1.2", Setting(Config::Param::ReUseRoutersList));
    EXPECT_EQ("192.168.1.2", Setting(Config::Param::ReUseRouterInUse));
    EXPECT_EQ("1", Setting(Config::Param::ReUseLayerQosTaggingStatus));
    // Only one registered login was handled.
    const std::string text = log.Text();
    // Equal first and last positions mean the line does not occur twice.
    EXPECT_EQ(text.find("Values for future use"), text.rfind("Values for future use"));

    // With tagging off, the next registered login puts the initial VLAN id back to 0 instead of
    // copying the 12 that is still in use.
    ASSERT_TRUE(m_settings.SetText(Config::Param::LayerQosTaggingStatus, L"0"));
    Post(login);
    ASSERT_TRUE(WaitUntil([&] { return log.Contains("Restored initial VLAN ID to default"); }));
    EXPECT_EQ("0", Setting(Config::Param::VlanIdInitValue));
}

TEST_F(NetworkManagerStartup, StopReleasesAWaitingStartWithoutReady)
{
    MakeManager(false);
    // Without a link the start cannot finish, so Stop meets it while it is waiting.
    m_adaptor->ScriptLink(PORT_LAN, {LINK_MODE_DOWN});
    ASSERT_TRUE(m_manager->Initialize());
    Start();
    ASSERT_TRUE(WaitUntil([&] { return m_manager->GetState() == NETWORK_STATE_STARTING; }));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_manager->Stop());
    // The bound shows that Stop wakes the waiting start and does not sit out a long wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4));
    EXPECT_EQ(NETWORK_STATE_STOPPED, m_manager->GetState());
    Settle();
    EXPECT_TRUE(StatusData(L"ready").empty());
    // The preset text shows that a refused question leaves the caller's string untouched.
    Utils::CStringW address(L"kept");
    EXPECT_FALSE(m_manager->GetLocalIPAddress(address));
    EXPECT_EQ("kept", TestText::Utf8(address));
}

TEST_F(NetworkManagerStartup, InitializationAndQuestionsWithoutAnAdaptor)
{
    LogCapture log;
    // Never given an adaptor, so the questions and the start must be refused, not crash.
    CNetworkManager idle(m_settings);
    Utils::CStringW text(L"kept");
    EXPECT_FALSE(idle.GetHostName(text));
    EXPECT_FALSE(idle.GetDnsServer(text));
    EXPECT_FALSE(idle.StartNetwork());
    EXPECT_TRUE(log.Contains("No Net Adaptor available."));

    struct SCase {
        const char* name;
        // Runs before Initialize, on an adaptor and settings that belong to this row alone.
        std::function<void(CTestNetworkAdaptor&, INetworkSettings&)> prepare;
        bool initialized;
        const char* logLine;
    };
    const SCase cases[] = {
        {"adaptor unavailable", [](auto& a, auto&) { a.State().available = false; }, false,
         "Failed to init Network Manager config."},
        {"VLAN id unreadable", [](auto&, auto& s) { s.SetText(Config::Param::VlanId, L"none"); }, false,
         "Unable to get VLAN ID."},
        {"developer tools", [](auto&, auto& s) { s.SetText(Config::Param::DebugDevToolsEnabled, L"1"); }, true,
         "telnet server started"},
    };
    for (const SCase& c : cases) {
        LogCapture caseLog;
        // Fresh for each row, so the unreadable VLAN id does not reach the next one. Declared
        // before the manager that works on it, it is also destroyed after it.
        Network::CNetworkSettings settings;
        CNetworkManager manager(settings);
        auto adaptor = std::make_unique<CTestNetworkAdaptor>();
        // Has to come before SetAdaptor, which takes the adaptor over and leaves this pointer
        // null.
        c.prepare(*adaptor, settings);
        const std::string mac = "12:34:56:78:9a:bc";
        manager.SetAdaptor(std::move(adaptor));
        EXPECT_EQ(c.initialized, manager.Initialize()) << c.name;
        EXPECT_TRUE(caseLog.Contains(c.logLine)) << c.name;
        // A successful initialisation copies the adaptor's MAC address and gigabit support into
        // the settings.
        if (c.initialized) {
            Utils::CStringW value;
            settings.GetText(Config::Param::OwnMacAddress, value);
            EXPECT_EQ(mac, TestText::Utf8(value));
            settings.GetText(Config::Param::SupportGigabit, value);
            EXPECT_EQ("1", TestText::Utf8(value));
        }
    }
}

} // namespace

namespace {

// Records the link modes the manager sets.
class CLinkModeRecorder : public Network::CTestNetworkAdaptor {
public:
    // Records the attempt before deciding its result, so a refused mode appears in the list too.
    // Entries read "port:mode", with 1 for the LAN port and 0 for the PC port.
    bool SetLinkMode(int port, int mode) override
    {
        sets.push_back(std::to_string(port) + ":" + std::to_string(mode));
        return !(port == failingPort) && CTestNetworkAdaptor::SetLinkMode(port, mode);
    }
    std::vector<std::string> sets;
    // The default matches neither port, so no call is made to fail.
    int failingPort = -1;
};

// The configured interface status of each port against the adaptor's
// current mode at initialisation.
TEST(NetworkManagerLinkModes, ConfiguredModesAreAppliedWhereTheyDiffer)
{
    struct SCase {
        const wchar_t* lanConfigured;
        int lanCurrent;
        const wchar_t* pcConfigured;
        int pcCurrent;
        int failingPort;
        Strings sets;
        bool initialized;
        bool pcDisabledWarning;
    };
    // In the second row LAN goes from 5 to 1 and PC from 5 to 6, giving "1:1" and then "0:6"; the
    // LAN port comes first. A PC port configured as 0 is set whatever its current mode, but the
    // warning is logged only where that mode was 5, not 0 or 7.
    const SCase cases[] = {
        {L"5", 5, L"5", 5, -1, {}, true, false},
        {L"1", 5, L"6", 5, -1, {"1:1", "0:6"}, true, false},
        {L"0", 0, L"5", 5, -1, {"1:0"}, true, false},  // a disabled LAN port is always set
        {L"5", 5, L"0", 5, -1, {"0:0"}, true, true},
        {L"5", 5, L"0", 0, -1, {"0:0"}, true, false},
        {L"5", 5, L"0", 7, -1, {"0:0"}, true, false},
        {L"1", 5, L"4", 5, PORT_LAN, {"1:1", "0:4"}, false, false},  // the PC port is still handled
        {L"5", 5, L"4", 5, PORT_PC, {"0:4"}, false, false},
    };
    for (const SCase& c : cases) {
        LogCapture log;
        CNetworkSettings settings;
        ASSERT_TRUE(settings.SetText(Config::Param::Ethernet1InterfaceStatus, c.lanConfigured));
        ASSERT_TRUE(settings.SetText(Config::Param::Ethernet2InterfaceStatus, c.pcConfigured));
        auto adaptor = std::make_unique<CLinkModeRecorder>();
        // Initialize compares these current modes with the configured ones, so they are set
        // beforehand.
        adaptor->State().lanLinkMode = c.lanCurrent;
        adaptor->State().pcLinkMode = c.pcCurrent;
        adaptor->failingPort = c.failingPort;
        // Taken before the move. The manager then owns the recorder, so the reference holds as
        // long as the manager does.
        CLinkModeRecorder& recorder = *adaptor;
        CNetworkManager manager(settings);
        manager.SetAdaptor(std::move(adaptor));
        EXPECT_EQ(c.initialized, manager.Initialize()) << TestText::Utf8(c.lanConfigured) << c.pcCurrent;
        EXPECT_EQ(c.sets, recorder.sets) << TestText::Utf8(c.lanConfigured) << c.pcCurrent;
        EXPECT_EQ(c.pcDisabledWarning, log.Contains(".TEL PHY2-401 Secondary Ethernet interface disabled"));
        manager.Stop();
    }
}

} // namespace
