// CCallController: the events that tell the core what happened to a call,
// and the list of the station's calls.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/ContactRecords.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/StationCalls.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"

namespace H323Control {
namespace {

// Reports what happens to calls and conferences as broadcast events, and answers the request for
// the list of calls. The events identify a call by its slot in m_callMgr, and a conference by a
// slot of its own that is linked to a related ordinary call. GenerateSessionUpdatedEvent is the
// shared step: creating a call and establishing one both go through it, and it reads number and
// name from the station model by the call's button. Order matters where state changes along with
// an event, since the events are filled from the current table.
constexpr int kEventsLog = Utils::LOG_CAT_SESSION;

// Connection states of the call-session list.
enum : int32_t {
    kConnectionInactive = 0,
    kConnectionDialing = 2,
    kConnectionRinging = 8,
    kConnectionActive = 9,
    kConnectionHeld = 11,
    kConnectionDenied = 15,
};

// Reduces the station's finer call states to those of the list: soft-held and held both become 11,
// and ordinary and bridged ringing both become 8. A state not named here becomes 0, so a call
// still in eCALLSTATE_NEW is listed, but as inactive.
int32_t ConnectionStateOf(int callState)
{
    switch (callState) {
    case eCALLSTATE_ALERTING:
    case eCALLSTATE_ALERTING_BRIDGED:
        return kConnectionRinging;
    case eCALLSTATE_DIALING:
        return kConnectionDialing;
    // A connected call that is not the selected line is still a call the
    // agent talks on when selected: listed as active.
    case eCALLSTATE_CONNECTED:
    case eCALLSTATE_CONNECTED_INACTIVE:
        return kConnectionActive;
    case eCALLSTATE_HELD:
    case eCALLSTATE_SOFT_HELD:
        return kConnectionHeld;
    case eCALLSTATE_DENIED:
        return kConnectionDenied;
    default:
        return kConnectionInactive;
    }
}

const wchar_t* const kConferenceWords[] = {
    L"CONFERENCE", L"CONFERENZA", L"CONFERENCIA", L"Konferenz", L"CONFERENTIE", L"CONFERKNCIA", L"??",
};

} // namespace

// A word counts wherever it stands in the name, so "CONFERENCE 3" matches. An empty name returns
// before the log entry, as it does for a call without caller information.
bool CCallController::ContainsConferenceString(const Utils::CStringW& text)
{
    if (text.IsEmpty())
        return false;
    Utils::Log()->LogDebug(kEventsLog, L"ContainsConferenceString(%s)?", text.GetString());
    for (const wchar_t* word : kConferenceWords)
        if (text.Find(word, 0) >= 0)
            return true;
    return false;
}

// Announces a ringing call: take a slot, broadcast the incoming event, offer an update, and only
// then set the alerting state. The call manager's slot number becomes the connectionId by which
// the core refers to the call from then on.
int CCallController::GenerateIncomingCall(int button)
{
    Utils::Log()->LogInfo(kEventsLog, L"GenerateIncomingCall: nButtonIndex = %d\n", button);
    CH323Call* call = m_callMgr.CreateCall(button);
    if (!call) {
        Utils::Log()->LogError(kEventsLog, L"7708: CCallController::CreateCall: pCall == NULL\n");
        return 1;
    }
    const int index = call->m_nCallIndex;
    Utils::Log()->LogInfo(kEventsLog, L"CallController::CreateCall: callIndex = %d, btnIndex = %d\n", index, button);
    const bool bridged = m_pStationInfo && m_pStationInfo->IsBridgedAppearance(button);

    Msg::CIncomingSessionEvent incoming;
    incoming.connectionId = index;
    incoming.mediaTypeString = L"audio";
    incoming.lineAppearance.Value().id = button;
    // A bridged appearance belongs to another station's line, so the event names its owner and
    // marks the session as remote. The flag also implies that m_pStationInfo is set, which makes
    // the unguarded call below valid.
    if (bridged) {
        incoming.lineAppearance.Value().owner.Set(m_pStationInfo->GetButtonAuxInfo(button));
        incoming.remoteSession = true;
    }
    incoming.lineAppearance.SetPresent();
    incoming.CallState.Set(call->m_eCallState);
    incoming.subject = L"incoming call";
    Broadcast(incoming);

    // With -1 and false the update is sent only if the call's information is flagged as changed;
    // otherwise the incoming event stands alone.
    GenerateSessionUpdatedEvent(index, -1, false);
    // The state is set after both events, so they carry the state the slot had on creation. The
    // update allows for this: it treats a bridged call in eCALLSTATE_NEW as remote even though it
    // is not yet marked as bridged alerting.
    m_callMgr.SetCallState(index, bridged ? eCALLSTATE_ALERTING_BRIDGED : eCALLSTATE_ALERTING);
    Utils::Log()->LogInfo(kEventsLog, L"GenerateIncomingCall: callIndex: %d, nButtonIndex = %d\n", index, button);
    return 0;
}

// Unlike GenerateIncomingCall, this leaves the state as the call manager set it and returns the
// call for the caller to work on. With generateEvent false the core hears nothing of the new slot,
// and the caller has to see to any report.
CH323Call* CCallController::CreateCall(int button, bool generateEvent)
{
    CH323Call* call = m_callMgr.CreateCall(button);
    if (!call) {
        Utils::Log()->LogError(kEventsLog, L"7708: CCallController::CreateCall: pCall == NULL\n");
        return nullptr;
    }
    const int index = call->m_nCallIndex;
    if (generateEvent) {
        Msg::CSessionCreatedEvent created;
        created.connectionId = index;
        created.mediaTypeString = L"audio";
        created.subject = L"auto-created session";
        created.lineAppearance.Value().id = button;
        if (m_pStationInfo && m_pStationInfo->IsBridgedAppearance(button)) {
            created.lineAppearance.Value().owner.Set(m_pStationInfo->GetButtonAuxInfo(button));
            created.remoteSession = true;
        }
        created.lineAppearance.SetPresent();
        // Number and name come from the call table here, while the update that follows reads them
        // from the station model by button, so the two events may differ.
        created.remoteAddress = m_callMgr.GetCallNumber(index);
        created.remoteUserName = m_callMgr.GetCallName(index);
        Broadcast(created);
        GenerateSessionUpdatedEvent(index, -1, false);
    }
    Utils::Log()->LogInfo(kEventsLog, L"CallController::CreateCall: callIndex = %d, btnIndex = %d\n", index, button);
    return call;
}

void CCallController::GenerateSessionUpdatedEvent(int callIndex, int conferenceId, bool alwaysSend)
{
    Utils::Log()->LogDebug(kEventsLog, L"GenerateSessionUpdatedEvent(): entered, nCallIndex= %d. conferenceId=%d\n",
                           callIndex, conferenceId);
    if (!CH323CallMgr::IsValidCallIndex(callIndex)) {
        Utils::Log()->LogError(kEventsLog, L"GenerateSessionUpdatedEvent(): Invalid nCallIndex= %d.\n", callIndex);
        return;
    }
    // Suppresses repeats: an update goes out if it is forced, if it names a conference, or if the
    // call's information changed since the last one. For example, (2, -1, false) on an unchanged
    // call sends nothing, while (2, 5, false) is sent regardless.
    if (!alwaysSend && conferenceId == -1 && !m_callMgr.IsCallInfoChanged(callIndex)) {
        Utils::Log()->LogDebug(kEventsLog,
                               L"GenerateSessionUpdatedEvent(): bAlwaysSent %d, nConferenceID: %d nCallIndex=%d\n",
                               alwaysSend ? 1 : 0, conferenceId, callIndex);
        return;
    }
    const int state = m_callMgr.GetCallState(callIndex);
    const int button = m_callMgr.GetCallButton(callIndex);
    const bool bridged = m_pStationInfo && m_pStationInfo->IsBridgedAppearance(button);

    Msg::CSessionUpdatedEvent updated;
    updated.connectionId = callIndex;
    updated.CallState.Set(state);
    // A call counts as remote when it rings on a bridged line, is connected but not selected here,
    // or is new on a bridged button. The last case covers the time before the alerting state is
    // set.
    updated.remoteSession = state == eCALLSTATE_ALERTING_BRIDGED || state == eCALLSTATE_CONNECTED_INACTIVE ||
                            (bridged && state == eCALLSTATE_NEW);
    const Utils::CStringW number = m_pStationInfo ? m_pStationInfo->GetCallNumber(button) : Utils::CStringW();
    const Utils::CStringW name = m_pStationInfo ? m_pStationInfo->GetCallName(button) : Utils::CStringW();
    updated.remoteAddress.Set(number);
    updated.remoteUserName.Set(name);
    // The contact lookup needs a number, and it is skipped for a conference name because a match
    // would replace that name with one person's.
    if (!number.IsEmpty() && !ContainsConferenceString(name)) {
        CContact contact;
        contact.primary = number;
        // The port fills in the contact from its primary number and returns 0 for a match. Only
        // then do the contact's name and id replace the station's name set above; in other cases
        // that name stays.
        if (m_ports.contactFromExtension && m_ports.contactFromExtension(contact) == 0) {
            updated.remoteUserName.Set(contact.firstName + L" " + contact.lastName);
            updated.remoteUserContactId.Set(contact.id);
        } else {
            Utils::Log()->LogDebug(kEventsLog,
                                   L"5488: GenerateSessionUpdatedEvent():  no match found, use name from ZQ\n");
        }
    }
    // The value is stored in any case, but the field counts as present only for a real conference,
    // so the core does not take -1 for an id.
    updated.conferenceId.Value() = conferenceId;
    if (conferenceId != -1)
        updated.conferenceId.SetPresent();
    Broadcast(updated);
    // Cleared only after the broadcast, so that an unforced update stays quiet until the
    // information changes again. The early returns above leave the flag as it was.
    m_callMgr.ClearCallInfoChanged(callIndex);
}

void CCallController::GenerateEstablishedEvent(int callIndex, int conferenceId, const Utils::CStringW& remoteUserName)
{
    Utils::Log()->LogDebug(
        kEventsLog, L"GenerateEstablishedEvent(nCallIndex = %d, int nConferenceId = %d, CString sRemoteUserName = %s\n",
        callIndex, conferenceId, remoteUserName.GetString());
    if (callIndex == -1) {
        Utils::Log()->LogError(kEventsLog, L"GenerateEstablishedEvent enters with nCallIndex = -1\n");
        return;
    }
    int connection = callIndex;
    int conference = conferenceId;
    // The index may be a conference's slot, but the events need the ordinary call as connection.
    // If slot 5 is a conference whose related call is 2, both events carry connectionId 2 and
    // conferenceId 5, and the conferenceId passed in is overridden.
    if (m_callMgr.IsConferenceCall(callIndex)) {
        connection = m_callMgr.GetRelatedCall(callIndex);
        conference = callIndex;
    }
    // Forced, so that the core has the current state, number and name before it learns that the
    // call is established.
    GenerateSessionUpdatedEvent(connection, conference, true);

    Msg::CEstablishedEvent established;
    established.connectionId = connection;
    established.conferenceId.Value() = conference;
    if (conference != -1)
        established.conferenceId.SetPresent();
    established.remoteUserName = remoteUserName;
    Broadcast(established);
}

void CCallController::GenerateHeldEvent(int callIndex)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_UI, L"CCallController::GenerateHeldEvent: send HeldEvent msg\n");
    Msg::CHeldEvent held;
    held.connectionId = callIndex;
    Broadcast(held);
}

// Holding a conference also holds the call that carries it, so two events go out: first the
// conference's by its own slot, then the related call's. GenerateConferenceResumedEvent mirrors
// this pair in the same order.
void CCallController::GenerateConferenceHeldEvent(int conferenceIndex)
{
    Msg::CConferenceHeldEvent conferenceHeld;
    conferenceHeld.conferenceId = conferenceIndex;
    Broadcast(conferenceHeld);
    GenerateHeldEvent(m_callMgr.GetRelatedCall(conferenceIndex));
}

void CCallController::GenerateUnheldEvent(int callIndex)
{
    Msg::CUnheldEvent unheld;
    unheld.connectionId = callIndex;
    Broadcast(unheld);
}

void CCallController::GenerateConferenceResumedEvent(int conferenceIndex)
{
    Msg::CConferenceResumedEvent resumed;
    resumed.conferenceId = conferenceIndex;
    Broadcast(resumed);
    GenerateUnheldEvent(m_callMgr.GetRelatedCall(conferenceIndex));
}

// Reports the end of a call and moves m_nSecondCall off it. An index out of range is logged and
// changes nothing. The slot is not released here, so that remains with the caller.
void CCallController::GenerateSessionEndedEvent(int callIndex, const Utils::CStringW& cause)
{
    if (!CH323CallMgr::IsValidCallIndex(callIndex)) {
        Utils::Log()->LogError(kEventsLog, L"CCallController::GenerateSessionEndedEvent: nCallIndex out of range\n");
        return;
    }
    const int previous = m_callMgr.GetPrevCallState(callIndex);
    Msg::CSessionEndedEvent ended;
    ended.connectionId = callIndex;
    ended.cause = cause;
    // Missed is judged by the state before the current one, as the call has already left ringing
    // when it ends. A previous state of eCALLSTATE_ALERTING gives true; one of
    // eCALLSTATE_CONNECTED gives false.
    ended.missed = previous == eCALLSTATE_ALERTING || previous == eCALLSTATE_ALERTING_BRIDGED;
    Utils::Log()->LogDebug(kEventsLog, L"GenerateSessionEndedEvent: nCallIndex: %d state: %d\n", callIndex, previous);
    // The second call must not keep pointing at an ended one, so the active call takes its place.
    // If that is a conference slot, its related call is used instead, because m_nSecondCall stands
    // for an ordinary call.
    if (callIndex == m_nSecondCall) {
        m_nSecondCall = m_callMgr.GetActiveCall();
        Utils::Log()->LogError(kEventsLog, L"m_nSecondCall <- %d. in GenSessEndEv\n", m_nSecondCall);
        if (m_callMgr.IsConferenceCall(m_nSecondCall)) {
            m_nSecondCall = m_callMgr.GetRelatedCall(m_nSecondCall);
            Utils::Log()->LogError(kEventsLog, L"m_nSecondCall <- %d. in GenSessEndEv\n", m_nSecondCall);
        }
    }
    Broadcast(ended);
}

// Besides sending the event, this releases the conference's slot, so the index must not be used
// for that conference afterwards. The broadcast comes first, while the slot still exists.
void CCallController::GenerateConferenceEndedEvent(int conferenceIndex)
{
    Utils::Log()->LogDebug(kEventsLog, L"GenerateConferenceEndedEvent: nConfIndex: %d\n", conferenceIndex);
    Msg::CConferenceEndedEvent ended;
    ended.conferenceId = conferenceIndex;
    ended.conference.SetPresent();
    Broadcast(ended);
    // The links to the button and the related call are cut before the slot is removed, so that
    // neither is tied to the conference any longer.
    m_callMgr.SetConferenceCallButton(conferenceIndex, -1);
    m_callMgr.SetRelatedCall(conferenceIndex, -1);
    m_callMgr.RemoveCall(conferenceIndex);
}

void CCallController::GenerateMessageWaitingEvent(bool waiting)
{
    Msg::CMessageWaitingIndicationEvent event;
    event.messageWaiting = waiting;
    Broadcast(event);
}

void CCallController::GeneratePhoneDisplayEvent()
{
    Msg::CPhoneDisplayEvent event;
    // Without a station model the event is still sent, with its display left at the default, so a
    // display request is always followed by an event.
    if (m_pStationInfo)
        event.display = m_pStationInfo->GetPhoneDisplay();
    Broadcast(event);
}

// Walks the whole table and sends one response, even if no call is found. A conference appears in
// both lists: one held in slot 3 gives a call entry with connectionId 3 and state 11, and a
// conference entry with conferenceId 3 and the same state.
void CCallController::GenerateCallSessionInfoListResponse(const Msg::CCallSessionInfoListRequest& request)
{
    Msg::CCallSessionInfoListResponse response;
    response.senderId = request.senderId;
    response.clientId = request.clientId;
    for (int index = 0; index < kMaxCalls; ++index) {
        const CH323Call* call = m_callMgr.GetCall(index);
        // An unused slot is known by its index of -1 or by its state; idle calls are left out too,
        // so the core sees only calls in progress.
        if (call->m_nCallIndex == -1 || call->m_eCallState == eCALLSTATE_FREE || call->m_eCallState == eCALLSTATE_IDLE)
            continue;
        CCallSessionInformation information;
        information.connectionId = index;
        information.remoteUserName = m_callMgr.GetCallName(index);
        information.remoteUserExtension = m_callMgr.GetCallNumber(index);
        information.connectionState = ConnectionStateOf(call->m_eCallState);
        information.isConferenceSession = m_callMgr.IsConferenceCall(index);
        if (information.isConferenceSession) {
            CConferenceListElement element;
            // The conference is known to the core by its own slot.
            element.conferenceId = index;
            element.conferenceState = information.connectionState;
            response.confList.Add(element);
        }
        response.callList.Add(information);
    }
    GetMessageManager()->SendToSender(&response);
    Utils::Log()->LogInfo(kEventsLog, L"GenerateCallSessionInfoListResponse: returning\n");
}

} // namespace H323Control
