// Control::CMasterSignalingManager: the per-server managers built from the
// configured SIP server list, the registration windows, and the rewriting of
// the controller list by a 301/302 redirection with its restore.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/base/URI.h"
#include "core/net/DnsUtils.h"
#include "core/regex/Regex.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"

#include <algorithm>
#include <vector>

namespace Control {

namespace {

constexpr int kControllerListLog = Utils::LOG_CAT_MSM;

// The saved-list mark of a configured list that came only from the defaults.
const wchar_t* const kEmptyControllerListMark = L"local_controller_list_empty";

bool ContainsAddress(const std::vector<Utils::CStringW>& texts, const Utils::CStringW& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The value of a parameter at one data source; empty when it holds none.
Utils::CStringW ValueAtSource(Config::CConfigurationManager& config, int32_t number, int source)
{
    Utils::CStringW value;
    if (!config.GetParameterValueFromSource(number, static_cast<Config::etDataSource>(source), value))
        value.Empty();
    return value;
}

// The value at the configXML source, or at the internal source when that is
// empty.
Utils::CStringW LocalValue(Config::CConfigurationManager& config, int32_t number)
{
    Utils::CStringW value = ValueAtSource(config, number, Config::eCONFIG_XML);
    return value.IsEmpty() ? ValueAtSource(config, number, Config::eINTERNAL) : value;
}

// The host of a redirect contact when its port, and its transport when it
// names one, are those of the configured list's first server; empty
// otherwise.
Utils::CStringW MatchingContactHost(const Utils::CStringW& contact, int32_t port, const Utils::CStringW& transport)
{
    const Utils::CStringW hostPortParams = Utils::CURI(contact).GetHostPortParams();
    Utils::CStringW hostPort = hostPortParams;
    Utils::CStringW contactTransport;
    const bool namesTransport = hostPortParams.Contains(L"transport=");
    if (namesTransport) {
        const int semicolon = hostPortParams.Find(L';');
        hostPort = semicolon < 0 ? hostPortParams : hostPortParams.Left(semicolon);
        Utils::CStringW parameter = semicolon < 0 ? Utils::CStringW() : hostPortParams.Mid(semicolon + 1);
        const int nextSemicolon = parameter.Find(L';');
        if (nextSemicolon >= 0)
            parameter = parameter.Left(nextSemicolon);
        contactTransport = parameter.SubstringAfter(L"=");
        contactTransport.MakeLower();
    }
    const int colon = hostPort.Find(L':');
    if (colon < 0)
        return Utils::CStringW();
    bool numeric = false;
    const int32_t contactPort = hostPort.Mid(colon + 1).ToInt(&numeric);
    if (!numeric || contactPort != port || (namesTransport && contactTransport != transport))
        return Utils::CStringW();
    return hostPort.Left(colon);
}

} // namespace

bool CMasterSignalingManager::CreateSignalingManagers(int firstIndex)
{
    if (!m_pLoginRequest) {
        Utils::Log()->LogError(kControllerListLog,
                               "CreateSignalingManagers: Could not create signaling managers, m_pLoginRequest is "
                               "NULL. State is %d",
                               GetStateId());
        return false;
    }
    Utils::CArray<Config::CSipConfigParameter> servers;
    Configuration().GetSipParameters(servers);
    RemoveDuplicateControllers(servers);

    const int serverCount = static_cast<int>(servers.GetCount());
    for (int index = firstIndex; index < serverCount; ++index) {
        const Config::CSipConfigParameter& server = *servers.GetAt(index);
        std::shared_ptr<CSignalingManager> manager;
        if (m_Ports.signalingManagerFactory)
            manager = m_Ports.signalingManagerFactory(index);
        bool initialized = false;
        if (manager) {
            // Each server's manager reads the master's configuration.
            manager->SetConfigurationManager(m_pConfiguration);
            CSignalingManager::CInitArgs args;
            args.startupRecord = m_pStartupRecord;
            args.listener = &m_Listener;
            args.auxContext = m_pAuxContext;
            args.sessions = m_Ports.sessions;
            args.preservedSessions = m_Ports.preservedSessions;
            args.userName = m_pLoginRequest->username;
            args.password = m_pLoginRequest->password;
            args.proxyServer = server.GetAddress();
            if (m_pLoginRequest->userId.IsSet())
                args.userId = m_pLoginRequest->userId.Get();
            args.transportType = server.GetTransport();
            args.transportPort = server.GetPort();
            args.ha1Password = m_pLoginRequest->HA1Password;
            initialized = manager->Initialize(args);
        }
        if (!initialized) {
            manager.reset();
            Utils::Log()->LogError(kControllerListLog, "Failed init of Signal Mgr #%d\n", index);
            if (firstIndex == 0 && GetSignalingManagerCount() > 0)
                DestroySignalingManagers();
            return false;
        }
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        m_SignalingManagers.Add(manager);
    }
    if (firstIndex != 0)
        return true;
    if (GetSignalingManagerCount() == 0) {
        Utils::Log()->LogError(kControllerListLog, "Failed to create any Signaling Managers: list size=%d\n",
                               serverCount);
        return false;
    }
    SetActiveId(0);
    return true;
}

void CMasterSignalingManager::DestroySignalingManagers()
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (int id = 0; id < GetSignalingManagerCount(); ++id) {
        std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(id);
        if (manager) {
            manager->Terminate();
            manager.reset();
        }
    }
    m_SignalingManagers.DeleteAll();
    m_nActiveId = NO_ACTIVE_ID;
}

void CMasterSignalingManager::RemoveDuplicateControllers(Utils::CArray<Config::CSipConfigParameter>& servers)
{
    Regex::CRegex hostName("[a-zA-Z]");
    std::vector<Utils::CStringW> seen;
    Utils::CArray<Config::CSipConfigParameter> kept;
    for (unsigned i = 0; i < servers.GetCount(); ++i) {
        const Config::CSipConfigParameter& server = *servers.GetAt(static_cast<int>(i));
        const Utils::CStringW& address = server.GetAddress();
        if (ContainsAddress(seen, address))
            continue;
        Regex::CMatch match;
        if (hostName.MatchW(match, address).IsMatched()) {
            // A name that does not resolve repeats nothing and is kept.
            char resolved[CDnsUtils::MAX_A_RECORDS][16] = {};
            int count = 0;
            const Utils::CStringA name = Utils::WideToNarrow(address);
            if (CDnsUtils::GetDNSARec(name.GetString(), resolved, CDnsUtils::MAX_A_RECORDS, &count)) {
                std::vector<Utils::CStringW> addresses;
                addresses.reserve(static_cast<size_t>(count));
                for (int a = 0; a < count; ++a)
                    addresses.push_back(Utils::NarrowToWide(resolved[a]));
                if (std::any_of(addresses.begin(), addresses.end(),
                                [&seen](const Utils::CStringW& ip) { return ContainsAddress(seen, ip); }))
                    continue;
                seen.insert(seen.end(), addresses.begin(), addresses.end());
            }
        }
        seen.push_back(address);
        kept.Add(server);
    }
    servers = kept;
}

int CMasterSignalingManager::GetWindowNumber(int id)
{
    int window = 1;
    const int count = GetSignalingManagerCount();
    for (int limit = m_nWindowSize; limit < count && id >= limit; limit += m_nWindowSize)
        ++window;
    return window;
}

int CMasterSignalingManager::GetNextWindowStart(int id)
{
    if (m_nWindowSize <= 0)
        return -1;
    return m_nWindowSize + id - (id % m_nWindowSize);
}

void CMasterSignalingManager::ProcessRedirectContacts(const Utils::CArray<Utils::CStringW>& contacts)
{
    Config::CConfigurationManager& config = Configuration();
    Utils::CArray<Config::CSipConfigParameter> configured;
    config.GetSipParameters(configured);
    RemoveDuplicateControllers(configured);
    int32_t port = -1;
    Utils::CStringW transport;
    if (const Config::CSipConfigParameter* first = configured.GetAt(0)) {
        port = first->GetPort();
        transport = Config::SipTransportToText(first->GetTransport());
    }
    if (contacts.GetCount() == 0) {
        Utils::Log()->LogError(kControllerListLog, "No Matching Contacts in 301/302 Response.");
        return;
    }

    Utils::CArray<Config::CSipConfigParameter> redirected;
    bool newRedirect = false;
    for (int i = static_cast<int>(contacts.GetCount()) - 1; i >= 0; --i) {
        const Utils::CStringW host = MatchingContactHost(*contacts.GetAt(i), port, transport);
        if (host.IsEmpty())
            continue;
        Config::CSipConfigParameter server;
        server.SetAddress(host);
        redirected.Add(server);
        bool known = false;
        for (unsigned c = 0; c < configured.GetCount() && !known; ++c)
            known = configured.GetAt(static_cast<int>(c))->GetAddress() == host;
        if (!known)
            newRedirect = true;
    }
    if (!newRedirect || redirected.GetCount() == 0) {
        Utils::Log()->LogError(kControllerListLog, "No Matching Contacts in 301/302 Response.");
        return;
    }

    config.SetBoolParameter(Config::Param::EnableQprSipProxy, false);
    const Utils::CStringW localList = LocalValue(config, Config::Param::SipControllerList);
    if (!m_bControllerListSaved) {
        // Every source's list moves aside into the permanent list; the local
        // sources' lists are kept only in the program's own saved value.
        for (int source = Config::eDEFAULT; source < Config::kPrecedenceSourceCount; ++source) {
            const auto at = static_cast<Config::etDataSource>(source);
            const Utils::CStringW value = ValueAtSource(config, Config::Param::SipControllerList, source);
            if (value.IsEmpty()) {
                config.ClearParameterSource(Config::Param::PermSipControllerList, at);
            } else if (source == Config::eCONFIG_XML || source == Config::eINTERNAL) {
                config.ClearParameterSource(Config::Param::PermSipControllerList, at);
                config.ClearParameterSource(Config::Param::SipControllerList, at);
            } else {
                config.SetParameter(Config::Param::PermSipControllerList, value, source, false, true);
                config.ClearParameterSource(Config::Param::SipControllerList, at);
            }
        }
        config.SetParameter(Config::Param::PermSipControllerList,
                            localList.IsEmpty() ? Utils::CStringW(kEmptyControllerListMark) : localList, false, true);
        m_bControllerListSaved = true;
    }
    config.SetParameter(Config::Param::SipControllerList, Config::SipConfigParametersToText(redirected), false, true);
}

void CMasterSignalingManager::RestoreControllerList()
{
    Config::CConfigurationManager& config = Configuration();
    const Utils::CStringW saved = LocalValue(config, Config::Param::PermSipControllerList);
    if (saved.IsEmpty())
        return;

    CStringParameter profileList;
    profileList.name = L"SipControllerList";
    profileList.value = ValueAtSource(config, Config::Param::SipControllerList, Config::eQPR);
    config.RemoveCachedParameter(profileList);

    for (int source = Config::eDEFAULT; source < Config::kPrecedenceSourceCount; ++source) {
        const auto at = static_cast<Config::etDataSource>(source);
        const Utils::CStringW value = ValueAtSource(config, Config::Param::PermSipControllerList, source);
        if (!value.IsEmpty()) {
            config.SetParameter(Config::Param::SipControllerList, value, source, false, true);
            config.ClearParameterSource(Config::Param::PermSipControllerList, at);
        } else {
            config.ClearParameterSource(Config::Param::SipControllerList, at);
        }
    }
    if (saved == kEmptyControllerListMark) {
        config.ClearParameterSource(Config::Param::SipControllerList, Config::eCONFIG_XML);
        config.ClearParameterSource(Config::Param::SipControllerList, Config::eINTERNAL);
    }
    config.SetParameter(Config::Param::EnableQprSipProxy,
                        ValueAtSource(config, Config::Param::EnableQprSipProxy, Config::eSCRIPT), false, true);
}

} // namespace Control
