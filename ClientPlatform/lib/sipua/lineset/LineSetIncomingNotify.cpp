// CLineSet: NOTIFY requests: those of our subscriptions, the progress of a
// transfer we asked for, and unsolicited ones (message waiting, probation of
// the registration).
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/BodyPartList.h"
#include "sipua/support/LMBodyPart.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

#include <cctype>
#include <string>

namespace ZHSIP {

namespace {

// Subscription-State values as the message reads them.
constexpr int32_t kSubscriptionActive = 1;
constexpr int32_t kSubscriptionPending = 2;
constexpr int32_t kSubscriptionTerminated = 3;
// The expiry reported for an active or pending subscription without one.
constexpr int32_t kDefaultNotifyExpiry = 32;
// A registration-information body that puts the registration on probation.
constexpr char kProbationAttribute[] = "event=\"probation\"";

constexpr char kCallLegMissing[] = "Call Leg/Transaction does not exist";

// The state text and the retry-after of a NOTIFY's Subscription-State; false
// when it is absent or unknown.
bool ReadNotifyState(CSipMessage& request, CStr& state, int32_t& expiry, int32_t& retryAfter)
{
    expiry = 0;
    retryAfter = 0;
    const int32_t value = request.GetSubscriptionState();
    switch (value) {
    case kSubscriptionActive:
    case kSubscriptionPending:
        state.Assign(value == kSubscriptionActive ? "active" : "pending");
        if (request.GetSubscriptionStateExpires(expiry) != 1 || expiry <= 0)
            expiry = kDefaultNotifyExpiry;
        return true;
    case kSubscriptionTerminated:
        state.Assign("terminated");
        if (request.GetSubscriptionRetryAfter(retryAfter) != 1)
            retryAfter = 0;
        return true;
    default:
        return false;
    }
}

// "state", "retry-after" when above 0, written by the event's writers.
template <class Event>
void AppendNotifyState(const CStr& state, int32_t retryAfter, CStr& payload)
{
    Event::WriteState(payload, state.GetText());
    if (retryAfter > 0)
        Event::WriteRetryAfter(payload, retryAfter);
}

std::string LowerPackageName(const char* text)
{
    std::string lower = text != nullptr ? text : "";
    for (char& character : lower)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return lower;
}

bool CredentialUriHas(const CStr& text, const char* part)
{
    return !text.IsEmpty() && std::string(text.GetText()).find(part) != std::string::npos;
}

// True when one of the body parts of a registration-information NOTIFY
// puts the registration on probation.
bool IsProbationNotice(CSipMessage& request)
{
    CLinkedList* parts = request.ExtractBody();
    if (parts == nullptr)
        return false;
    bool probation = false;
    for (int32_t i = 0; i < parts->GetCount() && !probation; ++i) {
        const auto* part = static_cast<const CLMBodyPart*>(parts->GetAt(i));
        if (part == nullptr || part->GetLength() <= 0)
            continue;
        // The last byte ends the part (its line end), not its text.
        const std::string data(reinterpret_cast<const char*>(part->GetData()),
                               static_cast<size_t>(part->GetLength() - 1));
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "Temp is:%s  , Data is:%s\n", part->GetContentType().GetText(),
                           data.c_str());
        probation = data.find(kProbationAttribute) != std::string::npos;
    }
    FreeBodyParts(parts);
    return probation;
}

} // namespace

void CLineSet::RequestNotify(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNotify: Line %d\n", lineId);
    if (request == nullptr)
        return;
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNotify: ERROR - no session context found for lineID <%d>\n", lineId);
        GenerateResponse(nullptr, nullptr, request, 481, kCallLegMissing, nullptr, nullptr, -1, false);
        return;
    }
    CStr package;
    request->GetEventPackage(package);
    if (package.IsEmpty()) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNotify: No Event Package\n");
        GenerateResponse(nullptr, line, request, 400, "Bad Request (No Event Package)", nullptr, nullptr, -1, false);
        return;
    }
    const std::string lowerPackage = LowerPackageName(package.GetText());
    // The dialog state of an agent login or logout is not reported while the
    // login's authentication is under way.
    if (lowerPackage == "dialog" && line->mTimer != nullptr && mCredentials != nullptr &&
        (CredentialUriHas(mCredentials->uri, "agent-login") || CredentialUriHas(mCredentials->uri, "agent-logout")))
        return;
    const int32_t cseq = request->GetCSeqNum();
    if (cseq <= line->mRemoteCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNotify: Possible retransmission\n");
        return;
    }
    line->mRemoteCSeq = cseq;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNotify: Line <%d> - Event name is <%s>\n", lineId,
                       package.GetText());
    if (lowerPackage == "refer") {
        RequestNotifyForRefer(lineId, request);
        return;
    }
    if (!CAllowedStates{LINESTATE_CONNECTED, LINESTATE_SUBSCRIBEPENDING, LINESTATE_SUBSCRIBECONNECTED,
                        LINESTATE_OUTBOUNDTRANSFER}
             .Contains(line->mLineState)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNotify: Invalid state\n");
        GenerateResponse(nullptr, line, request, 400, "Bad Request (State Mismatch)", nullptr, nullptr, -1, false);
        return;
    }

    CStr from;
    CStr to;
    ShortFromAndTo(*request, from, to);
    CStr list;
    if (lowerPackage == "presence") {
        CSipAddress fromAddress;
        if (request->GetURLFromHeader(URL_FROM, 0, fromAddress) == 1 && fromAddress.GetParameterCount() > 0)
            fromAddress.GetParameter("list", list);
    }
    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFromAndTo(from, to, payload);
    AppendCountedPair(payload, "package", package.GetText());
    if (!list.IsEmpty())
        AppendCountedPair(payload, "list", list.GetText());

    CStr state;
    int32_t expiry = 0;
    int32_t retryAfter = 0;
    if (!ReadNotifyState(*request, state, expiry, retryAfter)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNotify: Line <%d> - Could not extract subscription state\n", lineId);
        GenerateResponse(nullptr, line, request, 400, "Bad Request (Unknown Subscription State)", nullptr, nullptr, -1,
                         false);
        return;
    }
    LineLog()->LogInfo(
        Utils::LOG_CAT_ZHSIP,
        "CLineSet::RequestNotify: Line <%d> - Notify SubscriptionState is <%s> with expiration of <%d>\n", lineId,
        state.GetText(), expiry);
    if (GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false) < 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "(%d): failed 200 response to NOTIFY\n", lineId);
        state.Assign("terminated");
    }
    AppendNotifyState<CRemoteNotificationEvent>(state, retryAfter, payload);
    AppendRequestAttachments(request, line, payload);
    RaiseEvent(CRemoteNotificationEvent::kEventName, payload);
    if (state.IsEqual("terminated"))
        ResetLine(line);
}

void CLineSet::RequestNotifyForRefer(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNotifyForRefer: Line <%d>\n", lineId);
    if (request == nullptr)
        return;
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        GenerateResponse(nullptr, nullptr, request, 481, kCallLegMissing, nullptr, nullptr, -1, false);
        return;
    }
    CStr from;
    CStr to;
    ShortFromAndTo(*request, from, to);
    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFromAndTo(from, to, payload);
    AppendPair(payload, "package", "refer");

    CStr state;
    int32_t expiry = 0;
    int32_t retryAfter = 0;
    if (!ReadNotifyState(*request, state, expiry, retryAfter)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNotifyForRefer: Line <%d> - Could not extract subscription state\n",
                            lineId);
        GenerateResponse(nullptr, line, request, 400, "Bad Request (Unknown Subscription State)", nullptr, nullptr, -1,
                         false);
        return;
    }
    if (state.IsEqual("active")) {
        line->mReferState = kReferActive;
        LineLog()->LogInfo(
            Utils::LOG_CAT_ZHSIP,
            "CLineSet::RequestNotifyForRefer: Line <%d> - Subscription state = active, with expiration value of <%d> "
            "seconds\n",
            lineId, expiry);
    } else if (state.IsEqual("terminated")) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RequestNotifyForRefer: Line <%d> - Notify SubscriptionState is complete\n",
                           lineId);
        // A BYE may have ended the call before the transfer's last report.
        line->mReferState = line->mLineState == LINESTATE_TERMINATED ? kReferNone : kReferCompleted;
    }
    if (GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false) < 0)
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNotifyForRefer: Line <%d> - Error occured sending 200 OK response\n",
                            lineId);
    int32_t code = 0;
    if (request->ExtractSipFragResponseCode(code) != 1)
        code = 0;
    AppendPair(payload, "state", state.GetText());
    CStr number;
    number.AppendInt(code);
    AppendPair(payload, "responseCode", number.GetText());
    AppendRequestAttachments(request, line, payload);
    RaiseEvent(CRemoteNotificationEvent::kEventName, payload);
    if ((line->mReferState == kReferNone || line->mReferState == kReferCompleted) &&
        line->mLineState == LINESTATE_TERMINATED)
        ResetLine(line);
}

void CLineSet::RequestUnSolicitedNotify(CSipMessage* request)
{
    if (request == nullptr)
        return;
    CStr from;
    CStr to;
    ShortFromAndTo(*request, from, to);
    int32_t lineId = -1;
    if (!IsSuccess(Reserve(&lineId, to.GetText(), nullptr))) {
        GenerateResponse(nullptr, nullptr, request, 480, "Temporarily Unavailable", nullptr, nullptr, -1, false);
        return;
    }
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestUnSolicitedNotify: ERROR - no session context found for lineID <%d>\n",
                            lineId);
        GenerateResponse(nullptr, nullptr, request, 481, kCallLegMissing, nullptr, nullptr, -1, false);
        return;
    }
    CStr package;
    request->GetEventPackage(package);
    if (package.IsEmpty()) {
        GenerateResponse(nullptr, line, request, 400, "Bad Request (Missing Event Package)", nullptr, nullptr, -1,
                         false);
        ResetLine(line);
        return;
    }
    const bool probation = package.IsEqual("reg") && IsProbationNotice(*request);
    if (!probation && !package.IsEqual("message-summary")) {
        GenerateResponse(nullptr, line, request, 481, kCallLegMissing, nullptr, nullptr, -1, false);
        ResetLine(line);
        return;
    }
    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFromAndTo(from, to, payload);
    AppendCountedPair(payload, "package", package.GetText());

    CStr state;
    int32_t retryAfter = 0;
    if (!probation) {
        int32_t expiry = 0;
        if (!ReadNotifyState(*request, state, expiry, retryAfter)) {
            LineLog()->LogError(
                Utils::LOG_CAT_ZHSIP,
                "CLineSet::RequestUnsolicitedNotify: Line <%d> - Could not extract subscription state\n", lineId);
            GenerateResponse(nullptr, line, request, 400, "Bad Request (Unknown Subscription State)", nullptr, nullptr,
                             -1, false);
            ResetLine(line);
            return;
        }
        // A message-waiting summary reports a pending subscription as active.
        if (state.IsEqual("pending"))
            state.Assign("active");
    }
    if (GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false) < 0)
        state.Assign("terminated");
    AppendNotifyState<CRemoteUnSolicitedNotificationEvent>(state, retryAfter, payload);
    AppendRequestAttachments(request, line, payload);
    RaiseEvent(CRemoteUnSolicitedNotificationEvent::kEventName, payload);
    // The line only carries the notice: it goes once its attachments were
    // fetched, at once when it has none.
    if (line->mAttachments.GetCount() == 0)
        ResetLine(line);
    else
        line->mReleaseAfterAttachments = 1;
}

} // namespace ZHSIP
