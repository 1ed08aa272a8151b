#include "sip/core/RefCount.h"

#include "sip/core/SipLog.h"

namespace com { namespace qelto { namespace sip {

bool RefCount::Dec() {
    // Acquire and release: whoever drops the last reference sees every
    // change the other holders made before they dropped theirs.
    const int32_t before = mCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0)
        logMessage(LOG_LEVEL_ERROR, "RefCount::Dec", "Already Zero");
    return before == 1;
}

}}} // namespace com::qelto::sip
