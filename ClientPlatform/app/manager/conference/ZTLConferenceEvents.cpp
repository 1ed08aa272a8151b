// Control::CZTLConferenceSession: the signal events of its calls. Events of
// the focus call drive the conference (its end, the drop's outcome);
// events of a leg carry the outcome of that leg's transfer to the bridge.
#include "manager/conference/ZTLConferenceSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionState.h"
#include "message/SignalBaseEvent.h"
#include "message/SignalEventTypes.h"
#include "message/SignalLineEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"

namespace Control {
namespace {

constexpr int32_t kZtlRequestTimeout = 408;
constexpr int32_t kZtlTelecommuterLoginMode = 3;

// A REFER counts as accepted with 200 or 202 only; 204 or 603, for instance, counts as refused.
bool ZtlReferAccepted(int32_t status)
{
    return status == 200 || status == 202;
}

Utils::CLogger* ZtlEventLog()
{
    return Utils::Log();
}

} // namespace

void CZTLConferenceSession::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    // Once Finish has reported the end, late events of the calls must not move the state or report
    // anything again.
    if (m_finished)
        return;
    ZtlEventLog()->LogInfo(Utils::LOG_CAT_SESSION,
                           L"CONF[%d]: OnSignalingEvent(event= %d). Conference ID= %d, Conference state= %ls.\n",
                           m_conferenceId, event.typeId, m_conferenceId, StateName().GetString());
    const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    const int32_t line = lineEvent ? lineEvent->lineNumber : -1;
    // While the roles are swapped by JoinParticipant, m_focusCall is the joining call and the
    // bridge dialog is listed as a leg, so the transfer's notifications pass this test and are
    // handled by LegEvent.
    if (m_focusCall && m_focusCall->GetUALineId() == line) {
        FocusEvent(event);
        return;
    }
    for (size_t index = 0; index < m_legs.size(); ++index) {
        if (m_legs[index].call && m_legs[index].call->GetUALineId() == line) {
            LegEvent(index, event);
            // Leaves the loop at once, because LegEvent may have erased the entry and shifted the
            // ones behind it.
            return;
        }
    }
    ZtlEventLog()->LogInfo(Utils::LOG_CAT_SESSION,
                           L"CONF[%d]: OnSignalingEvent: Received event does not match any of the existing dialogs "
                           L"within the conference.\n",
                           m_conferenceId);
}

// For most events the call handles the event first and the conference then reads the call's state
// or isfocus property, so the order within a case matters: read earlier, the values would be those
// from before the event. Remote errors and the REFER events are not passed on to the call; they
// are judged here alone.
void CZTLConferenceSession::FocusEvent(const Msg::CSignalBaseEvent& event)
{
    Utils::CLogger* log = ZtlEventLog();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: OnConferenceSessionEvent(), State= %ls..\n", m_conferenceId,
                 StateName().GetString());
    CCallSession& focus = *m_focusCall;
    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT:
        focus.OnSignalingEvent(event);
        // A peer that no longer announces isfocus is not a conference bridge any more, so the
        // conference ends. The call itself is only let go, not ended, and can go on as an ordinary
        // call.
        if (!IsFocus(&focus)) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CONF[%d]::OnConferenceSessionEvent: Remote Meida Change event missing isfocus, delete "
                         L"conference !\n",
                         m_conferenceId);
            FinishWithoutFocus();
        } else {
            m_state = focus.GetStateId();
        }
        break;
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT:
        focus.OnSignalingEvent(event);
        m_state = focus.GetStateId();
        break;
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT:
        focus.OnSignalingEvent(event);
        m_state = focus.GetStateId();
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: OnConferenceSessionEvent: Remote connect with conf session in state (%ls).\n",
                     m_conferenceId, StateName().GetString());
        // Reports settled states only. An answer that leaves the call in Holding or Unholding
        // gives no callback.
        if (m_conferenceObserver && m_state == CSessionState::Active)
            m_conferenceObserver->OnConferenceResumed(this);
        else if (m_conferenceObserver && m_state == CSessionState::Held)
            m_conferenceObserver->OnConferenceHeld(this);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
        focus.OnSignalingEvent(event);
        // m_state is not refreshed from the call in this case, so the test sees the conference's
        // state rather than that of the call just disconnected. It relies on the numeric order of
        // the CSessionState values between Active and Transferring.
        if (m_state >= CSessionState::Active && m_state <= CSessionState::Transferring) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CONF[%d]: OnConferenceSessionEvent: Conference session has been ended.\n", m_conferenceId);
            // Set before the observer hears of the end, so that it finds the conference inactive
            // in its callback.
            m_state = CSessionState::Inactive;
            FinishWithoutFocus();
        } else {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: OnConferenceSessionEvent: Event/state mismatch.\n",
                         m_conferenceId);
        }
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT: {
        const auto& error = static_cast<const Msg::CSignalRemoteErrorEvent&>(event);
        const int32_t focusState = focus.GetStateId();
        // A timeout (SIP 408) while a hold or resume is waiting for its answer ends the whole
        // conference, legs included. Other error codes, or a 408 in another state of the focus
        // call, change nothing here.
        if (error.responseCode == kZtlRequestTimeout &&
            (focusState == CSessionState::Holding || focusState == CSessionState::Unholding))
            End(0);
        break;
    }
    case Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT: {
        const auto& notification = static_cast<const Msg::CSignalReferNotificationEvent&>(event);
        // A provisional notification tells nothing of the outcome yet.
        if (notification.responseCode >= 100 && notification.responseCode < 200)
            break;
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: OnConferenceSessionEvent: Last participant has been successfully dropped from the "
                     L"conference bridge.\n",
                     m_conferenceId);
        // DropParticipant sends its REFER on the focus call, so the outcome arrives here: 180 was
        // passed over above, 200 reports success, 486 reports failure. The -1 stands where a
        // participant's session id would be, as the drop names none.
        if (m_conferenceObserver)
            m_conferenceObserver->OnConferenceParticipantDropResult(
                ZtlReferAccepted(notification.responseCode) ? Config::kResultSuccess : Config::kResultFailed,
                m_conferenceId, -1);
        break;
    }
    case Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT: {
        const auto& response = static_cast<const Msg::CSignalReferResponseEvent&>(event);
        // An accepted REFER is not reported yet, since the outcome follows in a notification. A
        // refusal is final: it is reported at once, and a call still in Transferring goes back to
        // Active.
        if (!ZtlReferAccepted(response.responseCode)) {
            if (m_conferenceObserver)
                m_conferenceObserver->OnConferenceParticipantDropResult(Config::kResultFailed, m_conferenceId, -1);
            if (focus.GetStateId() == CSessionState::Transferring)
                focus.SetState(CSessionState::Active);
        }
        break;
    }
    case Msg::eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT:
        focus.OnSignalingEvent(event);
        if (!IsFocus(&focus))
            FinishWithoutFocus();
        break;
    default:
        LogUnsupportedEvent();
        break;
    }
}

// Needs an entry with a call, which OnSignalingEvent has checked. The reference to the call is
// taken before an entry is erased and stays usable afterwards, because the list holds plain
// pointers and erasing an entry does not destroy its call.
void CZTLConferenceSession::LegEvent(size_t index, const Msg::CSignalBaseEvent& event)
{
    Utils::CLogger* log = ZtlEventLog();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: OnConferenceLegEvent().\n", m_conferenceId);
    CCallSession& leg = *m_legs[index].call;
    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT:
        leg.OnSignalingEvent(event);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
        // The entry keeps its place; the call is gone.
        m_legs[index].call = nullptr;
        // The entry's pointer is cleared first, so a search of the legs made while the call
        // handles its disconnect no longer finds the call.
        leg.OnSignalingEvent(event);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT:
        // The failure reaches the session manager through the call's own
        // handling of the event.
        RemoveLegAt(index);
        leg.OnSignalingEvent(event);
        break;
    case Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT:
        LegReferNotification(index, static_cast<const Msg::CSignalReferNotificationEvent&>(event));
        break;
    case Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT: {
        const auto& response = static_cast<const Msg::CSignalReferResponseEvent&>(event);
        const Utils::CStringW name = leg.GetRemoteDisplayName();
        if (ZtlReferAccepted(response.responseCode)) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CONF[%d]: OnConferenceLegEvent: Refer of %ls to the conference server successful.\n",
                         m_conferenceId, name.GetString());
            // The leg stays listed: acceptance only means that the transfer is under way, and
            // LegReferNotification brings its result.
            break;
        }
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: OnConferenceLegEvent: Refer of %ls to the conference server failed.\n", m_conferenceId,
                     name.GetString());
        // Must come before ReportJoinFailed, which takes an empty list as the sign that the
        // conference is over.
        RemoveLegAt(index);
        ReportJoinFailed(leg);
        break;
    }
    default:
        LogUnsupportedEvent();
        break;
    }
}

// Only the notification that closes the subscription decides the join; earlier ones report
// progress. An active one with 100 is ignored, a terminated one with 200 leads to JoinSucceeded,
// and a terminated one with 486 to JoinFailedOnLeg.
void CZTLConferenceSession::LegReferNotification(size_t index, const Msg::CSignalReferNotificationEvent& event)
{
    if (event.state != L"terminated")
        return;
    if (ZtlReferAccepted(event.responseCode))
        JoinSucceeded(index);
    else
        JoinFailedOnLeg(index);
}

// Completes a transfer to the bridge: settles a pending swap, takes the leg off the list, reports
// the join, finishes the transferred call and resumes the conference. Without a focus call it
// returns early and the leg stays listed.
void CZTLConferenceSession::JoinSucceeded(size_t index)
{
    Utils::CLogger* log = ZtlEventLog();
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CONF[%d]: OnConferenceLegEvent: Participant has been successfully transferred to the conference "
                 L"bridge.\n",
                 m_conferenceId);
    if (!m_focusCall) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: OnConferenceSessionEvent: eSM_REFER_NOTIFICATION, m_pConferenceSession==NULL\n",
                     m_conferenceId);
        return;
    }
    // After a swap the joining call is the connection to the bridge for good, so it receives the
    // conference id and its state becomes the conference's. The former bridge dialog is the leg
    // that is finished further down. Clearing the two swap members keeps a later UndoFocusSwap
    // from bringing that dialog back.
    if (m_focusSwapped && IsFocus(m_previousFocus)) {
        m_focusCall->SetConferenceId(m_conferenceId);
        if (m_conferenceObserver)
            m_conferenceObserver->OnConferenceUpdated(this, m_focusCall->GetLineAppearanceId(),
                                                      m_focusCall->GetLineAppearanceOwner());
        const Utils::CStringW before = StateName();
        m_state = m_focusCall->GetStateId();
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: OnConferenceSessionEvent: eSM_REFER_NOTIFICATION, m_pConferenceSession[call id%d], "
                     L"state change[%ls => %ls]\n",
                     m_conferenceId, m_focusCall->GetSessionId(), before.GetString(), StateName().GetString());
        if (m_conferenceObserver && m_state == CSessionState::Active)
            m_conferenceObserver->OnConferenceResumed(this);
        else if (m_conferenceObserver && m_state == CSessionState::Held)
            m_conferenceObserver->OnConferenceHeld(this);
        m_focusCall->GenerateUpdatedEvent();
        m_previousFocus = nullptr;
        m_focusSwapped = false;
    }
    // The pointer is saved because after the erase the index names the next leg or none.
    CCallSession* leg = m_legs[index].call;
    RemoveLegAt(index);
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceParticipantJoinResult(Config::kResultSuccess, m_conferenceId,
                                                                leg->IsInConference() ? -1 : leg->GetSessionId());
    // The ended event is raised in every login mode, but in mode 3 the call is neither ended nor
    // handed over for removal. Mode 1 is the fallback passed for the parameter.
    leg->GenerateEndedEvent();
    const int32_t loginMode = Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1);
    if (loginMode != kZtlTelecommuterLoginMode) {
        // The transferred dialog is done with, as a transferor's is after
        // a completed transfer.
        leg->CBaseSession::End();
        Dispose(leg);
    }
    // Takes effect only if the conference is Holding or Held; otherwise Unhold refuses and the
    // conference stays as it is.
    Unhold();
}

// Restore runs first because it may still change the leg's state. If the leg belongs to the
// conference or other legs remain, the conference goes on. Otherwise it ends together with its
// focus call, unlike in ReportJoinFailed, where the focus call is only let go.
void CZTLConferenceSession::JoinFailedOnLeg(size_t index)
{
    ZtlEventLog()->LogInfo(Utils::LOG_CAT_SESSION,
                           L"CONF[%d]: OnConferenceLegEvent: Participant failed to be transferred to the conference "
                           L"bridge.\n",
                           m_conferenceId);
    CCallSession& leg = *m_legs[index].call;
    Restore(leg);
    RemoveLegAt(index);
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceParticipantJoinResult(Config::kResultFailed, m_conferenceId,
                                                                leg.GetSessionId());
    if (leg.IsInConference() || !m_legs.empty())
        return;
    // The observer is told while m_focusCall is still set, so it can still ask the conference for
    // its line. The member is cleared before the call ends, which keeps the destructor from ending
    // the call again.
    Finish();
    if (CCallSession* focus = m_focusCall) {
        m_focusCall = nullptr;
        focus->ClearConferenceId();
        if (focus->End())
            Dispose(focus);
    }
}

// Puts the calls back as they were before a failed join. Undoing a swap is all that is needed if
// there was one. Otherwise a leg outside the conference becomes Held again and the focus call
// Active; a focus call that is no bridge also loses its conference id.
void CZTLConferenceSession::Restore(CCallSession& leg)
{
    if (UndoFocusSwap())
        return;
    if (!leg.IsInConference()) {
        leg.SetState(CSessionState::Held);
        leg.GenerateUpdatedEvent();
    }
    if (m_focusCall) {
        if (!IsFocus(m_focusCall))
            m_focusCall->ClearConferenceId();
        m_focusCall->SetState(CSessionState::Active);
        m_focusCall->GenerateUpdatedEvent();
    }
}

// Searches from the newest leg backwards, with index one past the entry under test so that 0 can
// mean not found. With three legs and a match at position 1, the loop stops at index 2 and entry 1
// is removed.
void CZTLConferenceSession::JoinFailed(int32_t uaLineId)
{
    size_t index = m_legs.size();
    while (index > 0 && !(m_legs[index - 1].call && m_legs[index - 1].call->GetUALineId() == uaLineId))
        --index;
    if (index == 0) {
        ZtlEventLog()->LogInfo(Utils::LOG_CAT_SESSION, L"JoinFailed: Session is NULL.\n");
        return;
    }
    CCallSession& call = *m_legs[index - 1].call;
    RemoveLegAt(index - 1);
    ReportJoinFailed(call);
}

// Expects the leg to be off the list already. If none is left, the conference ends but the focus
// call is kept alive.
void CZTLConferenceSession::ReportJoinFailed(CCallSession& leg)
{
    if (m_conferenceObserver)
        m_conferenceObserver->OnConferenceParticipantJoinResult(Config::kResultFailed, m_conferenceId,
                                                                leg.GetSessionId());
    Restore(leg);
    if (m_legs.empty())
        FinishWithoutFocus();
}

void CZTLConferenceSession::FinishWithoutFocus()
{
    // Cleared before Finish, so neither the observer's callback nor the destructor reaches the
    // call through this conference.
    m_focusCall = nullptr;
    Finish();
}

void CZTLConferenceSession::LogUnsupportedEvent() const
{
    ZtlEventLog()->LogInfo(Utils::LOG_CAT_SESSION,
                           L"CONF[%d]: OnConferenceSessionEvent: Event not supported for the session with the "
                           L"conference session.\n",
                           m_conferenceId);
}

// The index must be below the size of the list. Later legs move down by one, and the call of the
// removed entry is not ended.
void CZTLConferenceSession::RemoveLegAt(size_t index)
{
    m_legs.erase(m_legs.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace Control
