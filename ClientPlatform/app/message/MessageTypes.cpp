#include "message/MessageTypes.h"

#include "message/MessageTypeTable.h"

namespace Msg {

Utils::CStringW GetMessageTypeName(unsigned typeId)
{
    if (typeId >= kMessageTypeCount)
        return Utils::CStringW();
    return Utils::CStringW(kMessageTypeNames[typeId]);
}

int GetMessageTypeId(const Utils::CStringW& name)
{
    // Index 0 holds "Undefined", which names no message: a match there gives
    // 0 as well.
    for (unsigned id = 0; id < kMessageTypeCount; ++id) {
        if (name == kMessageTypeNames[id])
            return static_cast<int>(id);
    }
    return 0;
}

int GetResponseTypeId(int requestTypeId)
{
    if (requestTypeId < 0 || static_cast<unsigned>(requestTypeId) >= kMessageTypeCount)
        return 0;
    return kResponseTypeIds[requestTypeId];
}

} // namespace Msg
