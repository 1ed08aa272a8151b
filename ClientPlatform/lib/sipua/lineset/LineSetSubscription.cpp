// CLineSet: our subscriptions to the far end's event state, and the
// subscriptions the far end holds with us and their NOTIFYs.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineRequests.h"

namespace ZHSIP {

uint32_t CLineSet::Subscribe(const sLMSubscribeRequest*)
{
    return LineSetFailure(kReasonMessageFailed);
}

uint32_t CLineSet::SubscribeRefresh(int32_t, int32_t, int32_t, uint32_t, const sLMContent*)
{
    return LineSetFailure(kReasonMessageFailed);
}

uint32_t CLineSet::SubscribeAccept(int32_t, int32_t, int32_t)
{
    return LineSetFailure(kReasonMessageFailed);
}

uint32_t CLineSet::Notify(int32_t, const char*, const char*, const sLMContent*, int32_t)
{
    return LineSetFailure(kReasonMessageFailed);
}

void CLineSet::ReportSubscriptionTerminated(SessionCtxt*) {}

} // namespace ZHSIP
