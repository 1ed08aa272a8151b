#include "adaptor/xmpp/MessageStanza.h"

#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/XMLElement.h"
#include "adaptor/xmpp/XhtmlFilter.h"

namespace Strophe {

namespace {

Utils::CStringA ChildText(const CXMLElement& element, const char* name)
{
    std::unique_ptr<CXMLElement> child = element.GetChild(name);
    return child ? child->GetText() : Utils::CStringA();
}

// The first direct child that is an element in the namespace.
std::unique_ptr<CXMLElement> ChildElementInNamespace(const CXMLElement& element, const char* ns)
{
    for (std::unique_ptr<CXMLElement>& child : element.GetChildren())
        if (!child->IsTextNode() && child->GetNamespace() == ns)
            return std::move(child);
    return nullptr;
}

// The received XHTML body as it is kept: passed through the filter that a
// sent one goes through, in a context of its own.
Utils::CStringA FilteredHtmlBody(const CXMLElement& received)
{
    std::unique_ptr<CXMLElement> html = ChildElementInNamespace(received, kXhtmlImNamespace);
    std::unique_ptr<CXMLElement> body = html ? html->GetChild("body") : nullptr;
    if (!body)
        return Utils::CStringA();
    CContext context;
    std::unique_ptr<CXMLElement> filtered = CreateHtmlElement(&context, body->ToText());
    std::unique_ptr<CXMLElement> filteredBody = filtered ? filtered->GetChild("body") : nullptr;
    return filteredBody ? filteredBody->ToText() : Utils::CStringA();
}

} // namespace

CMessageStanza::CMessageStanza(const Utils::CStringA& body, const Utils::CStringA& to, const Utils::CStringA& from,
                               const Utils::CStringA& subject)
    : CStanza("message", to, from, "", "", "", false), m_body(body), m_subject(subject)
{
}

CMessageStanza::CMessageStanza(const CXMLElement& received)
    : CStanza(received), m_body(ChildText(received, "body")), m_subject(ChildText(received, "subject")),
      m_thread(ChildText(received, "thread")), m_htmlBody(FilteredHtmlBody(received))
{
    if (!GetType().IsEmpty())
        m_messageType = TextToMessageType(GetType());
    if (std::unique_ptr<CXMLElement> state = ChildElementInNamespace(received, kChatStatesNamespace))
        m_chatState = TextToChatState(state->GetName());
    std::unique_ptr<CXMLElement> delay = ChildElementInNamespace(received, kDelayNamespace);
    if (!delay)
        delay = ChildElementInNamespace(received, kLegacyDelayNamespace);
    if (delay) {
        m_delayed = true;
        m_stamp = delay->GetAttribute("stamp");
    }
}

CMessageStanza::~CMessageStanza() = default;

void CMessageStanza::SetType(const Utils::CStringA& type)
{
    const int value = TextToMessageType(type);
    if (value == MessageTypeNone)
        return;
    m_messageType = value;
    CStanza::SetType(type);
}

void CMessageStanza::SetMessageType(int type)
{
    if (type == MessageTypeNone)
        return;
    m_messageType = type;
    CStanza::SetType(MessageTypeToText(type));
}

void CMessageStanza::SetChatState(int state)
{
    if (state != ChatStateNone)
        m_chatState = state;
}

std::unique_ptr<CXMLElement> CMessageStanza::CreateXMLElement(const CContext* context) const
{
    std::unique_ptr<CXMLElement> message = CStanza::CreateXMLElement(context);
    if (!message)
        return nullptr;
    if (!m_subject.IsEmpty())
        message->AddChildWithText(context, "subject", m_subject);
    if (!m_body.IsEmpty())
        message->AddChildWithText(context, "body", m_body);
    if (!m_thread.IsEmpty())
        message->AddChildWithText(context, "thread", m_thread);
    if (m_htmlEnabled && !m_htmlBody.IsEmpty()) {
        std::unique_ptr<CXMLElement> html = CreateHtmlElement(context, m_htmlBody);
        message->AddChild(html.get());
    }
    if (m_chatStatesEnabled) {
        const Utils::CStringA state = ChatStateToText(m_body.IsEmpty() ? m_chatState : ChatStateActive);
        if (!state.IsEmpty()) {
            CXMLElement element(context, state);
            element.SetNamespace(kChatStatesNamespace);
            message->AddChild(&element);
        }
    }
    return message;
}

} // namespace Strophe
