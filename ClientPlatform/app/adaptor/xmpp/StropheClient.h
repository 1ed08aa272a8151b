#pragma once
// Strophe::CStropheClient: the program's one XMPP client over libstrophe.
// Each StartXMPPLoop makes a new library context and connection, signs in
// and runs the library on the thread "XMPPLoopThread" until the connection
// ends; the observers hear of it on that thread.
//
// Threads: the library is used on the loop thread alone. Operations called
// from other threads (Send, SendIq, Disconnect) are handed to the loop,
// which runs them between its passes; called on the loop thread they run at
// once. A new StartXMPPLoop, and the destruction, end the stream, stop the
// loop and wait for the thread before the connection and the context go.
// The observer lock (re-entrant) guards the observer list and is held while
// observers are called, so an observer may call the client back.
//
// Each connection has its managers: the IQ manager (fed with every received
// IQ), the message sessions, presence, roster and registration; the service
// discovery manager is made once and keeps what it found across connections.
// They go after the loop has ended, with the connection.
#include "adaptor/xmpp/ConnectionListeners.h"
#include "adaptor/xmpp/ManagerHost.h"
#include "adaptor/xmpp/XMPPClient.h"
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Strophe {

class CConnection;
class CContext;
class CIqManager;
class CMessageSessionManager;
class CRegisterManager;
class CRosterManager;
class CServiceDiscoveryManager;
class CXMPPPresenceManager;

class CStropheClient : public XMPP::IXMPPClient,
                       public IConnectionListener,
                       public IManagerHost,
                       public IPresenceListener {
public:
    static CStropheClient* GetInstance();
    static CStropheClient* PeekInstance();
    static void ReleaseInstance();

    // The PEM file of the CAs that the server's certificate must chain to,
    // for the next StartXMPPLoop; empty for the system's roots.
    void SetTrustedCAFile(const Utils::CStringA& path);

    bool StartXMPPLoop(const Utils::CStringA& jid, const Utils::CStringA& password,
                       const Utils::CStringA& connectServer) override;
    void Disconnect() override;
    bool IsConnected() override;
    Utils::CStringA GetJID() override;
    CJID GetOwnJID() override;
    bool Send(const CStanza* stanza) override;
    bool SendIq(const CIqStanza* iq, xmpp_handler handler, void* userData) override;
    void AttachObserver(XMPP::IXMPPClientObserver* observer) override;
    void DetachObserver(XMPP::IXMPPClientObserver* observer) override;
    void AddStanzaListener(IStanzaListener* listener) override;
    void RemoveStanzaListener(IStanzaListener* listener) override;
    int GetNextId() override;
    Utils::CStringA GenerateId(const Utils::CStringA& prefix) override;
    CContext* GetContext() override { return m_context.get(); }

    bool SendMessageToSession(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                              const Utils::CStringA& sessionId) override;
    bool SendMessageToUser(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                           const Utils::CStringA& remoteJid) override;
    XMPP::IXMPPMessageSession* CreateMessageSession(const Utils::CStringA& jid) override;
    void EndMessageSession(const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid) override;
    bool AddParticipants(const Utils::CStringA& sessionId, const std::vector<Utils::CStringA>& jids) override;
    bool SendChatState(int state, const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid) override;
    bool PublishRichPresence(const SipEvents::CRichPresenceEvent& event) override;
    bool Subscribe(const Utils::CStringA& jid) override;
    bool Unsubscribe(const Utils::CStringA& jid) override;
    bool AnswerSubscriptionRequest(const Utils::CStringA& jid, bool accept) override;
    bool CancelSubscription(const Utils::CStringA& jid, int flag) override;
    bool AddContact(const Utils::CStringA& jid, const Utils::CStringA& name) override;
    bool RemoveContact(const Utils::CStringA& jid) override;
    bool ChangePassword(const Utils::CStringA& oldPassword, const Utils::CStringA& newPassword) override;
    Utils::CStringA GetMulticastServiceJID() override;

    // What the managers hand back.
    void AddIqHandler(IIqHandler* handler) override;
    void RemoveIqHandler(IIqHandler* handler) override;
    void OnRosterReceived(const std::vector<CRosterItem>& roster) override;
    void OnSessionCreated(XMPP::IXMPPMessageSession* session) override;
    void OnParticipantsChanged(XMPP::IXMPPMessageSession* session) override;
    void NotifyLogEvent(const Utils::CStringA& text, int level) override;
    void OnMessageReceived(CMessageStanza* message) override;
    void OnChatStateReceived(CMessageStanza* message) override;
    void OnSubscribeRequest(const CJID& jid) override;
    void OnUnsubscribeRequest(const CJID& jid) override;
    void OnPresence(const CJID&, int, const Utils::CStringA&, int) override {}
    void OnRichPresence(const SipEvents::CRichPresenceEvent& event) override;

    void OnConnected() override;
    // Maps the end of the connection to its code: the stream error's
    // condition (25 for the server's "Connection is closing"), 12 when the
    // server refused the sign-in (SASL failure, no stream error), 24 for
    // another failure, -1 for an orderly end.
    void OnDisconnected(int error, xmpp_stream_error_t* streamError) override;

    // The library's log handler: the trace of sent and received texts and
    // its other lines go to the observers.
    static void StropheLogHandler(void* userData, xmpp_log_level_t level, const char* area, const char* message);

private:
    CStropheClient();
    ~CStropheClient() override;

    void CleanupConnection();
    void SetOwnJID(const CJID& jid);
    void CreateManagers();
    void DeleteManagers();
    // The connected client's message sessions, or null.
    CMessageSessionManager* Sessions() const;
    void EndXMPPLoop();
    static int XMPPLoopHandler(void* client);
    // Runs the call on the loop thread: at once there, else at the loop's
    // next pass; false when no loop takes calls.
    bool RunOnLoop(std::function<void()> call);
    void RunQueuedCalls();
    bool OnLoopThread() const { return m_loopThreadId.load() == std::this_thread::get_id(); }

    void NotifyConnected();
    void NotifyDisconnected(int code);
    void NotifyXMLSent(const Utils::CStringA& text);
    void NotifyXMLReceived(const Utils::CStringA& text);
    void ForEachObserver(const std::function<void(XMPP::IXMPPClientObserver*)>& call);

    std::unique_ptr<CContext> m_context;
    std::unique_ptr<CConnection> m_connection;
    std::unique_ptr<CIqManager> m_iqManager;
    std::unique_ptr<CMessageSessionManager> m_sessionManager;
    std::unique_ptr<CXMPPPresenceManager> m_presenceManager;
    std::unique_ptr<CRosterManager> m_rosterManager;
    std::unique_ptr<CRegisterManager> m_registerManager;
    std::unique_ptr<CServiceDiscoveryManager> m_discoveryManager;
    Utils::CThread m_loopThread;
    std::vector<XMPP::IXMPPClientObserver*> m_observers;
    com::qelto::sip::ZHSyncLock m_observerLock;
    bool m_initialized = false;
    std::atomic<int> m_stanzaCounter{1};
    std::atomic<bool> m_connected{false};
    // The server answered the sign-in with a SASL failure.
    std::atomic<bool> m_signInRefused{false};
    Utils::CStringA m_trustedCAFile;
    // The connection's JID (the one the server bound once connected), kept
    // here so that reading it never waits for the connection's lock, which
    // the loop holds while it hands received stanzas on.
    mutable std::mutex m_ownJidLock;
    CJID m_ownJid;

    std::mutex m_callsLock;
    std::vector<std::function<void()>> m_calls;
    bool m_loopTakesCalls = false;
    std::atomic<bool> m_stopLoop{false};
    std::atomic<std::thread::id> m_loopThreadId{};
};

} // namespace Strophe
