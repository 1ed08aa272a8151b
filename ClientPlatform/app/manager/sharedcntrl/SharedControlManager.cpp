#include "manager/sharedcntrl/SharedControlManager.h"

#include "adaptor/signal/zhsip/SharedControlSubIdTable.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/MessageCategory.h"
#include "manager/sharedcntrl/SharedControlSession.h"
#include "manager/signal/ISignalInterface.h"
#include "message/ApplicationMessages.h"
#include "message/CallMiscMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <cwctype>

namespace Control {

namespace {

const wchar_t* ManagerStateName(int state)
{
    switch (state) {
    case CSharedControlManager::STATE_INITIALIZED:
        return L"INITIALIZED";
    case CSharedControlManager::STATE_ACTIVE:
        return L"ACTIVE";
    case CSharedControlManager::STATE_CLEANUP:
        return L"CLEANUP";
    case CSharedControlManager::STATE_HELD:
        return L"HELD";
    case CSharedControlManager::STATE_ACTIVATING:
        return L"ACTIVATING";
    default:
        return L"NONE";
    }
}

// "sip:user@host;params" or "Name <sip:user@host>" as "user@host", lower case.
std::wstring AddressOfRecord(const Utils::CStringW& uri)
{
    std::wstring text(uri.GetString());
    const size_t open = text.find(L'<');
    if (open != std::wstring::npos) {
        const size_t close = text.find(L'>', open);
        text = text.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
    }
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(towlower(static_cast<wint_t>(c))); });
    for (const std::wstring scheme : {L"sips:", L"sip:"}) {
        if (text.compare(0, scheme.size(), scheme) == 0) {
            text = text.substr(scheme.size());
            break;
        }
    }
    text = text.substr(0, text.find_first_of(L";?>"));
    return text;
}

constexpr int kInterestCategories[] = {26, 6, 7, 18, 21, 1, 20, 8, 9, 10, 11, 14, 13, 2};
constexpr int kListenerPriority = 140;

} // namespace

CSharedControlManager::CSharedControlManager(const CSharedControlSetup& setup)
    : m_setup(setup), m_sleeper(setup.sleeper ? setup.sleeper : &DefaultSleeper())
{
}

CSharedControlManager::~CSharedControlManager()
{
    {
        ZH_LOCK_SCOPE(m_lock);
        ReleaseSessions(true);
    }
    // Outside the lock: the listener's thread may be waiting for it.
    m_listener.Stop();
    m_timers.clear();
}

bool CSharedControlManager::Initialize()
{
    m_listener.SetName(L"tSharedControlManger");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    for (int category : kInterestCategories)
        categories.Add(category);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kListenerPriority);
    if (m_listener.Start() != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"SCManager::Initialize - listener did not start.");
        return false;
    }
    ZH_LOCK_SCOPE(m_lock);
    SetSCManagerState(STATE_INITIALIZED);
    InitTimers();
    return true;
}

bool CSharedControlManager::IsActive() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_setup.deskPhoneMode && m_state == STATE_ACTIVE;
}

void CSharedControlManager::SetCleanupState()
{
    EndAllSessions(true);
}

void CSharedControlManager::OnSignalingAvailable(bool available)
{
    if (available)
        ActivateSCManager();
    else
        DeActivateSCManager();
}

void CSharedControlManager::SetSCManagerState(int state)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::SetSCManagerState(): set %ls state.",
                           ManagerStateName(state));
    m_state = state;
}

bool CSharedControlManager::HasSessions() const
{
    ZH_LOCK_SCOPE(m_lock);
    return !m_sessions.empty();
}

std::vector<CSharedControlSession*> CSharedControlManager::GetSessions() const
{
    ZH_LOCK_SCOPE(m_lock);
    std::vector<CSharedControlSession*> sessions;
    for (const auto& session : m_sessions)
        sessions.push_back(session.get());
    return sessions;
}

void CSharedControlManager::ActivateSCManager()
{
    int state;
    {
        ZH_LOCK_SCOPE(m_lock);
        state = m_state;
    }
    if (state == STATE_NONE || state == STATE_INITIALIZED || state == STATE_CLEANUP) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                               L"SCManager::ActivateSCManager - Connection with SM is established. Create SC session.");
        CreateSharedControlSession();
    } else if (state == STATE_HELD) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                               L"SCManager::ActivateSCManager - Connection with SM is restored. Activate SC manager.");
        Reactivate();
    }
}

void CSharedControlManager::Reactivate()
{
    // The pause before the INVITEs runs before the lock is taken.
    Utils::CStringW pauseFor;
    bool pause = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (m_state == STATE_ACTIVATING)
            return;
        for (const auto& session : m_sessions) {
            if (session->WouldStart()) {
                pause = true;
                pauseFor = session->GetRemoteUri();
                break;
            }
        }
    }
    if (pause)
        PauseBeforeInvite(pauseFor);
    bool createSession = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (m_state == STATE_ACTIVATING)
            return;
        SetSCManagerState(STATE_ACTIVATING);
        for (const auto& session : m_sessions)
            session->StartSession(pause);
        createSession = m_sessions.empty() && m_remoteError;
        if (createSession)
            m_remoteError = false;
    }
    if (createSession)
        CreateSharedControlSession();
}

void CSharedControlManager::DeActivateSCManager()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_state != STATE_ACTIVE && m_state != STATE_ACTIVATING)
        return;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"SCManager::DeActivateSCManager - Connection with SM is lost. Hold SC manager..");
    SetSCManagerState(STATE_HELD);
    for (const auto& session : m_sessions)
        session->Suspend();
    if (m_setup.deskPhoneMode)
        StartTimer(HEARTBEAT_TIMER);
    StopTimer(HEARTBEAT_REQUEST_TIMER);
    if (m_setup.deskPhoneMode && m_lastConnectionState != 0)
        NotifyConnectionState(0);
}

void CSharedControlManager::EndAllSessions(bool changeState)
{
    ZH_LOCK_SCOPE(m_lock);
    if (changeState)
        SetSCManagerState(STATE_CLEANUP);
    for (const auto& session : m_sessions)
        session->Terminate();
    ReleaseSessions(changeState);
}

void CSharedControlManager::ReleaseSessions(bool changeState)
{
    while (!m_sessions.empty()) {
        std::unique_ptr<CSharedControlSession> session = std::move(m_sessions.front());
        m_sessions.erase(m_sessions.begin());
    }
    if (changeState)
        SetSCManagerState(STATE_INITIALIZED);
    StopTimer(HEARTBEAT_TIMER);
    StopTimer(HEARTBEAT_REQUEST_TIMER);
}

void CSharedControlManager::RemoveSession(CSharedControlSession* session)
{
    auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                              [session](const auto& entry) { return entry.get() == session; });
    if (found != m_sessions.end())
        m_sessions.erase(found);
}

bool CSharedControlManager::GetActiveSignaling(bool skipMarked, CSCActiveSignaling& active)
{
    return m_setup.signaling && m_setup.signaling->GetActive(skipMarked, active);
}

ISignalInterface* CSharedControlManager::GetSignalingInterface()
{
    CSCActiveSignaling active;
    if (!GetActiveSignaling(true, active)) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"GetSignalingInterface(): pActiveSigMgr is NULL");
        return nullptr;
    }
    return active.signal;
}

int CSharedControlManager::CreateSharedControlSession()
{
    CSCActiveSignaling active;
    if (!GetActiveSignaling(false, active)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL,
                               L"CreateSharedControlSession: Active signaling manager not found.");
        return 1;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"SCManager::CreateSharedControlSession() Local Contact URI=%ls Remote URI=%ls",
                           active.localContactUri.GetString(), active.remoteUri.GetString());
    bool existingWaits = false;
    std::unique_ptr<CSharedControlSession> session;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (CSharedControlSession* existing = FindByRemoteUri(active.remoteUri)) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                                   L"SCManager::CreateSharedControlSession() Such session is already created. Start "
                                   L"it..... Current state is : %d",
                                   existing->GetState());
            if (!existing->WouldStart())
                return existing->StartSession();
            existingWaits = true;
        } else {
            m_loginQueue.Clear();
            session =
                std::make_unique<CSharedControlSession>(*this, CSharedControlSession::OUTBOUND, -1, m_nextClientId);
        }
    }
    if (existingWaits) {
        // The pause runs outside the lock; the session may be gone after it.
        PauseBeforeInvite(active.remoteUri);
        ZH_LOCK_SCOPE(m_lock);
        CSharedControlSession* existing = FindByRemoteUri(active.remoteUri);
        return existing ? existing->StartSession(true) : 1;
    }
    // Started unlisted and outside the lock: the start pauses before its INVITE.
    if (session->StartSession() != 0)
        return 1;
    ZH_LOCK_SCOPE(m_lock);
    m_sessions.push_back(std::move(session));
    return 2;
}

CSharedControlSession* CSharedControlManager::FindByRemoteUri(const Utils::CStringW& remoteUri) const
{
    for (const auto& session : m_sessions) {
        if (session->GetRemoteUri() == remoteUri)
            return session.get();
    }
    return nullptr;
}

int CSharedControlManager::DisconnectSCSession(int32_t lineId)
{
    ISignalInterface* signal = GetSignalingInterface();
    if (!signal) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SHRDCTRL,
            L"SCManager::DisconnectSCSession() - No active signaling manager available - session <%d>", lineId);
        return 10;
    }
    return signal->EndSession(lineId, false);
}

int CSharedControlManager::AnswerCallSession(int32_t lineId)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::AnswerCallSession: [%d].", lineId);
    ISignalInterface* signal = GetSignalingInterface();
    if (!signal) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SHRDCTRL,
            L"SCManager::AnswerCallSession - No active signaling manager available - session <%d> not answered.",
            lineId);
        return 10;
    }
    return signal->AnswerCallSession(lineId, -1, nullptr, false, -1, Utils::CStringW());
}

int CSharedControlManager::SendSCMessage(CSharedControlSession& session, const Utils::CStringW& text)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::SendSCMessage: m_nSessionID [%d].",
                           session.GetLineId());
    if (session.GetLineId() <= 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"SendSCMessage: lineID [%d] - session not found.",
                               session.GetLineId());
        return 23;
    }
    ISignalInterface* signal = GetSignalingInterface();
    if (!signal) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                               L"SendSCMessage: pSigInterface is NULL..... cannot send the message to hardphone.");
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SendSCMessage: Error occurred. ");
        return 1;
    }
    int32_t cseq = -1;
    const int result = signal->SendData(session.GetLineId(), text, 3, cseq);
    if (result == 0) {
        if (m_setup.deskPhoneMode)
            StartTimer(SC_MESSAGE_TIMER);
        return 0;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SendSCMessage: send data error");
    if (result == 1)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SendSCMessage: Error occurred. ");
    return result;
}

int CSharedControlManager::RegisterSession(CSharedControlSession& session)
{
    ZH_LOCK_SCOPE(m_lock);
    if (IsTimerRunning(SC_INVITE_MESSAGE_TIMER))
        StopTimer(SC_INVITE_MESSAGE_TIMER);
    Msg::CRegisterApplicationRequest request;
    request.applicationName = L"SharedControl";
    request.supportsSessionReflection.Set(true);
    request.supportsFeatureReflection.Set(true);
    request.supportsConfigurationReflection.Set(true);
    request.supportsMediaReflection.Set(true);
    request.supportsAudioReflection.Set(true);
    const int result = SendSCMessage(session, request.Serialize());
    if (result != 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                               L"SCManager::RegisterSession() : SendSCMessage returned failure....");
        SetSCManagerState(STATE_CLEANUP);
    }
    return result;
}

void CSharedControlManager::PauseBeforeInvite(const Utils::CStringW& remoteUri)
{
    const Utils::CStringW uri = remoteUri + L";qelto-shared-control";
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"CSharedControlManager::ConnectSCSession(): Delay of 1 sec starts:  m_SCUri = [%ls]",
                           uri.GetString());
    m_sleeper->Sleep(1000);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"CSharedControlManager::ConnectSCSession(): Delay of 1 sec stops:  m_SCUri = [%ls]",
                           uri.GetString());
}

int32_t CSharedControlManager::ConnectSCSession(const Utils::CStringW& remoteUri, bool paused)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"CSharedControlManager::ConnectSCSession() : .... ");
    if (!paused)
        PauseBeforeInvite(remoteUri);
    Utils::CStringW uri = remoteUri + L";qelto-shared-control";
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"Shared Control New :CSharedControlManager::ConnectSCSession:  m_SCUri = [%ls]",
                           uri.GetString());
    // A copy of the table: the user agent's thread fills it meanwhile.
    for (const auto& entry : CSharedControlSubIdTable::GetInstance().Snapshot()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"Shared Control New: (within while): Key [%ls]",
                               entry.first.GetString());
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"Shared Control New: (within while): Value [%ls]",
                               entry.second.GetString());
        if (entry.first.IsEmpty() || uri.Find(entry.first.GetString()) < 0)
            continue;
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"Shared Control New (inside if): Key [%ls]",
                               entry.first.GetString());
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"Shared Control New (inside if): Value [%ls]",
                               entry.second.GetString());
        uri += L";subid_ipcs=";
        uri += entry.second;
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"Shared Control New (inside if):  m_SCUri = [%ls]",
                               uri.GetString());
        break;
    }
    ISignalInterface* signal = GetSignalingInterface();
    ZH_LOCK_SCOPE(m_lock);
    if (!signal) {
        Utils::Log()->LogDebug(
            Utils::LOG_CAT_SHRDCTRL,
            L"SCManager::ConnectSCSession() Signal Interface is NULL.... cannot start Sharedcontrol session");
        SetSCManagerState(STATE_CLEANUP);
        return -1;
    }
    const int32_t lineId = signal->StartSCSession(uri);
    if (lineId != -1)
        StartTimer(SC_INVITE_MESSAGE_TIMER);
    return lineId;
}

void CSharedControlManager::OnMessageReceived(Msg::MessagePtr /*message*/) {}

void CSharedControlManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"CSharedControlSession::OnMessageReceived - <%ls> .",
                           message->GetElementName().GetString());
    if (message->typeId == 0)
        return;
    switch (message->category) {
    case Msg::MSG_CATEGORY_LOGIN:
        OnLoginCategory(*message);
        return;
    case Msg::MSG_CATEGORY_SIGNALING_EVENT:
        if (message->typeId == 871)
            Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                                   L"SCManager::OnMessageReceived - eSM_FEATURE_SET_DISCOVERED  message ID <%d>",
                                   message->typeId);
        return;
    case Msg::MSG_CATEGORY_USER_SETTINGS:
        if (message->typeId == 295 || message->typeId == 299 || (message->typeId >= 341 && message->typeId <= 344)) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::OnMessageReceived - Do not reflect <%ls> ",
                                   message->GetElementName().GetString());
            return;
        }
        break;
    case Msg::MSG_CATEGORY_TIMER:
        if (OnTimer(*message))
            return;
        break;
    case Msg::MSG_CATEGORY_SC_SIGNALING_EVENT:
        OnSharedControlEvent(*message);
        return;
    default:
        break;
    }
    ReflectOrQueue(*message);
}

void CSharedControlManager::OnLoginCategory(const Msg::CBaseMessage& message)
{
    switch (message.typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT: {
        const auto& status = static_cast<const Msg::CLoginStatusEvent&>(message);
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::OnMessageReceived - login status event recevied.");
        Utils::Log()->LogDebug(
            Utils::LOG_CAT_SHRDCTRL,
            L"SCManager::OnMessageReceived loginStatusEvent->m_bRegistered=%ls, loginStatusEvent->m_bInactive=%ls",
            status.registered ? L"true" : L"false", status.inactive ? L"true" : L"false");
        if (status.statusCode == 403 && !m_sessions.empty()) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                                   L"SCManager::OnMessageReceived loginStatusEvent: terminate SC session");
            EndAllSessions(true);
        }
        return;
    }
    case Msg::eMSG_LOGOFF_STARTED_EVENT:
    case Msg::eMSG_LOGOFF_REQUEST:
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::OnMessageReceived - logoff event recevied.");
        m_lastInfoResponseCode = 0;
        EndAllSessions(true);
        NotifyConnectionState(2);
        return;
    case Msg::eMSG_REGISTRATION_STATE_CHANGE_EVENT: {
        const auto& change = static_cast<const Msg::CRegistrationStateChangeEvent&>(message);
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::ProcessRegistrationgStateChangedEvent.");
        if (change.state != 2 && !IsTimerRunning(REG_EVENT_RESET_TIMER))
            StartTimer(REG_EVENT_RESET_TIMER);
        return;
    }
    default:
        return;
    }
}

void CSharedControlManager::OnSharedControlEvent(const Msg::CBaseMessage& message)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::OnMessageReceived - shared control event - <%ls>.",
                           message.GetElementName().GetString());
    if (message.typeId < Msg::eMSG_SIGNAL_SC_INCOMING_SESSION_EVENT ||
        message.typeId > Msg::eMSG_SIGNAL_SC_INFO_RESPONSE_EVENT)
        return;
    if (message.typeId == Msg::eMSG_SIGNAL_SC_INCOMING_SESSION_EVENT) {
        if (!m_setup.deskPhoneMode)
            OnIncomingSession(static_cast<const Msg::CSignalSCIncomingSessionEvent&>(message));
        return;
    }
    if (message.typeId == Msg::eMSG_SIGNAL_SC_REMOTE_ERROR_EVENT)
        m_remoteError = true;
    OnSignalingEvent(static_cast<const Msg::CSignalBaseEvent&>(message));
}

bool CSharedControlManager::IsOwnDevice(const Msg::CSignalSCIncomingSessionEvent& event) const
{
    const std::wstring own = AddressOfRecord(m_setup.ownAddressOfRecord);
    if (own.empty())
        return false;
    if (AddressOfRecord(event.from) == own)
        return true;
    if (event.contacts.GetSize() > 0 && AddressOfRecord(event.contacts.GetAt(0)->url) == own)
        return true;
    for (unsigned i = 0; i < event.pais.GetSize(); ++i) {
        if (AddressOfRecord(event.pais.GetAt(static_cast<int>(i))->url) == own)
            return true;
    }
    return false;
}

void CSharedControlManager::OnIncomingSession(const Msg::CSignalSCIncomingSessionEvent& event)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"SCManager::CreateSharedControlSession incomming session - ENTER.");
    for (const auto& session : m_sessions) {
        if (session->GetLineId() == event.lineNumber)
            return;
    }
    // Only the user's own device may take control of this client.
    if (!IsOwnDevice(event)) {
        Utils::Log()->LogWarning(
            Utils::LOG_CAT_SHRDCTRL,
            L"SCManager::CreateSharedControlSession - session on line %d is not from the own device: refused.",
            event.lineNumber);
        if (ISignalInterface* signal = GetSignalingInterface())
            signal->DenySession(event.lineNumber, 403, L"Forbidden");
        return;
    }
    EndAllSessions(false);
    auto session = std::make_unique<CSharedControlSession>(*this, CSharedControlSession::INBOUND, event.lineNumber,
                                                           static_cast<int32_t>(event.clientId));
    session->SetAddresses(event.to, event.contacts.GetSize() > 0 ? event.contacts.GetAt(0)->url : Utils::CStringW());
    if (session->StartInboundSession() == 0)
        m_sessions.push_back(std::move(session));
}

bool CSharedControlManager::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    const auto& lineEvent = static_cast<const Msg::CSignalLineEvent&>(event);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL,
                           L"SCManager::OnSignalingEvent - shared control request for line ID <%d>.",
                           lineEvent.lineNumber);
    auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                              [&](const auto& session) { return session->GetLineId() == lineEvent.lineNumber; });
    if (found == m_sessions.end())
        return false;
    CSharedControlSession* session = found->get();
    if (event.typeId == Msg::eMSG_SIGNAL_SC_REMOTE_DISCONNECT_EVENT) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SHRDCTRL,
                              L"SCManager::OnSignalingEvent - remote disconnect received.  Ending SC session.");
        RemoveSession(session);
        NotifyConnectionState(3);
        return true;
    }
    if (event.typeId == Msg::eMSG_SIGNAL_SC_LOCAL_DISCONNECT_EVENT) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SHRDCTRL,
                              L"SCManager::OnSignalingEvent - local disconnect received.  Ending SC session.");
        if (ISignalInterface* signal = GetSignalingInterface())
            signal->EndSession(session->GetLineId(), false);
        else
            Utils::Log()->LogError(
                Utils::LOG_CAT_SHRDCTRL,
                L"SCManager::EndSession - No active signaling manager available - session <%d> not cleanly terminated.",
                session->GetLineId());
        RemoveSession(session);
        return true;
    }
    session->OnSignalingEvent(event);
    return true;
}

void CSharedControlManager::BeginEventProcessing()
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::BeginEventProcessing");
    if (m_state == STATE_ACTIVATING)
        NotifyConnectionState(1);
    SetSCManagerState(STATE_ACTIVE);
    ReleaseQueuedRequests();
    if (m_setup.deskPhoneMode) {
        m_heartbeatEnabled = true;
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::EnableHeartbeat enable heartbeat: %ls ", L"true");
        StartTimer(HEARTBEAT_REQUEST_TIMER);
        StartTimer(HEARTBEAT_TIMER);
    }
}

void CSharedControlManager::NotifyConnectionState(int value)
{
    if (!m_setup.deskPhoneMode || value == m_lastConnectionState)
        return;
    m_lastConnectionState = value;
    Msg::CSCConnectionStateEvent event;
    event.state = value;
    event.senderId = GetListenerId();
    m_listener.SendMessage(&event);
}

void CSharedControlManager::PostForcedLogOff()
{
    Msg::CLoginStatusEvent status;
    status.statusCode = 403;
    m_listener.SendMessage(&status);
}

void CSharedControlManager::PostFromPeer(Msg::CBaseMessage& message)
{
    message.senderId = GetListenerId();
    message.targetId = -1;
    m_listener.SendMessage(&message);
}

} // namespace Control
