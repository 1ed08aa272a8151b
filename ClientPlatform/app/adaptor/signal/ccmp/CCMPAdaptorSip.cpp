// The CCMP adaptor's SIP side: requests sent in INFOs of the conference's
// dialog, the table of those not yet answered, the answers' results for
// the observers, and the fallback of user requests to HTTP.
#include "adaptor/signal/ccmp/CCMPAdaptor.h"

#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "adaptor/signal/ccmp/CCMPRequest.h"
#include "adaptor/signal/ccmp/CCMPResponse.h"
#include "adaptor/signal/ccmp/CCMPResultMap.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/signal/ISignalInterface.h"
#include "message/SignalRequestEvents.h"

#include <chrono>
#include <vector>

namespace CCMP {

namespace {

// Gives the operation name used in log lines only. Kinds without a case here, such as
// KIND_MUTE_ALL or the lecture and lock kinds, are logged as "Unknown".
const wchar_t* CcmpKindName(int32_t kind)
{
    switch (kind) {
    case CCCMPAdaptor::KIND_MUTE_SELECTED:
    case CCCMPAdaptor::KIND_UNMUTE_SELECTED:
        return L"ChangeSelectedParticipantsMuteState";
    case CCCMPAdaptor::KIND_DROP:
        return L"DropParticipant";
    case CCCMPAdaptor::KIND_MOVE:
        return L"MoveParticipant";
    case CCCMPAdaptor::KIND_PROMOTE:
    case CCCMPAdaptor::KIND_DEMOTE:
        return L"ChangeParticipantType";
    default:
        return L"Unknown";
    }
}

// Wraps a single id for the observer callbacks that take a list. An empty id still gives a list of
// one element.
Utils::CArray<Utils::CStringW> CcmpOneId(const Utils::CStringW& id)
{
    Utils::CArray<Utils::CStringW> list;
    list.Add(id);
    return list;
}

// The default clock. It is monotonic, so a change of the system time can't expire entries of the
// table early or keep them alive. Only differences between two readings mean anything.
int64_t CcmpSteadySeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Starts with an empty sender and sets one only for a non-null interface. Without it
// SendSIPRequest answers kResultNotInitialized, which is what sends user requests over HTTP. The
// lambda keeps the raw pointer, so the interface must outlive every send made through this
// adaptor.
CCCMPAdaptor::CCCMPAdaptor(ISignalInterface* signal) : CCCMPAdaptor(InfoSender())
{
    if (signal != nullptr)
        m_sender = [signal](int32_t dialogId, const Utils::CStringW& body, int32_t contentKind, int32_t& requestId) {
            return signal->SendData(dialogId, body, contentKind, requestId);
        };
}

CCCMPAdaptor::CCCMPAdaptor(InfoSender sender)
    : m_sender(std::move(sender)), m_clock(CcmpSteadySeconds), m_pending(10, 10),
      m_maxReplySize(CHTTPResponse::kDefaultMaxReplySize)
{
}

CCCMPAdaptor::~CCCMPAdaptor()
{
    // Entries go without callbacks.
    m_pending.DeleteAll();
    // In a destructor this runs the version of this class, even if a derived class has its own.
    Terminate();
}

bool CCCMPAdaptor::Terminate()
{
    return CBaseCCMPAdaptor::Terminate();
}

// Sends the request as an INFO and records it, so that a later answer can be matched.
// kResultInProgress means that the outcome comes through the observer; with any other return
// nothing was recorded and the observer hears nothing of this request.
int32_t CCCMPAdaptor::SendSIPRequest(CBaseCCMPRequest& request, int32_t kind, int32_t dialogId,
                                     ICCMPAdaptorObserver* observer)
{
    Utils::CLogger* log = Utils::Log();
    // Timeouts are noticed when calls like this one come in, so observers of older requests may be
    // called back from here, before the new request goes out.
    SweepTimedOut();
    if (!m_sender || dialogId <= 0) {
        log->LogInfo(Utils::LOG_CAT_CCMP, L"SendSIPRequest: SIP interface is not initialized.\n");
        return Config::kResultNotInitialized;
    }
    // Filled in by the sender. The entry can be built only after sending, because this id is half
    // of the key by which the answer is found.
    int32_t requestId = -1;
    if (m_sender(dialogId, request.Serialize(), kContentTypeCCMP, requestId) != 0) {
        log->LogError(Utils::LOG_CAT_CCMP, L"SendSIPRequest: error calling SendData.\n");
        return Config::kResultFailed;
    }
    CPendingSIPRequest pending;
    pending.kind = kind;
    pending.requestId = requestId;
    pending.dialogId = dialogId;
    pending.observer = observer;
    // The entry copies the ids it will report, since the request itself is not kept. A user
    // request fills participantId, a users request fills participants, and other types leave both
    // and the conference id empty. DispatchResult relies on this split.
    if (const auto* user = dynamic_cast<const CUserRequest*>(&request)) {
        pending.participantId = user->userInfo.entity;
        pending.conferenceId = user->confObjID;
    } else if (const auto* users = dynamic_cast<const CUsersRequest*>(&request)) {
        for (unsigned i = 0; i < users->users.GetSize(); ++i)
            pending.participants.Add(users->users.GetAt(static_cast<int>(i))->entity);
        pending.conferenceId = users->confObjID;
    }
    // The timeout counts from here, after the send has returned.
    pending.created = m_clock();
    m_pending.Add(pending);
    return Config::kResultInProgress;
}

// Tries SIP first and HTTP second. The SIP route finishes later through the observer, while the
// HTTP route waits for the reply and gives its outcome as the return value, without calling the
// observer.
int32_t CCCMPAdaptor::SendUserRequest(int32_t kind, const Utils::CStringW& participant, CBaseCCMPRequest& request,
                                      int32_t dialogId, ICCMPAdaptorObserver* observer)
{
    Utils::CLogger* log = Utils::Log();
    const int32_t sent = SendSIPRequest(request, kind, dialogId, observer);
    // Only a missing sender or dialog leads to HTTP. A send that was tried and failed returns
    // kResultFailed here and is not repeated over the other route.
    if (sent != Config::kResultNotInitialized)
        return sent;
    CHTTPRequest http;
    http.m_sData = request.Serialize();
    CHTTPResponse response;
    // With HTTP failing too, neither route was usable, so the caller gets the same code as for
    // missing SIP.
    if (SendHTTPRequest(m_serviceUrl, http, response) != Config::kResultSuccess)
        return Config::kResultNotInitialized;
    const std::unique_ptr<CBaseCCMPResponse> answer = ParseHTTPResponse(response);
    if (!answer) {
        log->LogError(Utils::LOG_CAT_CCMP,
                      L"%s(): Unable to process userResponse message. Parse method returned error. Participant ID= "
                      L"%s\n",
                      CcmpKindName(kind), participant.GetString());
        return Config::kResultFailed;
    }
    // Any 2xx passes here, whereas ResultOfAnswer takes 200 and 202 only. A 204, for example, is a
    // success on this route but goes through ResultOfResponseCode on the SIP one.
    if (answer->responseCode < 200 || answer->responseCode > 299) {
        log->LogError(Utils::LOG_CAT_CCMP,
                      L"%s(): userRequest operation was denied by the server. Error code= %d. Participant ID= %s.\n",
                      CcmpKindName(kind), answer->responseCode, participant.GetString());
        return Config::kResultFailed;
    }
    log->LogDebug(Utils::LOG_CAT_CCMP,
                  L"%s(): userRequest operation was successfully processed by the server. Participant ID= %s.\n",
                  CcmpKindName(kind), participant.GetString());
    return Config::kResultSuccess;
}

void CCCMPAdaptor::SweepTimedOut()
{
    // Taken out of the table first: an observer may remove itself (and so
    // other entries) from the callback.
    std::vector<CPendingSIPRequest> expired;
    const int64_t now = m_clock();
    // The index moves on only when nothing was removed, because RemoveAt brings the next entry to
    // the same position.
    for (unsigned i = 0; i < m_pending.GetSize();) {
        const CPendingSIPRequest& entry = *m_pending.GetAt(static_cast<int>(i));
        // The limit itself still counts as in time: an entry created at second 100 stays while now
        // is 100 + kPendingTimeoutSeconds and goes one second later.
        if (now - entry.created > kPendingTimeoutSeconds) {
            // The copy must come before RemoveAt, as entry refers to the element inside the table.
            expired.push_back(entry);
            m_pending.RemoveAt(static_cast<int>(i));
        } else {
            ++i;
        }
    }
    for (const CPendingSIPRequest& entry : expired) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_CCMP, L"GetPendingRequest(): Remove timed out request for %s\n\n",
                              CcmpKindName(entry.kind));
        DispatchResult(entry, Config::kResultSipRequestTimeout);
    }
}

// Returns a pointer into the table, or null. Use it before anything adds or removes entries, since
// either may move or destroy the element.
CCCMPAdaptor::CPendingSIPRequest* CCCMPAdaptor::GetPendingRequest(int32_t dialogId, int32_t requestId)
{
    // Must precede the search: the sweep removes entries and runs callbacks that may remove more,
    // which would spoil a pointer found earlier. It also means that an expired request is reported
    // as timed out and is then not found, even if its answer has just arrived.
    SweepTimedOut();
    for (unsigned i = 0; i < m_pending.GetSize(); ++i) {
        CPendingSIPRequest* entry = m_pending.GetAt(static_cast<int>(i));
        // Both ids are needed, because SIP numbers requests within each dialog and two dialogs can
        // use the same number.
        if (entry->dialogId == dialogId && entry->requestId == requestId)
            return entry;
    }
    return nullptr;
}

// Finds the entry by its address, not by its ids, so the pointer has to come from
// GetPendingRequest with no change to the table in between.
void CCCMPAdaptor::RemovePendingRequest(CPendingSIPRequest* request)
{
    if (request == nullptr) {
        Utils::Log()->LogError(Utils::LOG_CAT_CCMP, L"RemovePendingRequest(): Can not remove NULL request.\n");
        return;
    }
    for (unsigned i = 0; i < m_pending.GetSize(); ++i) {
        if (m_pending.GetAt(static_cast<int>(i)) == request) {
            m_pending.RemoveAt(static_cast<int>(i));
            return;
        }
    }
    Utils::Log()->LogError(Utils::LOG_CAT_CCMP, L"RemovePendingRequest(): Can not remove request %d.\n",
                           request->requestId);
}

// More than a plain query: the lookup sweeps first, so observers may get timeout results during
// this call.
bool CCCMPAdaptor::HasPendingRequest(int32_t dialogId, int32_t requestId)
{
    return GetPendingRequest(dialogId, requestId) != nullptr;
}

// Returns false only for an event of another type or null. An answer without a matching entry, for
// instance one whose request has timed out, still counts as handled and returns true.
bool CCCMPAdaptor::OnNetworkMessageReceived(const Msg::CBaseMessage* event)
{
    Utils::CLogger* log = Utils::Log();
    const auto* answer = dynamic_cast<const Msg::CSignalInfoResponseEvent*>(event);
    if (answer == nullptr) {
        log->LogError(Utils::LOG_CAT_CCMP, L"OnNetworkMessageReceived(): NULL event received.\n");
        return false;
    }
    // The event's line number is compared with the dialog id, and its CSeq number with the request
    // id given by the sender.
    CPendingSIPRequest* pending = GetPendingRequest(answer->lineNumber, answer->CSeqNum);
    if (pending == nullptr) {
        log->LogError(Utils::LOG_CAT_CCMP,
                      L"OnNetworkMessageReceived(): Can not find the pending request or observer is NULL.\n");
        return true;
    }
    // Checked before the response code, so an entry without an observer is dropped on its first
    // answer, even a provisional one.
    if (pending->observer == nullptr) {
        log->LogError(Utils::LOG_CAT_CCMP, L"OnNetworkMessageReceived(): Can not process the response as there is "
                                           L"no CCMP adaptor observer registered.\n");
        RemovePendingRequest(pending);
        return true;
    }
    // The entry stays for the final answer. Its creation time is not renewed, so a 100 does not
    // extend the timeout.
    if (answer->responseCode < 200) {
        log->LogInfo(Utils::LOG_CAT_CCMP, L"OnNetworkMessageReceived(): Ignore SIP provisional response %d.\n",
                     answer->responseCode);
        return true;
    }
    int32_t result = Config::kResultFailed;
    // Two levels decide the result. A SIP code from 300 up fails without a look at the body; a 2xx
    // only says that the INFO was accepted, and the CCMP answer inside decides. So a SIP 200
    // carrying a CCMP 403 ends in ResultOfResponseCode(403).
    if (answer->responseCode >= 300)
        log->LogError(Utils::LOG_CAT_CCMP, L"OnNetworkMessageReceived(): SIP level error %d encountered.\n",
                      answer->responseCode);
    else
        result = ResultOfAnswer(*answer, *pending);
    // Out of the table before the observer hears of it: it may remove
    // itself from the callback.
    const CPendingSIPRequest done = *pending;
    // After this call pending no longer points to the entry, which is why the dispatch works on
    // the copy.
    RemovePendingRequest(pending);
    DispatchResult(done, result);
    return true;
}

// Turns a SIP 2xx answer into the result for the observer. It leaves the table alone; the caller
// removes the entry.
int32_t CCCMPAdaptor::ResultOfAnswer(const Msg::CBaseMessage& event, const CPendingSIPRequest& pending)
{
    Utils::CLogger* log = Utils::Log();
    const auto* ccmp = dynamic_cast<const Msg::CSignalCCMPResponseEvent*>(&event);
    if (ccmp == nullptr)
        return Config::kResultFailed;
    // A 2xx with no body has nothing to contradict it and counts as success.
    if (ccmp->bodies.GetSize() == 0)
        return Config::kResultSuccess;
    const wchar_t* name = CcmpKindName(pending.kind);
    const Utils::CStringW& body = *ccmp->bodies.GetAt(0);
    Utils::CStringW type;
    std::unique_ptr<CBaseCCMPResponse> response;
    // The type named in the body selects the response class. An unreadable type and a type without
    // a class both leave response null and share the failure below.
    if (GetResponseType(body, type)) {
        response = CreateResponse(ResponseKindFromType(type));
        if (!response)
            log->LogError(Utils::LOG_CAT_CCMP, L"ParseCCMPResponse(): Unable to create the response class.\n");
    }
    if (!response) {
        log->LogError(Utils::LOG_CAT_CCMP,
                      L"%s(): Unable to process userResponse message. Parse method returned error. Participant ID= "
                      L"%s\n",
                      name, pending.participantId.GetString());
        return Config::kResultFailed;
    }
    if (!response->Deserialize(body))
        log->LogError(Utils::LOG_CAT_CCMP, L"ParseCCMPResponse(): Response deserialization returned error.\n");
    if (response->responseCode == 200 || response->responseCode == 202) {
        log->LogDebug(Utils::LOG_CAT_CCMP,
                      L"%s(): userRequest operation was successfully processed by the server. Participant ID= %s.\n",
                      name, pending.participantId.GetString());
        return Config::kResultSuccess;
    }
    log->LogError(Utils::LOG_CAT_CCMP,
                  L"%s(): userRequest operation was denied by the server. Error code= %d(%s) Participant ID= %s.\n",
                  name, response->responseCode, response->responseString.GetString(),
                  pending.participantId.GetString());
    return ResultOfResponseCode(response->responseCode);
}

// Moves a waiting request to a new CSeq number. After a change from 5 to 6, the answer numbered 6
// finds the entry and one numbered 5 no longer does. An unknown old number returns false.
bool CCCMPAdaptor::OnNetworkRequestIdChanged(const Msg::CBaseMessage* event)
{
    Utils::CLogger* log = Utils::Log();
    const auto* change = dynamic_cast<const Msg::CSignalInfoSeqNumberChangeEvent*>(event);
    if (change == nullptr) {
        log->LogError(Utils::LOG_CAT_CCMP, L"OnNetworkRequestIdChanged(): NULL event received.\n");
        return false;
    }
    CPendingSIPRequest* pending = GetPendingRequest(change->lineNumber, change->oldCSeqNum);
    if (pending == nullptr) {
        log->LogError(Utils::LOG_CAT_CCMP,
                      L"OnNetworkRequestIdChanged(): Can not find the pending request with request ID of %d.\n",
                      change->oldCSeqNum);
        return false;
    }
    // Changed in place, so the observer, the participants and the running timeout stay as they
    // were.
    pending->requestId = change->newCSeqNum;
    return true;
}

// Drops the observer's waiting requests from the table without a callback. Answers to them that
// arrive later find no entry and are only logged.
void CCCMPAdaptor::RemoveObserver(ICCMPAdaptorObserver* observer)
{
    if (observer == nullptr) {
        Utils::Log()->LogError(Utils::LOG_CAT_CCMP, L"RemoveObserver(): Can not remove NULL observer.\n");
        return;
    }
    for (unsigned i = 0; i < m_pending.GetSize();) {
        if (m_pending.GetAt(static_cast<int>(i))->observer == observer)
            m_pending.RemoveAt(static_cast<int>(i));
        else
            ++i;
    }
}

// Maps a kind to its observer callback. Callers pass an entry that is already out of the table, so
// the callback is free to change the table.
void CCCMPAdaptor::DispatchResult(const CPendingSIPRequest& request, int32_t result)
{
    ICCMPAdaptorObserver* observer = request.observer;
    if (observer == nullptr)
        return;
    // A single id wins over the list: a user request gives a list with its one participant, a
    // users request gives all of its own.
    const Utils::CArray<Utils::CStringW> selected =
        request.participantId.IsEmpty() ? request.participants : CcmpOneId(request.participantId);
    switch (request.kind) {
    case KIND_MUTE_SELECTED:
        observer->OnCCMPParticipantMuteResponse(selected, result);
        break;
    case KIND_UNMUTE_SELECTED:
        observer->OnCCMPParticipantUnmuteResponse(selected, result);
        break;
    case KIND_MUTE_ALL:
        observer->OnCCMPParticipantMuteResponse(request.participants, result);
        break;
    case KIND_UNMUTE_ALL:
        observer->OnCCMPParticipantUnmuteResponse(request.participants, result);
        break;
    case KIND_MOVE:
        // Tests the list first, unlike selected above. The two differ when an entry has neither:
        // selected is then empty, while this gives a list with one empty id.
        observer->OnCCMPParticipantMoveResponse(request.participants.GetSize() == 0 ? CcmpOneId(request.participantId)
                                                                                    : request.participants,
                                                request.conferenceId, result);
        break;
    case KIND_PROMOTE:
        observer->OnCCMPParticipantPromoteResponse(request.participantId, result);
        break;
    case KIND_DEMOTE:
        observer->OnCCMPParticipantDemoteResponse(request.participantId, result);
        break;
    case KIND_LECTURE_ON:
        observer->OnCCMPLectureModeOnResponse(result);
        break;
    // The "off" kind of a mode is its "on" kind plus one, here and in the pairs below, so the
    // value after each of these constants must stay reserved for it.
    case KIND_LECTURE_ON + 1:
        observer->OnCCMPLectureModeOffResponse(result);
        break;
    case KIND_LOCK_ON:
        observer->OnCCMPLockOnResponse(result);
        break;
    case KIND_LOCK_ON + 1:
        observer->OnCCMPLockOffResponse(result);
        break;
    case KIND_CONTINUE_ON:
        observer->OnCCMPContinueModeOnResponse(result);
        break;
    case KIND_CONTINUE_ON + 1:
        observer->OnCCMPContinueModeOffResponse(result);
        break;
    case KIND_VIDEO_ON:
        observer->OnCCMPVideoModeOnResponse(result);
        break;
    case KIND_VIDEO_ON + 1:
        observer->OnCCMPVideoModeOffResponse(result);
        break;
    case KIND_TONES_ON:
        observer->OnCCMPTonesOnResponse(result);
        break;
    case KIND_TONES_ON + 1:
        observer->OnCCMPTonesOffResponse(result);
        break;
    default:
        // Drop, delete and any other kind: the value 1, as the session
        // code expects of these.
        observer->OnCCMPOtherResponse(request.participantId, 1);
        break;
    }
}

} // namespace CCMP
