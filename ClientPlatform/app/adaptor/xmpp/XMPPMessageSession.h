#pragma once
// XMPP::IXMPPMessageSession: how the IM adaptor sees a chat session. Texts
// are UTF-8; the participants are bare JIDs.
#include "core/base/StringA.h"

#include <vector>

namespace XMPP {

class IXMPPMessageSession {
public:
    virtual Utils::CStringA GetRemoteJID() const = 0;
    virtual Utils::CStringA GetId() const = 0;
    virtual bool IsMultiUser() const = 0;
    virtual const std::vector<Utils::CStringA>& GetParticipants() const = 0;

protected:
    ~IXMPPMessageSession() = default;
};

} // namespace XMPP
