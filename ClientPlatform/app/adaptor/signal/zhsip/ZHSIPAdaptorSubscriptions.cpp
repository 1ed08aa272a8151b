// The SIP adaptor's subscription, presence, publication and message operations.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/Logger.h"

namespace {

// Refuses an operation this adaptor does not carry out.
int32_t RefuseSubscriptionOperation(const char* operation, int32_t failure)
{
    Utils::Log()->LogWarning(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::%s: operation not handled.\n", operation);
    return failure;
}

} // namespace

int32_t CZHSIPAdaptor::AcceptSubscriptionPending(int32_t, int32_t, bool)
{
    return RefuseSubscriptionOperation("AcceptSubscriptionPending", 1);
}

int32_t CZHSIPAdaptor::DenySubscription(int32_t)
{
    return RefuseSubscriptionOperation("DenySubscription", 1);
}

int32_t CZHSIPAdaptor::StartSubscription(const CStringW&, const CStringW&, int32_t, int32_t&, const CStringW&,
                                         const CStringW&, const CStringW&)
{
    return RefuseSubscriptionOperation("StartSubscription", 1);
}

int32_t CZHSIPAdaptor::StartUnsubscription(const CStringW&, const CStringW&, int32_t)
{
    return RefuseSubscriptionOperation("StartUnsubscription", 1);
}

int32_t CZHSIPAdaptor::RefreshSubscription(const CStringW&, const CStringW&, int32_t, int32_t)
{
    return RefuseSubscriptionOperation("RefreshSubscription", 1);
}

int32_t CZHSIPAdaptor::CancelPresenceSubscription(int32_t)
{
    return RefuseSubscriptionOperation("CancelPresenceSubscription", 1);
}

int32_t CZHSIPAdaptor::SendPresenceNotification(int32_t, int32_t, const CStringW&, const CStringW&, int32_t)
{
    return RefuseSubscriptionOperation("SendPresenceNotification", 1);
}

int32_t CZHSIPAdaptor::SendPublish(const CStringW&, const CStringW&, int32_t, const CStringW&, const CStringW&,
                                   int32_t&, int32_t)
{
    return RefuseSubscriptionOperation("SendPublish", 1);
}

int32_t CZHSIPAdaptor::SendMsg(const CStringW&, const CStringW&, int32_t, bool, bool)
{
    return RefuseSubscriptionOperation("SendMsg", 1);
}
