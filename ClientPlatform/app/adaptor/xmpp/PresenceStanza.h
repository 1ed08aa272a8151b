#pragma once
// Strophe::CPresenceStanza: XMPP presence (type, show, status, priority)
// that can carry the user's rich presence as a PIDF body, written by
// PidfBody.h and read by the rich-presence model's parser.
#include "adaptor/xmpp/Stanza.h"
#include "manager/presence/events/RichPresenceEvent.h"

namespace Strophe {

constexpr const char* kPidfNamespace = "urn:ietf:params:xml:ns:pidf";
// The temporary presence subscription element a received presence may carry.
constexpr const char* kTempSubscriptionNamespace = "urn:qelto:xmpp:temp-subscription";
constexpr int MaxPresencePriority = 127;

class CPresenceStanza : public CStanza {
public:
    CPresenceStanza();
    explicit CPresenceStanza(const CXMLElement& received);
    CPresenceStanza(const CPresenceStanza& other) = default;
    CPresenceStanza& operator=(const CPresenceStanza&) = delete;
    ~CPresenceStanza() override;

    // An unmatched text changes nothing.
    void SetType(const Utils::CStringA& type) override;
    // Show, status and priority only on an available presence, the priority
    // only within -128..127; the PIDF body whenever it is set.
    std::unique_ptr<CXMLElement> CreateXMLElement(const CContext* context) const override;

    void SetShow(int show) { m_show = show; }
    int GetShow() const { return m_show; }
    void SetStatus(const Utils::CStringA& status) { m_status = status; }
    const Utils::CStringA& GetStatus() const { return m_status; }
    void SetPriority(int priority) { m_priority = priority; }
    int GetPriority() const { return m_priority; }
    // 0 is ignored.
    void SetPresenceType(int type);
    int GetPresenceType() const { return m_presenceType; }
    bool IsTempSubscribe() const { return m_tempSubscribe; }
    const Utils::CStringA& GetTempSubscribeResource() const { return m_tempSubscribeResource; }
    void SetHasRichPresence(bool has) { m_hasRichPresence = has; }
    bool HasRichPresence() const { return m_hasRichPresence; }
    SipEvents::CRichPresenceEvent GetRichPresence() const { return m_richPresence; }
    void SetRichPresence(const SipEvents::CRichPresenceEvent& presence) { m_richPresence = presence; }

private:
    int m_show = ShowNone;
    int m_presenceType = PresenceTypeAvailable;
    Utils::CStringA m_status;
    int m_priority = 0;
    bool m_tempSubscribe = false;
    bool m_hasRichPresence = false;
    SipEvents::CRichPresenceEvent m_richPresence;
    Utils::CStringA m_tempSubscribeResource;
};

} // namespace Strophe
