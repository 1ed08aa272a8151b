#pragma once
// IMessageManagerHook: sees every message before the manager delivers it.
// It cannot stop a delivery, and it runs under the manager lock, so it must
// not wait for another thread that posts.
#include "manager/message/BaseMessage.h"

class IMessageManagerHook {
public:
    virtual bool OnMessage(Msg::MessagePtr message) = 0;
    virtual ~IMessageManagerHook() = default;
};
