#pragma once
// Strophe::CMessageSessionManager: every received chat message finds or
// opens its session (one-to-one by the sender's bare JID, multicast by the
// thread id), which reports it; outgoing chat goes through the sessions.
// Multicast messages without a thread, or delayed ones, are refused.
//
// Threads: received messages arrive on the loop thread, the caller's
// operations on its own; the session lock (re-entrant) is held around all
// use of the list and of its sessions, and while they report, so a session
// is never changed or deleted under another thread.
#include "adaptor/xmpp/ConnectionListeners.h"
#include "adaptor/xmpp/MessageSession.h"
#include "core/base/ZHSyncLock.h"

#include <memory>
#include <vector>

namespace Strophe {

class CMessageSessionManager : public IStanzaListener {
public:
    explicit CMessageSessionManager(IManagerHost* host);
    virtual ~CMessageSessionManager();
    CMessageSessionManager(const CMessageSessionManager&) = delete;
    CMessageSessionManager& operator=(const CMessageSessionManager&) = delete;

    void OnStanzaReceived(CXMLElement* element) override;
    void OnStanzaSent(CXMLElement*) override {}

    CXMPPMessageSession* CreateMessageSession(const CJID& jid);
    // Sends "gone" into the session, then removes it.
    bool RemoveSession(const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid);
    bool SendMessageToSession(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                              const Utils::CStringA& sessionId);
    bool SendMessageToUser(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                           const Utils::CStringA& remoteJid);
    bool SendChatState(int state, const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid);
    // Makes the session multi-user with the participants and announces it
    // ("active" to all); the id and participants of the session after it,
    // false when there is no such session.
    bool AddParticipants(const Utils::CStringA& sessionId, const std::vector<Utils::CStringA>& jids,
                         std::vector<Utils::CStringA>& participants);
    void ProcessMessage(const CMessageStanza& message);
    bool IsMessageAcceptable(const CMessageStanza& message) const;

    CXMPPMessageSession* FindSession(const Utils::CStringA& thread, const Utils::CStringA& sender) const;
    CXMPPMessageSession* FindSessionById(const Utils::CStringA& thread) const;
    CXMPPMessageSession* GetSessionWithId(const Utils::CStringA& id) const;
    CXMPPMessageSession* GetSessionFrom(const Utils::CStringA& jid, bool multiUser) const;
    com::qelto::sip::ZHSyncLock& GetLock() const { return m_lock; }
    size_t GetSessionCount() const;

    // Four upper-case hexadecimal groups drawn from a random UUID.
    static Utils::CStringA GenerateThreadId();

private:
    std::vector<std::unique_ptr<CXMPPMessageSession>> m_sessions;
    IManagerHost* m_host;
    mutable com::qelto::sip::ZHSyncLock m_lock;
};

} // namespace Strophe
