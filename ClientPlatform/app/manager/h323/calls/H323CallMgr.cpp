/*
 * Keeps the table of calls and conferences, in which an index serves as the id of either. A slot
 * is taken by the create methods, changes through SetCallState and is blanked by RemoveCall; a
 * call index of -1 marks it free. A conference that takes over a button is linked both ways with
 * the call that stood there, and the two change state together. State changes go out to the
 * observer and, as events, through the controller, while names and numbers live on the station's
 * buttons. Handlers of these events may call back into the table, so links and states are written
 * before the events are raised.
 */
#include "manager/h323/calls/H323CallMgr.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/ConferenceRecords.h"
#include "manager/h323/calls/CallControllerObserver.h"
#include "manager/h323/calls/CallEvents.h"
#include "manager/h323/calls/StationCalls.h"

#include <cstdint>

namespace H323Control {
namespace {

constexpr int kCallMgrLog = Utils::LOG_CAT_SESSION;

} // namespace

// Static, so it counts the calls and conferences of all managers together. The destructor dumps
// its own table when the count is not zero.
std::atomic<unsigned> CH323CallMgr::s_numCalls{0};

CH323CallMgr::CH323CallMgr() = default;

CH323CallMgr::~CH323CallMgr()
{
    if (s_numCalls.load() != 0)
        DumpCalls();
}

// Checks the range only: a free slot is returned like a used one, and null means that the index
// was outside the table. The operation name goes into the log so that the failing caller can be
// told.
const CH323Call* CH323CallMgr::Slot(int index, const wchar_t* operation) const
{
    if (IsValidCallIndex(index))
        return &m_calls[index];
    Utils::Log()->LogError(kCallMgrLog, L"H323CallMgr:%s nCallInidex %d out of range", operation, index);
    return nullptr;
}

// Shares the range check of the const overload. The cast back is valid because this object is
// itself not const here.
CH323Call* CH323CallMgr::Slot(int index, const wchar_t* operation)
{
    return const_cast<CH323Call*>(static_cast<const CH323CallMgr*>(this)->Slot(index, operation));
}

// Steps through 1 to kMaxCalls - 1 and wraps to 1, so slot 0 is never handed out and can stand for
// "not found". With a table of 10, the cursor goes from 8 to 9 and from 9 to 1. A freed index thus
// comes up again only when the cursor gets round to it.
int CH323CallMgr::AdvanceCursor()
{
    m_lastIndex = m_lastIndex + 1 >= kMaxCalls ? 1 : m_lastIndex + 1;
    return m_lastIndex;
}

// Writing the index is what marks the slot as used. The state is set directly, so a new call
// raises no state event.
void CH323CallMgr::Take(CH323Call& call, int index, int button)
{
    call.m_nCallIndex = index;
    call.m_nButtonIndex = button;
    call.m_eCallState = eCALLSTATE_NEW;
}

// The pointer returned leads into the table and is not the caller's to delete; RemoveCall blanks
// what it points to.
CH323Call* CH323CallMgr::CreateCall(int button)
{
    // Every slot once, round robin from the cursor: a call fails only when
    // the table is full.
    for (int probe = 1; probe < kMaxCalls; ++probe) {
        const int index = AdvanceCursor();
        CH323Call& call = m_calls[index];
        if (call.m_nCallIndex != -1)
            continue;
        Take(call, index, button);
        if (m_station)
            m_station->SaveCallForBtn(button, index);
        ++s_numCalls;
        Utils::Log()->LogDebug(kCallMgrLog, L"CreateCall: %d, activeCall:%d, Total Calls: %d", index, m_activeCall,
                               static_cast<int>(s_numCalls.load()));
        return &call;
    }
    Utils::Log()->LogError(kCallMgrLog, L"CH323CallMgr::CreateCall: call table exhausted");
    return nullptr;
}

// Makes a conference of the station's own, with no name and no button; the button comes with the
// first party. One slot is tried, so null means that this slot was taken. The cursor stays
// advanced, and the next attempt looks at the following slot.
CH323Call* CH323CallMgr::CreateConference()
{
    const int index = AdvanceCursor();
    CH323Call& call = m_calls[index];
    if (call.m_nCallIndex != -1)
        return nullptr;
    Take(call, index, -1);
    call.m_pConference = std::make_unique<CH323Conference>();
    ++s_numCalls;
    Utils::Log()->LogDebug(kCallMgrLog, L"CreateConference: %d", index);
    return &call;
}

CH323Call* CH323CallMgr::CreateConference(const CConference& record, Control::IWJPConferenceSessionFactory& sessions)
{
    const int index = AdvanceCursor();
    CH323Call& call = m_calls[index];
    if (call.m_nCallIndex != -1)
        return nullptr;
    // The session is built before the slot is taken, so when there is none the slot is still free
    // and nothing has to be undone. The factory already gets the index that will be the conference
    // id.
    std::unique_ptr<Control::IWJPConferenceSession> session = sessions.CreateWJPConferenceSession(record, index);
    if (!session)
        return nullptr;
    Take(call, index, -1);
    call.m_pConference = std::make_unique<CH323Conference>();
    call.m_pConference->name = record.conferenceName.IsSet() ? record.conferenceName.Get() : Utils::CStringW();
    // The slot owns the session from here on, and blanking the slot destroys it.
    call.m_pConference->session = std::move(session);
    ++s_numCalls;
    Utils::Log()->LogDebug(kCallMgrLog, L"CreateConference: %d", index);
    return &call;
}

bool CH323CallMgr::AddPartyToConference(int conference, int call)
{
    Utils::Log()->LogDebug(kCallMgrLog, L"17001-AddPartyToConference: conference: %d, callindex=%d", conference, call);
    CH323Call* record = Slot(conference, L"AddPartyToConference");
    if (!record || !Slot(call, L"AddPartyToConference"))
        return false;
    if (!record->m_pConference) {
        Utils::Log()->LogError(kCallMgrLog, L"AddPartyToConference: nConferenceId =%d not valid conference handle",
                               conference);
        return false;
    }
    record->m_pConference->parties.Add(call);
    // The first party gives the conference its state and its button. Example: connected call 3 on
    // button 2 makes the conference connected and puts it on button 2, with call 3 linked beneath
    // it if the button showed that call. The state is copied without raising events, and later
    // parties change only the list and the count.
    if (++record->m_pConference->numParties == 1) {
        record->m_eCallState = m_calls[call].m_eCallState;
        if (m_station)
            SetConferenceCallButton(conference, m_calls[call].m_nButtonIndex);
    }
    return true;
}

// Moves the conference to another button and gives the old one back to the call under it. Example:
// conference 6 over call 3 on button 1 moves to button 2, which shows call 4. Button 1 then shows
// 3, the link goes from 3 to 4, and button 2 shows 6.
bool CH323CallMgr::SetConferenceCallButton(int conference, int button)
{
    CH323Call* record = Slot(conference, L"SetConferenceCallButton");
    if (!record || !m_station)
        return false;
    Utils::Log()->LogDebug(kCallMgrLog, L"SetConferenceCallButton: nConferenceId = %d, btnIndex = %d", conference,
                           button);
    // Needed for more than speed: the button already shows this conference, so going on would link
    // the conference with itself.
    if (record->m_nButtonIndex == button)
        return true;
    // Must run before SetRelatedCall replaces the link, as it reads which call gets the old button
    // back.
    if (record->m_nButtonIndex != -1)
        m_station->SaveCallForBtn(record->m_nButtonIndex, record->m_nRelatedCall);
    record->m_nButtonIndex = button;
    // With -1 the conference only leaves its button; the link to the related call stays until
    // SetRelatedCall clears it.
    if (button == -1)
        return true;
    // The call on the button has to be read before the next line overwrites it with the
    // conference.
    SetRelatedCall(conference, m_station->GetButtonCall(button));
    m_station->SaveCallForBtn(button, conference);
    return true;
}

// Keeps the two-way link whole: the previous call loses its back link, then the new one gets it.
// This order also lets the same call be set again without losing its link. A call of -1 just
// unlinks.
void CH323CallMgr::SetRelatedCall(int conference, int call)
{
    CH323Call* record = Slot(conference, L"SetRelatedCall");
    if (!record)
        return;
    Utils::Log()->LogDebug(kCallMgrLog, L"17001: SetRelatedCall(%d, %d)", conference, call);
    if (IsValidCallIndex(record->m_nRelatedCall))
        m_calls[record->m_nRelatedCall].m_nRelatedConfCall = -1;
    if (IsValidCallIndex(call))
        m_calls[call].m_nRelatedConfCall = conference;
    record->m_nRelatedCall = call;
}

void CH323CallMgr::SetActiveCall(int index)
{
    if (index == m_activeCall)
        return;
    Utils::Log()->LogDebug(kCallMgrLog, L"SetActiveCall: %d", index);
    m_activeCall = index;
    if (!m_observer)
        return;
    // The observer hears the call under the conference rather than the conference slot, or -1 when
    // there is none. The table itself keeps the conference as the active call.
    if (IsConferenceCall(index))
        m_observer->NotifyActiveCall(m_calls[index].m_nRelatedCall);
    else
        m_observer->NotifyActiveCall(index);
}

// Stores the state, carries it to the linked partner, settles the active call and then reports the
// change. Without a controller nothing is stored at all.
void CH323CallMgr::SetCallState(int index, int state)
{
    if (!m_controller) {
        Utils::Log()->LogError(kCallMgrLog, L"SetCallState: internal error - no call controller");
        return;
    }
    CH323Call* call = Slot(index, L"SetCallState");
    if (!call)
        return;
    Utils::Log()->LogDebug(kCallMgrLog, L"SetCallState: nCallIndex: %d, CallState: %d", index, state);
    const int previous = call->m_eCallState;
    // Written even when the state stays the same, so setting a state twice leaves the previous
    // state equal to the current one.
    call->m_ePrevCallState = previous;
    call->m_eCallState = state;

    // A conference and the call under it on its button move together.
    const int partner = call->m_pConference ? call->m_nRelatedCall : call->m_nRelatedConfCall;
    // The recursion ends by itself because the state was stored first. Example: conference 6 goes
    // to held, call 3 under it follows, and 3 finds 6 already held. The partner's notifications
    // therefore come before those of the index passed in.
    if (IsValidCallIndex(partner) && m_calls[partner].m_eCallState != state)
        SetCallState(partner, state);

    // Settled before the check for an unchanged state, so setting connected again still makes the
    // call active. As the partner was handled first, the index named by the caller ends up active.
    // Any state other than these two clears the active call if it was this one.
    if (state == eCALLSTATE_DIALING || state == eCALLSTATE_CONNECTED) {
        SetActiveCall(index);
    } else if (index == m_activeCall) {
        Utils::Log()->LogDebug(kCallMgrLog, L"SetCallState: reset activeCall(%d). callstate: %d", index, state);
        SetActiveCall(-1);
    }
    if (state == previous) {
        Utils::Log()->LogDebug(kCallMgrLog, L"setCallState: no state change. %d", state);
        return;
    }
    if (m_observer)
        m_observer->NotifyCallStateChange(index, state);
    GenerateStateEvents(index, state, previous);
}

// Turns a real state change into events. While a call stands under a conference, the conference
// reports connecting and holding for both, so the call itself stays silent in those states.
void CH323CallMgr::GenerateStateEvents(int index, int state, int previous)
{
    const CH323Call& call = m_calls[index];
    const bool underConference = call.m_nRelatedConfCall != -1;
    const bool conference = call.m_pConference != nullptr;
    switch (state) {
    case eCALLSTATE_CONNECTED:
        if (underConference)
            return;
        // Coming off hold is reported first, and the established event follows in either case.
        if (previous == eCALLSTATE_HELD) {
            if (conference)
                m_controller->GenerateConferenceResumedEvent(index);
            else
                m_controller->GenerateUnheldEvent(index);
        }
        m_controller->GenerateEstablishedEvent(index, -1, Utils::CStringW());
        m_controller->GenerateSessionUpdatedEvent(index, -1, false);
        return;
    case eCALLSTATE_HELD:
    case eCALLSTATE_SOFT_HELD:
        if (underConference)
            return;
        if (conference)
            m_controller->GenerateConferenceHeldEvent(index);
        else
            m_controller->GenerateHeldEvent(index);
        m_controller->GenerateSessionUpdatedEvent(index, -1, false);
        return;
    case eCALLSTATE_IDLE:
        // A conference raises nothing on idle, as its end has an event of its own. A call under a
        // conference does report the end of its session here.
        if (!conference)
            m_controller->GenerateSessionEndedEvent(index, Utils::CStringW());
        return;
    case eCALLSTATE_ALERTING_BRIDGED:
        m_controller->GenerateSessionUpdatedEvent(index, -1, false);
        m_controller->GenerateSessionUpdatedEvent(index, -1, false);
        return;
    // SetCallState does not count this state as active, so a call that comes off hold into it is
    // reported as unheld without becoming the active call.
    case eCALLSTATE_CONNECTED_INACTIVE:
        if (previous == eCALLSTATE_HELD)
            m_controller->GenerateUnheldEvent(index);
        m_controller->GenerateSessionUpdatedEvent(index, -1, true);
        m_controller->GenerateSessionUpdatedEvent(index, -1, false);
        return;
    default:
        m_controller->GenerateSessionUpdatedEvent(index, -1, false);
        return;
    }
}

// Uses the station without a check, so callers must make sure there is one.
void CH323CallMgr::ClearButton(int button)
{
    m_station->SetCallName(button, Utils::CStringW());
    m_station->SetCallNumber(button, Utils::CStringW());
    m_station->SaveCallForBtn(button, -1);
    m_station->SetCallInfoFromEscT(button, false);
}

// Frees a slot and, for a conference on a button, the call under it as well. False means only that
// the index was out of range; a slot that is already free counts as removed.
bool CH323CallMgr::RemoveCall(int index)
{
    Utils::Log()->LogDebug(kCallMgrLog, L"CH323CallMgr::RemoveCall: nCallIndex = %d", index);
    CH323Call* call = Slot(index, L"RemoveCall");
    if (!call)
        return false;
    if (call->m_nCallIndex == -1) {
        Utils::Log()->LogDebug(kCallMgrLog, L"RemoveCall: nCallIndex has already been removed.");
        return true;
    }
    // The active index is dropped before the slot is blanked, so it never names a free slot. For a
    // conference the channel is told first, while the slot still shows what the call was.
    if (index == m_activeCall) {
        if (call->m_pConference && m_channel &&
            !(m_channel->HasTTSSocket() && m_channel->GetCallSignallingState() == 3))
            m_channel->SetLastCallWasConference();
        SetActiveCall(-1);
        Utils::Log()->LogDebug(kCallMgrLog, L"RemoveCall: %d activeCall=%d", index, m_activeCall);
    }
    if (call->m_nButtonIndex != -1 && m_station) {
        if (!call->m_pConference) {
            Utils::Log()->LogDebug(kCallMgrLog, L"RemoveCall: calling SaveCallForBtn(%d, -1)", call->m_nButtonIndex);
            ClearButton(call->m_nButtonIndex);
        } else if (call->m_nRelatedCall != -1) {
            // The index is kept in a local because the link is cleared below while the call is
            // still being dealt with.
            const int related = call->m_nRelatedCall;
            ClearButton(call->m_nButtonIndex);
            // Idle is set while the two are still linked, so the conference goes idle too, and the
            // call's session-ended event is raised before its slot is blanked.
            SetCallState(related, eCALLSTATE_IDLE);
            RemoveCall(related);
            // Cleared before the ended event, whose handling may call RemoveCall for this same
            // conference. That inner call then skips this branch, blanks the slot and lowers the
            // count, and the check after the event keeps this one from doing so again.
            call->m_nRelatedCall = -1;
            if (m_controller)
                m_controller->GenerateConferenceEndedEvent(index);
            // The conference-ended handling removes the conference itself.
            if (call->m_nCallIndex == -1)
                return true;
        }
    }
    *call = CH323Call();
    // The slot is blank by now, so the observer can use the index only as a key of its own.
    if (m_observer)
        m_observer->NotifyCallRemoved(index);
    unsigned count = s_numCalls.load();
    // Lowers the count but never below zero, where an unsigned value would wrap to its maximum.
    // That can come up because RemoveAllCalls sets the shared count to 0. A failed exchange
    // reloads the count, so the zero check is made afresh on each pass.
    while (count != 0 && !s_numCalls.compare_exchange_weak(count, count - 1)) {
    }
    return true;
}

void CH323CallMgr::RemoveAllCalls()
{
    Utils::Log()->LogDebug(kCallMgrLog, L"RemoveAllCalls entered");
    for (int index = 0; index < kMaxCalls; ++index) {
        // Removing a conference can also free the call under it at a higher index, so each slot is
        // checked when the loop reaches it.
        if (m_calls[index].m_nCallIndex == -1 || m_calls[index].m_eCallState == eCALLSTATE_FREE)
            continue;
        // Raised before RemoveCall, while the slot still holds the call's data.
        if (m_controller)
            m_controller->GenerateSessionEndedEvent(index, Utils::CStringW());
        RemoveCall(index);
    }
    // With the cursor back at 0 the next slot to be tried is 1.
    m_lastIndex = 0;
    s_numCalls = 0;
    m_activeCall = -1;
}

// Null only for an index out of range. The slot may be free, which a call index of -1 shows.
CH323Call* CH323CallMgr::GetCall(int index)
{
    return Slot(index, L"GetCall");
}

// A result of -1 means no button as well as a bad index.
int CH323CallMgr::GetCallButton(int index) const
{
    const CH323Call* call = Slot(index, L"GetCallButton");
    return call ? call->m_nButtonIndex : -1;
}

int CH323CallMgr::GetCallState(int index) const
{
    const CH323Call* call = Slot(index, L"GetCallState");
    return call ? call->m_eCallState : eCALLSTATE_FREE;
}

int CH323CallMgr::GetPrevCallState(int index) const
{
    const CH323Call* call = Slot(index, L"GetPrevCallState");
    return call ? call->m_ePrevCallState : eCALLSTATE_FREE;
}

// The name is read from the button, so it is whatever the station shows there now, and empty
// without a station.
Utils::CStringW CH323CallMgr::GetCallName(int index) const
{
    const CH323Call* call = Slot(index, L"GetCallName");
    return call && m_station ? m_station->GetCallName(call->m_nButtonIndex) : Utils::CStringW();
}

Utils::CStringW CH323CallMgr::GetCallNumber(int index) const
{
    const CH323Call* call = Slot(index, L"GetCallNumber");
    return call && m_station ? m_station->GetCallNumber(call->m_nButtonIndex) : Utils::CStringW();
}

bool CH323CallMgr::IsCallInfoChanged(int index) const
{
    const CH323Call* call = Slot(index, L"IsCallInfoChanged");
    return call && m_station && m_station->IsCallInfoChanged(call->m_nButtonIndex);
}

// Also forgets the previous state, so GetPrevCallState gives FREE until the next SetCallState.
// Hold and resume events do not depend on it, since SetCallState takes the old state from the
// current one.
void CH323CallMgr::ClearCallInfoChanged(int index)
{
    CH323Call* call = Slot(index, L"ClearCallInfoChanged");
    if (!call)
        return;
    call->m_ePrevCallState = eCALLSTATE_FREE;
    if (m_station)
        m_station->SetNameNumberAvail(call->m_nButtonIndex, false);
}

void CH323CallMgr::SetCallAccessCode(int index, const Utils::CStringW& code)
{
    CH323Call* call = Slot(index, L"SetCallAccessCode");
    if (!call)
        return;
    if (!m_controller) {
        Utils::Log()->LogError(kCallMgrLog, L"SetCallAccessCode: internal error - no call controller");
        return;
    }
    Utils::Log()->LogDebug(kCallMgrLog, L"SetCallAccessCode: nCallIndex: %d, AccessCode: %s", index, code.GetString());
    call->m_sAccessCode = code;
}

// Appends rather than replaces, so digits may come in pieces. A single blank on the button counts
// as no number. Example: " " followed by "555" gives "555" with 3 digits sent, and "12" after that
// gives "55512" with 5.
void CH323CallMgr::SetCallDialedDigits(int index, const Utils::CStringW& digits)
{
    CH323Call* call = Slot(index, L"SetCallDialedDigits");
    if (!call || !m_station)
        return;
    Utils::CStringW number = m_station->GetCallNumber(call->m_nButtonIndex);
    if (number == L" ")
        number.Empty();
    number += digits;
    m_station->SetCallNumber(call->m_nButtonIndex, number);
    call->m_nDigitsSent += digits.GetLength();
}

int CH323CallMgr::GetRelatedCall(int conference) const
{
    const CH323Call* call = Slot(conference, L"GetRelatedCall");
    return call ? call->m_nRelatedCall : -1;
}

int CH323CallMgr::GetRelatedConfCall(int index) const
{
    const CH323Call* call = Slot(index, L"GetRelatedConfCall");
    return call ? call->m_nRelatedConfCall : -1;
}

int CH323CallMgr::GetXferRelatedCall(int index) const
{
    const CH323Call* call = Slot(index, L"GetXferRelatedCall");
    return call ? call->m_nXferRelatedCall : -1;
}

// Writes one side only, unlike SetRelatedCall; the other call's slot is left as it is.
void CH323CallMgr::SetXferRelatedCall(int index, int other)
{
    if (CH323Call* call = Slot(index, L"SetXferRelatedCall"))
        call->m_nXferRelatedCall = other;
}

// The task id is kept on the button, not in the slot, so for a call without a button it is dropped
// without a log entry.
void CH323CallMgr::SetRelatedTaskID(int index, int taskId)
{
    CH323Call* call = Slot(index, L"SetRelatedTaskID");
    if (!call || !m_station || call->m_nButtonIndex == -1)
        return;
    m_station->SetRelatedTaskID(call->m_nButtonIndex, taskId);
    Utils::Log()->LogDebug(kCallMgrLog, L"SetRelatedTaskID nCallIndex %d, taskID: %d", index, taskId);
}

// Accepts any index without logging, -1 included, which is why the methods here use it as their
// guard. A freed slot has no conference part and gives false.
bool CH323CallMgr::IsConferenceCall(int index) const
{
    return IsValidCallIndex(index) && m_calls[index].m_pConference != nullptr;
}

int CH323CallMgr::GetNumPartiesInConf(int index) const
{
    if (!IsConferenceCall(index)) {
        Utils::Log()->LogError(kCallMgrLog, L"GetNumPartiesInConference: nConferenceId =%d not valid conference handle",
                               index);
        return 0;
    }
    return m_calls[index].m_pConference->numParties;
}

bool CH323CallMgr::IsConfSetupInProgress(int index) const
{
    return IsConferenceCall(index) && m_calls[index].m_pConference->setupInProgress;
}

void CH323CallMgr::SetConfSetupInProgress(int index, bool inProgress)
{
    if (!IsConferenceCall(index)) {
        Utils::Log()->LogError(kCallMgrLog,
                               L"H323CallMgr:SetConfSetupInProgress: nCallInidex %d is not a conference handle", index);
        return;
    }
    m_calls[index].m_pConference->setupInProgress = inProgress;
}

bool CH323CallMgr::IsConferenceEstablished(int index) const
{
    if (!IsConferenceCall(index)) {
        Utils::Log()->LogError(kCallMgrLog,
                               L"H323CallMgr:IsConferenceEstablished: nCallIndex %d is not a conference handle", index);
        return false;
    }
    return m_calls[index].m_pConference->established;
}

void CH323CallMgr::SetConferenceEstablishedState(int index, bool established)
{
    if (!IsConferenceCall(index)) {
        Utils::Log()->LogError(
            kCallMgrLog, L"H323CallMgr:SetConferenceEstablishedState: nCallIndex %d is not a conference handle", index);
        return;
    }
    m_calls[index].m_pConference->established = established;
}

// Finds a conference by the call linked under it, not by its party list. Pass a real index: -1
// would match a conference that has no linked call.
int CH323CallMgr::FindConferenceForThisCallID(int call) const
{
    int found = -1;
    for (int index = 0; index < kMaxCalls && found == -1; ++index)
        if (m_calls[index].m_pConference && m_calls[index].m_nRelatedCall == call)
            found = index;
    Utils::Log()->LogDebug(kCallMgrLog, L"FindConferenceForThisCallID: callIndex = %d, conference = %d", call, found);
    return found;
}

// Never returns null. Slot 0 stands for "not found", and callers tell it by its call index of -1.
// An empty name matches the first nameless conference, so rule that out beforehand.
CH323Call* CH323CallMgr::FindConferenceByName(const Utils::CStringW& name)
{
    for (CH323Call& call : m_calls)
        if (call.m_pConference && call.m_pConference->name == name)
            return &call;
    return &m_calls[0];
}

Utils::CStringW CH323CallMgr::GetConferenceName(const CH323Call* call)
{
    return call && call->m_pConference ? call->m_pConference->name : Utils::CStringW();
}

// Null for the station's own conferences, which have no name. The session stays owned by the slot,
// so the pointer must not be kept beyond RemoveCall.
Control::IWJPConferenceSession* CH323CallMgr::GetConferenceSession(int index)
{
    if (!IsConferenceCall(index) || m_calls[index].m_pConference->name.IsEmpty())
        return nullptr;
    return m_calls[index].m_pConference->session.get();
}

void CH323CallMgr::DumpCalls() const
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kCallMgrLog, L"m_nNumCalls = %d", static_cast<int>(s_numCalls.load()));
    for (int index = 0; index < kMaxCalls; ++index) {
        const CH323Call& call = m_calls[index];
        if (call.m_nCallIndex == -1)
            continue;
        log->LogDebug(kCallMgrLog, L"== call dump %d ============================================", index);
        log->LogDebug(kCallMgrLog, L"m_nCallIndex = %d", call.m_nCallIndex);
        log->LogDebug(kCallMgrLog, L"m_nDigitsSent = %d, m_nButtonIndex = %d, m_eCallState = %d", call.m_nDigitsSent,
                      call.m_nButtonIndex, call.m_eCallState);
        // The conference pointer is cut to its low 32 bits, enough to tell set from null in
        // practice but not a full address on a 64-bit build.
        log->LogDebug(kCallMgrLog, L"m_nRelatedCall = %d, m_nRelatedConfCall=%d,  m_pConference = 0x%08lx",
                      call.m_nRelatedCall, call.m_nRelatedConfCall,
                      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(call.m_pConference.get())));
        log->LogDebug(kCallMgrLog, L"m_ePrevCallState = %d", call.m_ePrevCallState);
        log->LogDebug(kCallMgrLog, L"m_nXferRelatedCall = %d", call.m_nXferRelatedCall);
        log->LogDebug(kCallMgrLog, L"m_sAccessCode = \"%s\"", call.m_sAccessCode.GetString());
        log->LogDebug(kCallMgrLog, L"== call dump ended ============================================");
    }
}

} // namespace H323Control
