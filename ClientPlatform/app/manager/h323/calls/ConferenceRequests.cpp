// CConferenceTransferSequences: the dispatch of the transfer and conference
// requests, the conference requests on the station's own conference, and
// those on a conference session's slot, passed to the session and answered
// at once.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/CallControllerObserver.h"
#include "manager/h323/calls/ConferenceTransferSequences.h"
#include "manager/h323/calls/MakeCallSequences.h"
#include "manager/h323/calls/StationUplink.h"
#include "manager/h323/station/StationInfo.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kConfRequestLog = Utils::LOG_CAT_SESSION;
// Result codes sent back with the answers; 0 is success and a bare 1 a general failure. 25 covers
// more than an unknown conference: it also answers a failed Drop press, a failed hold and a
// missing configuration in the move request. 23 answers a button press that failed, while a call
// that has no button at all is answered with 1.
constexpr int kConfNoSlot = 22;
constexpr int kConfNoButton = 23;
constexpr int kConfInvalidCall = 14;
constexpr int kConfNotFound = 25;
constexpr int kConfWrongState = 54;

// The participant and attribute requests that only a conference session
// carries out: the handler's name and its log lines.
struct SSessionOnlyRequest {
    // Selects the entry and also implies the concrete message class, because
    // PassToConferenceSession casts by it without a further check.
    int typeId;
    const wchar_t* handler;
    // Formatted with the conference id as its one argument, so the text must hold exactly one
    // integer placeholder. The notImplemented text is logged without arguments and must hold none.
    const wchar_t* entered;
    const wchar_t* notImplemented;
};

// Each type listed here also needs a case in PassToConferenceSession and a branch in
// RequestConferenceId. Without the branch the conference would be looked up as -1; without the
// case the request would end in the notImplemented log line, even for a conference that has a
// session.
const SSessionOnlyRequest kSessionOnlyRequests[] = {
    {Msg::eMSG_ADD_PARTICIPANT_REQUEST, L"OnRequestAddParticipant",
     L"OnRequestAddParticipant entered: conferenceID: %d\n", L"OnAddRenameParticipant not implemented\n"},
    {Msg::eMSG_MUTE_PARTICIPANT_REQUEST, L"OnRequestMuteParticipant",
     L"OnRequestMuteParticipant entered: Conference ID: %d\n", L"OnRequestMuteParticipant not implemented\n"},
    {Msg::eMSG_HOLD_PARTICIPANT_REQUEST, L"OnRequestHoldParticipant",
     L"OnRequestHoldParticipant entered: conference ID: %d\n", L"OnRequestHoldParticipant not implemented\n"},
    {Msg::eMSG_RENAME_PARTICIPANT_REQUEST, L"OnRequestRenameParticipant",
     L"OnRequestRenameParticipant entered: conferenceID: %d\n", L"OnRequestRenameParticipant not implemented\n"},
    {Msg::eMSG_MUTE_CONFERENCE_REQUEST, L"OnRequestMuteConference", L"OnRequestMuteConference entered: CallIndex=%d\n",
     L"OnRequestMuteConference not implemented\n"},
    {Msg::eMSG_SECURE_CONFERENCE_REQUEST, L"OnRequestSecureConference",
     L"OnRequestSecureConference entered: conferenceID=%d\n", L"OnRequestSecureConference not implemented\n"},
    {Msg::eMSG_RENAME_CONFERENCE_REQUEST, L"OnRequestRenameConference",
     L"OnRequestRenameConference entered: conferenceId: %d\n", L"OnRequestRenameConference not implemented\n"},
};

// Linear search by type id. A null result is no error: it tells HandleSessionRequest that the
// request belongs to the base class.
const SSessionOnlyRequest* FindSessionOnlyRequest(int typeId)
{
    for (const SSessionOnlyRequest& request : kSessionOnlyRequests)
        if (request.typeId == typeId)
            return &request;
    return nullptr;
}

// A participant or attribute request on a conference session, carried out
// by the session; false when the request leaves it nothing to do (no
// number or participant) and it is handled as on the station's conference.
bool PassToConferenceSession(const Msg::CBaseRequest& request, Control::IWJPConferenceSession& session)
{
    using namespace Msg;
    // The static casts below rest on typeId naming the real class of the message. No result is
    // read from the session, so true means that the request was handed over, not that the session
    // has carried it out.
    switch (request.typeId) {
    case eMSG_ADD_PARTICIPANT_REQUEST: {
        const auto& add = static_cast<const CAddParticipantRequest&>(request);
        if (add.phoneNumber.IsEmpty())
            return false;
        session.AddParticipant(add.phoneNumber);
        return true;
    }
    // The participant id is passed on as it came, even when empty, whereas the hold and rename
    // cases return false for an empty id.
    case eMSG_MUTE_PARTICIPANT_REQUEST: {
        const auto& mute = static_cast<const CMuteParticipantRequest&>(request);
        session.MuteParticipant(mute.participantId, mute.muteState);
        return true;
    }
    case eMSG_HOLD_PARTICIPANT_REQUEST: {
        const auto& hold = static_cast<const CHoldParticipantRequest&>(request);
        if (hold.participantId.IsEmpty())
            return false;
        session.HoldParticipant(hold.participantId, hold.holdState);
        return true;
    }
    case eMSG_RENAME_PARTICIPANT_REQUEST: {
        const auto& rename = static_cast<const CRenameParticipantRequest&>(request);
        // Only the participant id is tested; an empty new name still reaches the session.
        if (rename.participantId.IsEmpty())
            return false;
        session.RenameParticipant(rename.participantId, rename.name);
        return true;
    }
    case eMSG_MUTE_CONFERENCE_REQUEST:
        session.Mute(static_cast<const CMuteConferenceRequest&>(request).muteState);
        return true;
    case eMSG_SECURE_CONFERENCE_REQUEST:
        session.Secure(static_cast<const CSecureConferenceRequest&>(request).state);
        return true;
    case eMSG_RENAME_CONFERENCE_REQUEST:
        session.Rename(static_cast<const CRenameConferenceRequest&>(request).name);
        return true;
    default:
        return false;
    }
}

// Finds the conference id by the message's dynamic type, since the id is read from each concrete
// class and not from CBaseRequest. The result is looked up and logged before the request is acted
// on.
int RequestConferenceId(const Msg::CBaseRequest& request)
{
    using namespace Msg;
    if (const auto* add = dynamic_cast<const CAddParticipantRequest*>(&request))
        return add->conferenceId;
    if (const auto* mute = dynamic_cast<const CMuteParticipantRequest*>(&request))
        return mute->conferenceId;
    if (const auto* hold = dynamic_cast<const CHoldParticipantRequest*>(&request))
        return hold->conferenceId;
    if (const auto* rename = dynamic_cast<const CRenameParticipantRequest*>(&request))
        return rename->conferenceId;
    if (const auto* muteAll = dynamic_cast<const CMuteConferenceRequest*>(&request))
        return muteAll->conferenceId;
    if (const auto* secure = dynamic_cast<const CSecureConferenceRequest*>(&request))
        return secure->conferenceId;
    if (const auto* renameAll = dynamic_cast<const CRenameConferenceRequest*>(&request))
        return renameAll->conferenceId;
    // A type without a branch above gives -1, the value used for "no call".
    return -1;
}

} // namespace

// Works in three stages: requests with a handler of their own, then those in the session-only
// table, then everything else in CSessionRequestSequences. A request type that this class is to
// handle must be caught by the switch or the table, or it falls through to the base class.
void CConferenceTransferSequences::HandleSessionRequest(const Msg::CBaseRequest& request)
{
    using namespace Msg;
    switch (request.typeId) {
    case eMSG_TRANSFER_SESSION_REQUEST:
        OnRequestTransferSession(static_cast<const CTransferSessionRequest&>(request));
        return;
    case eMSG_CREATE_CONFERENCE_REQUEST:
        OnRequestCreateConference(static_cast<const CCreateConferenceRequest&>(request));
        return;
    case eMSG_END_CONFERENCE_REQUEST:
        OnRequestEndConference(static_cast<const CEndConferenceRequest&>(request));
        return;
    case eMSG_CONFERENCE_HOLD_REQUEST:
        OnRequestHoldConference(static_cast<const CConferenceHoldRequest&>(request));
        return;
    case eMSG_CONFERENCE_RESUME_REQUEST:
        OnRequestUnholdConference(static_cast<const CConferenceResumeRequest&>(request));
        return;
    case eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST:
        OnRequestMoveSessionToConference(static_cast<const CMoveSessionToConferenceRequest&>(request));
        return;
    case eMSG_DROP_PARTICIPANT_REQUEST:
        OnRequestDropParticipant(static_cast<const CDropParticipantRequest&>(request));
        return;
    default:
        break;
    }
    const SSessionOnlyRequest* sessionOnly = FindSessionOnlyRequest(request.typeId);
    if (!sessionOnly) {
        CSessionRequestSequences::HandleSessionRequest(request);
        return;
    }
    const int conference = RequestConferenceId(request);
    Utils::Log()->LogInfo(kConfRequestLog, sessionOnly->entered, conference);
    // On false LocateConference has already sent the answer, so a second one must not follow.
    if (!LocateConference(request, conference, sessionOnly->handler))
        return;
    // A null session marks a conference that the station itself holds, as opposed to one run by a
    // conference session. The other handlers make the same distinction: with a session they call
    // it and answer at once, without one they work through buttons and lamps.
    Control::IWJPConferenceSession* session = m_controller->GetCallMgr().GetConferenceSession(conference);
    if (session && PassToConferenceSession(request, *session)) {
        m_controller->RespondToRequest(request, 0);
        return;
    }
    // The station's own conference has no participants to act on.
    Utils::Log()->LogError(kConfRequestLog, sessionOnly->notImplemented);
}

// Returns true without any side effect when the slot holds a conference. Otherwise it logs under
// the handler's name, answers the request with 25 and returns false, and the caller should simply
// return.
bool CConferenceTransferSequences::LocateConference(const Msg::CBaseRequest& request, int conference,
                                                    const wchar_t* handler)
{
    if (m_controller->GetCallMgr().IsConferenceCall(conference))
        return true;
    Utils::Log()->LogError(kConfRequestLog, L"%s: failed to locate the call (%d)\n", handler, conference);
    m_controller->RespondToRequest(request, kConfNotFound);
    return false;
}

void CConferenceTransferSequences::OnRequestCreateConference(const Msg::CCreateConferenceRequest& request)
{
    Utils::Log()->LogInfo(kConfRequestLog, L"OnRequestCreateConference entered\n");
    // Null means that no conference could be created; the request is then answered with 22 and no
    // event is broadcast.
    const CH323Call* conference = m_controller->GetCallMgr().CreateConference();
    Msg::CCreateConferenceResponse response;
    if (!conference) {
        CCallController::SendResponse(request, response, kConfNoSlot);
        return;
    }
    Msg::CConferenceCreatedEvent created;
    // The slot index serves as the conference id. For a conference in slot 7, both the broadcast
    // event and the response carry 7, and the event is sent first.
    created.conferenceId = conference->m_nCallIndex;
    CCallController::Broadcast(created);
    response.conferenceId.Set(conference->m_nCallIndex);
    CCallController::SendResponse(request, response, 0);
}

// A session is told to end and the request is answered at once. The station's own conference is
// ended by the hook, and the answer then waits for a pending task that watches the lamp of the
// conference's button.
void CConferenceTransferSequences::OnRequestEndConference(const Msg::CEndConferenceRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const H323::CH323Config* config = m_controller->GetConfig();
    if (!config) {
        log->LogError(kConfRequestLog, L"OnRequestEndConference: internal error. config data null\n");
        return;
    }
    const int conference = request.conferenceId;
    log->LogInfo(kConfRequestLog, L"OnRequestEndConference entered: conferenceID=%d\n", conference);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (!calls.IsConferenceCall(conference)) {
        log->LogError(kConfRequestLog,
                      L"OnRequestEndConference: pCall->m_pConference == NULL, failed to locate the call (%d)\n",
                      conference);
        m_controller->RespondToRequest(request, kConfNotFound);
        return;
    }
    if (Control::IWJPConferenceSession* session = calls.GetConferenceSession(conference)) {
        session->End();
        m_controller->RespondToRequest(request, 0);
        return;
    }
    m_controller->SetHookState(true);
    // The task waits for the green lamp of the conference's button to go off, with
    // callEndWaitTimeoutMs as its limit. While it is queued the request stays unanswered here; -1
    // means that it was not queued.
    if (QueueTask(conference, request, calls.GetCallButton(conference), TRIGGER_GREEN_OFF,
                  config->callEndWaitTimeoutMs) == -1) {
        log->LogError(kConfRequestLog, L"OnRequestEndConference: failed to add pending task. internal error\n");
        // The hook state has already been set and no task exists to answer later, so the request
        // is answered here with success.
        m_controller->RespondToRequest(request, 0);
    }
}

void CConferenceTransferSequences::OnRequestHoldConference(const Msg::CConferenceHoldRequest& request)
{
    Utils::Log()->LogInfo(kConfRequestLog, L"OnRequestHoldConference entered: conferenceID = %d\n",
                          request.conferenceId);
    if (!LocateConference(request, request.conferenceId, L"OnRequestHoldConference"))
        return;
    if (Control::IWJPConferenceSession* session =
            m_controller->GetCallMgr().GetConferenceSession(request.conferenceId)) {
        session->Hold();
        m_controller->RespondToRequest(request, 0);
        return;
    }
    // Only a non-zero result is answered here. With 0 the hold is under way and the request must
    // be left open, or it would be answered twice.
    const int result = m_making.HoldCall(request.conferenceId, request);
    if (result != 0)
        m_controller->RespondToRequest(request, result);
}

// Resumes a conference. If another call is active, that call is held first and this method ends
// there; otherwise the conference is activated directly through ActivateCall.
void CConferenceTransferSequences::OnRequestUnholdConference(const Msg::CConferenceResumeRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const int conference = request.conferenceId;
    log->LogInfo(kConfRequestLog, L"OnRequestUnholdConference entered, conference ID: %d\n", conference);
    // The table has 150 slots, so id 149 goes on to LocateConference while 150 is answered with
    // 14.
    if (conference >= kMaxCalls) {
        log->LogError(kConfRequestLog, L"UnholdConference: Invalid input parameter nCallIndex=%d\n", conference);
        m_controller->RespondToRequest(request, kConfInvalidCall);
        return;
    }
    // Tested before any button is pressed, because ActivateCall reads its lamp timeout from this
    // configuration.
    if (!m_controller->GetConfig()) {
        log->LogError(kConfRequestLog, L"OnRequestUnholdConference: internal error. config data null\n");
        return;
    }
    if (!LocateConference(request, conference, L"OnRequestUnholdConference"))
        return;
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (Control::IWJPConferenceSession* session = calls.GetConferenceSession(conference)) {
        session->Resume();
        m_controller->RespondToRequest(request, 0);
        return;
    }
    const int active = calls.GetActiveCall();
    // With call 4 active and conference 9 to resume, call 4 is held and the conference is not
    // activated in this pass. With 9 itself active, or with -1 for no active call, control goes
    // straight to ActivateCall. The resume request is handed to HoldCall, so the hold runs on
    // behalf of this request.
    if (active != -1 && active != conference) {
        const int held = m_making.HoldCall(active, request);
        if (held != 0) {
            log->LogError(kConfRequestLog, L"OnRequestUnholdConference: failed to hold the active call %d\n", active);
            m_controller->RespondToRequest(request, held);
        }
        return;
    }
    ActivateCall(conference, request);
}

// Handles only the conference resume request and leaves every other type to the base class. It
// presses the button of the conference's line and queues a task that waits for its green lamp; a
// failure before that point is answered at once.
void CConferenceTransferSequences::ActivateCall(int callIndex, const Msg::CBaseRequest& request)
{
    if (request.typeId != Msg::eMSG_CONFERENCE_RESUME_REQUEST) {
        CSessionRequestSequences::ActivateCall(callIndex, request);
        return;
    }
    Utils::CLogger* log = Utils::Log();
    const int button = m_controller->GetCallMgr().GetCallButton(callIndex);
    // -1 means that the call has no button, so nothing can be pressed or waited for.
    if (button == -1) {
        log->LogError(kConfRequestLog, L"ActivateCall: cannot find button for call %d\n", callIndex);
        m_controller->RespondToRequest(request, 1);
        return;
    }
    if (m_uplink.PressButton(button) != 0) {
        log->LogError(kConfRequestLog, L"ActivateCall: Unable to Press button %d for nCallIndex=%d\n", button,
                      callIndex);
        m_controller->RespondToRequest(request, kConfNoButton);
        return;
    }
    // The task is queued only after the press has succeeded, and from then on the answer is left
    // to it.
    if (QueueTask(callIndex, request, button, TRIGGER_GREEN_ON, m_controller->GetConfig()->activateCallWaitTimeoutMs) ==
        -1) {
        // The press went out but no task will follow the lamp, so the resumed event and the
        // success answer are both produced here.
        m_controller->GenerateConferenceResumedEvent(callIndex);
        log->LogError(kConfRequestLog, L"ActivateCall: failed to add... calling GenerateUnholdConferenceResponse\n");
        m_controller->RespondToRequest(request, 0);
    }
}

void CConferenceTransferSequences::OnRequestDropParticipant(const Msg::CDropParticipantRequest& request)
{
    Utils::Log()->LogInfo(kConfRequestLog, L"OnRequestDropParticipant entered: conferenceID: %d\n",
                          request.conferenceId);
    // The ids are copied before the first check, so that error answers carry them back too.
    Msg::CDropParticipantResponse response;
    response.conferenceId = request.conferenceId;
    response.connectionId = request.connectionId;
    response.participantId = request.participantId;
    if (!m_controller->GetCallMgr().IsConferenceCall(request.conferenceId)) {
        Utils::Log()->LogError(kConfRequestLog, L"OnRequestDropParticipant: failed to locate the call (%d)\n",
                               request.conferenceId);
        CCallController::SendResponse(request, response, kConfNotFound);
        return;
    }
    if (Control::IWJPConferenceSession* session =
            m_controller->GetCallMgr().GetConferenceSession(request.conferenceId)) {
        session->DropParticipant(request.participantId);
        CCallController::SendResponse(request, response, 0);
        return;
    }
    // The station drops the party that joined last.
    const int result = m_uplink.PressButton(FIXED_BUTTON_DROP) == 0 ? 0 : kConfNotFound;
    CCallController::SendResponse(request, response, result);
}

// Sorts the request into three kinds: completing a consult conference, adding a phone number when
// no connection id is set, and joining an existing call to an existing conference. The last kind
// is checked fully before anything is pressed, and the states of both calls then decide which step
// comes first: add the party directly, activate the other side, press Conference, or hold a call.
void CConferenceTransferSequences::OnRequestMoveSessionToConference(const Msg::CMoveSessionToConferenceRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const int call = request.connectionId.Get();
    log->LogInfo(kConfRequestLog, L"OnRequestMoveSessionToConference entered: conference Id=%d, call id=%d\n",
                 request.conferenceId, call);
    const H323::CH323Config* config = m_controller->GetConfig();
    if (!config) {
        log->LogError(kConfRequestLog, L"OnRequestMoveSessionToConference: internal error. config data null\n");
        m_controller->RespondToRequest(request, kConfNotFound);
        return;
    }
    // Consult requests are settled before the checks on ids and states, so none of those checks
    // apply to them.
    if (request.consult.Get()) {
        if (!request.initiate.Get()) {
            // The core completes the consult conference it set up: the
            // consult call leaves its line into the conference.
            Conference_CompleteConf(request, call, request.conferenceId);
            return;
        }
        log->LogError(kConfRequestLog, L"OnRequestMoveSessionToConference: a consult conference is not started here\n");
        m_controller->RespondToRequest(request, 1);
        return;
    }
    // An unset connection id means that there is no call yet, only a number to dial. This has to
    // be decided before the value of the id is used as a call index below.
    if (!request.connectionId.IsSet()) {
        log->LogInfo(kConfRequestLog, L"OnRequestMoveSessionToConference: conference Id=%d, phone number=<%s>\n",
                     request.conferenceId, request.phoneNumberToAdd.GetString());
        ConferenceNumber(request);
        return;
    }
    // Kept on the controller, not in the request, so it outlives this method and is overwritten by
    // the next request that reaches this line.
    m_controller->m_nSecondCall = call;
    log->LogError(kConfRequestLog, L"m_nSecondCall <- %d. in MovSesstoConf\n", call);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int conference = request.conferenceId;
    if (call == -1 || conference == -1) {
        log->LogError(kConfRequestLog,
                      L"OnRequestMoveSessionToConference, missing conference call/call party handle\n");
        m_controller->RespondToRequest(request, kConfInvalidCall);
        return;
    }
    if (!calls.IsConferenceCall(conference)) {
        log->LogError(kConfRequestLog, L"OnRequestMoveSessionToConference: invalid conference id %d\n", conference);
        m_controller->RespondToRequest(request, kConfInvalidCall);
        return;
    }
    const int parties = calls.GetNumPartiesInConf(conference);
    const int confState = calls.GetCallState(conference);
    const int callState = calls.GetCallState(call);
    // The state of the conference counts only once it has parties. An empty one passes in any
    // state, while one with two parties that is still alerting is answered with 54. Connected,
    // held and soft held are accepted.
    if (parties > 0 && !IsEstablishedCallState(confState)) {
        log->LogError(kConfRequestLog, L"OnRequestMoveSessionToConference: invalid call state %d for conf call %d\n",
                      confState, conference);
        m_controller->RespondToRequest(request, kConfWrongState);
        return;
    }
    // The call to be added must be established in every case, even when the conference is still
    // empty.
    if (!IsEstablishedCallState(callState)) {
        log->LogError(kConfRequestLog, L"OnRequestMoveSessionToConference: invalid call state %d for call %d\n",
                      callState, call);
        m_controller->RespondToRequest(request, kConfWrongState);
        return;
    }
    log->LogDebug(kConfRequestLog, L"OnRequestMoveSessionToConference: number of parties in conference  = %d\n",
                  parties);
    // Set only after all checks have passed, so a refused request leaves the flag alone.
    // GenerateMoveSessionToConferenceResponse clears it again, which is why the failures below
    // answer through that method and not through RespondToRequest.
    calls.SetConfSetupInProgress(conference, true);
    // The first party needs no merging on the station: it is entered in the call table and
    // answered at once, without a button press.
    if (parties == 0) {
        GenerateMoveSessionToConferenceResponse(request, 0);
        return;
    }
    // -1 means that the call is not tied to a conference yet.
    const bool regularCall = calls.GetRelatedConfCall(call) == -1;
    log->LogDebug(kConfRequestLog, L"regularCall: %d, nNumParties: %d, nThisCallState: %d, nConfCallState: %d\n",
                  regularCall ? 1 : 0, parties, callState, confState);
    if (callState == eCALLSTATE_SOFT_HELD || confState == eCALLSTATE_SOFT_HELD) {
        // The Conference press of the sequence already went out.
        const int softHeld = callState == eCALLSTATE_SOFT_HELD ? call : conference;
        // The soft held side is passed first and the side to activate second. With call 6 soft
        // held and conference 9, the arguments are 6 and 9; with only the conference soft held
        // they are 9 and 6. If both are soft held, the call is taken as the soft held one.
        Conference_ActivateConsultCall(request, softHeld, softHeld == call ? conference : call);
        return;
    }
    if (regularCall && callState == eCALLSTATE_HELD) {
        log->LogDebug(kConfRequestLog, L"Conference_StartConference: nFirstCall: %d\n", conference);
        // The press must come first: if it fails, the short circuit leaves no task waiting for a
        // lamp that would not change. On success the task waits for the conference's own button to
        // flutter, with confMergeWaitTimeoutMs as its limit, and the request stays open. Either
        // failure is answered with 1.
        if (m_uplink.PressButton(FIXED_BUTTON_CONFERENCE) != 0 ||
            QueueTask(conference, request, calls.GetCallButton(conference), TRIGGER_FLUTTER,
                      config->confMergeWaitTimeoutMs) == -1) {
            log->LogError(kConfRequestLog, L"Conference_StartConference: failed to press 1st conference button\n");
            GenerateMoveSessionToConferenceResponse(request, 1);
        }
        return;
    }
    // What is left here is a connected call, or a held one already tied to a conference. For a
    // connected call (state 3) the call itself is held; for a held one (state 4) the hold goes to
    // the conference.
    const int held = m_making.HoldCall(callState == eCALLSTATE_CONNECTED ? call : conference, request);
    // 0 leaves the request open while the hold is under way. For a failure the code from HoldCall
    // is not passed on; the request is answered with 25.
    if (held != 0) {
        log->LogError(kConfRequestLog, L"OnRequestMoveSessionToConference: hold call failed for call %d\n", call);
        GenerateMoveSessionToConferenceResponse(request, kConfNotFound);
    }
}

// Common end of the move sequence. On success it first enters the party in the call table and
// tells the observer, and only then sends the response, so a party that cannot be added still
// turns the answer into a failure. The setup flag is cleared in both cases.
void CConferenceTransferSequences::GenerateMoveSessionToConferenceResponse(
    const Msg::CMoveSessionToConferenceRequest& request, int result)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kConfRequestLog, L"GenerateMoveSessionToConferenceResponse: entered, rc = %d\n", result);
    CH323CallMgr& calls = m_controller->GetCallMgr();
    const int conference = request.conferenceId;
    int call = request.connectionId.Get();
    if (result != 0) {
        log->LogError(kConfRequestLog, L"GenerateMoveSessionToConferenceResponse: rc is NOT == RC_SUCCESS\n");
    } else {
        if (!request.connectionId.IsSet()) {
            // A request by phone number carries no connection id, so the call that was dialled for
            // it is taken from the conference's related call.
            call = calls.GetRelatedCall(conference);
            log->LogDebug(kConfRequestLog,
                          L"17001: pInRequest->m_nConferenceId = %d,  pConfCall->m_nRelatedCall = %d,"
                          L"pInRequest->m_nConnectionId\n",
                          conference, call);
        }
        CH323Call* record = calls.GetCall(conference);
        // The order matters: the party is added only if the slot really holds a conference, and
        // the observer is told only after the adding has succeeded, so it sees the party list as
        // it stands afterwards. A missing observer is allowed and does not count as a failure.
        if (record && record->m_pConference && calls.AddPartyToConference(conference, call)) {
            if (ICallControllerObserver* observer = m_controller->GetObserver())
                observer->NotifyCreatedConferenceCall(conference, record->m_pConference->parties);
        } else {
            log->LogError(kConfRequestLog, L"GenerateMoveSessionToConferenceResponse: failed to AddPartyToConference\n");
            // Overrides the success passed in, so the response reports 1 when the call table did
            // not take the party.
            result = 1;
        }
    }
    Msg::CMoveSessionToConferenceResponse response;
    response.conferenceId = conference;
    response.connectionId = call;
    CCallController::SendResponse(request, response, result);
    // Ends the setup begun in OnRequestMoveSessionToConference, after failure as well as success.
    // The test is repeated because result can be non-zero without the conference id having been
    // looked at in this method.
    if (calls.IsConferenceCall(conference))
        calls.SetConfSetupInProgress(conference, false);
}

} // namespace H323Control
