// CLineSet: registering the identity with a registrar and refreshing the
// registration.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineRequests.h"

namespace ZHSIP {

uint32_t CLineSet::Register(const char*, const char*, const char*, const char*, int32_t, const sLMRegAttributes*,
                            const char* const*, int32_t, int32_t, const char*, const char*)
{
    return LineSetFailure(kReasonMessageFailed);
}

bool CLineSet::SendRegistration(CSipMessage*, SessionCtxt*, int32_t, uint32_t)
{
    return false;
}

} // namespace ZHSIP
