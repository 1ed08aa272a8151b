// CLineSet: publishing event state.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineRequests.h"

namespace ZHSIP {

uint32_t CLineSet::Publish(int32_t, const char*, int32_t, const char*, const sLMContent*, int32_t, uint8_t)
{
    return LineSetFailure(kReasonMessageFailed);
}

} // namespace ZHSIP
