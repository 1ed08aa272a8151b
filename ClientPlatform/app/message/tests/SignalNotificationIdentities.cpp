// The identities of the notification, subscription and manager events.
#include "message/SignalManagerEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"
#include "message/tests/SignalEventsTesting.h"

namespace SignalEventsTesting {

const std::vector<SIdentity> kNotificationEventIdentities = {
    {Make<Msg::CSignalRemoteNotificationEvent>, 835, SIG, L""},
    {Make<Msg::CSignalNetworkErrorEvent>, 838, SIG, L"SignalNetworkErrorEvent"},
    {Make<Msg::CSignalRemoteSubscribeEvent>, 858, SIG, L"SignalRemoteSubscribeEvent"},
    {Make<Msg::CSignalSubscriberTerminatedEvent>, 860, SIG, L"SignalSubscriberTerminatedEvent"},
    {Make<Msg::CSignalSubscribeResponseEvent>, 861, SIG, L"SignalSubscribeResponseEvent"},
    {Make<Msg::CSignalSubscribeRedirectEvent>, 862, SIG, L"SignalSubscribeRedirectEvent"},
    {Make<Msg::CSignalPublishResponseEvent>, 863, SIG, L"PublishResponseEvent"},
    {Make<Msg::CSignalPresenceNotificationEvent>, 864, SIG, L"SignalPresenceNotificationEvent"},
    {Make<Msg::CSignalPresenceListNotificationEvent>, 865, SIG, L"SignalPresenceListNotificationEvent"},
    {Make<Msg::CSignalPresenceDynamicListNotificationEvent>, 866, SIG,
     L"CSignalPresenceDynamicListNotificationEvent"},
    {Make<Msg::CSignalSelfPresenceNotificationEvent>, 867, SIG, L"SelfPresenceNotificationEvent"},
    {Make<Msg::CSignalPresenceWatcherInfoNotificationEvent>, 868, SIG,
     L"SignalPresenceWatcherInfoNotificationEvent"},
    {Make<Msg::CSignalMWINotificationEvent>, 869, SIG, L"SignalMWINotificationEvent"},
    {Make<Msg::CSignalReferNotificationEvent>, 870, SIG, L"SignalReferNotificationEvent"},
    {Make<Msg::CFeatureSetDiscovered>, 871, SIG, L"FeatureSetDiscovered"},
    {Make<Msg::CSignalFeatureStatusNotificationEvent>, 872, SIG, L"SignalFeatureStatusNotificationEvent"},
    {Make<Msg::CSignalCCInfoEventNotificationEvent>, 873, SIG, L"SignalOQTAgentStatusNotificationEvent"},
    {Make<Msg::CSignalKFWProfileUpdateEvent>, 876, SIG, L"SignalKFWProfileUpdateEvent"},
    {Make<Msg::CSignalConferenceStateNotificationEvent>, 877, SIG,
     L"SignalConferenceStateNotificationEvent"},
    {Make<Msg::CSignalDialogStateNotificationEvent>, 878, SIG, L"SignalDialogStateNotificationEvent"},
    {Make<Msg::CSignalRegistrationStateNotificationEvent>, 879, SIG,
     L"SignalRegistrationStateNotificationEvent"},
    {Make<Msg::CSignalValidationErrorEvent>, 888, SIG, L"SignalValidationErrorEvent"},
    {Make<Msg::CSignalManagerShutdownEvent>, 916, SIG, L"SignalManagerShutdownEvent"},
    {Make<Msg::CSignalFastResponseEvent>, 917, SIG, L"SignalFastResponseErrorEvent"},
    {Make<Msg::CSignalTransactionTimeoutEvent>, 918, SIG, L"SignalTransactionTimeoutEvent"},
    {Make<Msg::CSignalManagerSessionEvent>, 920, SIG, L"SignalManagerSessionEvent"},
    {Make<Msg::CSignalSocketConnected>, 922, SIG, L"SignalSocketConnected"},
    {Make<Msg::CSignalSocketClosed>, 923, SIG, L"SignalSocketClosed"},
};

} // namespace SignalEventsTesting
