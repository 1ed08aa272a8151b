// Control::CSessionManager: the station's line appearances with their
// states and mid-call options, the standard call events that carry them,
// and the call look-ups and links the handlers share.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"

namespace Control {
namespace {

// Line appearance states.
enum : int32_t {
    kAppearanceIdle = 0,
    kAppearanceBridgeConnecting = 1,
    kAppearanceBridgeOnHold = 3,
    kAppearanceConnecting = 4,
    kAppearanceIncomingRinging = 5,
    kAppearanceRinging = 6,
    kAppearanceOnCall = 7,
    kAppearanceOnGroupPageCall = 8,
    kAppearanceOnHold = 9,
    kAppearanceOnConference = 10,
    kAppearanceOnConferenceHold = 11,
    kAppearanceOnHotLineCall = 12,
};

// Mid-call options.
enum : int32_t {
    kOptionAnswer = 0,
    kOptionIgnore = 1,
    kOptionHold = 2,
    kOptionResume = 3,
    kOptionBridgeJoin = 4,
    kOptionTransfer = 5,
    kOptionConference = 6,
    kOptionAdd = 7,
    kOptionDrop = 8,
    kOptionEnd = 9,
};

bool IsConferenceLeg(const CCallSession& session)
{
    return session.IsInConference() || session.GetMediaSession().conference;
}

// The on-call state of an established call outside a conference.
int32_t OnCallState(const CCallSession& session)
{
    if (session.IsGroupPageCall())
        return kAppearanceOnGroupPageCall;
    if (session.IsHotlineCall())
        return kAppearanceOnHotLineCall;
    return kAppearanceOnCall;
}

} // namespace

// ----- line appearances -----

CLineAppearance* CSessionManager::FindLineAppearance(int32_t lineAppearanceId, const Utils::CStringW& owner)
{
    const bool own = IsOwnLineOwner(owner);
    Utils::CArray<CLineAppearance>& list = own ? m_localCallAppearances : m_bridgedCallAppearances;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        CLineAppearance* appearance = list.GetAt(static_cast<int>(i));
        if (appearance && appearance->id == lineAppearanceId && (own || appearance->owner.Get() == owner))
            return appearance;
    }
    return nullptr;
}

int32_t CSessionManager::GetLineAppearanceState(const CCallSession* session) const
{
    if (!session)
        return kAppearanceIdle;
    const int32_t state = session->GetStateId();
    if (state >= 0 && state <= 5)
        return kAppearanceConnecting;
    switch (state) {
    case 7:
        return kAppearanceRinging;
    case 8:
        return kAppearanceIncomingRinging;
    case 14:
        return kAppearanceOnCall;
    case 6:
    case 9:
    case 10:
        return IsConferenceLeg(*session) ? kAppearanceOnConference : OnCallState(*session);
    case 11:
    case 12:
        return IsConferenceLeg(*session) ? kAppearanceOnConferenceHold : kAppearanceOnHold;
    default:
        return kAppearanceIdle;
    }
}

void CSessionManager::SetMidCallOptions(const CCallSession* session, int32_t appearanceState,
                                        Utils::CArray<etCALL_OPTION>& options) const
{
    options.DeleteAll();
    const bool preserved = session && session->IsCallPreserved();
    switch (appearanceState) {
    case kAppearanceBridgeConnecting:
    case 2:
    case kAppearanceBridgeOnHold:
        options.Add(kOptionBridgeJoin);
        break;
    case kAppearanceIncomingRinging:
        options.Add(kOptionAnswer);
        options.Add(kOptionIgnore);
        break;
    case kAppearanceOnCall:
        options.Add(kOptionHold);
        options.Add(kOptionEnd);
        if (!preserved) {
            options.Add(kOptionConference);
            options.Add(kOptionTransfer);
        }
        break;
    case kAppearanceOnHold:
    case kAppearanceOnConferenceHold:
        options.Add(kOptionResume);
        break;
    case kAppearanceOnConference:
        options.Add(kOptionHold);
        options.Add(kOptionEnd);
        if (!preserved)
            options.Add(kOptionAdd);
        if (session && session->IsInConference())
            options.Add(kOptionDrop);
        break;
    case kAppearanceConnecting:
    case kAppearanceRinging:
    case kAppearanceOnGroupPageCall:
    case kAppearanceOnHotLineCall:
        options.Add(kOptionEnd);
        break;
    default:
        break;
    }
}

// ----- standard events -----

void CSessionManager::GenerateEstablishedEvent(int32_t sessionId, int32_t conferenceId,
                                               const Utils::CStringW& remoteUserName)
{
    Msg::CEstablishedEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = sessionId;
    event.conferenceId.Set(conferenceId);
    event.remoteUserName = remoteUserName;
    if (CCallSession* session = GetCallSession(sessionId)) {
        RefreshLineAppearance(session, session->GetLineAppearanceId(), session->GetLineAppearanceOwner(),
                              (IsConferenceLeg(*session) || conferenceId >= 0) ? kAppearanceOnConference
                                                                               : OnCallState(*session),
                              event.lineAppearance);
        event.audioSecure = session->GetAudioSecurity();
    }
    GetMessageManager()->SendMessage(&event, 0);
}

void CSessionManager::GenerateSessionEndedEvent(int32_t sessionId, const Utils::CStringW& cause)
{
    Msg::CSessionEndedEvent event;
    event.targetId = m_signalingManagerId;
    event.connectionId = sessionId;
    event.cause = cause;
    CCallSession* session = GetCallSession(sessionId);
    CLineAppearance* appearance =
        session ? FindLineAppearance(session->GetLineAppearanceId(), session->GetLineAppearanceOwner()) : nullptr;
    if (appearance) {
        appearance->state = kAppearanceIdle;
        appearance->midCallOptions.DeleteAll();
        if (m_pFeatureManager)
            m_pFeatureManager->RefreshAvailableFeatures(appearance->state, appearance->availableFeatures);
        event.lineAppearance.Set(*appearance);
    }
    m_lastEndedSessionId = sessionId;
    GetMessageManager()->SendMessage(&event, 0);
}

void CSessionManager::GenerateConferenceHeldEvent(CBaseConferenceSession& conference)
{
    Msg::CConferenceHeldEvent event;
    event.targetId = m_signalingManagerId;
    event.conferenceId = conference.GetConferenceId();
    event.audioSecure.Set(conference.IsAudioSecure());
    RefreshLineAppearance(static_cast<CCallSession*>(conference.GetHostCallSession()), conference.GetLineAppearanceId(),
                          conference.GetLineAppearanceOwner(), kAppearanceOnConferenceHold, event.lineAppearance);
    GetMessageManager()->SendMessage(&event, 0);
}

void CSessionManager::GenerateConferenceResumedEvent(CBaseConferenceSession& conference)
{
    Msg::CConferenceResumedEvent event;
    event.targetId = m_signalingManagerId;
    event.conferenceId = conference.GetConferenceId();
    RefreshLineAppearance(static_cast<CCallSession*>(conference.GetHostCallSession()), conference.GetLineAppearanceId(),
                          conference.GetLineAppearanceOwner(), kAppearanceOnConference, event.lineAppearance);
    GetMessageManager()->SendMessage(&event, 0);
}

// ----- calls -----

CCallSession* CSessionManager::GetCallSession(int32_t sessionId) const
{
    return m_pSessionList ? static_cast<CCallSession*>(m_pSessionList->FindCallSession(sessionId)) : nullptr;
}

CCallSession* CSessionManager::FindCallSession(int32_t sessionId, bool remove)
{
    return m_pSessionList ? static_cast<CCallSession*>(m_pSessionList->FindCallSession(sessionId, remove)) : nullptr;
}

int32_t CSessionManager::HoldCallSession(int32_t sessionId, int32_t holdReason, const Utils::CStringW& requestHeaders,
                                         const Utils::CStringW& requestValue)
{
    CCallSession* session = GetCallSession(sessionId);
    if (!session)
        return 23;
    const int32_t result = session->Hold(false, 1, holdReason, requestHeaders, requestValue, false);
    if (result != 0)
        return result;
    if (CCallSession* linked = session->GetLinkedSession()) {
        linked->SetLinkedSession(session);
        return linked->Hold(false, 4, 1, Utils::CStringW(), Utils::CStringW(), true);
    }
    return 0;
}

int32_t CSessionManager::UnholdLinkedSession(int32_t sessionId)
{
    CCallSession* session = GetCallSession(sessionId);
    if (!session || !session->GetLinkedSession())
        return 1;
    return UnholdCallSession(sessionId, Utils::CStringW(), Utils::CStringW(), 2);
}

bool CSessionManager::AreAllOtherCallsHeld() const
{
    if (!m_pSessionList)
        return true;
    const CCallSession* telecommuterCall = GetTelecommuterCallSession();
    for (CCallSessionBase* session : m_pSessionList->GetCallSessions())
        if (session != telecommuterCall && session->GetStateId() != CSessionState::Held)
            return false;
    return true;
}

bool CSessionManager::IsAnyOtherCallActive() const
{
    if (!m_pSessionList)
        return false;
    const CCallSession* telecommuterCall = GetTelecommuterCallSession();
    for (CCallSessionBase* session : m_pSessionList->GetCallSessions())
        if (session != telecommuterCall && session->GetStateId() == CSessionState::Active)
            return true;
    return false;
}

bool CSessionManager::IsAnySessionBusy() const
{
    if (!m_pSessionList)
        return false;
    const auto busy = [](int32_t state) {
        return state == 7 || state == 9 || state == 10 || state == 12 || state == 14;
    };
    for (CCallSessionBase* session : m_pSessionList->GetCallSessions())
        if (busy(session->GetStateId()))
            return true;
    for (IConferenceSession* conference : m_pSessionList->GetConferenceSessions())
        if (busy(conference->GetConferenceState()))
            return true;
    return false;
}

Utils::CStringW CSessionManager::GetActiveDialogId() const
{
    if (!m_pSessionList)
        return Utils::CStringW();
    for (CCallSessionBase* session : m_pSessionList->GetCallSessions())
        if (session->GetStateId() == CSessionState::Active)
            return session->GetDialogId();
    if (m_bQeltoEnvironment)
        if (IConferenceSession* conference = m_pSessionList->GetActiveConferenceSession())
            if (CCallSessionBase* host = conference->GetHostCallSession())
                return host->GetDialogId();
    return Utils::CStringW();
}

bool CSessionManager::FindSupervisorAssistCall(Utils::CStringW& assistText) const
{
    if (!m_pSessionList)
        return false;
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        const auto* session = static_cast<const CCallSession*>(entry);
        if (session->IsSupervisorAssistCall()) {
            assistText = session->GetAssistTarget();
            return true;
        }
    }
    return false;
}

CCallSession* CSessionManager::GetTelecommuterCallSession() const
{
    return m_pTelecommuter ? m_pTelecommuter->GetCallSession() : nullptr;
}

void CSessionManager::RemoveLinkedSession(const CBaseSession* endedSession)
{
    if (!m_pSessionList || !endedSession)
        return;
    const int32_t endedId = endedSession->GetSessionId();
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = static_cast<CCallSession*>(entry);
        if (session->GetTransferPartnerSessionId() == endedId) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"RemoveLinkedSession(). Unlink from call session ");
            session->SetTransferPartnerSessionId(-1);
            session->SetPartOfAttendedTransfer(false);
        }
    }
    for (IConferenceSession* conference : m_pSessionList->GetConferenceSessions()) {
        auto* host = static_cast<CCallSession*>(conference->GetHostCallSession());
        if (host && host->GetTransferPartnerSessionId() == endedId) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"RemoveLinkedSession(). Unlink from conf session  ");
            host->SetTransferPartnerSessionId(-1);
            host->SetPartOfAttendedTransfer(false);
            break;
        }
    }
}

int32_t CSessionManager::SendInfoToSession(int32_t sessionId, const Utils::CStringW& text, int32_t contentKind)
{
    CCallSession* session = GetCallSession(sessionId);
    if (!session)
        return 23;
    return session->SendData(text, contentKind) ? 0 : 1;
}

int32_t CSessionManager::SetCorrelatedSessionLineID(const Msg::CCreateSessionRequest& request, int32_t lineAppearanceId)
{
    CCallSessionBase* session = nullptr;
    int32_t selected = -1;
    if (request.selectedSessionId.IsSet() && request.selectedSessionId.Get() >= 0) {
        selected = request.selectedSessionId.Get();
        session = GetCallSession(selected);
    } else if (request.selectedConferenceId.IsSet() && request.selectedConferenceId.Get() >= 0 && m_pSessionList) {
        selected = request.selectedConferenceId.Get();
        if (IConferenceSession* conference = m_pSessionList->FindConferenceSession(selected))
            session = conference->GetHostCallSession();
    }
    if (!session)
        return -1;
    if (session->HasLine() && m_pSignalInterface)
        m_pSignalInterface->SetCorrelatedSessionLineID(session->GetUALineId(), lineAppearanceId);
    return selected;
}

void CSessionManager::PostMoveSessionToConference(int32_t conferenceId, int32_t sessionId)
{
    Msg::CMoveSessionToConferenceRequest request;
    request.conferenceId = conferenceId;
    request.connectionId.Set(sessionId);
    request.targetId = -1;
    GetMessageManager()->SendMessage(&request, 0);
}

void CSessionManager::SessionCreated(CBaseSession* session)
{
    auto* call = dynamic_cast<CCallSessionBase*>(session);
    if (!call || !m_pSessionList)
        return;
    m_pSessionList->AddCallSession(call);
    GenerateSessionCreatedEvent(session, -1, true, -1, false);
    SessionEstablished(session);
}

} // namespace Control
