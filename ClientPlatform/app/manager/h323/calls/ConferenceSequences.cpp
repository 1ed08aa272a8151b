// CConferenceTransferSequences: the steps of the conference sequences and
// the end of a station conference.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/ConferenceTransferSequences.h"
#include "manager/h323/calls/StationUplink.h"
#include "manager/h323/station/StationInfo.h"
#include "message/ConferenceMessages.h"

namespace H323Control {
namespace {

constexpr int kConfStepLog = Utils::LOG_CAT_SESSION;
constexpr int kConfStepNoAppearance = 530;

} // namespace

// Starts the sequence with one press and two queued waits in the same task group: the active
// call's lamp fluttering, and a new line lighting up. Nothing is dialed here; the number is only
// logged, and both tasks are given the request that holds it.
int CConferenceTransferSequences::ConferenceNumber(const Msg::CMoveSessionToConferenceRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(kConfStepLog, L"ConferenceNumber() entered");
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int active = calls.GetActiveCall();
    if (active == -1) {
        log->LogError(kConfStepLog, L"ConferenceNumber: no active call. Wrong state.");
        return 1;
    }
    const int activeButton = calls.GetCallButton(active);
    // Only a conference slot has the setup flag, and SetConfSetupInProgress logs an error for any
    // other index, so the id is checked first.
    if (calls.IsConferenceCall(request.conferenceId))
        calls.SetConfSetupInProgress(request.conferenceId, true);
    log->LogDebug(kConfStepLog, L"To phone#: '%s'", request.phoneNumberToAdd.GetString());
    // The search comes before the press, so a station without an idle appearance answers 530 while
    // the active call is still untouched. The index found is only tested and logged; no task is
    // tied to it.
    const int free = m_station.FindIdleCallAppearance(activeButton);
    log->LogDebug(kConfStepLog, L"ConferenceNumber: nActiveButton = %d, nButtonIndex = %d", activeButton, free);
    if (free == -1) {
        log->LogError(kConfStepLog, L"ConferenceNumber: no available call appearance");
        GenerateMoveSessionToConferenceResponse(request, kConfStepNoAppearance);
        return 1;
    }
    if (m_uplink.PressButton(FIXED_BUTTON_CONFERENCE) != 0)
        return 0;
    const H323::CH323Config* config = m_controller->GetConfig();
    // kNewGroup opens a task group, and the id that comes back ties the second wait to this one.
    // The lamp watched is that of the active call's own button, since the press soft-holds that
    // call.
    const int group = QueueTask(active, request, activeButton, TRIGGER_FLUTTER, config->holdCallWaitTimeoutMs, kNewGroup);
    if (group == -1) {
        log->LogError(kConfStepLog, L"Add pending task to wait for conference Green Flutter failed");
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 0;
    }
    // The new line has neither a call index nor a button yet, so both are passed as -1.
    if (QueueTask(-1, request, -1, TRIGGER_RED_ON | TRIGGER_GREEN_ON, config->newCallWaitTimeoutMs, group) == -1) {
        log->LogError(kConfStepLog, L"Add pending task to wait for conference new consult call failed");
        // The first wait is already queued. Left there, it would carry on a request that is
        // answered as failed just below.
        m_controller->GetPendingTasks().RemoveRelatedTasks(group, -1);
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    return 0;
}

// Each failure path answers the request before it returns 1, so a caller must not answer again.
// The log texts come from the caller and name its step; pressFailed covers both the press and the
// first wait.
int CConferenceTransferSequences::CompleteConference(const Msg::CMoveSessionToConferenceRequest& request,
                                                     int firstCall, int secondCall, bool withSecond,
                                                     const wchar_t* pressFailed, const wchar_t* secondFailed)
{
    Utils::CLogger* log = Utils::Log();
    if (m_uplink.PressButton(FIXED_BUTTON_CONFERENCE) != 0) {
        log->LogError(kConfStepLog, pressFailed);
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int timeout = m_controller->GetConfig()->confMergeWaitTimeoutMs;
    // This wait opens the group that the second line's wait joins, and both run on the same merge
    // timeout.
    const int group = QueueTask(firstCall, request, calls.GetCallButton(firstCall), TRIGGER_GREEN_OFF, timeout, kNewGroup);
    if (group == -1) {
        log->LogError(kConfStepLog, pressFailed);
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    // When withSecond is false the test stops before QueueTask, so no second task is queued and
    // the first line's lamp alone decides.
    if (withSecond &&
        QueueTask(secondCall, request, calls.GetCallButton(secondCall), TRIGGER_GREEN_OFF, timeout, group) == -1) {
        log->LogError(kConfStepLog, secondFailed);
        m_controller->GetPendingTasks().RemoveRelatedTasks(group, -1);
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    return 0;
}

int CConferenceTransferSequences::ConferenceNumber_CompleteConference(
    const Msg::CMoveSessionToConferenceRequest& request, int firstCall, int secondCall)
{
    Utils::Log()->LogDebug(kConfStepLog, L"ConferenceNumber_CompleteConference: nfirstCall: %d, nSecondCall: %d",
                           firstCall, secondCall);
    return CompleteConference(request, firstCall, m_controller->m_nSecondCall, true,
                              L"ConferenceNumber_CompleteConference: failed to press conf button 1st time",
                              L"ConferenceNumber_CompleteConference: failed to add pending task when press conf "
                              L"button 1st time");
}

int CConferenceTransferSequences::Conference_CompleteConf(const Msg::CMoveSessionToConferenceRequest& request,
                                                          int firstCall, int consultCall)
{
    Utils::Log()->LogDebug(kConfStepLog, L"Conference_CompleteConf: nFirstCall: %d, nConsultCall: %d", firstCall,
                           consultCall);
    // The consult flag is inverted here: a request with consult set gives withSecond false, and
    // consultCall then serves only the log line.
    return CompleteConference(request, firstCall, consultCall, !request.consult.Get(),
                              L"ProcessConferenceCallTask: failed to press conf button 1st time",
                              L"ProcessConferenceCallTask: failed to add pending task when press conf button 1st time");
}

// Closes both kinds of merge, which differ only in the name logged. Either the consult line is the
// requested conference itself, or it is an ordinary call whose button the conference has to take
// over. Both paths end in a successful answer.
int CConferenceTransferSequences::Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                         int consultCall, const wchar_t* name)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kConfStepLog, L"%s: nFirstCall: %d nConsultCall: %d, conferenceId=%d", name, firstCall, consultCall,
                  request.conferenceId);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    // The request is const, and the conference that is answered may differ from the one requested,
    // so the id is changed in a copy.
    Msg::CMoveSessionToConferenceRequest answered(request);
    if (consultCall == request.conferenceId) {
        // A conference that stood on the first call's button is over.
        const int shown = m_station.GetButtonCall(calls.GetCallButton(firstCall));
        // Example: the request is for conference 5 and call 3 is the first call. If call 3's
        // button shows conference 7, then 7 is reported as ended; if it shows 3 or 5, nothing
        // happens.
        if (shown != firstCall && calls.IsConferenceCall(shown) && shown != request.conferenceId)
            m_controller->GenerateConferenceEndedEvent(shown);
    } else {
        calls.SetCallState(consultCall, eCALLSTATE_CONNECTED);
        const int over = calls.GetRelatedConfCall(consultCall);
        // When the consult call already stands under another conference, that one survives and is
        // answered. Example: the request names 5 and consult call 4 is linked to 7, so the answer
        // carries 7 and the button and state below are set on 7.
        if (over != -1 && over != request.conferenceId) {
            answered.conferenceId = over;
            log->LogDebug(kConfStepLog, L"%s: conf-conf update conference id to %d", name, over);
        }
        // The button is moved before the state is set, because SetConferenceCallButton links the
        // conference with the call it finds on that button. The state change below then makes the
        // conference the active call in place of the consult call.
        calls.SetConferenceCallButton(answered.conferenceId, calls.GetCallButton(consultCall));
        calls.SetCallState(answered.conferenceId, eCALLSTATE_CONNECTED);
    }
    GenerateMoveSessionToConferenceResponse(answered, 0);
    return 0;
}

int CConferenceTransferSequences::Conference_Merged(const Msg::CMoveSessionToConferenceRequest& request,
                                                    int firstCall, int consultCall)
{
    return Merged(request, firstCall, consultCall, L"Conference_Merged");
}

int CConferenceTransferSequences::ConferenceNumber_Merged(const Msg::CMoveSessionToConferenceRequest& request,
                                                          int firstCall, int consultCall)
{
    return Merged(request, firstCall, consultCall, L"ConferenceNumber_Merged");
}

// Dials the conference target on whichever call is active, which at this step has to be the new
// consult line. A failure is answered at once; on success no answer is sent here.
int CConferenceTransferSequences::Conference_DialConsultCall(const Msg::CMoveSessionToConferenceRequest& request)
{
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int active = calls.GetActiveCall();
    if (active == -1) {
        Utils::Log()->LogError(kConfStepLog, L"Conference_DialConsultCall: no active call");
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    const Utils::CStringW& target = request.conferenceTarget.Get();
    if (m_uplink.SendDigits(target) != 0) {
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    // Reached only after the digits went out, so a failed send leaves the call's number and state
    // as they were. DIALING also makes this call the active one in SetCallState.
    calls.SetCallDialedDigits(active, target);
    m_controller->GenerateSessionUpdatedEvent(active, -1, false);
    calls.SetCallState(active, eCALLSTATE_DIALING);
    return 0;
}

int CConferenceTransferSequences::Conference_ActivateCall(const Msg::CMoveSessionToConferenceRequest& request,
                                                          int callIndex)
{
    Utils::Log()->LogDebug(kConfStepLog, L"Conference_ActivateCall: nCall: %d", callIndex);
    const int button = m_controller->GetCallMgr().GetCallButton(callIndex);
    // The || keeps the order: the wait is queued only after a press that succeeded, and either
    // failure ends in the same answer.
    if (m_uplink.PressButton(button) != 0 ||
        QueueTask(callIndex, request, button, TRIGGER_RED_ON | TRIGGER_GREEN_ON,
                  m_controller->GetConfig()->activateCallWaitTimeoutMs) == -1) {
        Utils::Log()->LogError(kConfStepLog, L"Conference_ActivateCall: failed to activate call %d", callIndex);
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    return 0;
}

int CConferenceTransferSequences::Conference_ActivateConsultCall(const Msg::CMoveSessionToConferenceRequest& request,
                                                                 int firstCall, int consultCall)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kConfStepLog, L"Conference_ActivateConsultCall: firstCall: %d, consultCall: %d", firstCall,
                  consultCall);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int button = calls.GetCallButton(consultCall);
    if (m_uplink.PressButton(button) != 0) {
        log->LogError(kConfStepLog, L"ProcessConferenceCalltask: failed to activate the call %d",
                      request.connectionId.Get());
        // The consult call did not come up, so the first call is recorded as held. If it was the
        // active call, SetCallState also clears the active call.
        calls.SetCallState(firstCall, eCALLSTATE_HELD);
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    if (QueueTask(consultCall, request, button, TRIGGER_RED_ON | TRIGGER_GREEN_ON,
                  m_controller->GetConfig()->activateCallWaitTimeoutMs) == -1) {
        log->LogError(kConfStepLog, L"ProcessConferenceCalltask: failed to add pending task to activate the call %d",
                      consultCall);
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    return 0;
}

// Presses Conference for the first time and waits for the first call's lamp to flutter, the sign
// that the call is soft held. Only a failure is answered here.
int CConferenceTransferSequences::Conference_StartConference(const Msg::CMoveSessionToConferenceRequest& request,
                                                             int firstCall)
{
    Utils::Log()->LogDebug(kConfStepLog, L"Conference_StartConference: nFirstCall: %d", firstCall);
    if (m_uplink.PressButton(FIXED_BUTTON_CONFERENCE) != 0 ||
        QueueTask(firstCall, request, m_controller->GetCallMgr().GetCallButton(firstCall), TRIGGER_FLUTTER,
                  m_controller->GetConfig()->confMergeWaitTimeoutMs) == -1) {
        Utils::Log()->LogError(kConfStepLog, L"Conference_StartConference: failed to press 1st conference button");
        GenerateMoveSessionToConferenceResponse(request, 1);
        return 1;
    }
    return 0;
}

// Answers the failure, then clears away a conference that has just one party. The call under it is
// detached first and so outlives the conference.
int CConferenceTransferSequences::Conference_Error(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                                   int secondCall)
{
    Utils::Log()->LogError(kConfStepLog, L"Conference_Error: firstCall: %d, secondCall: %d", firstCall, secondCall);
    GenerateMoveSessionToConferenceResponse(request, 1);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int conference = request.conferenceId;
    // With two or more parties the conference goes on without the one that failed, and with none
    // there is nothing to take apart, so only a count of exactly 1 continues.
    if (!calls.IsConferenceCall(conference) || calls.GetNumPartiesInConf(conference) != 1)
        return 0;
    const int related = calls.GetRelatedCall(conference);
    if (related != -1) {
        m_controller->GenerateSessionUpdatedEvent(related, -1, false);
        // The order matters: SetConferenceCallButton hands the button back to the related call, so
        // the link must still stand. Clearing the link afterwards keeps ConferenceEnded from
        // removing that call. Example: conference 5 on button 2 over call 3 leaves button 2
        // showing 3, and only 5 ends.
        calls.SetConferenceCallButton(conference, -1);
        calls.SetRelatedCall(conference, -1);
    }
    ConferenceEnded(conference);
    return 0;
}

// Ends the conference together with the call under it. An index that is no conference, such as a
// slot already removed, is ignored.
void CConferenceTransferSequences::ConferenceEnded(int conferenceIndex)
{
    Utils::Log()->LogDebug(kConfStepLog, L"ConferenceEnded: %d", conferenceIndex);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (!calls.IsConferenceCall(conferenceIndex))
        return;
    const int related = calls.GetRelatedCall(conferenceIndex);
    if (related != -1) {
        // IDLE comes before the removal because that state change raises the call's session-ended
        // event, and RemoveCall then blanks the slot.
        calls.SetCallState(related, eCALLSTATE_IDLE);
        calls.RemoveCall(related);
        calls.SetRelatedCall(conferenceIndex, -1);
    }
    m_controller->GenerateConferenceEndedEvent(conferenceIndex);
}

} // namespace H323Control
