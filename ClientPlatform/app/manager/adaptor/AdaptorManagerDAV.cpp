// The adaptor manager's Exchange (WebDAV) part: the WebDAV adaptor's
// creation, the Exchange start after login, and the connection with its
// server validation, credentials and notifications.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/webdav/DAVDataAdaptor.h"
#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/network/NetworkManager.h"
#include "message/ContactCalendarMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

namespace Control {

namespace {

namespace Param = Config::Param;
using Utils::CStringW;

constexpr int kAdaptorLog = Utils::LOG_CAT_ADAPMGR;
// The configuration source of values the manager itself clears.
constexpr int kClearSource = 1;
constexpr int kLoginRefused = 45;
constexpr int kConnectFailed = 51;
const wchar_t kNoServer[] = L"0.0.0.0";

// The notification call-back's host: the network manager's local address of
// the route toward the server ("host" or "host:port"). Empty, with a log
// line, when the server does not resolve or has no route.
CStringW CallBackAddress(const CStringW& server)
{
    CStringW host = Utils::CHostAddress(server).GetHost();
    CStringW address;
    if (!Network::CNetworkManager::GetInstance()->DetermineLocalIPAddress(host, 0, address)) {
        Utils::Log()->LogError(kAdaptorLog,
                               L"CAdaptorManager: no local address toward the Exchange server %ls; "
                               L"its notifications cannot reach this client\n",
                               server.GetString());
        return CStringW();
    }
    return address;
}

} // namespace

bool CAdaptorManager::InitializeExchange()
{
    m_exchangeTimer.Init(kExchangeSyncTimerId, m_listener.GetListenerId(), kExchangeSyncStartMs,
                         L"EXCHANGE SYNC START TIMEOUT", 0);
    if (!m_features.calendar)
        return true;
    m_dav = new DAV::CDAVDataAdaptor({m_config, nullptr});
    if (RegisterAdaptor(m_dav))
        return true;
    delete m_dav;
    m_dav = nullptr;
    return false;
}

void CAdaptorManager::SetEmpty(int32_t number)
{
    m_config->SetParameter(number, CStringW(), kClearSource, false, true);
}

void CAdaptorManager::ProcessExchangeLogin(const Msg::CLoginStatusEvent& event)
{
    ZH_LOCK_SCOPE(m_davLock);
    if (event.registered && !event.inactive) {
        SetEmpty(Param::NonPersistentExchangeUserAccount);
        SetEmpty(Param::NonPersistentExchangeUserPassword);
        const bool sameUser = event.userName.IsEmpty() || event.prevUserName.IsEmpty() ||
                              event.userName == event.prevUserName || m_exchange.loggedIn;
        const CStringW domain = m_config->GetStringValue(Param::ExchangeUserDomain, CStringW());
        if (!sameUser) {
            m_config->SetParameter(Param::CurrentExchangeUserDomain, domain, false, true);
            // The previous user's cached profile-manager answers must not
            // serve the new one.
            if (m_qprData && Utils::CURI(event.userName).GetUser() != L"anonymous")
                m_qprData->RemoveCachedResponses(event.prevUserName);
            // Another user: the Exchange settings of the one before go.
            for (int32_t number :
                 {Param::ExchangeUserAccount, Param::ExchangeUserPassword, Param::ExchangeReminderTime,
                  Param::ExchangeAutoSnoozeTime, Param::ExchangeReminderTone, Param::UseExchangeCalendar,
                  Param::UseExchangeContacts, Param::EnableExchangeReminder})
                SetEmpty(number);
            for (int32_t number : {Param::AlwaysPromptForUsernameAndPassword, Param::ExchangeServerInUse}) {
                CStringW value;
                if (m_config->GetDefaultValue(number, value))
                    m_config->SetParameter(number, value, false, true);
            }
        } else if (m_config->GetStringValue(Param::CurrentExchangeUserDomain, CStringW()).IsEmpty()) {
            m_config->SetParameter(Param::CurrentExchangeUserDomain, domain, false, true);
        }
        m_exchange.loggedIn = true;
        m_exchangeTimer.Start();
        return;
    }
    if (!event.registered) {
        if (m_exchange.loggedIn) {
            ShutdownNotifications();
            m_exchange.syncStarted = false;
            m_exchange.promptShown = false;
            m_exchangeTimer.Stop();
        }
        if (m_exchangeCalendar)
            m_exchangeCalendar->SetSourceReady(false);
        if (m_dav)
            m_dav->ClearServer();
        SetEmpty(Param::NonPersistentExchangeUserAccount);
        SetEmpty(Param::NonPersistentExchangeUserPassword);
        if (m_exchangeCalendar)
            m_exchangeCalendar->ClearCache();
        m_exchange.loggedIn = false;
        return;
    }
    if (m_exchange.loggedIn && m_exchange.subscribed && m_dav)
        m_dav->ClearServer();
}

void CAdaptorManager::OnExchangeSyncStartTimeout()
{
    StartExchangeSync(false);
}

void CAdaptorManager::ProcessRemoteDataDownloadEndedEvent(const Msg::CRemoteDataDownloadEndedEvent& event)
{
    if (event.type != L"DeviceData")
        return;
    if (m_exchangeTimer.IsActive())
        m_exchangeTimer.Stop();
    StartExchangeSync(true);
}

void CAdaptorManager::StartExchangeSync(bool downloadEnded)
{
    ZH_LOCK_SCOPE(m_davLock);
    m_exchange.alwaysPrompt = m_config->GetBoolValue(Param::AlwaysPromptForUsernameAndPassword, false);
    const CStringW account = m_config->GetStringValue(Param::ExchangeUserAccount, CStringW());
    const CStringW password = m_config->GetStringValue(Param::ExchangeUserPassword, CStringW());
    if (!m_config->GetBoolValue(Param::UseExchangeCalendar, false) &&
        !m_config->GetBoolValue(Param::UseExchangeContacts, false)) {
        if (downloadEnded)
            Utils::Log()->LogError(kAdaptorLog, "CAdaptorManager::ProcessRemoteDataDownloadEndedEvent: neither  "
                                                "Exchnage Calendar nor the Contacts Enabled\n");
        return;
    }
    if (!m_exchange.alwaysPrompt) {
        if (!account.IsEmpty() && !password.IsEmpty())
            InitializeDAVAdaptor();
    } else if (!m_exchange.promptShown) {
        Msg::CShowExchangeCredPromptEvent prompt;
        m_listener.SendMessage(&prompt);
        m_exchange.promptShown = true;
    }
    m_exchange.syncStarted = true;
}

void CAdaptorManager::OnExchangeSettingsUpdated()
{
    bool started;
    {
        ZH_LOCK_SCOPE(m_davLock);
        started = m_exchange.syncStarted;
    }
    if (!started)
        return;
    InitializeDAVAdaptor();
    AssignAdaptorsToIM();
}

void CAdaptorManager::ShutdownNotifications()
{
    if (m_exchange.subscribed && m_dav)
        m_dav->Shutdown();
    m_exchange.subscribed = false;
}

void CAdaptorManager::ReportExchangeFailure(int result)
{
    if (!m_exchangeCalendar)
        return;
    m_exchangeCalendar->ReportDownloadState(false, result);
    m_exchangeCalendar->ClearCache();
}

bool CAdaptorManager::ValidateExchangeServer(const CStringW& user, const CStringW& password, const CStringW& domain,
                                             CStringW& serverInUse, int& result)
{
    if (m_exchange.subscribed) {
        ShutdownNotifications();
        m_dav->Reset();
    }
    Utils::CArray<CStringW> candidates;
    m_config->GetParameterList(Param::ExchangeServerList, candidates, false);
    if (candidates.GetSize() == 0) {
        result = 1;
        return false;
    }
    bool failed = false;
    for (unsigned i = 0; i < candidates.GetSize(); ++i) {
        const CStringW& candidate = *candidates.GetAt(static_cast<int>(i));
        result = m_dav->ExchangeServerValid(candidate, user, password, domain);
        if (result == 0) {
            serverInUse = candidate;
            m_config->SetParameter(Param::ExchangeServerInUse, candidate, false, true);
            return true;
        }
        failed = failed || result == kLoginRefused || result == kConnectFailed;
    }
    return !failed;
}

void CAdaptorManager::InitializeDAVAdaptor()
{
    ZH_LOCK_SCOPE(m_davLock);
    if (!m_features.calendar || !m_dav || !m_exchange.loggedIn ||
        !(m_config->GetBoolValue(Param::ProvideExchangeCalendar, false) ||
          m_config->GetBoolValue(Param::ProvideExchangeContacts, false)))
        return;
    const bool calendar = m_config->GetBoolValue(Param::UseExchangeCalendar, false);
    const bool contacts = m_config->GetBoolValue(Param::UseExchangeContacts, false);
    if (!calendar && !contacts) {
        Utils::Log()->LogError(kAdaptorLog, "CAdaptorManager::InitializeDAVAdaptor(). Exchnage is Disabled.\n");
        if (m_exchange.calendarSubscribed) {
            m_dav->UnsubscribeCalendar();
            m_exchange.calendarSubscribed = false;
        } else if (m_exchange.contactsSubscribed) {
            m_dav->UnsubscribeContacts();
            m_exchange.contactsSubscribed = false;
        }
        return;
    }

    // With always-prompt the credentials live only for the session.
    const bool prompt = m_config->GetBoolValue(Param::AlwaysPromptForUsernameAndPassword, false);
    const int32_t persistentUser = Param::ExchangeUserAccount, persistentPassword = Param::ExchangeUserPassword;
    const int32_t sessionUser = Param::NonPersistentExchangeUserAccount;
    const int32_t sessionPassword = Param::NonPersistentExchangeUserPassword;
    if (prompt != m_exchange.alwaysPrompt) {
        const int32_t fromUser = prompt ? persistentUser : sessionUser;
        const int32_t fromPassword = prompt ? persistentPassword : sessionPassword;
        m_config->SetParameter(prompt ? sessionUser : persistentUser, m_config->GetStringValue(fromUser, CStringW()),
                               false, true);
        m_config->SetParameter(prompt ? sessionPassword : persistentPassword,
                               m_config->GetStringValue(fromPassword, CStringW()), false, true);
        SetEmpty(fromUser);
        SetEmpty(fromPassword);
        m_exchange.alwaysPrompt = prompt;
    }
    const CStringW user = m_config->GetStringValue(prompt ? sessionUser : persistentUser, CStringW());
    const CStringW clearPassword = m_config->GetStringValue(prompt ? sessionPassword : persistentPassword, CStringW());
    // The HTTP client takes the password in its scrambled form.
    CStringW password = clearPassword;
    Utils::ScrambleText(password);
    const CStringW domain = m_config->GetStringValue(Param::CurrentExchangeUserDomain, CStringW());
    CStringW serverInUse = m_config->GetStringValue(Param::ExchangeServerInUse, CStringW());

    CStringW adaptorServer, adaptorUser, adaptorPassword, adaptorDomain;
    m_dav->GetConnectionInfo(adaptorServer, adaptorUser, adaptorPassword, adaptorDomain);
    const bool serverChanged = adaptorServer != serverInUse;
    const bool credentialsChanged = adaptorUser != user || adaptorPassword != password || adaptorDomain != domain;

    if (user.IsEmpty() || clearPassword.IsEmpty()) {
        if (m_exchange.subscribed) {
            ShutdownNotifications();
            m_dav->Reset();
        }
        if (credentialsChanged)
            ReportExchangeFailure(kLoginRefused);
        m_dav->Initialize(adaptorServer, user, password, domain);
        return;
    }

    bool valid = true;
    int result = 0;
    if (serverChanged || credentialsChanged) {
        valid = ValidateExchangeServer(user, password, domain, serverInUse, result);
    } else {
        Utils::CArray<CStringW> candidates;
        m_config->GetParameterList(Param::ExchangeServerList, candidates, false);
        bool listed = false;
        for (unsigned i = 0; i < candidates.GetSize() && !listed; ++i)
            listed = *candidates.GetAt(static_cast<int>(i)) == serverInUse;
        if (!listed)
            valid = ValidateExchangeServer(user, password, domain, serverInUse, result);
    }
    if (!valid) {
        m_dav->Reset();
        ReportExchangeFailure(result);
        m_dav->Initialize(kNoServer, user, password, domain);
        return;
    }

    if (m_exchangeCalendar)
        m_exchangeCalendar->SetDataSource(m_dav);
    if (adaptorServer != serverInUse || credentialsChanged) {
        ShutdownNotifications();
        if (!m_dav->Initialize(serverInUse, user, password, domain)) {
            m_dav->Reset();
            ReportExchangeFailure(1);
            return;
        }
        if (m_exchangeCalendar)
            m_exchangeCalendar->SetSourceReady(true);
    }

    if (m_exchange.subscribed) {
        if (calendar != m_exchange.calendarSubscribed) {
            if (calendar) {
                m_dav->SubscribeCalendar();
                if (m_exchangeCalendar)
                    m_exchangeCalendar->RequestUpdate(true);
            } else {
                m_dav->UnsubscribeCalendar();
            }
            m_exchange.calendarSubscribed = calendar;
        } else if (contacts != m_exchange.contactsSubscribed) {
            if (contacts)
                m_dav->SubscribeContacts();
            else
                m_dav->UnsubscribeContacts();
            m_exchange.contactsSubscribed = contacts;
        }
        return;
    }
    const CStringW localAddress = m_localAddress ? m_localAddress(serverInUse) : CallBackAddress(serverInUse);
    m_exchange.subscribed =
        m_dav->StartNotifications(localAddress, m_config->GetStringValue(Param::ExchangeNotifyLocalPort, CStringW()),
                                  m_config->GetStringValue(Param::ExchangeNotifySubscriptionPeriod, CStringW()));
    m_exchange.calendarSubscribed = calendar;
    m_exchange.contactsSubscribed = contacts;
}

void CAdaptorManager::StopExchange()
{
    m_exchangeTimer.Stop();
    ZH_LOCK_SCOPE(m_davLock);
    ShutdownNotifications();
    m_exchange.alwaysPrompt = false;
    m_exchange.loggedIn = false;
}

} // namespace Control
