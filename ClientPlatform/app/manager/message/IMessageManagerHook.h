#pragma once
// IMessageManagerHook: sees every message before the manager delivers it,
// on the posting thread. It cannot stop a delivery. It runs outside the
// manager's lock, so it may post, or wait for another thread that posts.
#include "manager/message/BaseMessage.h"

class IMessageManagerHook {
public:
    virtual bool OnMessage(Msg::MessagePtr message) = 0;
    virtual ~IMessageManagerHook() = default;
};
