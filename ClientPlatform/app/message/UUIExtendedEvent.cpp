/*
 * Keeps the raw user-to-user text, its parsed record and a copy of one element in step.
 */
#include "message/UUIExtendedEvent.h"

namespace Msg {

void CUUIExtendedEvent::SetUserToUser(const Utils::CStringW& value)
{
    usertouser = value;
    userToUserInformation = ParseUserToUserData(value);
    zuopData = userToUserInformation.ZUOP;
}

} // namespace Msg
