// CLineSet: the responses to the PRACK a line sent for a reliable
// provisional response. A 200 lets the call go on ringing; a refusal ends
// the call with "REMOTE_ERROR". A response that comes after the INVITE's
// 2xx only closes the PRACK.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// The response answers the PRACK the line waits for.
bool IsAwaitedPrackResponse(SessionCtxt& line, CSipMessage& response)
{
    if (line.mLineState == LINESTATE_CONNECTED && line.mOkBeforePrackResponse == 0) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::CheckPrackResponse: unexpected PRACK message received in state <%d>\n",
                           line.mLineState);
        return false;
    }
    if (response.GetCSeqNum() != line.mPrackCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::CheckPrackResponse: Seq number error\n");
        return false;
    }
    return true;
}

} // namespace

bool CLineSet::CheckPrackResponse(CSipMessage* response, int32_t lineId)
{
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::CheckPrackResponse: WARNING - no session context found for lineID <%d>\n",
                           lineId);
        return false;
    }
    return IsAwaitedPrackResponse(*line, *response);
}

void CLineSet::PrackResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::PrackResponse: WARNING - no session context found for lineID <%d>\n", lineId);
        return;
    }
    if (!IsAwaitedPrackResponse(*line, *response))
        return;
    if (code < 200 || code == 301 || code == 302) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::PrackResponse: unexpected Response message <%d> received in state <%d>\n", code,
                           line->mLineState);
        return;
    }
    if (line->mOkBeforePrackResponse != 0) {
        // The INVITE's 2xx came first: the call went on without this answer.
        if (code == 200)
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::PrackResponseOk -> For lineID <%d>\n", lineId);
        line->mOkBeforePrackResponse = 0;
        return;
    }
    if (code == 200) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::PrackResponseOk -> For lineID <%d>\n", lineId);
        line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD;
        if (line->mLastPrack != nullptr) {
            line->mPrackAnswered = 1;
            line->SetLastPrack(nullptr);
        }
        return;
    }

    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::PrackResponseNotOk -> For lineID <%d> - response code <%d>\n",
                       lineId, code);
    CStr payload;
    AppendLineIdentity(payload, lineId);
    Hangup(lineId, 0);
    response->GetURLData(URL_FROM, payload);
    response->GetURLData(URL_TO, payload);
    CRemoteErrorEvent::WriteResponseCode(payload, code);
    if (!IsBlank(reason))
        CRemoteErrorEvent::WriteReason(payload, reason);
    RaiseEvent(CRemoteErrorEvent::kEventName, payload);
    // The hang-up may have ended the line.
    if (SessionCtxt* still = FindLine(lineId))
        still->SetLastPrack(nullptr);
}

} // namespace ZHSIP
