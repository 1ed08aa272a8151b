// The master's per-server managers built from the SIP server list, the
// registration windows, the de-duplication of the list (host names through
// dnsmasq) and the rewriting of the list by a redirection with its restore.
#include "core/net/SocketFactory.h"
#include "core/testing/Dnsmasq.h"
#include "core/testing/LogCapture.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/SystemResolver.h"
#include "manager/signal/tests/MasterTestAccess.h"

#include <string>
#include <vector>

namespace {

using Config::CSipConfigParameter;

class MasterControllerListTest : public MasterFixture {
public:
    // The server list the master builds its managers from.
    Utils::CStringW ServerList()
    {
        Utils::CArray<Config::CSipConfigParameter> servers;
        m_configuration.GetSipParameters(servers);
        return Config::SipConfigParametersToText(servers);
    }
};

Utils::CArray<Utils::CStringW> Texts(std::initializer_list<const wchar_t*> texts)
{
    Utils::CArray<Utils::CStringW> array;
    for (const wchar_t* text : texts)
        array.Add(Utils::CStringW(text));
    return array;
}

TEST_F(MasterControllerListTest, ManagersAreBuiltPerServerAndCutIntoWindows)
{
    ASSERT_TRUE(CreateManagers(L"10.0.0.1,10.0.0.2:5070;transport=tcp,10.0.0.1:5080,10.0.0.3,10.0.0.4,10.0.0.5"));
    // The repeated address is dropped: five managers, ids in list order.
    ASSERT_EQ(5, m_master.GetSignalingManagerCount());
    EXPECT_EQ(0, m_master.GetActiveId());
    EXPECT_EQ(L"10.0.0.2", m_master.GetSignalingManager(1)->GetProxyServer());
    EXPECT_EQ(Config::SIP_TRANSPORT_TCP, m_master.GetSignalingManager(1)->GetTransportType());
    EXPECT_EQ(5070, m_master.GetSignalingManager(1)->GetTransportPort());
    EXPECT_EQ(L"alice", signals[1]->initialized.userId);
    EXPECT_EQ(L"ha1-secret", signals[1]->initialized.ha1Password);

    const struct {
        int id;
        int window;
    } windows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {9, 3}};
    for (const auto& row : windows)
        EXPECT_EQ(row.window, access.GetWindowNumber(row.id)) << "id " << row.id;
    EXPECT_EQ(4, access.GetNextWindowStart(3));
    EXPECT_EQ(2, access.GetNextWindowStart(0));
    EXPECT_EQ(6, access.GetNextWindowStart(4));

    // "alternate" makes every server a window of its own.
    SetAt(Config::Param::SipRegProxyPolicy, L"alternate", Config::eINTERNAL_FORCED);
    access.ReadRegistrationPolicy();
    EXPECT_EQ(1, access.WindowSize());
    EXPECT_EQ(4, access.GetWindowNumber(3));
    EXPECT_EQ(4, access.GetNextWindowStart(3));

    access.SetWindowSize(0);
    EXPECT_EQ(-1, access.GetNextWindowStart(3));

    access.DestroySignalingManagers();
    EXPECT_EQ(0, m_master.GetSignalingManagerCount());
    EXPECT_EQ(Control::CMasterSignalingManager::NO_ACTIVE_ID, m_master.GetActiveId());
}

TEST_F(MasterControllerListTest, CreationFailuresLeaveNoManagers)
{
    LogCapture log;
    // Without a login request nothing is built.
    SetAt(Config::Param::SipControllerList, L"10.0.0.1", Config::eCONFIG_XML);
    EXPECT_FALSE(access.CreateSignalingManagers(0));
    EXPECT_TRUE(log.Contains("m_pLoginRequest is NULL. State is 0"));

    // A manager that cannot be built ends the creation and the ones before
    // it are destroyed.
    failingIds = {2};
    EXPECT_FALSE(CreateManagers(L"10.0.0.1,10.0.0.2,10.0.0.3"));
    EXPECT_TRUE(log.Contains("Failed init of Signal Mgr #2"));
    EXPECT_EQ(0, m_master.GetSignalingManagerCount());
    EXPECT_EQ(Control::CMasterSignalingManager::NO_ACTIVE_ID, m_master.GetActiveId());

    failingIds.clear();
    EXPECT_FALSE(CreateManagers(L""));
    EXPECT_TRUE(log.Contains("Failed to create any Signaling Managers: list size=0"));
}

// Host names are resolved (dnsmasq answers); a server whose addresses are
// already listed, or whose address text is, is dropped. The kept entries
// keep their ports and transports.
TEST_F(MasterControllerListTest, DuplicateServersAreDroppedByAddressAndResolution)
{
    TestPeers::CDnsmasq dns;
    std::string error;
    if (!dns.Start({"--host-record=ctl.test,127.0.0.5", "--host-record=ctl.test,127.0.0.6",
                    "--host-record=other.test,127.0.0.7"},
                   error)) {
        if (dns.Missing())
            QELTO_PEER_MISSING() << "dnsmasq is not installed";
        FAIL() << error;
    }
    CThreadResolver resolver(dns.Port());

    Utils::CArray<CSipConfigParameter> servers;
    for (const wchar_t* text :
         {L"ctl.test:5070;transport=tcp", L"127.0.0.6", L"127.0.0.9:5060", L"127.0.0.9:5080;transport=udp",
          L"127.0.0.7", L"other.test", L"nothere.test", L"ctl.test"})
        servers.Add(CSipConfigParameter(Utils::CStringW(text)));
    access.RemoveDuplicateControllers(servers);

    EXPECT_EQ(L"ctl.test:5070;transport=tcp,127.0.0.9:5060,127.0.0.7,nothere.test",
              Config::SipConfigParametersToText(servers));
}

// The configured list comes from configXML; every server answers on 5061
// over TLS.
constexpr const wchar_t* kConfiguredList = L"10.0.0.1:5061;transport=tls,10.0.0.2:5061;transport=tls";

TEST_F(MasterControllerListTest, RedirectToConfiguredServersChangesNothing)
{
    SetAt(Config::Param::SipControllerList, kConfiguredList, Config::eCONFIG_XML);
    LogCapture log;
    access.ProcessRedirectContacts(
        Texts({L"sip:alice@10.0.0.2:5061;transport=TLS", L"sip:alice@10.0.0.1:5061;transport=tls",
               L"sip:alice@10.0.0.9:5060;transport=tls", L"sip:alice@10.0.0.8:5061;transport=udp"}));
    EXPECT_TRUE(log.Contains("No Matching Contacts in 301/302 Response."));
    EXPECT_EQ(kConfiguredList, Current(Config::Param::SipControllerList));
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_FALSE(access.ControllerListSaved());

    LogCapture none;
    access.ProcessRedirectContacts(Texts({}));
    EXPECT_TRUE(none.Contains("No Matching Contacts in 301/302 Response."));
}

TEST_F(MasterControllerListTest, RedirectSavesTheListOnceAndLogoffRestoresIt)
{
    SetAt(Config::Param::SipControllerList, kConfiguredList, Config::eCONFIG_XML);
    SetAt(Config::Param::EnableQprSipProxy, L"1", Config::eSCRIPT);
    // Contacts are taken last first; ports or transports other than the
    // first server's are ignored.
    access.ProcessRedirectContacts(
        Texts({L"sip:alice@10.0.0.7:5061;transport=tls", L"sip:alice@10.0.0.8:5060;transport=tls",
               L"sip:alice@10.0.0.1:5061", L"sip:alice@10.0.0.9:5061;transport=TLS"}));
    EXPECT_EQ(L"10.0.0.9,10.0.0.1,10.0.0.7", ServerList());
    EXPECT_EQ(kConfiguredList, ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"", ValueAt(Config::Param::SipControllerList, Config::eCONFIG_XML));
    EXPECT_FALSE(m_configuration.GetBoolValue(Config::Param::EnableQprSipProxy, true));
    EXPECT_TRUE(access.ControllerListSaved());

    // A second redirection in the same login rewrites the list but keeps
    // the saved one.
    access.ProcessRedirectContacts(Texts({L"sip:alice@10.0.0.11:5061;transport=tls"}));
    EXPECT_EQ(L"10.0.0.11", ServerList());
    EXPECT_EQ(kConfiguredList, ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));

    access.RestoreControllerList();
    EXPECT_EQ(kConfiguredList, ServerList());
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_TRUE(m_configuration.GetBoolValue(Config::Param::EnableQprSipProxy, false));

    // Nothing saved: a restore changes nothing.
    SetAt(Config::Param::SipControllerList, L"10.0.0.5", Config::eINTERNAL_FORCED);
    access.RestoreControllerList();
    EXPECT_EQ(L"10.0.0.5", Current(Config::Param::SipControllerList));
}

// A list that no local source gave is saved as the empty-list mark; the
// restore brings back the other source's list and leaves no mark behind.
TEST_F(MasterControllerListTest, RestoreOfAListWithoutLocalSourceClearsTheMark)
{
    SetAt(Config::Param::SipControllerList, L"10.0.0.1:5061;transport=tls", Config::eDHCP);
    access.ProcessRedirectContacts(Texts({L"sip:alice@10.0.0.7:5061;transport=tls"}));
    EXPECT_EQ(L"10.0.0.7", ServerList());
    EXPECT_EQ(L"local_controller_list_empty", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"10.0.0.1:5061;transport=tls", ValueAt(Config::Param::PermSipControllerList, Config::eDHCP));

    access.RestoreControllerList();
    EXPECT_EQ(L"10.0.0.1:5061;transport=tls", ServerList());
    EXPECT_EQ(L"", ValueAt(Config::Param::SipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eDHCP));
}

} // namespace
