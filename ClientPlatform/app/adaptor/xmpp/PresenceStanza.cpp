/*
 * Converts presence between its XML form and the fields of CPresenceStanza. The receiving
 * constructor reads the children it finds and leaves defaults for the rest, while CreateXMLElement
 * adds children to the element the base class builds. The presence type is held here as a number
 * and in the base class as text, and both setters change the two together.
 */
#include "adaptor/xmpp/PresenceStanza.h"

#include "adaptor/xmpp/PidfBody.h"
#include "adaptor/xmpp/XMLElement.h"
#include "core/base/TextConversion.h"

namespace Strophe {

CPresenceStanza::CPresenceStanza() : CStanza("presence", "", "", "", "", "", false) {}

CPresenceStanza::CPresenceStanza(const CXMLElement& received)
    : CStanza(received), m_presenceType(TextToPresenceType(received.GetType()))
{
    if (std::unique_ptr<CXMLElement> show = received.GetChild("show"))
        m_show = TextToShow(show->GetText());
    if (std::unique_ptr<CXMLElement> status = received.GetChild("status"))
        m_status = status->GetText();
    // Found by namespace, not by element name. The element is turned back into text because the
    // model has its own parser, which takes wide characters. The flag says that a body was
    // present.
    if (std::unique_ptr<CXMLElement> pidf = received.GetChildByNamespace(kPidfNamespace)) {
        m_hasRichPresence = true;
        m_richPresence.parseXML(Utils::MultiByteToWideString(pidf->ToText()));
    }
    if (std::unique_ptr<CXMLElement> temp = received.GetChildByNamespace(kTempSubscriptionNamespace)) {
        m_tempSubscribe = true;
        m_tempSubscribeResource = temp->GetAttribute("resource");
    }
}

CPresenceStanza::~CPresenceStanza() = default;

void CPresenceStanza::SetType(const Utils::CStringA& type)
{
    const int value = TextToPresenceType(type);
    // TextToPresenceType gives this value for unmatched text, so it cannot be told from a real
    // type and is ignored. A stanza given another type therefore cannot be set back to available.
    if (value == PresenceTypeAvailable)
        return;
    m_presenceType = value;
    CStanza::SetType(type);
}

void CPresenceStanza::SetPresenceType(int type)
{
    if (type == PresenceTypeAvailable)
        return;
    m_presenceType = type;
    CStanza::SetType(PresenceTypeToText(type));
}

std::unique_ptr<CXMLElement> CPresenceStanza::CreateXMLElement(const CContext* context) const
{
    std::unique_ptr<CXMLElement> presence = CStanza::CreateXMLElement(context);
    if (!presence)
        return nullptr;
    if (m_presenceType == PresenceTypeAvailable) {
        if (m_show != ShowNone)
            presence->AddChildWithText(context, "show", ShowToText(m_show));
        if (!m_status.IsEmpty())
            presence->AddChildWithText(context, "status", m_status);
        // The default priority 0 is in range and is written; 128 would leave the element out.
        if (m_priority >= -128 && m_priority <= MaxPresencePriority)
            presence->AddChildWithText(context, "priority", Utils::CStringA(m_priority));
    }
    if (m_hasRichPresence)
        AppendPidfBody(context, *presence, m_richPresence);
    return presence;
}

} // namespace Strophe
