#pragma once
// The event a listener sends to itself to end its thread. It has no name text
// and no clone of its own: a clone is a plain CBaseMessage with its ids.
#include "manager/message/BaseMessage.h"
#include "manager/message/MessageCategory.h"

namespace Msg {

class CMessageListenerShutdownEvent : public CBaseMessage {
public:
    static constexpr int TYPE_ID = 836;

    CMessageListenerShutdownEvent()
    {
        typeId = TYPE_ID;
        category = MSG_CATEGORY_INTERNAL;
    }

    static bool Is(const CBaseMessage& message)
    {
        return message.category == MSG_CATEGORY_INTERNAL && message.typeId == TYPE_ID;
    }
};

} // namespace Msg
