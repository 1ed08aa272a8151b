#include "message/MessageFactory.h"

#include "message/MessageFactoryTable.h"

Msg::CBaseMessage* CMessageFactory::Create(int typeId)
{
    // One compare for the whole range: 0 and every negative id wrap to a
    // value above the last index.
    const unsigned index = static_cast<unsigned>(typeId) - 1u;
    if (index >= Msg::kMessageCreatorCount)
        return nullptr;
    const Msg::MessageCreator create = Msg::kMessageCreators[index];
    return create ? create() : nullptr;
}
