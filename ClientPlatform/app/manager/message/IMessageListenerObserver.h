#pragma once
// IMessageListenerObserver: the owner of a listener, called on the listener's
// thread for every message the listener takes: the shared form first, then
// the plain form. Override either or both.
#include "manager/message/BaseMessage.h"

class IMessageListenerObserver {
public:
    virtual void OnMessageReceived(Msg::CBaseMessage* /*message*/) {}
    // NOLINTNEXTLINE(performance-unnecessary-value-param): an owner may keep the reference it is given
    virtual void OnMessageReceived(Msg::MessagePtr /*message*/) {}
    virtual ~IMessageListenerObserver() = default;
};
