/*
 * Declares an abstract message whose text fields are read and written in pairs, while the delay
 * state and stamp can only be read.
 */
#pragma once
// XMPP::IXMPPMessage: how the IM adaptor sees a received chat message.
// Texts are UTF-8.
#include "core/base/StringA.h"

namespace XMPP {

class IXMPPMessage {
public:
    virtual void SetFrom(const Utils::CStringA& from) = 0;
    virtual Utils::CStringA GetFrom() const = 0;
    virtual void SetTo(const Utils::CStringA& to) = 0;
    virtual Utils::CStringA GetTo() const = 0;
    virtual void SetSubject(const Utils::CStringA& subject) = 0;
    virtual Utils::CStringA GetSubject() const = 0;
    virtual void SetBody(const Utils::CStringA& body) = 0;
    virtual Utils::CStringA GetBody() const = 0;
    virtual void SetThread(const Utils::CStringA& thread) = 0;
    virtual Utils::CStringA GetThread() const = 0;
    virtual void SetHtmlBody(const Utils::CStringA& html) = 0;
    virtual Utils::CStringA GetHtmlBody() const = 0;
    virtual bool IsDelayed() const = 0;
    virtual Utils::CStringA GetStamp() const = 0;

protected:
    // Protected and not virtual, so a message cannot be deleted through this interface; whoever
    // owns the concrete object ends its life, and holders of the pointer just use it.
    ~IXMPPMessage() = default;
};

} // namespace XMPP
