#pragma once
// IMessageManager: what components use to put messages on the bus.
// A destination of 0 or below means every interested listener; a positive
// destination is one listener's id.
#include "manager/message/BaseMessage.h"

class IMessageManager {
public:
    virtual ~IMessageManager() = default;

    // Delivers the shared message; false for an empty pointer.
    virtual bool PutMessage(const Msg::MessagePtr& message, int destination) = 0;
    // Delivers one clone of the message; the caller keeps its object.
    virtual bool SendMessage(const Msg::CBaseMessage* message, int destination) = 0;
    // Delivers a clone to the message's sender id.
    virtual bool SendToSender(const Msg::CBaseMessage* message) = 0;
};
