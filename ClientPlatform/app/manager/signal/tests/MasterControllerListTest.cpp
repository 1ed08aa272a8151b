// The master's per-server managers built from the SIP server list, the
// registration windows, the de-duplication of the list (host names through
// dnsmasq) and the rewriting of the list by a redirection with its restore.
#include "core/net/SocketFactory.h"
#include "testing/Dnsmasq.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SystemResolver.h"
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

Utils::CArray<Utils::CStringW> ContactTexts(std::initializer_list<const wchar_t*> texts)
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
    ASSERT_EQ(5, m_msm->GetSignalingManagerCount());
    EXPECT_EQ(0, m_msm->GetActiveId());
    EXPECT_EQ(L"10.0.0.2", m_msm->GetSignalingManager(1)->GetProxyServer());
    EXPECT_EQ(Config::SIP_TRANSPORT_TCP, m_msm->GetSignalingManager(1)->GetTransportType());
    EXPECT_EQ(5070, m_msm->GetSignalingManager(1)->GetTransportPort());
    EXPECT_EQ(L"alice", Signal(1).initialized.userId);
    EXPECT_EQ(L"ha1-secret", Signal(1).initialized.ha1Password);

    const struct {
        int id;
        int window;
    } windows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {9, 3}};
    for (const auto& row : windows)
        EXPECT_EQ(row.window, Access().GetWindowNumber(row.id)) << "id " << row.id;
    EXPECT_EQ(4, Access().GetNextWindowStart(3));
    EXPECT_EQ(2, Access().GetNextWindowStart(0));
    EXPECT_EQ(6, Access().GetNextWindowStart(4));

    // "alternate" makes every server a window of its own.
    SetAt(Config::Param::SipRegProxyPolicy, L"alternate", Config::eINTERNAL_FORCED);
    Access().ReadRegistrationPolicy();
    EXPECT_EQ(1, Access().WindowSize());
    EXPECT_EQ(4, Access().GetWindowNumber(3));
    EXPECT_EQ(4, Access().GetNextWindowStart(3));

    Access().SetWindowSize(0);
    EXPECT_EQ(-1, Access().GetNextWindowStart(3));

    Access().DestroySignalingManagers();
    EXPECT_EQ(0, m_msm->GetSignalingManagerCount());
    EXPECT_EQ(Control::CMasterSignalingManager::NO_ACTIVE_ID, m_msm->GetActiveId());
}

TEST_F(MasterControllerListTest, CreationFailuresLeaveNoManagers)
{
    LogCapture log;
    // Without a login request nothing is built.
    SetAt(Config::Param::SipControllerList, L"10.0.0.1", Config::eCONFIG_XML);
    EXPECT_FALSE(Access().CreateSignalingManagers(0));
    EXPECT_TRUE(log.Contains("m_pLoginRequest is NULL. State is 0"));

    // A manager that cannot be built ends the creation and the ones before
    // it are destroyed.
    failingIds = {2};
    EXPECT_FALSE(CreateManagers(L"10.0.0.1,10.0.0.2,10.0.0.3"));
    EXPECT_TRUE(log.Contains("Failed init of Signal Mgr #2"));
    EXPECT_EQ(0, m_msm->GetSignalingManagerCount());
    EXPECT_EQ(Control::CMasterSignalingManager::NO_ACTIVE_ID, m_msm->GetActiveId());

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
    Access().RemoveDuplicateControllers(servers);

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
    Access().ProcessRedirectContacts(
        ContactTexts({L"sip:alice@10.0.0.2:5061;transport=TLS", L"sip:alice@10.0.0.1:5061;transport=tls",
                      L"sip:alice@10.0.0.9:5060;transport=tls", L"sip:alice@10.0.0.8:5061;transport=udp"}));
    EXPECT_TRUE(log.Contains("No Matching Contacts in 301/302 Response."));
    EXPECT_EQ(kConfiguredList, ServerList());
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_FALSE(Access().ControllerListSaved());

    LogCapture none;
    Access().ProcessRedirectContacts(ContactTexts({}));
    EXPECT_TRUE(none.Contains("No Matching Contacts in 301/302 Response."));
}

TEST_F(MasterControllerListTest, RedirectSavesTheListOnceAndLogoffRestoresIt)
{
    SetAt(Config::Param::SipControllerList, kConfiguredList, Config::eCONFIG_XML);
    SetAt(Config::Param::EnableQprSipProxy, L"1", Config::eSCRIPT);
    // Contacts are taken last first; ports or transports other than the
    // first server's are ignored.
    Access().ProcessRedirectContacts(
        ContactTexts({L"sip:alice@10.0.0.7:5061;transport=tls", L"sip:alice@10.0.0.8:5060;transport=tls",
                      L"sip:alice@10.0.0.1:5061", L"sip:alice@10.0.0.9:5061;transport=TLS"}));
    EXPECT_EQ(L"10.0.0.9,10.0.0.1,10.0.0.7", ServerList());
    EXPECT_EQ(kConfiguredList, ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"", ValueAt(Config::Param::SipControllerList, Config::eCONFIG_XML));
    EXPECT_FALSE(m_configuration.GetBoolValue(Config::Param::EnableQprSipProxy, true));
    EXPECT_TRUE(Access().ControllerListSaved());

    // A second redirection in the same login rewrites the list but keeps
    // the saved one.
    Access().ProcessRedirectContacts(ContactTexts({L"sip:alice@10.0.0.11:5061;transport=tls"}));
    EXPECT_EQ(L"10.0.0.11", ServerList());
    EXPECT_EQ(kConfiguredList, ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));

    Access().RestoreControllerList();
    EXPECT_EQ(kConfiguredList, ServerList());
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_TRUE(m_configuration.GetBoolValue(Config::Param::EnableQprSipProxy, false));

    // Nothing saved: a restore changes nothing.
    SetAt(Config::Param::SipControllerList, L"10.0.0.5", Config::eINTERNAL_FORCED);
    Access().RestoreControllerList();
    EXPECT_EQ(L"10.0.0.5", Current(Config::Param::SipControllerList));
}

// A list that no local source gave is saved as the empty-list mark; the
// restore brings back the other source's list and leaves no mark behind.
TEST_F(MasterControllerListTest, RestoreOfAListWithoutLocalSourceClearsTheMark)
{
    SetAt(Config::Param::SipControllerList, L"10.0.0.1:5061;transport=tls", Config::eDHCP);
    Access().ProcessRedirectContacts(ContactTexts({L"sip:alice@10.0.0.7:5061;transport=tls"}));
    EXPECT_EQ(L"10.0.0.7", ServerList());
    EXPECT_EQ(L"local_controller_list_empty", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"10.0.0.1:5061;transport=tls", ValueAt(Config::Param::PermSipControllerList, Config::eDHCP));

    Access().RestoreControllerList();
    EXPECT_EQ(L"10.0.0.1:5061;transport=tls", ServerList());
    EXPECT_EQ(L"", ValueAt(Config::Param::SipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eDHCP));
}

// A run that ended without a logoff left the redirected list in force: the
// next start of the master puts the saved list back before it reads the
// servers.
TEST_F(MasterControllerListTest, StartUpRestoresAListLeftRedirected)
{
    SetAt(Config::Param::SipControllerList, kConfiguredList, Config::eCONFIG_XML);
    Access().ProcessRedirectContacts(ContactTexts({L"sip:alice@10.0.0.7:5061;transport=tls"}));
    ASSERT_EQ(L"10.0.0.7", ServerList());

    SetAt(Config::Param::EnableSharedControl, L"0", Config::eINTERNAL_FORCED);
    Control::CMasterSignalingManager restarted;
    restarted.SetConfigurationManager(&m_configuration);
    ASSERT_TRUE(restarted.Initialize(nullptr, nullptr, nullptr));
    EXPECT_TRUE(restarted.Terminate());
    EXPECT_EQ(kConfiguredList, ServerList());
    EXPECT_EQ(L"", ValueAt(Config::Param::PermSipControllerList, Config::eINTERNAL));
}

} // namespace
