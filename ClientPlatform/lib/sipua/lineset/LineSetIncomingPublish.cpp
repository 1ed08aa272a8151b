// CLineSet: PUBLISH requests of a peer that publishes its state to us. Each
// publication lives on a line found again by the entity tag we handed out.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/Text.h"

#include <ctime>

namespace ZHSIP {

namespace {

constexpr int32_t kDefaultPublicationSeconds = 3600;
constexpr char kConditionFailed[] = "Conditional Request Failed";

} // namespace

void CLineSet::RequestPublish(int32_t, const char* callId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestPublish().\n");
    if (request == nullptr)
        return;
    CStr localTag;
    GenerateTag(localTag, "_T");
    CStr ifMatch;
    SessionCtxt* line = nullptr;
    const bool refresh = request->GetSipIfMatch(ifMatch) == 1 && !ifMatch.IsEmpty();
    if (refresh) {
        line = FindLineByEntityTag(ifMatch.GetText());
        if (line == nullptr) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "RequestPublish: Unable to a local session context with matching PUBLISH token <%s>\n",
                                ifMatch.GetText());
            GenerateResponse(nullptr, nullptr, request, 412, kConditionFailed, localTag.GetText(), nullptr, -1, false);
            return;
        }
    }
    CStr from;
    CStr to;
    ShortFromAndTo(*request, from, to);
    int32_t expiry = kDefaultPublicationSeconds;
    if (request->GetExpires(expiry) != 1)
        expiry = kDefaultPublicationSeconds;
    const int32_t now = static_cast<int32_t>(std::time(nullptr));

    if (!refresh) {
        request->RemoveRouteHeader(0);
        int32_t newLineId = -1;
        if (IsSuccess(Reserve(&newLineId, to.GetText(), nullptr)))
            line = FindLine(newLineId);
        if (line == nullptr) {
            LineLog()->LogError(
                Utils::LOG_CAT_ZHSIP,
                "RequestPublish: Unable to reserve US internal resources for publish request originating from <%s>\n",
                from.GetText());
            GenerateResponse(nullptr, nullptr, request, 480, "Temporarily Unavailable", localTag.GetText(), nullptr, -1,
                             false);
            return;
        }
        line->mPublishTime = now;
        line->mPublishExpires = expiry;
    }
    const int32_t lineId = line->mLineID;
    if (line->mPublishExpires < now - line->mPublishTime) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "RequestPublish: Session associated with incoming already expired <%s>\n",
                            ifMatch.GetText());
        GenerateResponse(nullptr, line, request, 412, kConditionFailed, nullptr, nullptr, -1, false);
        ResetLine(line);
        return;
    }
    if (ExtractRemoteTargetAndRoute(request, line, true) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "RequestPublish: No contact/route info.\n");
        GenerateResponse(nullptr, line, request, 400, "Bad Request", localTag.GetText(), nullptr, -1, false);
        ResetLine(line);
        return;
    }
    line->mLocalCSeq = refresh ? mCSeqCounter : NextRequestNumber();
    line->mCallID.Assign(callId);
    line->mLineState = LINESTATE_PUBLISHPENDING;
    line->mRemoteCSeq = request->GetCSeqNum();

    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFromAndTo(from, to, payload);
    CStr number;
    number.AppendInt(expiry);
    AppendPair(payload, "expires", number.GetText());
    if (!line->mRemoteContact.IsEmpty())
        AppendCountedPair(payload, "contact", line->mRemoteContact.GetText());
    CStr package;
    request->GetEventPackage(package);
    if (package.IsEmpty()) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "RequestPublish: Line <%d> - Event name is blank.\n", lineId);
        GenerateResponse(nullptr, line, request, 400, "Bad Request", nullptr, nullptr, -1, false);
        // A publication that never started holds its line for nothing.
        if (!refresh)
            ResetLine(line);
        return;
    }
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "RequestPublish: Line <%d> - Event name is <%s>\n", lineId,
                       package.GetText());
    AppendCountedPair(payload, "package", package.GetText());

    // The tag is the time of the publication; two accepted in the same
    // second would share it and a refresh could find the wrong one.
    CStr entityTag;
    entityTag.AppendInt(now);
    for (int32_t suffix = 2;; ++suffix) {
        const SessionCtxt* holder = FindLineByEntityTag(entityTag.GetText());
        if (holder == nullptr || holder == line)
            break;
        entityTag.Assign(nullptr);
        entityTag.AppendInt(now);
        entityTag.AppendChar('-');
        entityTag.AppendInt(suffix);
    }
    CSipMessage* response = CSipMessage::NewSipMessage();
    if (response == nullptr || response->CreateResponse(200, "OK", request) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestPublish Cannot create response.\n");
        CSipMessage::DeleteSipMessage(response);
        return;
    }
    response->SetSipETagHeader(entityTag.GetText());
    response->SetExpiresInfo(expiry);
    if (SendResponse(line, response, request, 1) == 0) {
        line->mEntityTag = entityTag;
        LineLog()->LogEvent(Utils::LOG_CAT_ZHSIP, 1, L"%hs %hs SIP response code %d sent to %hs", ".TEL", "SIP-707",
                            200, request->GetRemoteAddress());
    }
    CSipMessage::DeleteSipMessage(response);

    line->mPublishTime = now;
    line->mPublishExpires = expiry;
    AppendRequestAttachments(request, line, payload);
    RaiseEvent(LineSetEvent::kRemotePublish, payload);
    if (expiry == 0)
        ResetLine(line);
}

} // namespace ZHSIP
