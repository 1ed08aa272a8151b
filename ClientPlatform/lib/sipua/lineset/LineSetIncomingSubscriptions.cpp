// CLineSet: SUBSCRIBE requests of a watcher, new and refreshing. The answer
// to a new or refreshed subscription comes later from SubscribeAccept or
// its refusal.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

namespace {

constexpr char kAcceptPairPrefix[] = "accept=";

// The payload items of a SUBSCRIBE after the line identity: addresses,
// expiry, the far end's contact, the package and the accepted types (last
// Accept header first).
void AppendSubscribeItems(CSipMessage& request, const SessionCtxt& line, CStr& payload)
{
    CStr from;
    CStr to;
    CLineSet::ShortFromAndTo(request, from, to);
    CLineSet::AppendFromAndTo(from, to, payload);
    int32_t expires = 0;
    if (request.GetExpires(expires) != 1)
        expires = 0;
    CStr number;
    number.AppendInt(expires);
    AppendPair(payload, "expires", number.GetText());
    if (!line.mRemoteContact.IsEmpty())
        AppendCountedPair(payload, "contact", line.mRemoteContact.GetText());
    CStr package;
    request.GetEventPackage(package);
    if (!package.IsEmpty())
        AppendCountedPair(payload, "package", package.GetText());
    CStr accept;
    request.GetAcceptData(accept);
    if (std::strncmp(accept.GetText(), kAcceptPairPrefix, sizeof kAcceptPairPrefix - 1) == 0)
        AppendCountedPair(payload, "accept", accept.GetText() + sizeof kAcceptPairPrefix - 1);
}

} // namespace

void CLineSet::RequestNewSubscribe(const char* callId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewSubscribe - start\n");
    if (request == nullptr)
        return;
    CStr localTag;
    GenerateTag(localTag, "_T");
    request->RemoveRouteHeader(0);
    CStr from;
    CStr to;
    ShortFromAndTo(*request, from, to);

    int32_t lineId = -1;
    if (!IsSuccess(Reserve(&lineId, to.GetText(), nullptr))) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNewSubscribe - ERROR: NO FREE LINES AVAILABLE for subscribe request "
                            "originating from <%s>\n",
                            from.GetText());
        GenerateResponse(nullptr, nullptr, request, 480, "Temporarily Unavailable", localTag.GetText(), nullptr, -1,
                         false);
        return;
    }
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewSubscribe: No Session Context Exist\n");
        GenerateResponse(nullptr, nullptr, request, 480, "Temporarily Unavailable", localTag.GetText(), nullptr, -1,
                         false);
        return;
    }
    line->mLocalTag = localTag;
    if (ExtractRemoteTargetAndRoute(request, line, true) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewSubscribe->No contact/route info\n");
        GenerateResponse(nullptr, line, request, 400, "Bad Request (No contact or route info)", localTag.GetText(),
                         nullptr, -1, false);
        ResetLine(line);
        return;
    }
    // Our NOTIFYs in this dialog count on from here.
    line->mLocalCSeq = NextRequestNumber();
    line->mCallID.Assign(callId);
    if (GenerateResponse(nullptr, line, request, 100, "Trying", nullptr, nullptr, -1, false) < 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNewSubscribe - generating 100 trying ressponse failed for lineID <%d>\n",
                            lineId);
        ResetLine(line);
        return;
    }
    line->mLineState = LINESTATE_INBOUNDSUBSCRIBE;
    line->mRemoteCSeq = request->GetCSeqNum();

    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendSubscribeItems(*request, *line, payload);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::RequestNewSubscribe - issuing REMOTE_SUBSCRIBE event for lineID <%d>\n", lineId);
    RaiseEvent(CRemoteSubscribeEvent::kEventName, payload);
    line->mDialogType = DIALOGTYPE_SUBSCRIBE_INBOUND;
    line->SetDialogRequest(KeptCopy(*request));
    request->GetFromTag(line->mRemoteTag);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewSubscribe - done for lineID <%d>\n", lineId);
}

void CLineSet::RequestSubscribe(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestSubscribe: Line %d\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || request == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestSubscribe: ERROR - no session context found for lineID <%d>\n", lineId);
        return;
    }
    const int32_t cseq = request->GetCSeqNum();
    if (cseq <= line->mRemoteCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestMessage: Possible retransmission\n");
        return;
    }
    if (line->mLineState != LINESTATE_SUBSCRIBEACCEPTED) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestMessage: Invalid state for lineID <%d>\n", lineId);
        GenerateResponse(nullptr, line, request, 400, "Bad Request (State Mismatch)", nullptr, nullptr, -1, false);
        return;
    }
    if (GenerateResponse(nullptr, line, request, 100, "Trying", nullptr, nullptr, -1, false) < 0) {
        ResetLine(line);
        return;
    }
    RefreshRemoteContact(request, line);
    line->mLineState = LINESTATE_INBOUNDSUBSCRIBE;
    line->mRemoteCSeq = cseq;

    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendSubscribeItems(*request, *line, payload);
    RaiseEvent(CRemoteSubscribeEvent::kEventName, payload);
    line->SetPendingRequest(KeptCopy(*request));
    // The refresh decides the subscription's time anew: the old expiry must
    // not reach the line.
    StopTimer(line);
}

} // namespace ZHSIP
