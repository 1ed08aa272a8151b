// Discovery, REGISTER, the registrar's responses with the shared-control
// contact check, redirects and certificate validation errors.
#include "manager/signal/RegistrationManager.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/ISignalInterface.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalRegistrationEvents.h"

#include <algorithm>

namespace Control {

namespace {

// Results of the signal interface's Discover.
constexpr int32_t kDiscoverConnected = 0;
constexpr int32_t kDiscoverFailed = 1;
constexpr int32_t kDiscoverConnecting = 2;
constexpr int32_t kDiscoverNoServer = 8;

constexpr int32_t kSharedControlLoginMode = 2;
constexpr int32_t kTransportTls = 2;
constexpr int32_t kTransportOfSignalInterface = 3;
// The shortest refresh interval asked for, in seconds.
constexpr int32_t kMinimumRefreshSeconds = 15;

bool IsForeignDomain(const Utils::CStringW& reason)
{
    Utils::CStringW lower(reason);
    return lower.MakeLower() == L"foreign domain";
}

// The address without its "sip:" or "sips:" scheme.
Utils::CStringW WithoutScheme(const Utils::CStringW& address)
{
    if (address.StartsWith(L"sip:"))
        return address.Mid(4);
    if (address.StartsWith(L"sips:"))
        return address.Mid(5);
    return address;
}

} // namespace

int32_t CRegistrationManager::StartRegistration()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"StartRegistration(%d) ENTER.\n", m_id);
    if (!m_bInitialized) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"StartRegistration(): Initialize() must be called first.\n");
        return RESULT_NOT_INITIALIZED;
    }
    m_bReRegister = false;

    if (m_nRegistrationState == STATE_REGISTERING) {
        // A REGISTER is pending: leave it alone unless a new attempt is due.
        if (!m_nextAttemptTimer.IsActive())
            return RESULT_SUCCESS;
        StopRegistration();
    }

    if (m_nRegistrationState == STATE_UNREGISTERED) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Discover(%d) ENTER.\n", m_id);
        switch (m_pSignalInterface->Discover()) {
        case kDiscoverConnected:
            m_nRegistrationState = STATE_CONNECTED;
            break;
        case kDiscoverConnecting:
            m_nRegistrationState = STATE_CONNECTING;
            break;
        case kDiscoverFailed:
            Utils::Log()->LogError(Utils::LOG_CAT_REG,
                                   L"StartRegistration(): Signaling discovery failed. Unable to register.\n");
            return RESULT_FAILED;
        case kDiscoverNoServer: {
            Utils::Log()->LogError(Utils::LOG_CAT_REG,
                                   L"StartRegistration(): There is no available server to register.\n");
            Msg::CAvailableServersListEmptyEvent event;
            event.targetId = m_id;
            Post(event);
            return RESULT_FAILED;
        }
        default:
            break;
        }
    }

    if (m_nRegistrationState == STATE_CONNECTED || IsRegistered()) {
        const int32_t result = Register();
        if (result == RESULT_FAILED)
            Utils::Log()->LogError(Utils::LOG_CAT_REG, L"Register(): Signaling registration failed!\n");
        return result;
    }
    return RESULT_SUCCESS;
}

bool CRegistrationManager::IsTlsInUse()
{
    const int32_t transport = ReadInt(Config::Param::SipSignalTransportType, kTransportOfSignalInterface);
    return transport == kTransportTls ||
           (transport == kTransportOfSignalInterface && m_pSignalInterface->GetTransportType() == kTransportTls);
}

int32_t CRegistrationManager::Register()
{
    const int32_t loginMode = ReadInt(Config::Param::LoginMode, 1);
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Register(%d): Login mode = \"%d\"\n", m_id, loginMode);
    if (loginMode == kSharedControlLoginMode && !IsTlsInUse()) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_REG,
            L"Register(%d): Failed to register in shared control mode because local transport is not TLS\n", m_id);
        RequestLoginCompletion(RESULT_SC_LOCAL_NOT_TLS, false);
        return RESULT_SC_LOCAL_NOT_TLS;
    }
    if (IsAnonymousUser()) {
        // An anonymous login sends nothing.
        PostContactsRegistered(m_userName);
        RequestLoginCompletion(RESULT_SUCCESS, false);
        return RESULT_SUCCESS;
    }

    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Register(%d): ENTER.\n", m_id);
    if (m_nRegistrationState == STATE_REGISTERING) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG,
                               L"Register(): State machine error:  Register() shouldn't be invoked in state: %d\n",
                               m_nRegistrationState);
        return RESULT_REGISTER_WHILE_REGISTERING;
    }

    m_responseTimer.Stop();
    Utils::CHostAddress local;
    m_pSignalInterface->GetLocalAddress(local);
    Configuration().SetParameter(Config::Param::VirtualIPAddress, local.GetAddress(), false, true);
    m_bMultipleContactsRegistered = false;

    const int32_t result = m_pSignalInterface->StartRegistration();
    if (result == RESULT_SUCCESS) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Register(): SM[%d]: Registration successful.\n", m_id);
        OnRegistered();
        PostTimerMessage(m_nextAttemptTimer, ReadInt(Config::Param::RegistrationTimer, 3600), true);
    } else if (result == RESULT_REGISTRATION_IN_PROGRESS) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Register(): SM[%d]: Registration in progress.\n", m_id);
        m_nRegistrationState = STATE_REGISTERING;
        PostTimerMessage(m_responseTimer, ReadInt(Config::Param::WaitForRegistrationTimer, 32), false);
    } else {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"Register(): SM[%d]: Registration failed!\n", m_id);
        PostTimerMessage(m_nextAttemptTimer, ReadInt(Config::Param::RecoveryRegistrationTimer, 60), true);
    }
    return result;
}

void CRegistrationManager::OnRegistered()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnRegistered(): ENTER. prior registration state= %ls.\n",
                          Config::RegistrationStateToText(m_nRegistrationState).GetString());
    if (m_nRegistrationState != STATE_REGISTERING)
        return;
    m_nRegistrationState = STATE_REGISTERED_ACTIVE;
    Config::CConfigurationManager& configuration = Configuration();
    configuration.SetParameter(Config::Param::ReUseRoutersList,
                               configuration.GetStringValue(Config::Param::DefaultGatewayAddressList, L""), false,
                               true);
    configuration.SetParameter(Config::Param::VlanIdInitValue,
                               configuration.GetStringValue(Config::Param::VlanIdInUse, L"0"), false, true);
}

void CRegistrationManager::OnSignalRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG,
                          L"OnSignalRegistrationUpdate(%d,user name= %ls, response code= %d, expires= %d): ENTER.\n",
                          m_id, event.userName.GetString(), event.responseCode, event.expires);
    if (m_nRegistrationState == STATE_UNREGISTERED || m_nRegistrationState == STATE_UNREGISTERING) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_REG,
            L"OnSignalRegistrationUpdate(): Unregistration started, ignore this register response!\n");
        return;
    }

    m_responseTimer.Stop();
    if (event.serverDate.GetTime() > 0) {
        Utils::CStringW seconds;
        seconds.Format(L"%lld", static_cast<long long>(event.serverDate.GetTime()));
        if (Configuration().SetParameter(Config::Param::RegDateHeader, seconds, false, true) != 0)
            Utils::Log()->LogError(Utils::LOG_CAT_REG, L"Unable to set eCONFIG_REG_DATE_HEADER.\n");
        Msg::CDateTimeInfoEvent date;
        date.dateTime = static_cast<uint32_t>(event.serverDate.GetTime());
        date.isGMT = true;
        date.sourceInfo = L"sipserver";
        Post(date);
    }

    const int32_t code = event.responseCode;
    switch (code) {
    case 200:
        if (!OnRegistrationSuccess(event))
            return;
        break;
    case 401:
    case 403:
    case 404:
    case 407:
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"OnSignalRegistrationUpdate(): Registration failed!\n");
        m_nRegistrationState = STATE_UNREGISTERED;
        m_bLogoffPending = false;
        RequestLoginCompletion(
            IsForeignDomain(event.reason) ? RESULT_FOREIGN_DOMAIN : Config::SipStatusToResultCode(code), true);
        break;
    case 423:
        // The adaptor sends the REGISTER again with the server's minimum (below).
        break;
    default:
        if (code == 500 && IsForeignDomain(event.reason)) {
            Utils::Log()->LogError(Utils::LOG_CAT_REG,
                                   L"OnSignalRegistrationUpdate(): Registration failed: foreign domain.\n");
            RequestLoginCompletion(RESULT_FOREIGN_DOMAIN, true);
            break;
        }
        // A Retry-After of 0 arms no timer and would end the retries for
        // good: it is taken as none, so the recovery time applies.
        if (event.retryAfter > 0) {
            PostTimerMessage(m_nextAttemptTimer, event.retryAfter, false);
        } else if (code == 408 || code < 400 || code > 499) {
            PostTimerMessage(m_nextAttemptTimer, ReadInt(Config::Param::RecoveryRegistrationTimer, 60), true);
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_REG,
                                   L"OnSignalRegistrationUpdate(): Registration failed with response code %d!\n", code);
            RequestLoginCompletion(
                IsForeignDomain(event.reason) ? RESULT_FOREIGN_DOMAIN : Config::SipStatusToResultCode(code), true);
        }
        m_nRegistrationState = STATE_CONNECTED;
        break;
    }

    if (m_pSignalInterface->ProcessRegistrationUpdate(event) == RESULT_REGISTRATION_IN_PROGRESS && code == 423) {
        PostTimerMessage(m_responseTimer, ReadInt(Config::Param::WaitForRegistrationTimer, 32), true);
        m_nRegistrationState = STATE_REGISTERING;
    }
}

bool CRegistrationManager::OnRegistrationSuccess(const Msg::CSignalRegisterResponseEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnSignalRegistrationUpdate(): SM[%d]: Registration was successful.\n",
                          m_id);
    m_nLinkFailureCount = 0;
    PostTimerMessage(m_nextAttemptTimer, std::max(event.expires, kMinimumRefreshSeconds), true);
    if (m_bReRegister) {
        m_bReRegister = false;
        m_nRegistrationState = STATE_REGISTERED_ACTIVE;
        PostLoginStatusEvent(0);
        PostLoginActivated();
        return false;
    }

    m_pSignalInterface->GetContactAddress(m_currentContact);
    m_bMultipleContactsRegistered = event.contacts.GetSize() > 1;
    if (event.contacts.GetSize() > 0 && !IsRegistered()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnSignalRegistrationUpdate():Current contact= %ls.\n",
                              m_currentContact.GetString());
        for (int i = 0; i < static_cast<int>(event.contacts.GetSize()); ++i)
            Utils::Log()->LogInfo(Utils::LOG_CAT_REG,
                                  L"OnSignalRegistrationUpdate(%d): Registered contact[%d]= \"%ls\"\n", m_id, i,
                                  event.contacts.GetAt(i)->GetString());
        if (ReadInt(Config::Param::LoginMode, 1) == kSharedControlLoginMode && !CheckSharedControlContacts(event))
            return true;
    }
    OnRegistered();
    PostContactsRegistered(event.userName);

    if (m_bLinkFailureSeen) {
        // Registered again after losing the server: a maintenance test must
        // confirm the server before the login is reported complete.
        m_bLinkFailureSeen = false;
        m_bAwaitingMaintenance = true;
        if (!m_host || !m_host->PerformSingleShotMaintenanceTest(m_id)) {
            Utils::Log()->LogError(Utils::LOG_CAT_REG,
                                   L"OnSignalRegistrationUpdate(%d): Cannot run maintenance test for registered "
                                   L"SM[%d]. Proceeding with Link failure.\n",
                                   m_id, m_id);
            m_bAwaitingMaintenance = false;
            ProcessLinkFailure();
        }
    } else {
        RequestLoginCompletion(RESULT_SUCCESS, false);
    }
    return true;
}

bool CRegistrationManager::CheckSharedControlContacts(const Msg::CSignalRegisterResponseEvent& event)
{
    const bool tls = IsTlsInUse();
    int32_t failure = RESULT_SUCCESS;
    bool found = false;
    Utils::CStringW local;
    Utils::CStringW remote;
    for (int i = 0; i < static_cast<int>(event.contacts.GetSize()); ++i) {
        const Utils::CStringW& contact = *event.contacts.GetAt(i);
        const int semicolon = contact.Find(L';');
        const Utils::CStringW address = semicolon >= 0 ? contact.Left(semicolon) : contact;
        if (!tls) {
            Utils::Log()->LogError(Utils::LOG_CAT_REG,
                                   L"OnSignalRegistrationUpdate(%d): Failed to register in shared control mode as "
                                   L"local transport != TLS\n",
                                   m_id);
            failure = RESULT_SC_LOCAL_NOT_TLS;
            continue;
        }
        if (WithoutScheme(address) == m_currentContact || !contact.Contains(L"qelto-sc-enabled"))
            continue;
        if (found) {
            Utils::Log()->LogError(Utils::LOG_CAT_REG,
                                   L"OnSignalRegistrationUpdate(%d): Failed to register in shared control mode as more "
                                   L"than 1 contact found with SC capabilities\n",
                                   m_id);
            failure = RESULT_SC_SEVERAL_CONTACTS;
        } else if (contact.Contains(L"tls")) {
            found = true;
            local = L"sips:" + m_currentContact + L";transport=tls";
            remote = address + L";transport=tls";
        } else {
            Utils::Log()->LogError(
                Utils::LOG_CAT_REG,
                L"OnSignalRegistrationUpdate(%d): Failed to register in shared control mode as Remote "
                L"contact is not registered over a TLS connection\n",
                m_id);
            failure = RESULT_SC_REMOTE_NOT_TLS;
        }
    }

    if (failure != RESULT_SUCCESS) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG,
                               L"OnSignalRegistrationUpdate(%d): Failed to register in shared control mode\n", m_id);
        m_nRegistrationState = STATE_REGISTERED_ACTIVE;
        RequestLoginCompletion(failure, true);
        PostLogoff();
        return false;
    }
    if (!found) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_REG,
            L"OnSignalRegistrationUpdate(%d): Failed to register in shared control mode No SC Contacts Found\n", m_id);
        m_nRegistrationState = STATE_UNREGISTERING;
        RequestLoginCompletion(RESULT_SC_NO_CONTACT, true);
        PostLogoff();
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG,
                          L"OnSignalRegistrationUpdate(%d): Successfully registered shared control mode\n", m_id);
    m_scLocalContact = local;
    m_scRemoteContact = remote;
    return true;
}

void CRegistrationManager::OnSignalRegistrationRedirect(const Msg::CSignalRegisterRedirectEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG,
                          L"OnSignalRegistrationRedirect(%d,user name= %ls, response code= %d, expires= %d): ENTER.\n",
                          m_id, event.userName.GetString(), event.responseCode, event.expires);
    m_responseTimer.Stop();
    m_nRegistrationState = STATE_CONNECTED;
    Msg::CSMRedirectRequest request;
    request.returnCode = event.responseCode;
    request.userId = Configuration().GetStringValue(Config::Param::SipUserId, Utils::CStringW());
    request.registrar = event.registrar;
    request.contacts = event.contacts;
    Post(request);
    RequestLoginCompletion(RESULT_REDIRECTED, false);
}

void CRegistrationManager::OnSignalValidationErrorEvent(const Msg::CSignalValidationErrorEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnSignalValidationErrorEvent(%d, error = %d): ENTER.\n", m_id,
                          event.validationError);
    if (IsAnonymousUser())
        return;
    Msg::CValidationErrorEvent error;
    error.errorCode = event.validationError;
    Post(error);
}

} // namespace Control
