// CLineSet: our subscriptions to the far end's event state, and the
// subscriptions the far end holds with us and their NOTIFYs.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"

#include <cstring>

namespace ZHSIP {

namespace {

constexpr char kConferencePackage[] = "conference";
constexpr char kMaxUsersParameter[] = "qelto-max-users";
constexpr char kListParameter[] = "list=";
constexpr char kListCidPrefix[] = "cid:";

bool IsText(const char* text, const char* expected)
{
    return text != nullptr && std::strcmp(text, expected) == 0;
}

bool Contains(const char* text, const char* part)
{
    return text != nullptr && std::strstr(text, part) != nullptr;
}

// The content id that a list value ("cid:" and the id) names; empty when
// the value names none.
void ListContentId(const char* listValue, CStr& contentId)
{
    contentId.Assign(nullptr);
    if (listValue != nullptr && std::strncmp(listValue, kListCidPrefix, sizeof kListCidPrefix - 1) == 0)
        contentId.Assign(listValue + sizeof kListCidPrefix - 1);
}

// The Event of a subscription: the package, for a conference with the
// user limit when it is at least 1.
void SetSubscriptionEvent(CSipMessage& request, const char* package, int32_t maxUsers)
{
    if (IsBlank(package))
        return;
    if (IsText(package, kConferencePackage) && maxUsers >= 1)
        request.SetEventInfo(package, kMaxUsersParameter, maxUsers);
    else
        request.SetEventInfo(package);
}

// A URI of the message's From or To in its short form (scheme, user, host,
// port), and the value of its "list" parameter.
void HeaderUri(CSipMessage& message, URLType header, CStr& uri, CStr* list)
{
    CSipAddress address;
    uri.Assign(nullptr);
    if (message.GetURLFromHeader(header, 0, address) != 1)
        return;
    address.Format(uri, 1);
    if (list != nullptr)
        address.GetParameter("list", *list);
}

// From and To of a new subscription, its request URI, the request-URI
// parameters of a resource list and the content id that names its body.
struct SSubscriptionAddresses {
    CStr from;
    CStr to;
    CStr requestUri;
    CStr uriParams;
    CStr contentId;
};

void SubscriptionAddresses(const sLMSubscribeRequest& request, const char* localUri, SSubscriptionAddresses& out)
{
    out.requestUri.Assign(request.target);
    const bool winfo = IsText(request.package, "presence.winfo");
    if (!winfo && !IsText(request.package, "presence")) {
        out.from.Assign(localUri);
        out.to.Assign(request.target);
        return;
    }
    CStr targetUser;
    CStr targetHost;
    const char* scheme = SplitUri(request.target, targetUser, targetHost) == kSchemeSips ? "sips:" : "sip:";
    CStr localUser;
    CStr localHost;
    SplitUri(localUri, localUser, localHost);
    out.to.Assign(scheme);
    out.to.Append(targetUser.GetText());
    out.to.AppendChar('@');
    out.to.Append(localHost.GetText());
    if (winfo) {
        out.from = out.to;
        return;
    }
    out.from.Assign(scheme);
    out.from.Append(localUser.GetText());
    out.from.AppendChar('@');
    out.from.Append(localHost.GetText());
    const char* list = std::strstr(request.target, kListParameter);
    if (list == nullptr)
        return;
    out.requestUri = out.to;
    out.uriParams.Assign(list);
    out.to.AppendChar(';');
    out.to.Append(list);
    ListContentId(list + sizeof kListParameter - 1, out.contentId);
}

bool HasBody(const sLMContent* body)
{
    return body != nullptr && body->length > 0;
}

} // namespace

uint32_t CLineSet::Subscribe(const sLMSubscribeRequest* request)
{
    if (request == nullptr)
        return LineSetFailure(kLineManagerError);
    const int32_t lineId = request->lineId;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Subscribe: Line %d\n", lineId);
    if (IsBlank(request->target))
        return LineSetFailure(kInvalidCallParameters);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if ((request->flags & kSubscribeCancelTimerOnly) != 0) {
        StopTimer(line);
        return kSuccessCode;
    }
    if (mLinkDown != 0) {
        ResetLine(line);
        return LineSetFailure(kServerLinkError);
    }
    switch (line->mLineState) {
    case LINESTATE_RESERVED:
        break;
    case LINESTATE_SUBSCRIBECONNECTED: {
        StopTimer(line);
        const uint32_t result =
            SubscribeRefresh(lineId, request->expires, request->maxUsers, request->flags, request->body);
        if (IsSuccess(result))
            line->mDialogType = DIALOGTYPE_SUBSCRIBE_OUTBOUND | kDialogRefreshedByUser;
        return result;
    }
    case LINESTATE_SUBSCRIBEPENDING:
        return LineSetFailure(kLineStateMismatch);
    default:
        IsStateAllowed(*line, {}, "Subscribe: Line <%d>. Incorrect state. Current state= %s.\n");
        return LineSetFailure(kLineStateMismatch);
    }

    if (!OpenLineConnection(*line)) {
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }
    const int32_t number = NextRequestNumber();
    GenerateCallID(*line, "_S");
    SSubscriptionAddresses addresses;
    SubscriptionAddresses(*request, line->mLocalUri.GetText(), addresses);
    line->mRequestUri = addresses.requestUri;
    line->mLocalCSeq = number;
    CSipMessage* subscribe = NewLineRequest(*line, "SUBSCRIBE", addresses.requestUri.GetText(),
                                            addresses.from.GetText(), addresses.to.GetText(), number,
                                            addresses.uriParams.IsEmpty() ? nullptr : addresses.uriParams.GetText());
    if (subscribe == nullptr) {
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    SetNewBranch(*line, *subscribe, "_S");
    SetOwnContact(*subscribe, line->mTransport, Contains(request->target, "sips:"));
    if (!line->mDisplayName.IsEmpty())
        subscribe->AddDisplayNameToFromHeader(line->mDisplayName.GetText());
    SetSubscriptionEvent(*subscribe, request->package, request->maxUsers);
    SetNewFromTag(*line, *subscribe);
    subscribe->AddAcceptHeader(request->accept);
    subscribe->SetExpiresInfo(request->expires < 1 ? 0 : request->expires);
    AddCredentials(*subscribe, "SUBSCRIBE");
    if (HasBody(request->body) && !AddBodies(*subscribe, request->body, 1,
                                             addresses.contentId.IsEmpty() ? nullptr : addresses.contentId.GetText())) {
        CSipMessage::DeleteSipMessage(subscribe);
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    if (SendRequest(line, subscribe, 0) < 0) {
        ResetLine(line);
        CSipMessage::DeleteSipMessage(subscribe);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mDialogType = DIALOGTYPE_SUBSCRIBE_OUTBOUND;
    line->mLineState = LINESTATE_SUBSCRIBEPENDING;
    line->SetDialogRequest(subscribe);
    return kSuccessCode;
}

uint32_t CLineSet::SubscribeRefresh(int32_t lineId, int32_t expires, int32_t maxUsers, uint32_t connectionFlags,
                                    const sLMContent* body)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SubscribeRefresh\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_SUBSCRIBECONNECTED},
                        "SubscribeRefresh: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    if (line->mConnection == nullptr && (connectionFlags & kSubscribeNoConnect) != kSubscribeNoConnect)
        OpenLineConnection(*line);
    if (line->mConnection == nullptr || line->mDialogRequest == nullptr) {
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }

    CStr package;
    line->mDialogRequest->GetEventPackage(package);
    CStr uriParams;
    CStr contentId;
    if (package.IsEqual("presence")) {
        CStr to;
        CStr list;
        HeaderUri(*line->mDialogRequest, URL_TO, to, &list);
        ListContentId(list.GetText(), contentId);
        if (!contentId.IsEmpty()) {
            uriParams.Assign(kListParameter);
            uriParams.Append(list.GetText());
        }
    }
    CSipMessage* subscribe =
        NewInDialogRequest(*line, "SUBSCRIBE", uriParams.IsEmpty() ? nullptr : uriParams.GetText());
    if (subscribe == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    SetNewBranch(*line, *subscribe, "_S");
    SetOwnContact(*subscribe, line->mTransport, Contains(line->mRequestUri.GetText(), "sips:"));
    SetSubscriptionEvent(*subscribe, package.GetText(), maxUsers);
    CStr accept;
    if (line->mDialogRequest->GetUnknownHeader("Accept", accept) == 1)
        subscribe->InsertUnknownHdrAtIndex("Accept", accept.GetText(), 0);
    subscribe->SetExpiresInfo(expires < 1 ? 0 : expires);
    AddCredentials(*subscribe, "SUBSCRIBE");
    if (HasBody(body) && !AddBodies(*subscribe, body, 1, contentId.IsEmpty() ? nullptr : contentId.GetText())) {
        CSipMessage::DeleteSipMessage(subscribe);
        return LineSetFailure(kCannotCreateRequest);
    }
    if (SendRequest(line, subscribe, 0) < 0) {
        ResetLine(line);
        CSipMessage::DeleteSipMessage(subscribe);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mLineState = LINESTATE_SUBSCRIBEPENDING;
    line->SetPendingRequest(subscribe);
    return kSuccessCode;
}

uint32_t CLineSet::SubscribeAccept(int32_t lineId, int32_t code, int32_t expires)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SubscribeAccept: Line %d\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_INBOUNDSUBSCRIBE},
                        "SubscribeAccept: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);

    const bool refresh = line->mPendingRequest != nullptr;
    CSipMessage* request = refresh ? line->mPendingRequest : line->mDialogRequest;
    if (request == nullptr)
        return LineSetFailure(kLineManagerError);
    if (!refresh) {
        if (!OpenLineConnection(*line)) {
            GenerateResponse(nullptr, line, request, 403, "Forbidden", nullptr, nullptr, -1, false);
            ResetLine(line);
            return LineSetFailure(kNoSignalingConnection);
        }
        CStr toTag;
        if (request->GetToTag(toTag) != 1 || toTag.IsEmpty()) {
            GenerateTag(line->mLocalTag, "_T");
            request->SetToTag(line->mLocalTag.GetText());
        }
    }

    CSipMessage* response = CSipMessage::NewSipMessage();
    const bool accepted = code == 202;
    if (response == nullptr ||
        response->CreateResponse(accepted ? 202 : 200, accepted ? "Accepted" : "OK", request) != 1) {
        CSipMessage::DeleteSipMessage(response);
        return LineSetFailure(kCannotCreateResponse);
    }
    SetOwnContact(*response, line->mTransport);
    response->SetExpiresInfo(expires);
    const int32_t sent = SendResponse(line, response, request, 1);
    CSipMessage::DeleteSipMessage(response);
    if (sent < 0) {
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }

    if (expires <= 0) {
        ResetLine(line);
        return kSuccessCode;
    }
    if (refresh)
        line->SetPendingRequest(nullptr);
    else
        MakeDialogTemplate(*line);
    // A refresh replaces the time the subscription was granted before.
    StopTimer(line);
    ArmSubscribeTimer(line, lineId, expires);
    line->mLineState = LINESTATE_SUBSCRIBEACCEPTED;
    line->mDialogRequest->SetExpiresInfo(expires);
    line->mSubscribedAt = SubscriptionClockSeconds();
    return kSuccessCode;
}

uint32_t CLineSet::Notify(int32_t lineId, const char* state, const char* reason, const sLMContent* bodies,
                          int32_t count)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Notify: Line %d\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_SUBSCRIBEACCEPTED},
                        "Notify: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);

    CSipMessage* notify = NewInDialogRequest(*line, "NOTIFY");
    if (notify == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    SetNewBranch(*line, *notify, "_N");
    SetOwnContact(*notify, line->mTransport);
    CStr package;
    line->mDialogRequest->GetEventPackage(package);
    notify->SetEventInfo(package.IsEmpty() ? "presence" : package.GetText());
    if (!AddBodies(*notify, bodies, count, nullptr)) {
        CSipMessage::DeleteSipMessage(notify);
        return LineSetFailure(kCannotCreateRequest);
    }

    int32_t granted = 0;
    line->mDialogRequest->GetExpires(granted);
    const int32_t remaining = granted + line->mSubscribedAt - SubscriptionClockSeconds();
    const bool terminated = IsText(state, "terminated");
    if (terminated)
        notify->SetSubscriptionStateHdr("terminated", 0, IsBlank(reason) ? "timeout" : reason);
    else
        notify->SetSubscriptionStateHdr(IsText(state, "pending") ? "pending" : "active", remaining < 1 ? 1 : remaining,
                                        nullptr);

    if (SendRequest(line, notify, 0) == -1) {
        CSipMessage::DeleteSipMessage(notify);
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }
    line->SetPendingRequest(notify);
    if (terminated)
        line->mLineState = LINESTATE_TERMINATED;
    return kSuccessCode;
}

void CLineSet::ReportSubscriptionTerminated(SessionCtxt* line)
{
    if (line == nullptr)
        return;
    CStr payload;
    AppendLineIdentity(payload, line->mLineID);
    if (CSipMessage* request = line->mDialogRequest) {
        CStr from;
        CStr to;
        CStr list;
        HeaderUri(*request, URL_FROM, from, nullptr);
        // The resource list is the subscription's target, which its To names.
        HeaderUri(*request, URL_TO, to, &list);
        CStr package;
        request->GetEventPackage(package);
        AppendCountedPair(payload, "from", from.GetText());
        if (!list.IsEmpty())
            AppendCountedPair(payload, "list", list.GetText());
        AppendCountedPair(payload, "to", to.GetText());
        if (!package.IsEmpty())
            AppendCountedPair(payload, "package", package.GetText());
    }
    AppendPair(payload, "state", "terminated");
    RaiseEvent(CRemoteNotificationEvent::kEventName, payload);
}

} // namespace ZHSIP
