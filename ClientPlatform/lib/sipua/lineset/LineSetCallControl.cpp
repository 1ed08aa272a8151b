// CLineSet as the call control of its own line timers.
#include "sipua/lineset/LineSet.h"

namespace ZHSIP {

uint32_t CLineSet::Hangup(int32_t lineId)
{
    return Hangup(lineId, 0);
}

int32_t CLineSet::SendResponse(SessionCtxt* line, CSipMessage* response, CSipMessage* request)
{
    return SendResponse(line, response, request, 1);
}

} // namespace ZHSIP
