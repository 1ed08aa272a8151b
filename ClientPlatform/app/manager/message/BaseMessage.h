#pragma once
// Msg::CBaseMessage: the base of every message on the bus. It carries the
// routing fields; requests and responses add their numbers on top.
//
// A message is a value object: the sender builds it, the manager posts one
// clone of it, and the clone lives in a shared pointer until the last
// receiving listener lets it go.
#include "core/base/StringW.h"
#include "core/data/Serializable.h"

#include <memory>

namespace Msg {

enum eMessageKind : int {
    MSG_KIND_EVENT = 0,
    MSG_KIND_REQUEST = 1,
    MSG_KIND_RESPONSE = 2,
};

// Target ids of the signaling managers.
enum eMessageTarget : int {
    MSG_TARGET_ALL_SIGNALING_MANAGERS = -2,
    MSG_TARGET_ACTIVE_SIGNALING_MANAGER = -1,
};

class CBaseMessage : public Utils::CSerializable {
public:
    CBaseMessage();
    CBaseMessage(const CBaseMessage& other);
    ~CBaseMessage() override;

    // Copies the routing fields and the name text; never messageName.
    virtual CBaseMessage& operator=(const CBaseMessage& other);
    // Equal routing fields and name text (case-sensitive); messageName takes no part.
    virtual bool operator==(const CBaseMessage& other) const;
    virtual bool operator!=(const CBaseMessage& other) const;
    // A new copy owned by the caller, of the nearest class that implements it.
    virtual CBaseMessage* Clone() const;

    int kind = MSG_KIND_EVENT;
    int typeId = 0;
    int category = 0;
    int senderId = 0;      // listener id of the sender; 0 none
    unsigned clientId = 0;
    int targetId = MSG_TARGET_ALL_SIGNALING_MANAGERS;
    Utils::CStringW messageName;  // a second name text; not copied, compared or written
};

using MessagePtr = std::shared_ptr<CBaseMessage>;

} // namespace Msg
