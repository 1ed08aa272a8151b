/*
 * Copies and compares the routing fields and the element name that all messages share. Copy
 * construction and Clone both go through the assignment operator, so a field added to the class
 * has to be added there and in the comparison.
 */
#include "manager/message/BaseMessage.h"

namespace Msg {

CBaseMessage::CBaseMessage() : Utils::CSerializable(L"") {}

CBaseMessage::CBaseMessage(const CBaseMessage& other) : Utils::CSerializable(L"")
{
    // The qualified name calls this class's assignment directly, without virtual dispatch.
    CBaseMessage::operator=(other);
}

CBaseMessage::~CBaseMessage() = default;

CBaseMessage& CBaseMessage::operator=(const CBaseMessage& other)
{
    if (this == &other)
        return *this;
    kind = other.kind;
    typeId = other.typeId;
    category = other.category;
    senderId = other.senderId;
    clientId = other.clientId;
    targetId = other.targetId;
    SetElementName(other.GetElementName());
    return *this;
}

bool CBaseMessage::operator==(const CBaseMessage& other) const
{
    if (this == &other)
        return true;
    return kind == other.kind && typeId == other.typeId && category == other.category &&
           senderId == other.senderId && clientId == other.clientId &&
           targetId == other.targetId && GetElementName() == other.GetElementName();
}

bool CBaseMessage::operator!=(const CBaseMessage& other) const
{
    return !(*this == other);
}

// A derived class that does not override this is cut down to the base fields when cloned.
CBaseMessage* CBaseMessage::Clone() const
{
    return new CBaseMessage(*this);
}

} // namespace Msg
