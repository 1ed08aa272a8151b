#pragma once
// Strophe::CMessageStanza: a chat message with subject, body and thread, its
// chat state (XEP-0085), a formatted body in XHTML-IM reduced to a fixed set
// of elements (XEP-0071) and the delay stamp of an offline message.
#include "adaptor/xmpp/Stanza.h"
#include "adaptor/xmpp/XMPPMessage.h"

namespace Strophe {

constexpr const char* kChatStatesNamespace = "http://jabber.org/protocol/chatstates";
constexpr const char* kDelayNamespace = "urn:xmpp:delay";
constexpr const char* kLegacyDelayNamespace = "jabber:x:delay";

class CMessageStanza : public CStanza, public XMPP::IXMPPMessage {
public:
    CMessageStanza(const Utils::CStringA& body = Utils::CStringA(), const Utils::CStringA& to = Utils::CStringA(),
                   const Utils::CStringA& from = Utils::CStringA(), const Utils::CStringA& subject = Utils::CStringA());
    // Reads a received message; its XHTML body is kept filtered as a sent
    // one is, so that no other element or attribute reaches the user.
    explicit CMessageStanza(const CXMLElement& received);
    CMessageStanza(const CMessageStanza& other) = default;
    CMessageStanza& operator=(const CMessageStanza&) = delete;
    ~CMessageStanza() override;

    // An unmatched text changes nothing.
    void SetType(const Utils::CStringA& type) override;
    std::unique_ptr<CXMLElement> CreateXMLElement(const CContext* context) const override;

    // 0 is ignored.
    void SetMessageType(int type);
    int GetMessageType() const { return m_messageType; }
    // 0 is ignored.
    void SetChatState(int state);
    int GetChatState() const { return m_chatState; }
    void SetChatStatesEnabled(bool enabled) { m_chatStatesEnabled = enabled; }
    bool IsChatStatesEnabled() const { return m_chatStatesEnabled; }
    void SetHtmlEnabled(bool enabled) { m_htmlEnabled = enabled; }
    bool IsHtmlEnabled() const { return m_htmlEnabled; }

    void SetFrom(const Utils::CStringA& from) override { CStanza::SetFrom(from); }
    Utils::CStringA GetFrom() const override { return CStanza::GetFrom(); }
    void SetTo(const Utils::CStringA& to) override { CStanza::SetTo(to); }
    Utils::CStringA GetTo() const override { return CStanza::GetTo(); }
    void SetSubject(const Utils::CStringA& subject) override { m_subject = subject; }
    Utils::CStringA GetSubject() const override { return m_subject; }
    void SetBody(const Utils::CStringA& body) override { m_body = body; }
    Utils::CStringA GetBody() const override { return m_body; }
    void SetThread(const Utils::CStringA& thread) override { m_thread = thread; }
    Utils::CStringA GetThread() const override { return m_thread; }
    void SetHtmlBody(const Utils::CStringA& html) override { m_htmlBody = html; }
    Utils::CStringA GetHtmlBody() const override { return m_htmlBody; }
    bool IsDelayed() const override { return m_delayed; }
    Utils::CStringA GetStamp() const override { return m_stamp; }

private:
    Utils::CStringA m_body;
    Utils::CStringA m_subject;
    Utils::CStringA m_thread;
    Utils::CStringA m_htmlBody;
    Utils::CStringA m_stamp;
    int m_messageType = MessageTypeNone;
    int m_chatState = ChatStateNone;
    bool m_chatStatesEnabled = false;
    bool m_htmlEnabled = false;
    bool m_delayed = false;
};

} // namespace Strophe
