#pragma once
// The configuration manager's requests arrive as base messages: a message as
// the class its type id names, or null when it is not one.
#include "manager/message/BaseMessage.h"

namespace Config {

template <class T>
const T* As(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const T*>(&message);
}

} // namespace Config
