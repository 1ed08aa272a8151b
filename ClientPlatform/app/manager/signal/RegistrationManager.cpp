// The registration manager's life cycle, its timers, the messages it posts
// and its message entry.
#include "manager/signal/RegistrationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalRegistrationEvents.h"

#include <climits>
#include <cstdint>

namespace Control {

namespace {

const wchar_t kNextAttemptTimerName[] = L"Next Registration Attempt Timer";
const wchar_t kResponseTimerName[] = L"Registration Response Timer";
const wchar_t kUpdateTimerName[] = L"Update Registration Timer";

// Used when a timer parameter cannot be read.
constexpr int32_t kDefaultRegistrationSeconds = 3600;
constexpr int32_t kDefaultWaitForRegistrationSeconds = 32;

// The user part of a SIP address: without its scheme, up to the first "@".
Utils::CStringW UserPart(const Utils::CStringW& address)
{
    Utils::CStringW user(address);
    if (user.StartsWith(L"sip:"))
        user = user.Mid(4);
    else if (user.StartsWith(L"sips:"))
        user = user.Mid(5);
    const int at = user.Find(L'@');
    return at >= 0 ? user.Left(at) : user;
}

} // namespace

CRegistrationManager::CRegistrationManager(int id) : m_id(id) {}

CRegistrationManager::~CRegistrationManager() = default;

Config::CConfigurationManager& CRegistrationManager::Configuration() const
{
    return m_configuration ? *m_configuration : *Config::CConfigurationManager::GetInstance();
}

int32_t CRegistrationManager::ReadInt(int32_t number, int32_t defaultValue) const
{
    return Configuration().GetIntValue(number, defaultValue);
}

bool CRegistrationManager::IsAnonymousUser() const
{
    return UserPart(m_userName) == L"anonymous";
}

bool CRegistrationManager::Initialize(const Utils::CStringW& userName, ISignalInterface* signalInterface,
                                      CBaseMessageListener* listener)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Initialize(%d): ENTER.\n", m_id);
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Setting user name to %ls\n", userName.GetString());
    m_userName = userName;
    m_pSignalInterface = signalInterface;
    m_listener = listener;
    m_nRegistrationState = STATE_UNREGISTERED;
    m_bLogoffPending = false;
    m_bReRegister = false;

    const int listenerId = listener ? listener->GetListenerId() : -1;
    const auto milliseconds = [](int32_t seconds) { return static_cast<unsigned>(seconds > 0 ? seconds : 0) * 1000u; };
    const int32_t waitSeconds = ReadInt(Config::Param::WaitForRegistrationTimer, kDefaultWaitForRegistrationSeconds);
    m_nextAttemptTimer.Init(NEXT_REGISTRATION_ATTEMPT_TIMER_ID, listenerId,
                            milliseconds(ReadInt(Config::Param::RegistrationTimer, kDefaultRegistrationSeconds)),
                            kNextAttemptTimerName, m_id);
    m_responseTimer.Init(REGISTRATION_RESPONSE_TIMER_ID, listenerId, milliseconds(waitSeconds), kResponseTimerName,
                         m_id);
    m_updateTimer.Init(UPDATE_REGISTRATION_TIMER_ID, listenerId, milliseconds(waitSeconds), kUpdateTimerName, m_id);
    if (!m_updateTimer.Start())
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"Failed to post timer message.\n");

    m_bInitialized = true;
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Initialize(): User control successfully initialized.\n");
    return true;
}

bool CRegistrationManager::Terminate()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Terminate(): SM[%d].\n", m_id);
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Terminate: SM[%d], Cancelling %ls Timer.\n", m_id,
                          kNextAttemptTimerName);
    m_nextAttemptTimer.Stop();
    m_responseTimer.Stop();
    m_updateTimer.Stop();
    m_pSignalInterface = nullptr;
    m_listener = nullptr;
    // Without a signal interface nothing can be registered any more.
    m_bInitialized = false;
    return true;
}

bool CRegistrationManager::IsRegistered() const
{
    return m_nRegistrationState == STATE_REGISTERED_ACTIVE || m_nRegistrationState == STATE_REGISTERED_INACTIVE;
}

void CRegistrationManager::PostTimerMessage(Msg::CTimerMessage& timer, int32_t seconds, bool randomize, bool fullRange)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_REG,
                           L"PostTimerMessage: Enter; SM[%d]: %ls Timer (time= %d sec, randomize= %ls).\n", m_id,
                           timer.GetName().GetString(), seconds, randomize ? L"true" : L"false");
    if (seconds < 1) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"Attempt to post timer with non-positive time: %d.\n", seconds);
        return;
    }
    // Randomised: seconds x R with 500 <= R < 900 (or < 1000), that is 50 to
    // 90 (100) % of the nominal time. A time from the network may be large:
    // the interval stops at the largest one the timer takes.
    const int64_t factor = randomize ? Utils::GetRandomInRange(500, fullRange ? 1000 : 900) : 1000;
    const int64_t milliseconds = static_cast<int64_t>(seconds) * factor;
    timer.SetTimeout(static_cast<unsigned>(milliseconds < INT_MAX ? milliseconds : INT_MAX));
    if (!timer.Start()) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"Failed to post timer message.\n");
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_REG, L"PostTimerMessage: SM[%d]: %ls Timer (time= %d msec).\n", m_id,
                           timer.GetName().GetString(), static_cast<int>(timer.GetTimeout()));
}

void CRegistrationManager::Post(Msg::CBaseMessage& message)
{
    message.targetId = m_id;
    GetMessageManager()->SendMessage(&message, 0);
}

void CRegistrationManager::RequestLoginCompletion(int32_t result, bool fatal)
{
    Msg::CLoginCompleteRequest request;
    request.returnCode = result;
    request.fatalError = fatal;
    request.userId = Configuration().GetStringValue(Config::Param::SipUserId, Utils::CStringW());
    Post(request);
}

void CRegistrationManager::PostLogoff()
{
    Msg::CLogoffRequest request;
    request.unregistered = m_bUnregistered;
    m_bUnregistered = false;
    Post(request);
}

void CRegistrationManager::PostContactsRegistered(const Utils::CStringW& userName)
{
    Msg::CContactsRegisteredEvent event;
    const int at = userName.Find(L'@');
    event.userName = at >= 0 ? userName.Left(at) : userName;
    Post(event);
}

void CRegistrationManager::PostLoginStatusEvent(int32_t statusCode)
{
    Msg::CLoginStatusEvent event;
    event.registered = IsRegistered();
    event.inactive = m_nRegistrationState == STATE_REGISTERED_INACTIVE;
    event.multipleContactsRegistered = m_bMultipleContactsRegistered;
    event.countMultipleContactsRegistered = m_nContactCount;
    event.userName = m_userName;
    event.prevUserName = Configuration().GetStringValue(Config::Param::PrevSipUserAccount, Utils::CStringW());
    event.statusCode = statusCode;
    Post(event);
}

void CRegistrationManager::PostLoginActivated()
{
    Msg::CLoginActivatedEvent event;
    Post(event);
}

void CRegistrationManager::SendLoginStatusMessage(bool send, int32_t statusCode)
{
    if (!send)
        return;
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"SendLoginStatusMessage(%d): ENTER.\n", m_id);
    PostLoginStatusEvent(statusCode);
}

void CRegistrationManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (message)
        OnMessageReceived(*message);
}

void CRegistrationManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_REG,
                           L"CRegistrationManager::OnMessageReceived %ls - MsgID=%d CategoryID=%d.\n",
                           message.GetElementName().GetString(), message.typeId, message.category);
    if (!m_bInitialized) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_REG,
                               L"CRegistrationManager::OnMessageReceived(): SM[%d] not initialized, "
                               L"message ignored.\n",
                               m_id);
        return;
    }
    switch (message.category) {
    case Msg::MSG_CATEGORY_LOGIN:
        if (auto* request = dynamic_cast<const Msg::CLoginStatusRequest*>(&message))
            OnLoginStatusRequest(*request);
        else if (auto* change = dynamic_cast<const Msg::CRegistrationStateChangeEvent*>(&message))
            OnRegistrationStateChange(*change);
        break;
    case Msg::MSG_CATEGORY_NETWORK:
        if (auto* connection = dynamic_cast<const Msg::CSocketConnectionEvent*>(&message))
            OnConnectEvent(*connection);
        else if (auto* result = dynamic_cast<const Msg::CMaintenanceTestCompletedEvent*>(&message))
            OnMaintenanceTestCompleted(*result);
        break;
    case Msg::MSG_CATEGORY_SIGNALING_EVENT:
        DispatchSignalingEvent(message);
        break;
    case Msg::MSG_CATEGORY_CALL:
        if (message.typeId == Msg::eMSG_CALL_STATE_ACTIVE_EVENT)
            m_bCallsIdle = false;
        else if (message.typeId == Msg::eMSG_CALL_STATE_IDLE_EVENT)
            OnCallStateIdle();
        break;
    case Msg::MSG_CATEGORY_TIMER:
        OnTimer(message.typeId);
        break;
    default:
        break;
    }
}

void CRegistrationManager::DispatchSignalingEvent(const Msg::CBaseMessage& message)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_REG, L"DispatchSignalingEvent(%d): type= %ls\n", m_id,
                           message.GetElementName().GetString());
    switch (message.typeId) {
    case Msg::eMSG_SIGNAL_REGISTER_RESPONSE_EVENT:
        if (auto* event = dynamic_cast<const Msg::CSignalRegisterResponseEvent*>(&message))
            OnSignalRegistrationUpdate(*event);
        break;
    case Msg::eMSG_SIGNAL_UNREGISTER_RESPONSE_EVENT:
        if (auto* event = dynamic_cast<const Msg::CSignalUnregisterResponseEvent*>(&message))
            OnSignalUnregistrationUpdate(*event);
        break;
    case Msg::eMSG_SIGNAL_NETWORK_ERROR_EVENT:
    case Msg::eMSG_SIGNAL_FAST_RESPONSE_EVENT:
        ProcessLinkFailure();
        break;
    case Msg::eMSG_SIGNAL_VALIDATION_ERROR_EVENT:
        if (auto* event = dynamic_cast<const Msg::CSignalValidationErrorEvent*>(&message))
            OnSignalValidationErrorEvent(*event);
        break;
    case Msg::eMSG_SIGNAL_REGISTER_REDIRECT_EVENT:
        if (auto* event = dynamic_cast<const Msg::CSignalRegisterRedirectEvent*>(&message))
            OnSignalRegistrationRedirect(*event);
        break;
    default:
        break;
    }
}

void CRegistrationManager::OnTimer(int timerId)
{
    switch (timerId) {
    case NEXT_REGISTRATION_ATTEMPT_TIMER_ID:
        if (StartRegistration() == RESULT_FAILED)
            ProcessLinkFailure();
        break;
    case REGISTRATION_RESPONSE_TIMER_ID:
        OnRegistrationResponseTimeout();
        break;
    case UPDATE_REGISTRATION_TIMER_ID:
        OnTimeoutUpdateRegistration();
        break;
    case INACTIVITY_TIMER_ID:
        OnInActivityTimeout();
        break;
    default:
        break;
    }
}

} // namespace Control
