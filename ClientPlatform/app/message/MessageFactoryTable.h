#pragma once
// The generated dispatch table behind CMessageFactory.
#include "manager/message/BaseMessage.h"

namespace Msg {

using MessageCreator = CBaseMessage* (*)();

// One creator per type id 1 to 834 at index id - 1; null for the reserved id.
constexpr unsigned kMessageCreatorCount = 834;
extern const MessageCreator kMessageCreators[kMessageCreatorCount];

} // namespace Msg
