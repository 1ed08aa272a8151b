#pragma once
// The generated tables behind MessageTypes.h, indexed by type id.
#include "message/MessageTypes.h"

namespace Msg {

extern const wchar_t* const kMessageTypeNames[kMessageTypeCount];
extern const int kResponseTypeIds[kMessageTypeCount];

} // namespace Msg
