#include "sip/core/RefCount.h"

#include "core/base/ZHSyncLock.h"
#include "sip/core/SipLog.h"

namespace com { namespace qelto { namespace sip {

RefCount::RefCount() : mLock(new ZHSyncLock()) {}

RefCount::~RefCount() { delete mLock; }

void RefCount::Inc() {
    ZH_LOCK_SCOPE(*mLock);
    ++mCount;
}

bool RefCount::Dec() {
    ZH_LOCK_SCOPE(*mLock);
    if (mCount == 0)
        logMessage(LOG_LEVEL_ERROR, "RefCount::Dec", "Already Zero");
    --mCount;
    return mCount == 0;
}

int32_t RefCount::getRefCount() {
    ZH_LOCK_SCOPE(*mLock);
    return mCount;
}

}}} // namespace com::qelto::sip
