#pragma once
// SipEvents::CMWIEvent: the reader of "message-summary" bodies (the text
// form of message-waiting notifications): whether messages are waiting and
// which voice-mail account the body speaks of. It never builds a body.
#include "manager/presence/events/SIPBaseEvent.h"

#include <cstdint>

namespace SipEvents {

class CMWIEvent : public CSIPBaseEvent {
public:
    enum eMessagesWaiting : int32_t { MW_NOT_STATED = 0, MW_YES = 1, MW_NO = 2 };

    Utils::CStringW build() override { return Utils::CStringW(); }
    // True when the body states a messages-waiting value. The body is read
    // lower-cased, so the texts kept are lower case.
    bool parseXML(const Utils::CStringW& body) override;

    int32_t GetMessagesWaiting() const { return m_messagesWaiting; }
    // The extension of a "qoext=" piece, else the user part of the address.
    Utils::CStringW GetAccount() const { return m_account; }
    // The first piece of the account value, without its "sip:"/"sips:".
    Utils::CStringW GetAccountAddress() const { return m_accountAddress; }

private:
    int32_t m_messagesWaiting = MW_NOT_STATED;
    Utils::CStringW m_account;
    Utils::CStringW m_accountAddress;
};

} // namespace SipEvents
