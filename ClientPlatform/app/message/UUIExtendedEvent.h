#pragma once
// Msg::CUUIExtendedEvent: the user-to-user information of the signaling
// events that carry it, as their second base (it is no message by itself).
#include "core/base/StringW.h"
#include "core/data/UserToUserInformation.h"

namespace Msg {

class CUUIExtendedEvent {
public:
    virtual ~CUUIExtendedEvent() = default;

    // Fills the three fields from the user agent's "usertouser" value: the
    // raw text, its parsed record and that record's ZUOP element.
    void SetUserToUser(const Utils::CStringW& value);

    Utils::CStringW zuopData;
    Utils::CStringW usertouser;
    CUserToUserInformation userToUserInformation;
};

} // namespace Msg
