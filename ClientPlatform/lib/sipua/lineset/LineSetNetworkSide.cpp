// The network-side handlers a line set does not handle yet: each logs the
// message it was given and leaves it to the line manager, which deletes it.
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineSetLog.h"

namespace ZHSIP {

namespace {

void LogNotHandled(const char* handler, int32_t lineId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::%s: not handled for lineID <%d>\n", handler, lineId);
}

} // namespace

void CLineSet::RequestReferInDialog(int32_t lineId, CSipMessage*) { LogNotHandled("RequestReferInDialog", lineId); }

uint32_t CLineSet::RequestNewRefer(const char*, CSipMessage*, bool)
{
    LogNotHandled("RequestNewRefer", -1);
    return kSuccessCode;
}


void CLineSet::InformObservingLine(int32_t observingLineId, int32_t, const char*, int32_t, int32_t)
{
    LogNotHandled("InformObservingLine", observingLineId);
}

} // namespace ZHSIP
