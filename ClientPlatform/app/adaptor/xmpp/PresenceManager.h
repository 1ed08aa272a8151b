#pragma once
// Strophe::CXMPPPresenceManager: the user's own presence (plain, or the rich
// presence of the SIP presence model as a PIDF body), subscriptions sent and
// answered, and received presence handed to the presence handler
// (subscription requests) and the listeners (presence of others).
//
// Threads: received presence arrives on the loop thread; the sends run on
// the caller's thread. The listener list is changed only while the managers
// are built and torn down.
#include "adaptor/xmpp/ConnectionListeners.h"
#include "adaptor/xmpp/ManagerHost.h"

#include <vector>

namespace Strophe {

class CPresenceStanza;

class CXMPPPresenceManager : public IStanzaListener {
public:
    explicit CXMPPPresenceManager(IManagerHost* host);
    virtual ~CXMPPPresenceManager();
    CXMPPPresenceManager(const CXMPPPresenceManager&) = delete;
    CXMPPPresenceManager& operator=(const CXMPPPresenceManager&) = delete;

    void OnStanzaReceived(CXMLElement* element) override;
    void OnStanzaSent(CXMLElement*) override {}

    bool SendPresence(int show, const Utils::CStringA& status, int presenceType, int priority);
    // Show, status and priority follow the IM tuple (open: chat, closed: xa,
    // the note as status); a closed phone tuple that is retained makes the
    // presence unavailable. The whole event travels as the PIDF body.
    bool PublishRichPresence(const SipEvents::CRichPresenceEvent& event);
    void AddPresenceListener(IPresenceListener* listener);
    void RemovePresenceListener(IPresenceListener* listener);
    bool Subscribe(const CJID& jid);
    bool Unsubscribe(const CJID& jid);
    // "subscribed" when accepted, else "unsubscribed", to the bare JID.
    bool AnswerSubscriptionRequest(const CJID& jid, bool accept);
    bool CancelSubscription(const CJID& jid, int flag);
    void ProcessPresence(const CPresenceStanza& presence);

private:
    bool SendTyped(const Utils::CStringA& to, const Utils::CStringA& from, int presenceType);

    std::vector<IPresenceListener*> m_listeners;
    IManagerHost* m_host;
};

} // namespace Strophe
