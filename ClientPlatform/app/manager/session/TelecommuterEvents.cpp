// Control::CTelecommuterSession: the signal events of its calls. Each event
// first reaches the call it belongs to; then the session relays offers and
// answers between the line and the active participant, carries out what
// waited for the line, and ends the other side when one side goes.
#include "manager/session/TelecommuterSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "message/SignalEventTypes.h"
#include "message/SignalLineEvents.h"
#include "message/SignalSessionEvents.h"

namespace Control {

namespace {

Utils::CLogger& EventLog()
{
    return *Utils::Log();
}

// The setting is read again at each answer from the line, so a change applies from the next one.
// With 0 as the fallback, shuffling counts as off unless a nonzero value is configured.
bool TcShufflingEnabled()
{
    return Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::ShufflingEnabled, 0) != 0;
}

// The SIP status of a remote error; -1 for another event.
int32_t TcErrorResponseCode(const Msg::CSignalBaseEvent& event)
{
    // The cast gives null for any other event type. The resulting -1 matches neither the media
    // refusals nor 491, so both error handlers treat it like a final failure such as 404 and end
    // the call.
    const auto* error = dynamic_cast<const Msg::CSignalRemoteErrorEvent*>(&event);
    return error ? error->responseCode : -1;
}

// Null is an expected argument: handling an event can clear the line or remove the participant,
// and the log line written afterwards still needs a state name.
Utils::CStringW TcCallStateName(const CCallSession* call)
{
    return call ? call->GetState().GetStateName() : CSessionState::Name(CSessionState::Inactive);
}

// Errors of the line that make the shuffle's media unacceptable to it.
bool TcIsMediaRefusal(int32_t code)
{
    // In SIP, 415 is Unsupported Media Type and 488 is Not Acceptable Here; 480, Temporarily
    // Unavailable, is handled the same way. OnParticipantError uses this test too, so a code added
    // here also keeps a participant's call alive.
    return code == 415 || code == 480 || code == 488;
}

// Used in both directions: Deny491 sends it to refuse an offer for now, and the error handlers
// recognise it when the far end refuses ours.
constexpr int32_t kTcRequestPending = 491;

} // namespace

// Finds the owner of an event by its line number, first the telecommuter line, then the
// participants in list order; the first match handles it. An event that is not a CSignalLineEvent
// gets -1, matches nothing and is only logged.
void CTelecommuterSession::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                       L"TC[%d]: OnSignalingEvent(event= %d). Telecommuter ID= %d, Telecommuter state= %s.",
                       m_telecommuterId, event.typeId, m_telecommuterId, StateName().GetString());
    const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    const int32_t line = lineEvent ? lineEvent->lineNumber : -1;
    // The test for line >= 0 matters: without it, an event with no line number (-1) could match a
    // call whose own ID is -1.
    if (line >= 0 && m_tcLine && m_tcLine->GetUALineId() == line) {
        OnTelecommuterSessionEvent(event);
        return;
    }
    for (size_t i = 0; line >= 0 && i < m_participants.size(); ++i) {
        if (m_participants[i].session && m_participants[i].session->GetUALineId() == line) {
            OnParticipantEvent(event, static_cast<int32_t>(i));
            // Leave the loop at once: the handler may have erased records, so i and the list size
            // no longer describe what was being walked.
            return;
        }
    }
    EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                       L"TC[%d]: OnSignalingEvent: Received event does not match any of the existing dialogs within "
                       L"the Telecommuter.",
                       m_telecommuterId);
}

void CTelecommuterSession::Deny491(CCallSession* leg)
{
    // A null leg is ignored, so callers can pass m_tcLine without testing it. 491 tells the far
    // end that its request collided with another one and may be sent again later; the call itself
    // stays up.
    if (leg)
        leg->Deny(kTcRequestPending, L"Request Pending");
}

// ----- the line -----

void CTelecommuterSession::OnTelecommuterSessionEvent(const Msg::CSignalBaseEvent& event)
{
    EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                       L"TC[%d]: OnTelecommuterSessionEvent() Before Notifying Call Class, State= %s..",
                       m_telecommuterId, TcCallStateName(m_tcLine).GetString());
    // The call handles the event before the session does, so the state read further down
    // (GetStateId) already reflects it. It can also clear m_tcLine on the way, which is why the
    // cases below test the pointer again.
    if (m_tcLine)
        m_tcLine->OnSignalingEvent(event);
    // A line that ended has been removed (ClearTCLine) by now.
    EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                       L"TC[%d]: OnTelecommuterSessionEvent() After Notifying Call Class, State= %s..",
                       m_telecommuterId, TcCallStateName(m_tcLine).GetString());

    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnTelecommuterSessionEvent: re-Invite was received from TC.", m_telecommuterId);
        OnTCLineMediaChange();
        break;
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_OFFER_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT:
        // Both events drive the same step of the shuffle. The type is passed on because just the
        // connect event ends the wait for the answer to a null INVITE.
        OnTCLineOfferOrConnect(event.typeId);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnTelecommuterSessionEvent: Null INVITE was received from TC. Shuffle this INVITE "
                           L"to participant",
                           m_telecommuterId);
        // The argument names the side that asked: false for the line, true for a participant. Any
        // nonzero result means the query could not be passed on, and the asking side gets 491
        // instead of being left without an answer.
        if (ProcessMediaQuery(false) != 0) {
            EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC: ProcessMediaQuery: Send 491 Request Pending for TC leg.");
            Deny491(m_tcLine);
        }
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT:
        if (m_tcLine && m_tcLine->EndMedia(true) != 0)
            EventLog().LogError(Utils::LOG_CAT_SESSION,
                                L"TC: OnTelecommuterSessionEvent: Error attempting to end media.");
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT: {
        const int32_t code = TcErrorResponseCode(event);
        // The order of tests sorts the errors into three outcomes. 488 reports a failed event and
        // leaves the line and the shuffle state alone; 491 drops the current shuffle but keeps the
        // line; anything else, such as 486 or the -1 of an unknown error, ends the line and the
        // session.
        if (TcIsMediaRefusal(code)) {
            if (m_tcLine)
                m_tcLine->GenerateFailedEvent(-1, Config::kResultSrtpMismatch);
            break;
        }
        if (code == kTcRequestPending) {
            // The refused request will get no answer, so the session must stop expecting one. Left
            // in SHUFFLED, it would take the line's next offer or connect for that answer and
            // relay it to the participant.
            m_shuffleState = SHUFFLE_STABLE;
            break;
        }
        // End the line first: OnTCLineDisconnect finishes with ReportEnded, which clears m_tcLine,
        // and after that there would be no call left to end.
        EndTCLine();
        OnTCLineDisconnect();
        break;
    }
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
        // The line has already gone, so there is no EndTCLine here; what remains is to end the
        // participants and report the end.
        OnTCLineDisconnect();
        break;
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT:
        // An ACK matters just while a relay is under way. When the 200 OK carried an offer, the
        // ACK carries the answer, and that answer has to reach the participant. In other states
        // the ACK needs no action.
        if (m_shuffleState == SHUFFLE_SHUFFLED) {
            EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                               L"TC[%d]: OnTelecommuterSessionEvent: ACK was received from TC while in Shuffled state.",
                               m_telecommuterId);
            // Set the state before relaying. If ProcessMediaOffer moves it on, an assignment made
            // afterwards would overwrite the new state.
            m_shuffleState = SHUFFLE_STABLE;
            ProcessMediaOffer(false);
        }
        break;
    case Msg::eMSG_SIGNAL_LINE_RESERVATION_EVENT:
        break;
    default:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: OnTelecommuterSessionEvent: Event not supported for the session with the Telecommuter "
                           L"session.");
        break;
    }
}

void CTelecommuterSession::OnTCLineMediaChange()
{
    // A participant that is still ringing does not count here (false); the line's new media is
    // offered to an Active call.
    CTelecommuterParticipant* participant = m_participants.empty() ? nullptr : FindActiveParticipant(false);
    if (!m_tcLine || !participant || !participant->session)
        return;
    const int32_t state = m_tcLine->GetStateId();
    // The line must be Active or Held to have its media passed on. In any other state the
    // re-INVITE is refused with 491, so the line can offer again once its call has settled.
    if (state != CSessionState::Active && state != CSessionState::Held) {
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: ProcessRemoteMediaChange: TC session is not in active state. Delaying shuffle.");
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: ProcessRemoteMediaChange: Send 491 Request Pending for TC leg.");
        Deny491(m_tcLine);
        return;
    }
    CCallSession* call = participant->session;
    // The participant's call takes over the line's media and renegotiates with its far end. That
    // answer arrives later in OnParticipantOfferOrConnect, which finds SHUFFLED and relays it back
    // to the line.
    int32_t result = call->SetMediaForShuffle(m_tcLine);
    if (result != 0)
        EventLog().LogError(Utils::LOG_CAT_SESSION, L"TC: ProcessRemoteMediaChange: SetMediaForShuffle failed.");
    else
        result = call->RenegotiateMedia(CCallSession::kFlagBoth, 0, 0, 0) ? 0 : 1;
    if (result == 0) {
        // Both sides are marked because an answer can come from either one, and each handler looks
        // at its own side's state to decide whether to relay it. Neither is marked when the offer
        // did not go out.
        participant->shuffleState = SHUFFLE_SHUFFLED;
        m_shuffleState = SHUFFLE_SHUFFLED;
    } else if (result != kNothingToDo) {
        // kNothingToDo is not a failure: nothing was offered to the participant, so the states
        // stay as they are and no 491 is sent.
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: ProcessRemoteMediaChange: Send 491 Request Pending for TC leg.");
        Deny491(m_tcLine);
    }
}

// Advances the line's side of the shuffle by one step for each offer or connect. A state without a
// case, such as CONNECTED, is logged and kept, so a repeated connect does not report the line as
// established again.
void CTelecommuterSession::OnTCLineOfferOrConnect(int typeId)
{
    EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                       L"TC[%d]: OnTelecommuterSessionEvent: offer-connect = %d, TCCallState = %d.", m_telecommuterId,
                       typeId, m_shuffleState);
    // Refresh the session's own copy of the line state; StateName and ProcessSessionEndedEvent
    // read this copy and not the call.
    if (m_tcLine)
        m_telecommuterState = m_tcLine->GetStateId();
    switch (m_shuffleState) {
    case SHUFFLE_IDLE:
        m_shuffleState = SHUFFLE_CONNECTED;
        if (m_observer)
            m_observer->TelecommuterTCEstablished();
        break;
    case SHUFFLE_SHUFFLING:
        // STABLE comes before the relay, so a state set by the calls below survives.
        m_shuffleState = SHUFFLE_STABLE;
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnTelecommuterSessionEvent: 200OK was received from TC while in Shuffling state.",
                           m_telecommuterId);
        // With shuffling enabled the answer goes through ProcessMediaOffer; otherwise MediaShuffle
        // completes the step.
        if (TcShufflingEnabled())
            ProcessMediaOffer(true);
        else
            MediaShuffle();
        break;
    case SHUFFLE_SHUFFLED:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnTelecommuterSessionEvent: 200OK was received from TC while in Shuffled state. "
                           L"Shuffle this 200OK to participant",
                           m_telecommuterId);
        m_shuffleState = SHUFFLE_STABLE;
        // False marks the line as the source, so its answer goes to the participant. The
        // participant side passes true for the opposite direction.
        ProcessMediaOffer(false);
        break;
    case SHUFFLE_STABLE:
        // A retry goes before a waiting request. If both are set, this event restarts the shuffle
        // and m_waiting stays set, so the request runs at a later offer or connect that finds the
        // line STABLE without a retry.
        if (m_retryShuffle) {
            EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                               L"TC[%d]: OnTelecommuterSessionEvent: Try to start shuffling again.", m_telecommuterId);
            StartMediaShuffle(false);
            m_retryShuffle = false;
        } else if (m_waiting) {
            RunPendingOperation();
        }
        break;
    default:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC: OnTelecommuterSessionEvent: Unexpected shuffling state %d.",
                           m_shuffleState);
        break;
    }
    // The 200 OK to the null INVITE is the answer that was awaited, in
    // whatever shuffle state it comes.
    if (typeId == Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT && m_waitingForMediaAccept) {
        m_waitingForMediaAccept = false;
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"Set m_bIsWaitingForMediaAccept to false");
    }
}

// The request that waited for the line's renegotiation; it runs once.
void CTelecommuterSession::RunPendingOperation()
{
    // Copy the operation and clear the members before calling the observer. If the callback leads
    // to another line event, the same request cannot run twice, and a new one kept during the
    // callback is not wiped out.
    const int32_t operation = m_pendingOperation;
    m_waiting = false;
    m_pendingOperation = PENDING_NONE;
    // Without an observer the request is dropped, not kept: the members are already cleared.
    if (!m_observer)
        return;
    switch (operation) {
    case PENDING_CREATE:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"OnTelecommuterSessionEvent:  process CreateSessionRequest.");
        // The same callback as for the line's first connect, so a call created on an existing line
        // continues just as it does on a new one.
        m_observer->TelecommuterTCEstablished();
        break;
    case PENDING_ANSWER:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"OnTelecommuterSessionEvent:  process AnswerSessionRequest.");
        m_observer->TelecommuterAnswerCallSession();
        break;
    case PENDING_UNHOLD:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"OnTelecommuterSessionEvent:  process UnholdSessionRequest.");
        m_observer->TelecommuterUnholdCallSession();
        // Reset after the callback, so the mode still has its value while the observer carries out
        // the unhold.
        m_unholdMode = 0;
        break;
    case PENDING_UNHOLD_CONFERENCE:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"OnTelecommuterSessionEvent:  process UnholdConferenceRequest.");
        m_observer->TelecommuterUnholdConference();
        break;
    default:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"OnTelecommuterSessionEvent:  default case.");
        break;
    }
}

// The line is gone: every participant call ends with it.
void CTelecommuterSession::OnTCLineDisconnect()
{
    EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                       L"TC[%d]: OnTelecommuterSessionEvent: Telecommuter session has been ended.", m_telecommuterId);
    // Participants go first, because ReportEnded tells the observer that the session is over and
    // the list must be empty by then.
    EndAllParticipants();
    ReportEnded();
}

// ----- the participants -----

void CTelecommuterSession::OnParticipantEvent(const Msg::CSignalBaseEvent& event, int32_t index)
{
    if (index < 0 || index >= GetParticipantCount()) {
        EventLog().LogError(Utils::LOG_CAT_SESSION, L"OnParticipantEvent: Index out of bound. Index value= %d.", index);
        return;
    }
    // Keep the ID, not the index: handling the event can remove this record or others before it
    // and shift the rest.
    const int32_t sessionId = m_participants[static_cast<size_t>(index)].sessionId;
    CCallSession* call = m_participants[static_cast<size_t>(index)].session;
    if (!call) {
        EventLog().LogError(Utils::LOG_CAT_SESSION, L"OnParticipantEvent: Session is NULL.");
        return;
    }

    const int typeId = event.typeId;
    const bool disconnect =
        typeId == Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT || typeId == Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT;
    // The state is read before the call sees the event, since the two tests below ask what the
    // call was doing when the event arrived.
    const int32_t state = call->GetStateId();
    // The call is not notified here, but the switch below still runs. OnParticipantGone then finds
    // this record in the list and leaves the line up.
    if (typeId == Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT && state == CSessionState::Transferring) {
        // The transfer's own ending reports this call.
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnParticipantEvent(), Recieved eSM_REMOTE_DISCONNECT signal on a call which is "
                           L"eSS_TRANSFERRING AVOIDING a CRASH!!!!",
                           m_telecommuterId);
    } else if (typeId == Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT && state == CSessionState::Ending) {
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnParticipantEvent(), Recieved eSM_LOCAL_DISCONNECT signal on a call which is "
                           L"eSS_ENDING AVOIDING a CRASH!!!!",
                           m_telecommuterId);
    } else if (typeId != Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT) {
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnParticipantEvent(), Before Notifying Call Class, State= %s..", m_telecommuterId,
                           TcCallStateName(call).GetString());
        call->OnSignalingEvent(event);
        // The call reports its end (RemoveParticipant) while it handles a
        // disconnect: look it up again.
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC[%d]: OnParticipantEvent(), After Notifying Call Class, State= %s..", m_telecommuterId,
                           TcCallStateName(FindParticipantSession(sessionId)).GetString());
        // After a disconnect the call may have been deleted and its record removed, so neither the
        // pointer nor the index may be used from here on.
        if (disconnect)
            return;
    }

    // Look the record up again by ID. With calls 7 and 9 in the list, 9 has index 1; if 7 was
    // removed meanwhile, 9 is now at 0. If the record itself is gone, participant is null and the
    // cases below skip their work.
    const int32_t current = FindParticipantIndex(sessionId);
    CTelecommuterParticipant* participant = current >= 0 ? &m_participants[static_cast<size_t>(current)] : nullptr;
    switch (typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: OnParticipantEvent: Null INVITE was received from participant. Shuffle this INVITE to "
                           L"TC");
        if (ProcessMediaQuery(true) != 0) {
            EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                               L"TC: ProcessMediaQuery: Send 491 Request Pending for the participant leg.");
            Deny491(call);
        }
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT: {
        const auto* alert = dynamic_cast<const Msg::CSignalSessionEvent*>(&event);
        // An alert without connections brings no media to relay. One with connections is handled
        // like a media change, so it can start the shuffle before the participant has answered.
        if (!alert || alert->GetConnections().GetCount() == 0) {
            EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                               L"TC: OnParticipantEvent: Remote alert event received. Ignore...");
            break;
        }
        if (participant)
            OnParticipantMediaChange(*participant);
        break;
    }
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC: OnParticipantEvent: REMOTE_MEDIACHANGE");
        if (participant)
            OnParticipantMediaChange(*participant);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_OFFER_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT:
        if (participant)
            OnParticipantOfferOrConnect(*participant);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT:
        // True means the call was ended and its record erased, so participant must not be used any
        // more. OnParticipantGone then decides whether the line ends too.
        if (participant && OnParticipantError(*participant, TcErrorResponseCode(event)))
            OnParticipantGone();
        break;
    // Disconnects reach this point just from the two branches that did not notify the call,
    // Transferring and Ending; the others returned above.
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT:
        OnParticipantGone();
        break;
    case Msg::eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT:
    case Msg::eMSG_SIGNAL_LINE_RESERVATION_EVENT:
        break;
    default:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: OnParticipantEvent: Event %d not supported for the session with the Telecommuter "
                           L"session.",
                           typeId);
        break;
    }
}

void CTelecommuterSession::OnParticipantMediaChange(CTelecommuterParticipant& participant)
{
    CTelecommuterParticipant* active = FindActiveParticipant(false);
    // A fresh relay to the line starts only for the active participant and only when no step is
    // under way. Otherwise the new media counts as the next step of the participant's running
    // shuffle.
    if (active != &participant || participant.shuffleState != SHUFFLE_STABLE) {
        OnParticipantOfferOrConnect(participant);
        return;
    }
    // The line still owes the answer to a null INVITE, and a second offer to it would collide with
    // that exchange. The participant gets 491 and can try again.
    if (m_waitingForMediaAccept) {
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: OnParticipantEvent: Waiting for media accept. Delaying re-Invite request.");
        Deny491(participant.session);
        return;
    }
    bool renegotiated = false;
    if (m_tcLine) {
        if (m_tcLine->SetMediaForShuffle(participant.session) != 0)
            EventLog().LogError(Utils::LOG_CAT_SESSION, L"TC: StartMediaShuffle: Error setting media for TC line.");
        renegotiated = m_tcLine->RenegotiateMedia(CCallSession::kFlagBoth, 0, 0, 0);
    }
    // Both states change only once the line has a new offer on its way. The line's 200 OK then
    // finds SHUFFLED in OnTCLineOfferOrConnect and is relayed to this participant. With no line,
    // or a failed renegotiation, the states stay STABLE and the participant gets 491.
    if (renegotiated) {
        participant.shuffleState = SHUFFLE_SHUFFLED;
        m_shuffleState = SHUFFLE_SHUFFLED;
        return;
    }
    EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                       L"TC: OnParticipantEvent: Media renegotiation was unsuccessful. Delaying renegotiation.");
    Deny491(participant.session);
}

// Advances one participant's side of the shuffle. Offer, connect and ACK all lead here, because
// any of them can carry the media being waited for; the state decides what it means.
void CTelecommuterSession::OnParticipantOfferOrConnect(CTelecommuterParticipant& participant)
{
    switch (participant.shuffleState) {
    case SHUFFLE_IDLE: {
        participant.shuffleState = SHUFFLE_CONNECTED;
        // Clear the flag before the attempt, so that the test below sees just a retry requested by
        // this StartMediaShuffle.
        m_retryShuffle = false;
        const int32_t result = StartMediaShuffle(false);
        // A delayed start or a requested retry is not a failure; the shuffle continues at a later
        // event of the line. After End the record may be gone, so participant must not be touched
        // again in this branch.
        if (result != 0 && result != kDelayed && !m_retryShuffle) {
            // The call cannot be put on the line: the whole session ends.
            End();
        }
        break;
    }
    case SHUFFLE_SHUFFLING:
        if (m_observer && m_tcLine)
            m_observer->TelecommuterAcceptParticipantMedia(m_tcLine, participant.session);
        // The answer completes the exchange, so a forced shuffle has been carried out and its flag
        // is cleared along with the state.
        participant.shuffleState = SHUFFLE_STABLE;
        m_forceShuffle = false;
        break;
    case SHUFFLE_SHUFFLED:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION,
                           L"TC: OnParticipantEvent: 200OK was received from participant while in Shuffled state. "
                           L"Shuffle this 200OK to TC");
        // The state is settled before the answer is relayed, as on the line's side, so that a
        // change made by ProcessMediaOffer is kept.
        participant.shuffleState = SHUFFLE_STABLE;
        ProcessMediaOffer(true);
        m_forceShuffle = false;
        break;
    case SHUFFLE_STABLE:
        break;
    default:
        EventLog().LogInfo(Utils::LOG_CAT_SESSION, L"TC: OnParticipantEvent: Unexpected shuffling state %d.",
                           participant.shuffleState);
        break;
    }
}

// Returns true when it has ended the call and erased its record, which leaves the reference
// invalid for the caller. False means the record is left in place: media was refused, the request
// collided, or the call is already ending.
bool CTelecommuterSession::OnParticipantError(CTelecommuterParticipant& participant, int32_t responseCode)
{
    if (TcIsMediaRefusal(responseCode))
        return false;
    if (responseCode == kTcRequestPending) {
        participant.shuffleState = SHUFFLE_STABLE;
        m_forceShuffle = false;
        return false;
    }
    if (participant.ending)
        return false;
    // Set the flag before ending the call. RemoveParticipant then just forgets the call pointer
    // and leaves the record, which is erased below. For a 486 from the last participant: flag,
    // EndCall, erase, true, and then OnParticipantGone ends the line.
    participant.ending = true;
    const int32_t sessionId = participant.sessionId;
    if (CCallSession* call = participant.session)
        EndCall(*call);
    // Ending reported the call removed; its record goes now.
    const int32_t index = FindParticipantIndex(sessionId);
    // The lookup may fail if the record went while the call was ending, so the index is tested
    // before use.
    if (index >= 0)
        RemoveParticipantAt(static_cast<size_t>(index));
    return true;
}

// A participant left: the line ends with the last one.
void CTelecommuterSession::OnParticipantGone()
{
    // While another participant remains, the line stays up for it.
    if (!m_participants.empty())
        return;
    // EndTCLine needs m_tcLine, and ReportEnded clears it, so the order cannot be swapped.
    EndTCLine();
    ReportEnded();
}

} // namespace Control
