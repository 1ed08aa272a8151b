#pragma once
// Strophe::CIqManager: offers each received IQ request (get or set) to the
// IQ handlers in registration order and answers one that none takes with
// the error service-unavailable ("Feature not implemented"), so a peer is
// never left waiting. Results and errors are never answered: they reach
// their senders through the reply handlers of SendIq.
//
// Threads: received IQs arrive on the loop thread; the handler list is
// changed only while the managers are built and torn down.
#include "adaptor/xmpp/ConnectionListeners.h"
#include "adaptor/xmpp/ManagerHost.h"

#include <vector>

namespace Strophe {

class CIqManager : public IStanzaListener {
public:
    explicit CIqManager(IManagerHost* host);
    virtual ~CIqManager();
    CIqManager(const CIqManager&) = delete;
    CIqManager& operator=(const CIqManager&) = delete;

    void OnStanzaReceived(CXMLElement* element) override;
    void OnStanzaSent(CXMLElement*) override {}
    void AddIqHandler(IIqHandler* handler);
    void RemoveIqHandler(IIqHandler* handler);
    void HandleIq(CIqStanza* iq);

private:
    IManagerHost* m_host;
    std::vector<IIqHandler*> m_handlers;
};

} // namespace Strophe
