#include "sipua/transport/ConnectionRecord.h"

#include <atomic>

namespace ZHSIP {

ConnectionId NextConnectionId()
{
    static std::atomic<ConnectionId> next{0};
    return ++next;
}

} // namespace ZHSIP
