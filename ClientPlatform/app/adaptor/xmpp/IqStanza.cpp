/*
 * Converts IQs to XML elements and back. The constructor for a received element sorts its children
 * into error and payload; CreateXMLElement starts from the base class's element and appends the
 * payload, then the error. The type is held twice, as a number here and as text in CStanza, and
 * the setters change both together.
 */
#include "adaptor/xmpp/IqStanza.h"

#include "adaptor/xmpp/XMLElement.h"

namespace Strophe {

std::unique_ptr<CXMLElement> CErrorElement::CreateXMLElement(const CContext* context) const
{
    if (!context)
        return nullptr;
    auto error = std::make_unique<CXMLElement>(context, "error");
    const Utils::CStringA type = ErrorTypeToText(m_type);
    if (!type.IsEmpty())
        error->SetType(type);
    CXMLElement condition(context, ErrorConditionToText(m_condition));
    condition.SetNamespace(kStanzaErrorNamespace);
    error->AddChild(&condition);
    if (!m_text.IsEmpty()) {
        error->AddChildWithText(context, "text", m_text);
        // The child just added is fetched again because its namespace has to be set on the child
        // itself.
        std::unique_ptr<CXMLElement> text = error->GetChild("text");
        text->SetNamespace(kStanzaErrorNamespace);
    }
    return error;
}

CIqStanza::CIqStanza(int iqType, const Utils::CStringA& id) : CStanza("iq", "", "", id, "", "", false)
{
    SetIqType(iqType);
}

CIqStanza::CIqStanza(const CXMLElement& received) : CStanza(received), m_iqType(TextToIqType(received.GetType()))
{
    // The first child that is not the error becomes the payload and later ones are ignored: of
    // "<query/><x/>" only the query is kept.
    for (std::unique_ptr<CXMLElement>& child : received.GetChildren()) {
        if (!child->IsTextNode() && child->GetName() == "error") {
            m_error.SetErrorType(TextToErrorType(child->GetType()));
            if (std::unique_ptr<CXMLElement> text = child->GetChild("text"))
                m_error.SetErrorText(text->GetText());
        } else if (!m_payload) {
            m_payload = std::move(child);
        }
    }
}

CIqStanza::CIqStanza(const CIqStanza& other) : CStanza(other)
{
    CopyIqFields(other);
}

CIqStanza::~CIqStanza() = default;

void CIqStanza::SetType(const Utils::CStringA& type)
{
    const int value = TextToIqType(type);
    // Returning before either assignment keeps the number and the text in step when the text is
    // unknown.
    if (value == IqTypeNone)
        return;
    m_iqType = value;
    CStanza::SetType(type);
}

void CIqStanza::SetIqType(int type)
{
    if (type == IqTypeNone)
        return;
    m_iqType = type;
    CStanza::SetType(IqTypeToText(type));
}

void CIqStanza::SetPayload(const CXMLElement* payload)
{
    if (payload)
        m_payload = payload->Clone();
}

void CIqStanza::CopyIqFields(const CIqStanza& other)
{
    // Covers this class's fields alone; the copy constructor leaves the type text to CStanza.
    // Unlike SetPayload, a null payload here clears the one held.
    m_error = other.m_error;
    m_iqType = other.m_iqType;
    m_payload = other.m_payload ? other.m_payload->Clone() : nullptr;
}

std::unique_ptr<CXMLElement> CIqStanza::CreateXMLElement(const CContext* context) const
{
    std::unique_ptr<CXMLElement> iq = CStanza::CreateXMLElement(context);
    if (!iq)
        return nullptr;
    iq->AddChildCopy(m_payload.get());
    // An error set on an IQ of another type stays in the object and is not written.
    if (m_iqType == IqTypeError) {
        std::unique_ptr<CXMLElement> error = m_error.CreateXMLElement(context);
        iq->AddChild(error.get());
    }
    return iq;
}

} // namespace Strophe
