// CCallController: the dispatch of the core's messages, the requests it
// answers itself and the answers of every request.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/FeatureRecords.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/CallSequences.h"
#include "manager/h323/calls/StationCalls.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ApplicationMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MessageFactory.h"
#include "message/MessageTypeIds.h"
#include "message/MessageTypes.h"

#include <memory>

namespace H323Control {
namespace {

// Turns messages from the core into answers or hands them on. Dispatch picks the handler by type
// id: the small requests get their answer here, while the session and conference requests go to
// Sequences(), whose tasks answer later through RespondToRequest. SendResponse completes and sends
// nearly every answer, so a handler fills in its payload first and calls it last. A message whose
// C++ class does not fit its type id is dropped without an answer.
constexpr int kDispatchLog = Utils::LOG_CAT_SESSION;
constexpr int kDispatchSignalLog = Utils::LOG_CAT_SIGNAL;
constexpr int kMessageWaitingLampOn = 15;

// The requests the session, conference and call sequences handle.
bool IsSequenceRequest(int typeId)
{
    switch (typeId) {
    case Msg::eMSG_CREATE_SESSION_REQUEST:
    case Msg::eMSG_JOIN_SESSION_REQUEST:
    case Msg::eMSG_END_SESSION_REQUEST:
    case Msg::eMSG_TRANSFER_SESSION_REQUEST:
    case Msg::eMSG_HOLD_SESSION_REQUEST:
    case Msg::eMSG_UNHOLD_SESSION_REQUEST:
    case Msg::eMSG_ACCEPT_SESSION_REQUEST:
    case Msg::eMSG_DENY_SESSION_REQUEST:
    case Msg::eMSG_PRESS_BUTTON_REQUEST:
    case Msg::eMSG_CREATE_CONFERENCE_REQUEST:
    case Msg::eMSG_END_CONFERENCE_REQUEST:
    case Msg::eMSG_CONFERENCE_HOLD_REQUEST:
    case Msg::eMSG_CONFERENCE_RESUME_REQUEST:
    case Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST:
    case Msg::eMSG_ADD_PARTICIPANT_REQUEST:
    case Msg::eMSG_DROP_PARTICIPANT_REQUEST:
    case Msg::eMSG_MUTE_PARTICIPANT_REQUEST:
    case Msg::eMSG_HOLD_PARTICIPANT_REQUEST:
    case Msg::eMSG_RENAME_PARTICIPANT_REQUEST:
    case Msg::eMSG_RENAME_CONFERENCE_REQUEST:
    case Msg::eMSG_MUTE_CONFERENCE_REQUEST:
    case Msg::eMSG_SECURE_CONFERENCE_REQUEST:
        return true;
    default:
        return false;
    }
}

// The response names the call or conference of its request.
template <class Request, class Response>
bool CopyRequestId(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int32_t Request::*from,
                   int32_t Response::*to)
{
    const auto* typed = dynamic_cast<const Request*>(&request);
    auto* answer = dynamic_cast<Response*>(&response);
    if (!typed || !answer)
        return false;
    answer->*to = typed->*from;
    return true;
}

// The || chain serves as a list of tries: it stops at the first pair whose request and response
// classes both match. A hold request, for example, fails the join and end pairs, copies
// connectionId at the third and skips the rest. A request with no pair here, such as a mute of a
// participant, leaves the response as the factory made it.
void CopyCallIds(const Msg::CBaseRequest& request, Msg::CBaseResponse& response)
{
    using namespace Msg;
    CopyRequestId(request, response, &CJoinSessionRequest::connectionId, &CJoinSessionResponse::connectionId) ||
        CopyRequestId(request, response, &CEndSessionRequest::connectionId, &CEndSessionResponse::connectionId) ||
        CopyRequestId(request, response, &CHoldSessionRequest::connectionId, &CHoldSessionResponse::connectionId) ||
        CopyRequestId(request, response, &CUnholdSessionRequest::connectionId, &CUnholdSessionResponse::connectionId) ||
        CopyRequestId(request, response, &CAcceptSessionRequest::connectionId, &CAcceptSessionResponse::connectionId) ||
        CopyRequestId(request, response, &CTransferSessionRequest::connectionId,
                      &CTransferSessionResponse::connectionId) ||
        CopyRequestId(request, response, &CConferenceHoldRequest::conferenceId,
                      &CConferenceHoldResponse::conferenceId) ||
        CopyRequestId(request, response, &CConferenceResumeRequest::conferenceId,
                      &CConferenceResumeResponse::conferenceId) ||
        CopyRequestId(request, response, &CMoveSessionToConferenceRequest::conferenceId,
                      &CMoveSessionToConferenceResponse::conferenceId);
}

} // namespace

void CCallController::Broadcast(const Msg::CBaseMessage& event)
{
    GetMessageManager()->SendMessage(&event, 0);
}

void CCallController::SendResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int resultCode,
                                   const wchar_t* reason)
{
    // The requester's identity has to be in the response before SendToSender, which gets nothing
    // but the response to find its way back.
    response.SetRequestInfo(&request);
    response.statusCode = static_cast<unsigned>(resultCode);
    // With no reason given, the text follows from the code; a caller's own text wins, as when
    // OnRequestNormalizeNumber sends code 1 with L"fail".
    response.reason = reason ? Utils::CStringW(reason) : H323::GetH323ResultText(resultCode);
    GetMessageManager()->SendToSender(&response);
}

// Builds the answer from the request's type id alone, so a pending task can answer a request
// without knowing its class. Only the status, the reason and the copied ids are filled in; a
// response that carries more data needs its own path, as RespondToCreateSession is for a new call.
void CCallController::RespondToRequest(const Msg::CBaseRequest& request, int resultCode)
{
    // The factory hands over ownership, and the unique_ptr frees the response on each way out,
    // including the early return.
    std::unique_ptr<Msg::CBaseMessage> made(CMessageFactory::Create(Msg::GetResponseTypeId(request.typeId)));
    // The cast gives null both when the factory made nothing and when it made something that is
    // not a response, so one test covers the two cases.
    auto* response = dynamic_cast<Msg::CBaseResponse*>(made.get());
    if (!response) {
        Utils::Log()->LogError(kDispatchLog, L"RespondToRequest: no response for request %d", request.typeId);
        return;
    }
    CopyCallIds(request, *response);
    // A move names two things, the conference and the call. CopyCallIds has copied the conference
    // id; the call's id is wrapped in the request, not a plain int32_t, so the member-pointer
    // helper cannot take it. The static_cast relies on the factory pairing this request with
    // CMoveSessionToConferenceResponse; keep that pairing if the type ids change.
    if (const auto* move = dynamic_cast<const Msg::CMoveSessionToConferenceRequest*>(&request))
        static_cast<Msg::CMoveSessionToConferenceResponse*>(response)->connectionId = move->connectionId.Get();
    SendResponse(request, *response, resultCode);
}

// Runs in two stages: the switch returns for each request answered here, and what is left must
// pass IsSequenceRequest and be a CBaseRequest. Other types are ignored without a log entry, so a
// message of no interest to the station may safely arrive here.
void CCallController::Dispatch(const Msg::CBaseMessage& message)
{
    switch (message.typeId) {
    case Msg::eMSG_MESSAGE_WAITING_INDICATION_STATUS_REQUEST:
        OnRequestMessageWaitingStatus(message);
        return;
    case Msg::eMSG_APPLY_DIALING_RULES_REQUEST:
        OnRequestApplyDialingRules(message);
        return;
    case Msg::eMSG_FEATURES_LIST_REQUEST:
        OnRequestFeatureList(message);
        return;
    case Msg::eMSG_FEATURE_INVOCATION_REQUEST:
        ProcessFeatureInvocation(message);
        return;
    case Msg::eMSG_PHONE_DISPLAY_REQUEST:
        OnRequestPhoneDisplay(message);
        return;
    case Msg::eMSG_CALL_SESSION_INFO_LIST_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CCallSessionInfoListRequest*>(&message))
            GenerateCallSessionInfoListResponse(*request);
        return;
    case Msg::eMSG_NORMALIZE_NUMBER_REQUEST:
        OnRequestNormalizeNumber(message);
        return;
    case Msg::eMSG_SET_PHONE_HOOK_MODE_REQUEST:
        OnRequestPhoneOffHook(message);
        return;
    default:
        break;
    }
    if (!IsSequenceRequest(message.typeId))
        return;
    const auto* request = dynamic_cast<const Msg::CBaseRequest*>(&message);
    if (!request)
        return;
    Sequences().HandleSessionRequest(*request);
}

void CCallController::OnRequestMessageWaitingStatus(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CMessageWaitingIndicationStatusRequest*>(&message);
    if (!request)
        return;
    Msg::CMessageWaitingIndicationStatusResponse response;
    // Only the exact lamp value counts as waiting; any other value, or having no station model, is
    // reported as no message. The request still succeeds with code 0.
    response.MessageWaiting = m_pStationInfo && m_pStationInfo->GetMessageWaitingLamp() == kMessageWaitingLampOn;
    SendResponse(*request, response, 0);
}

// Without dialing rules the number goes back unchanged and the answer is still a success, so the
// core can dial the formatted number in both cases. The original number and the names are returned
// along with it, which lets the requester match the result to its entry.
void CCallController::OnRequestApplyDialingRules(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CApplyDialingRulesRequest*>(&message);
    if (!request)
        return;
    Msg::CApplyDialingRulesResponse response;
    response.originalNumber = request->number;
    if (m_ports.dialingRules) {
        response.formattedNumber.Set(m_ports.dialingRules->ApplyDialingRulesToNumber(request->number));
    } else {
        Utils::Log()->LogDebug(kDispatchLog,
                               L"OnRequestApplyDialingRules: no dialing rules mgr. return number as is.\n");
        response.formattedNumber.Set(request->number);
    }
    response.firstName = request->firstName;
    response.lastName = request->lastName;
    SendResponse(*request, response, 0);
}

void CCallController::OnRequestNormalizeNumber(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CNormalizeNumberRequest*>(&message);
    if (!request)
        return;
    Msg::CNormalizeNumberResponse response;
    response.originalNumber = request->number;
    // In contrast to applying the rules, a missing rules object counts as a failure here: the
    // unchanged number is returned, but with code 1 and L"fail". A requester must check the status
    // before it treats the number as normalized.
    if (m_ports.dialingRules) {
        response.formattedNumber = m_ports.dialingRules->NormalizeNumber(request->number, true);
        SendResponse(*request, response, 0);
        return;
    }
    Utils::Log()->LogDebug(kDispatchLog, L"OnRequestNormalizeNumber: no dialing rules mgr. return number as is.\n");
    response.formattedNumber = request->number;
    SendResponse(*request, response, 1, L"fail");
}

void CCallController::OnRequestFeatureList(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CGetFeatureListRequest*>(&message);
    if (!request)
        return;
    Msg::CGetFeatureListResponse response;
    CFeatureList& list = response.list.Value();
    list.state = L"full";
    // Without the buttons port the list stays empty, yet it is still sent as a "full" list with
    // code 0.
    if (m_ports.buttons)
        m_ports.buttons->UpdateFeatureList(list);
    // Writing through Value() does not mark the optional field as present; without this call the
    // filled list would count as absent.
    response.list.SetPresent();
    SendResponse(*request, response, 0);
}

void CCallController::ProcessFeatureInvocation(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CFeatureInvocationRequest*>(&message);
    if (!request)
        return;
    Utils::Log()->LogDebug(kDispatchSignalLog, L"ProcessFeatureInvocation: entered\n");
    // Starts as a failure, so a request without a location or a station without buttons is
    // answered with 1. Only a button press replaces it, with the result that the press returns.
    int result = 1;
    // The location is required for a complex feature too. For type L"complex" the whole request
    // goes on, since the press needs more than the button; for other types the location alone is
    // enough.
    if (request->feature.location.IsSet()) {
        Utils::Log()->LogDebug(kDispatchSignalLog, L"m_Feature.m_sType = %s, szTemp = %s\n",
                               request->feature.type.GetString(), L"complex");
        if (!m_ports.buttons)
            Utils::Log()->LogError(kDispatchSignalLog,
                                   L"ProcessFeatureInvocation: the station's buttons are not available\n");
        else if (request->feature.type == L"complex")
            result = m_ports.buttons->PressComplexButton(*request);
        else
            result = m_ports.buttons->PressButton(request->feature.location.Get());
    } else {
        Utils::Log()->LogError(kDispatchSignalLog, L"ProcessFeatureInvocation: no feature button specified\n");
    }
    Utils::Log()->LogDebug(kDispatchSignalLog, L"GenerateFeatureInvocationResponse(). rc= %d.\n", result);
    Msg::CFeatureInvocationResponse response;
    SendResponse(*request, response, result);
}

void CCallController::OnRequestPhoneDisplay(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CPhoneDisplayRequest*>(&message);
    if (!request)
        return;
    // The display text travels in this broadcast, which reaches the core before the answer; the
    // response itself carries only the request's ids and the status.
    GeneratePhoneDisplayEvent();
    Msg::CPhoneDisplayResponse response;
    response.clientId = request->clientId;
    response.requestId = request->requestId;
    response.statusCode = 0;
    response.reason = H323::GetH323ResultText(0);
    GetMessageManager()->SendToSender(&response);
}

void CCallController::OnRequestPhoneOffHook(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CSetPhoneHookModeRequest*>(&message);
    if (!request)
        return;
    Utils::Log()->LogError(kDispatchLog, L"DEBUG : CCallController::OnRequestPhoneOffHook\n");
    Msg::CSetPhoneHookModeResponse response;
    if (SetHookState(request->OffHook) == 0) {
        Utils::Log()->LogError(kDispatchLog, L"DEBUG : OnRequestPhoneOffHook Success\n");
        SendResponse(*request, response, 0);
    } else {
        Utils::Log()->LogError(kDispatchLog, L"DEBUG : OnRequestPhoneOffHook : Fail\n");
        // SetHookState's result is reduced to two outcomes: 0 is a success, and each other value
        // reaches the requester as code 1 with L"fail".
        SendResponse(*request, response, 1, L"fail");
    }
}

} // namespace H323Control
