// Control::CTelecommuterSession: construction, the line and the
// participants, the kept requests, and the end of the session.
#include "manager/session/TelecommuterSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/SignalBaseEvent.h"

namespace Control {

namespace {

Utils::CLogger& TcLog()
{
    return *Utils::Log();
}

} // namespace

CTelecommuterSession::CTelecommuterSession(ITelecommuterObserver* observer, ISessionObserver* sessionObserver,
                                           ISessionHelper* helper, IDialingRules* dialingRules)
    : m_observer(observer), m_sessionObserver(sessionObserver), m_helper(helper)
{
    // The number is read and converted once, at construction; a later change of the setting does
    // not reach this session.
    m_telecommuterNumber =
        Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::TelecommuteNumber, L"");
    // Dialing rules are optional and used just here. Without them the number stays as configured,
    // and an empty number is not passed through them.
    if (dialingRules && !m_telecommuterNumber.IsEmpty())
        m_telecommuterNumber = dialingRules->ApplyDialingRulesToNumber(m_telecommuterNumber);
}

// The manager ends the session (End) before it lets go of it; the calls the
// session points to may be gone by now, so nothing is ended here.
CTelecommuterSession::~CTelecommuterSession()
{
    TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC[%d]::~CTelecommuterSession.", m_telecommuterId);
}

Utils::CStringW CTelecommuterSession::StateName() const
{
    // Names the session's own copy of the line state, which is updated at certain steps and can
    // lag behind the state of the call itself.
    return CSessionState::Name(m_telecommuterState);
}

void CTelecommuterSession::Start(const Utils::CHostAddress& mediaAddress)
{
    // Stores the address and logs; no call is placed here.
    m_localMediaAddress = mediaAddress;
    TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC[%d]: Start(). State= %s.", m_telecommuterId, StateName().GetString());
}

void CTelecommuterSession::SetLocalAddresses(const Utils::CHostAddress& signalingAddress,
                                             const Utils::CHostAddress& mediaAddress)
{
    // Start is called from here, so setting both addresses also starts the session.
    m_localSignalingAddress = signalingAddress;
    Start(mediaAddress);
}

// ----- the line and the participants -----

int32_t CTelecommuterSession::JoinParticipant(CCallSession* session, bool isTCLine)
{
    // The result is 0 when the call is in the session afterwards, even if it was there already,
    // and 1 when it is null or a second line is offered.
    if (!session)
        return 1;
    TcLog().LogInfo(Utils::LOG_CAT_SESSION,
                    L"TC[%d]: JoinParticipant(session ID= %d, IsTCLine=%d). Telecommuter state= %s.", m_telecommuterId,
                    session->GetSessionId(), isTCLine ? 1 : 0, StateName().GetString());
    if (isTCLine) {
        // Joining the same line twice is harmless, but a different one is refused and the existing
        // line kept, since a session has one line at a time.
        if (m_tcLine == session)
            return 0;
        if (m_tcLine) {
            TcLog().LogError(Utils::LOG_CAT_SESSION,
                             L"TC[%d]: JoinParticipant - Trying to join the TC Session, but another TC Session "
                             L"already exists.",
                             m_telecommuterId);
            return 1;
        }
        m_tcLine = session;
        // The ID is kept beside the pointer, because ClearTCLine drops the pointer while
        // RemoveParticipant and Cleanup still have to recognise the line.
        m_tcLineSessionId = session->GetSessionId();
        session->GenerateUpdatedEvent();
        // Set without asking the call; the next offer or connect replaces it with the call's real
        // state.
        m_telecommuterState = CSessionState::Active;
        return 0;
    }
    // One record per session ID. The lookups stop at the first match, so a duplicate would survive
    // its call's removal and keep the line up.
    if (FindParticipantIndex(session->GetSessionId()) >= 0) {
        TcLog().LogInfo(Utils::LOG_CAT_SESSION,
                        L"TC[%d]: JoinParticipant - Trying to join the a participant, Who is already joined.",
                        m_telecommuterId);
        return 0;
    }
    CTelecommuterParticipant participant;
    participant.sessionId = session->GetSessionId();
    participant.session = session;
    m_participants.push_back(participant);
    return 0;
}

// The index is valid only until the list changes; code that ends a call has to look it up again.
int32_t CTelecommuterSession::FindParticipantIndex(int32_t sessionId) const
{
    for (size_t i = 0; i < m_participants.size(); ++i)
        if (m_participants[i].sessionId == sessionId)
            return static_cast<int32_t>(i);
    return -1;
}

const CTelecommuterParticipant* CTelecommuterSession::GetParticipant(int32_t index) const
{
    if (index < 0 || index >= GetParticipantCount())
        return nullptr;
    // Points into the vector, so it must not be kept across a join or a removal.
    return &m_participants[static_cast<size_t>(index)];
}

CCallSession* CTelecommuterSession::FindParticipantSession(int32_t sessionId) const
{
    const int32_t index = FindParticipantIndex(sessionId);
    // Null has two meanings: no such record, or a record whose call was forgotten because it is
    // already ending.
    return index >= 0 ? m_participants[static_cast<size_t>(index)].session : nullptr;
}

// Returns the first match in joining order, not the best one. With call 7 ringing and call 9
// active, true gives 7 and false gives 9. The pointer goes stale when the list changes.
CTelecommuterParticipant* CTelecommuterSession::FindActiveParticipant(bool ringingCounts)
{
    for (CTelecommuterParticipant& participant : m_participants) {
        if (!participant.session)
            continue;
        const int32_t state = participant.session->GetStateId();
        if (state == CSessionState::Active || (ringingCounts && state == CSessionState::Ringing))
            return &participant;
    }
    return nullptr;
}

CCallSession* CTelecommuterSession::GetActiveParticipantSession(bool ringingCounts) const
{
    // The cast lets a const method share the search, which changes nothing; just the call pointer
    // is handed out.
    CTelecommuterParticipant* participant =
        const_cast<CTelecommuterSession*>(this)->FindActiveParticipant(ringingCounts);
    return participant ? participant->session : nullptr;
}

bool CTelecommuterSession::OwnsLine(int32_t uaLineId) const
{
    // A negative ID means no line, so it must not match a call that has none yet. OnSignalingEvent
    // applies the same rule.
    if (uaLineId < 0)
        return false;
    if (m_tcLine && m_tcLine->GetUALineId() == uaLineId)
        return true;
    for (const CTelecommuterParticipant& participant : m_participants)
        if (participant.session && participant.session->GetUALineId() == uaLineId)
            return true;
    return false;
}

void CTelecommuterSession::RemoveParticipantAt(size_t index)
{
    TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC[%d]: RemoveParticipantFromArray: Removing element at index %d.",
                    m_telecommuterId, static_cast<int32_t>(index));
    // The caller must pass a valid index. Later records move down by one, which invalidates
    // indexes and pointers obtained before.
    m_participants.erase(m_participants.begin() + static_cast<std::ptrdiff_t>(index));
}

void CTelecommuterSession::RemoveParticipant(int32_t sessionId)
{
    TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"RemoveParticipant: TC[%d]: Session ID is %d.", m_telecommuterId,
                    sessionId);
    // The line's end is handled by Cleanup or OnTCLineDisconnect, not here. The test against -1 is
    // needed because that is the stored ID when there is no line.
    if (sessionId == m_tcLineSessionId && m_tcLineSessionId != -1) {
        TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"RemoveParticipant: TC[%d]: Telecommuter session is ended.",
                        m_telecommuterId);
        return;
    }
    const int32_t index = FindParticipantIndex(sessionId);
    if (index < 0) {
        TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"RemoveParticipant: TC[%d]: Participant is not found.",
                        m_telecommuterId);
        return;
    }
    CTelecommuterParticipant& participant = m_participants[static_cast<size_t>(index)];
    if (participant.ending) {
        // The session ends this call itself and removes it then; the call
        // is forgotten now, as it is about to be deleted.
        TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"RemoveParticipant: TC[%d]: Participant is already ending...",
                        m_telecommuterId);
        // The record stays so that the code ending the call can still find and erase it. The null
        // pointer keeps the lookups, which test it, away from a deleted call.
        participant.session = nullptr;
        return;
    }
    TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"RemoveParticipant: TC[%d]: Removing participant: index: %d.",
                    m_telecommuterId, index);
    participant.session = nullptr;
    m_participants.erase(m_participants.begin() + index);
}

void CTelecommuterSession::ClearTCLine()
{
    // The stored session ID is left in place, so the ended event that follows is still recognised
    // as the line's; ReportEnded resets it.
    m_tcLine = nullptr;
}

// ----- kept requests -----

void CTelecommuterSession::SetCreateRequest(const Msg::CCreateSessionRequest& request)
{
    // The session keeps its own copy, which outlives the caller's message; an earlier kept request
    // is replaced and freed.
    m_createRequest = std::make_unique<Msg::CCreateSessionRequest>(request);
}

Utils::CStringW CTelecommuterSession::GetPendingDialString() const
{
    // Gives an empty string when no create request is kept, so callers need no null test.
    return m_createRequest ? m_createRequest->remoteAddress : Utils::CStringW();
}

void CTelecommuterSession::SetPendingDialString(const Utils::CStringW& digits)
{
    // Digits may arrive before any create request, so an empty one is made to hold them. An
    // existing request keeps its other fields.
    if (!m_createRequest)
        m_createRequest = std::make_unique<Msg::CCreateSessionRequest>();
    m_createRequest->remoteAddress = digits;
}

void CTelecommuterSession::SetAcceptRequest(const Msg::CAcceptSessionRequest& request)
{
    m_acceptRequest = std::make_unique<Msg::CAcceptSessionRequest>(request);
}

void CTelecommuterSession::SetUnholdRequest(const Msg::CUnholdSessionRequest& request)
{
    m_unholdRequest = std::make_unique<Msg::CUnholdSessionRequest>(request);
}

void CTelecommuterSession::SetResumeConferenceRequest(const Msg::CConferenceResumeRequest& request)
{
    m_resumeConferenceRequest = std::make_unique<Msg::CConferenceResumeRequest>(request);
}

void CTelecommuterSession::SetCTIUnholdRequest(int32_t sessionId, const Utils::CStringW& text1,
                                               const Utils::CStringW& text2)
{
    m_ctiUnholdSessionId = sessionId;
    m_ctiUnholdText1 = text1;
    m_ctiUnholdText2 = text2;
}

// ----- ending -----

void CTelecommuterSession::EndCall(CCallSession& call)
{
    // A call that finished ending at once is removed now; one that waits
    // for the far end is removed by its disconnect.
    if (call.End(true) && m_sessionObserver)
        m_sessionObserver->SessionRemoved(&call);
}

// Ends the line at most once. The flag is set before EndCall, because ending can report the
// removal and lead back here.
void CTelecommuterSession::EndTCLine()
{
    if (m_ended)
        return;
    m_ended = true;
    if (CCallSession* line = m_tcLine)
        EndCall(*line);
}

void CTelecommuterSession::EndAllParticipants()
{
    // Ending a call reports it removed, which removes its participant
    // record: work on a copy of the list.
    const std::vector<CTelecommuterParticipant> participants = m_participants;
    for (const CTelecommuterParticipant& participant : participants) {
        // Ending an earlier call may have removed this one too or shifted the list, so each copied
        // record is matched again by ID and skipped if it is gone.
        const int32_t index = FindParticipantIndex(participant.sessionId);
        if (index < 0)
            continue;
        CTelecommuterParticipant& current = m_participants[static_cast<size_t>(index)];
        // A call already being ended must not be ended twice, and a null pointer marks one that is
        // already forgotten.
        if (current.ending || !current.session)
            continue;
        // The flag goes up before EndCall, so RemoveParticipant leaves the record in place while
        // the call ends.
        current.ending = true;
        EndCall(*current.session);
    }
    // Drops the records that remain, including those of calls still waiting for the far end, so
    // the list is empty on return.
    while (!m_participants.empty())
        RemoveParticipantAt(0);
}

void CTelecommuterSession::ReportEnded()
{
    // The line's data is cleared before the observer is told, and no member is touched after the
    // callback. The ID -1 keeps a late ended event from being taken for the line's.
    m_tcLine = nullptr;
    m_tcLineSessionId = -1;
    m_telecommuterState = 0;
    if (m_observer)
        m_observer->TelecommuterSessionEnded();
}

void CTelecommuterSession::Cleanup(int32_t sessionId)
{
    TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC[%d]: Cleanup(): Session ID is %d.", m_telecommuterId, sessionId);
    // If the line ended, all participants end with it. If a participant ended, the line goes just
    // when none is left: with calls 7 and 9, Cleanup(7) returns early, while Cleanup(9) empties
    // the list, ends the line and reports.
    if (sessionId == m_tcLineSessionId && m_tcLineSessionId != -1) {
        TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC[%d]: Cleanup: TC Session Ended. Ending all other %d sessions",
                        m_telecommuterId, GetParticipantCount());
        EndAllParticipants();
        // The line has ended by itself, so a later EndTCLine must find nothing to do.
        m_ended = true;
    } else {
        const int32_t index = FindParticipantIndex(sessionId);
        if (index >= 0) {
            TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"Cleanup: TC[%d]: Cleanup: Participant Ended.", m_telecommuterId);
            RemoveParticipantAt(static_cast<size_t>(index));
        } else {
            TcLog().LogInfo(Utils::LOG_CAT_SESSION,
                            L"Cleanup: TC[%d]: Cleanup: session (%d) that is not in the participant array.",
                            m_telecommuterId, sessionId);
        }
        if (!m_participants.empty())
            return;
        TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"Cleanup: TC[%d]: Cleanup: LAST Participant Ended, Ending TC Session",
                        m_telecommuterId);
        // This has to come before ReportEnded, which clears the pointer to the line.
        EndTCLine();
    }
    ReportEnded();
}

void CTelecommuterSession::End()
{
    TcLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC[%d]: End().", m_telecommuterId);
    m_telecommuterState = CSessionState::Ending;
    m_ended = true;
    for (CTelecommuterParticipant& participant : m_participants)
        participant.ending = true;
    m_telecommuterState = 0;
    Cleanup(m_tcLineSessionId);
}

void CTelecommuterSession::ProcessSessionEndedEvent(const Msg::CSessionEndedEvent& event)
{
    TcLog().LogInfo(Utils::LOG_CAT_SESSION,
                    L"TC[%d]: ProcessSessionEndedEvent(event= %d). Telecommuter ID= %d, Telecommuter state= %s.",
                    m_telecommuterId, event.typeId, m_telecommuterId, StateName().GetString());
    // While the line still rings, the end of any call of the session ends it as well. This must
    // precede Cleanup, which can reset both the state tested here and the line pointer.
    if (m_telecommuterState == CSessionState::Ringing)
        EndTCLine();
    Cleanup(event.connectionId);
}

} // namespace Control
