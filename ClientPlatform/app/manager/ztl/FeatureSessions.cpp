// Control::CSessionFeatureSessions: the feature manager's calls and session
// queries answered by the real session manager and its session list.
#include "manager/ztl/FeatureSessions.h"

#include "manager/config/ResultCodes.h"
#include "manager/session/CallSession.h"
#include "manager/session/ConferenceSessionEntry.h"
#include "manager/session/SessionList.h"
#include "manager/session/SessionManager.h"
#include "manager/session/SessionState.h"

namespace Control {
namespace {

// The hold reason of a call that holds the active one to start.
constexpr int32_t kHoldReasonNewCall = 8;

} // namespace

int32_t CSessionFeatureSessions::GetNextAvailableLocalCallAppearanceID()
{
    return m_sessions.GetNextAvailableLocalCallAppearanceID();
}

bool CSessionFeatureSessions::IsOutboundCallInProgress()
{
    return m_sessions.IsOutboundCallInProgress();
}

// Starts an audio call for a feature and stores the feature's state on it as a session property. A
// result of 0 does not prove that a session exists: callers must also check that line is not
// negative.
int32_t CSessionFeatureSessions::StartFeatureCall(const Utils::CStringW& remote, const Utils::CStringW& requestUri,
                                                  const Utils::CStringW& property, const Utils::CStringW& value,
                                                  bool pickup, int32_t& line)
{
    // Set first so that each early return leaves -1 in line.
    line = -1;
    CCallSession* session = nullptr;
    const int32_t result = m_sessions.StartCallSession(
        remote, Utils::CStringW(), -1, -1, Utils::CStringW(), CCallSession::kMediaAudio, session, requestUri, false,
        false, -1, nullptr, false, false, kHoldReasonNewCall, -1, Utils::CStringW(), Utils::CStringW(), false);
    if (result != 0 || !session)
        return result;
    // The property is set before CallSessionCreated, so the session already carries it when that
    // call handles it.
    session->SetProperty(property, value);
    m_sessions.CallSessionCreated(session, false, pickup);
    line = session->GetUALineId();
    return 0;
}

bool CSessionFeatureSessions::EndSessionWithProperty(const Utils::CStringW& property)
{
    // The session list may be null, which is treated as having no sessions here and in the other
    // queries.
    CCallSessionBase* session = m_pList ? m_pList->FindSessionByProperty(property) : nullptr;
    if (!session)
        return false;
    // True means that a session was found and its end requested, not that it has already ended.
    m_sessions.EndSession(session->GetSessionId());
    return true;
}

// Looks for the call to drop in a fixed order: one still ringing or starting, then one that failed
// as busy, then one that failed because the operation could not start. The later searches run only
// if the earlier ones found nothing, so one session at most is ended.
bool CSessionFeatureSessions::EndCallbackSession()
{
    if (!m_pList)
        return false;
    CCallSessionBase* session = m_pList->GetRingingOrStartingCallSession();
    if (!session)
        session = m_pList->FindFailedSessionByResultCode(Config::kResultSipBusyHere);
    if (!session)
        session = m_pList->FindFailedSessionByResultCode(Config::kResultOperationCannotStart);
    if (!session)
        return false;
    m_sessions.EndSession(session->GetSessionId());
    return true;
}

bool CSessionFeatureSessions::FindSupervisorAssistCall(Utils::CStringW& target)
{
    return m_sessions.FindSupervisorAssistCall(target);
}

Utils::CStringW CSessionFeatureSessions::GetActiveDialogId()
{
    return m_sessions.GetActiveDialogId();
}

// On false neither output is written, so values preset by the caller, such as a line of -1,
// survive.
bool CSessionFeatureSessions::FindFeatureSession(int32_t& line, Utils::CStringW& dialogId)
{
    if (!m_pList)
        return false;
    CCallSessionBase* session = m_pList->GetActiveCallSession();
    // With no active call, the host session of the active conference stands in and supplies the
    // line and dialog id.
    if (!session)
        if (IConferenceSession* conference = m_pList->GetActiveConferenceSession())
            session = conference->GetHostCallSession();
    if (!session)
        return false;
    line = session->GetUALineId();
    dialogId = session->GetDialogId();
    return true;
}

// Shared end of both property updates. A null session is allowed and reported as false, so callers
// can pass on a lookup result unchecked.
bool CSessionFeatureSessions::UpdateProperty(CCallSessionBase* session, const Utils::CStringW& name,
                                             const Utils::CStringW& state)
{
    if (!session)
        return false;
    // The property exists only while the state is "on"; "off", an empty text or another state
    // removes it. That is why HasSessionWithProperty can test for presence without reading a
    // value.
    if (state == L"on")
        session->SetProperty(name, L"on");
    else
        session->RemoveProperty(name);
    // Runs after the change, and also when the property already had the wanted state.
    m_sessions.SessionUpdated(session, true, false);
    return true;
}

bool CSessionFeatureSessions::UpdateActiveSessionProperty(const Utils::CStringW& name, const Utils::CStringW& state)
{
    // Considers the active call alone; unlike FindFeatureSession, it does not fall back to a
    // conference host.
    return UpdateProperty(m_pList ? m_pList->GetActiveCallSession() : nullptr, name, state);
}

bool CSessionFeatureSessions::UpdateSessionPropertyByCallId(const Utils::CStringW& callId, const Utils::CStringW& name,
                                                            const Utils::CStringW& state)
{
    // An empty call id is refused before the search, where it could otherwise match a session that
    // has no dialog id yet.
    if (!m_pList || callId.IsEmpty())
        return false;
    CCallSessionBase* session = m_pList->FindCallSessionByDialogId(callId);
    // The id may belong to a conference host, which is searched for when no call session has it.
    if (!session)
        session = m_pList->FindHostSessionByDialogId(callId);
    return UpdateProperty(session, name, state);
}

bool CSessionFeatureSessions::HasSessionWithProperty(const Utils::CStringW& name)
{
    // Calls and conference hosts are searched separately, so a feature kept on a conference is
    // found too.
    return m_pList && (m_pList->FindSessionByProperty(name) || m_pList->FindConferenceHostByProperty(name));
}

// Returns the destination of the first listed session that is starting or ringing, or an empty
// text if there is none. The team button compares it with its own address to recognise a repeated
// press, and skips that comparison for an empty address.
Utils::CStringW CSessionFeatureSessions::GetSettingUpCallRemote()
{
    if (!m_pList)
        return Utils::CStringW();
    for (CCallSessionBase* session : m_pList->GetCallSessions()) {
        const int32_t state = session->GetStateId();
        if (state == CSessionState::Starting || state == CSessionState::Ringing)
            return session->GetDestinationURL();
    }
    return Utils::CStringW();
}

bool CSessionFeatureSessions::IsBusy()
{
    return m_pList && m_pList->HasActiveCallSessions();
}

bool CSessionFeatureSessions::IsSessionInProgress()
{
    return m_pList && m_pList->IsAnyOtherSessionInProgress(nullptr);
}

// Turns the feature's URL entries into conference participants, with url as the address and
// displayText as the name, in the same order. An empty list is still passed on, so the session
// manager learns of the conference without participants.
void CSessionFeatureSessions::NoHoldConferenceEstablished(const Utils::CStringW& dialogId,
                                                          const Utils::CArray<Msg::CURLData>& parties)
{
    Utils::CArray<CConferenceParticipant> participants;
    for (unsigned i = 0; i < parties.GetCount(); ++i) {
        const Msg::CURLData& party = *parties.GetAt(static_cast<int>(i));
        CConferenceParticipant participant;
        participant.participantAddress.Set(party.url);
        participant.participantName.Set(party.displayText);
        participants.Add(participant);
    }
    m_sessions.NoHoldConferenceEstablished(dialogId, participants);
}

} // namespace Control
