#pragma once
// Control::IPresenceSubsystemObserver: how the presence actors (the
// subscribers and the publisher) report the life of their subscriptions to
// the presence manager, which owns them.
namespace Control {

class IPresenceSubsystemObserver {
public:
    // The kinds the actors report under (the manager does not tell them
    // apart; the watcher-information subscriber has the one left free).
    enum eKind : int {
        KIND_LIST = 0,
        KIND_CONTACT = 1,
        KIND_WATCHER_INFO = 2,
        KIND_PUBLISHER = 3,
        KIND_SELF = 4,
        KIND_DYNAMIC_LIST = 5
    };

    virtual ~IPresenceSubsystemObserver() = default;

    // An actor's subscription ended.
    virtual void OnSubscriberEnded(int kind) = 0;
    // The list subscriber's server does not support list subscriptions (489).
    virtual void OnListSubscriptionUnsupported() = 0;
    // An actor's subscription became active.
    virtual void OnSubscriberActive(int kind) = 0;
};

} // namespace Control
