#pragma once
// CMessageFactory: a new catalogue message from its type id, for code that
// receives messages as XML: the root element's name gives the type id
// (GetMessageTypeId), the factory an empty object of the right class, which
// then reads its own fields.
#include "manager/message/BaseMessage.h"

class CMessageFactory {
public:
    // A new, default-constructed message of the catalogue class of the type
    // id, owned by the caller. Null for every id that names no class: 0, the
    // negative ids, the reserved 116 and every id above 834 (signaling events
    // and the bus's internal messages are made only by their owners).
    static Msg::CBaseMessage* Create(int typeId);
};
