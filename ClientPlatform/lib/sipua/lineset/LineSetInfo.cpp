// CLineSet: an INFO inside a line's dialog. Its response or its time-out
// takes the line back to connected; the caller tells the responses of two
// INFOs apart by the CSeq number it was given.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

namespace ZHSIP {

uint32_t CLineSet::SendInfo(int32_t lineId, const sLMContent* bodies, int32_t count, int32_t* cseq)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendInfo\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_CONNECTED, LINESTATE_OUTBOUNDINFO},
                        "SendInfo: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    if (bodies == nullptr || count < 1)
        return LineSetFailure(kInvalidBody);

    CSipMessage* info = NewInDialogRequest(*line, "INFO");
    if (info == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    if (cseq != nullptr)
        *cseq = line->mLocalCSeq;
    SetNewBranch(*line, *info, "_Info");
    AddCredentials(*info, "INFO");
    if (!AddBodies(*info, bodies, count, nullptr)) {
        CSipMessage::DeleteSipMessage(info);
        return LineSetFailure(kCannotCreateRequest);
    }
    // A failed send leaves the call as it was.
    if (SendRequest(line, info, 0) != 0) {
        CSipMessage::DeleteSipMessage(info);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mLineState = LINESTATE_OUTBOUNDINFO;
    return kSuccessCode;
}

} // namespace ZHSIP
