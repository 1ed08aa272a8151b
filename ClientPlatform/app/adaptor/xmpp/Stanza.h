#pragma once
// Strophe::CStanza: the attributes every stanza carries and its XEP-0033
// multicast addresses (Strophe::CMulticastRecipient). The IQ, message and
// presence stanzas derive from it. Copies never carry the recipients.
#include "adaptor/xmpp/StanzaTexts.h"
#include "core/base/StringA.h"

#include <memory>
#include <vector>

namespace Strophe {

class CContext;
class CXMLElement;

constexpr const char* kAddressNamespace = "http://jabber.org/protocol/address";

class CMulticastRecipient {
public:
    CMulticastRecipient(int type = AddressTypeTo, const Utils::CStringA& jid = Utils::CStringA())
        : m_type(type), m_jid(jid)
    {
    }
    virtual ~CMulticastRecipient() = default;
    CMulticastRecipient(const CMulticastRecipient&) = default;
    CMulticastRecipient& operator=(const CMulticastRecipient&) = default;

    const Utils::CStringA& GetJid() const { return m_jid; }
    void SetJid(const Utils::CStringA& jid) { m_jid = jid; }
    int GetType() const { return m_type; }
    void SetType(const Utils::CStringA& text) { m_type = TextToAddressType(text); }
    void SetType(int type) { m_type = type; }
    const Utils::CStringA& GetDesc() const { return m_desc; }
    void SetDesc(const Utils::CStringA& desc) { m_desc = desc; }
    const Utils::CStringA& GetNode() const { return m_node; }
    void SetNode(const Utils::CStringA& node) { m_node = node; }
    const Utils::CStringA& GetUri() const { return m_uri; }
    void SetUri(const Utils::CStringA& uri) { m_uri = uri; }
    bool IsDelivered() const { return m_delivered; }
    // True when the text, lower-cased, is "true".
    void SetDelivered(const Utils::CStringA& text);
    void SetDelivered(bool delivered) { m_delivered = delivered; }

private:
    int m_type;
    Utils::CStringA m_jid;
    Utils::CStringA m_desc;
    Utils::CStringA m_node;
    Utils::CStringA m_uri;
    bool m_delivered = false;
};

class CStanza {
public:
    CStanza(const Utils::CStringA& name, const Utils::CStringA& to, const Utils::CStringA& from,
            const Utils::CStringA& id, const Utils::CStringA& type, const Utils::CStringA& language, bool multicast);
    // Reads a received stanza's attributes and addresses.
    explicit CStanza(const CXMLElement& received);
    CStanza(const CStanza& other);
    // Copies the texts and flags; the target keeps its own recipients.
    CStanza& operator=(const CStanza& other);
    virtual ~CStanza();

    void SetName(const Utils::CStringA& name) { m_name = name; }
    const Utils::CStringA& GetName() const { return m_name; }
    virtual void SetTo(const Utils::CStringA& to) { m_to = to; }
    virtual Utils::CStringA GetTo() const { return m_to; }
    virtual void SetFrom(const Utils::CStringA& from) { m_from = from; }
    virtual Utils::CStringA GetFrom() const { return m_from; }
    void SetId(const Utils::CStringA& id) { m_id = id; }
    const Utils::CStringA& GetId() const { return m_id; }
    virtual void SetType(const Utils::CStringA& type) { m_type = type; }
    const Utils::CStringA& GetType() const { return m_type; }
    void SetLang(const Utils::CStringA& language) { m_language = language; }
    const Utils::CStringA& GetLang() const { return m_language; }
    bool IsMulticast() const { return m_multicast; }
    void SetMulticast(bool multicast) { m_multicast = multicast; }
    bool IsDelivered() const { return m_delivered; }
    void SetDelivered(bool delivered) { m_delivered = delivered; }

    void AddRecipient(const CMulticastRecipient& recipient) { m_recipients.push_back(recipient); }
    // Removes the first recipient with the same JID.
    void RemoveRecipient(const CMulticastRecipient& recipient);
    bool HasRecipient(const CMulticastRecipient& recipient) const { return HasRecipient(recipient.GetJid()); }
    bool HasRecipient(const Utils::CStringA& jid) const;
    void ClearRecipients() { m_recipients.clear(); }
    const std::vector<CMulticastRecipient>& GetRecipients() const { return m_recipients; }

    // The element tree to send, owned by the caller; null without a context.
    virtual std::unique_ptr<CXMLElement> CreateXMLElement(const CContext* context) const;

private:
    Utils::CStringA m_name;
    Utils::CStringA m_to;
    Utils::CStringA m_from;
    Utils::CStringA m_id;
    Utils::CStringA m_type;
    Utils::CStringA m_language;
    std::vector<CMulticastRecipient> m_recipients;
    bool m_multicast = false;
    bool m_delivered = false;
};

} // namespace Strophe
