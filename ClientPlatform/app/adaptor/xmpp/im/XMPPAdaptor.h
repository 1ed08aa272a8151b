#pragma once
// InstantMsg::CXMPPAdaptor: the core's instant-message adaptor over the
// process-wide XMPP client. It turns the IM manager's calls into client
// operations and the client's reports into the manager's callbacks,
// converting the core's wide texts to UTF-8 and back, and writes the XMPP
// traffic, credentials masked, into "XmppLog.txt".
//
// Threads: the manager calls on its own thread, the client reports on its
// loop thread. The observer lock (re-entrant) guards the observers and the
// contact list and is held while observers are called. Login and Logout
// are serialised by a lock of their own, which no callback takes, so a new
// sign-in can wait for the old loop while that loop still reports.
#include "adaptor/xmpp/XMPPClient.h"
#include "adaptor/xmpp/im/InstantMsgAdaptor.h"
#include "adaptor/xmpp/im/XmppLog.h"
#include "core/base/ZHSyncLock.h"
#include "manager/config/ConfigDataAdaptor.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace InstantMsg {

class CXMPPAdaptor : public IBaseAdaptor, public IInstantMsgAdaptor, public XMPP::IXMPPClientObserver {
public:
    // The resource of the JID the adaptor signs in with.
    static constexpr const char* kResource = "desk";

    // Over the process-wide client, or over the given one (not owned).
    CXMPPAdaptor();
    explicit CXMPPAdaptor(XMPP::IXMPPClient* client);
    ~CXMPPAdaptor() override;
    CXMPPAdaptor(const CXMPPAdaptor&) = delete;
    CXMPPAdaptor& operator=(const CXMPPAdaptor&) = delete;

    Utils::CStringW GetName() const override { return L"XMPPAdaptor"; }
    // Starts the XMPP log in the log-files folder; false when it cannot.
    bool Initialize();
    // Empties the folder "IM" under the application data path.
    static void CleanIMFolder(const Utils::CStringW& applicationDataPath);
    const CXmppLog& GetXmppLog() const { return m_xmppLog; }
    CXmppLog& GetXmppLog() { return m_xmppLog; }

    void AttachObserver(IInstantMsgClientObserver* observer) override;
    void DetachObserver(IInstantMsgClientObserver* observer) override;
    int Login(const Utils::CStringW& server, const Utils::CStringW& user, const Utils::CStringW& password) override;
    int Logout() override;
    int AddContact(const CInstantMessageContact& contact) override;
    int RemoveContact(const CInstantMessageContact& contact) override;
    Utils::CArray<CInstantMessageContact> GetContactList() override;
    int CreateSession(const Utils::CStringW& peer) override;
    int EndSession(const Utils::CStringW& sessionId, const Utils::CStringW& peer) override;
    int AddParticipants(const Utils::CStringW& sessionId, const Utils::CArray<Utils::CStringW>& ids) override;
    int SendMessage(const Utils::CStringW& sessionId, const Utils::CStringW& body,
                    const Utils::CStringW& formattedBody) override;
    int SendSessionStateChange(const Utils::CStringW& sessionId, int state) override;
    int PublishPresence(const SipEvents::CRichPresenceEvent& event) override;
    int AnswerSubscriptionRequest(const Utils::CStringW& id, int accept) override;
    int AnswerUnsubscriptionRequest(const Utils::CStringW& id, int flag) override;
    int ChangePassword(const Utils::CStringW& oldPassword, const Utils::CStringW& newPassword) override;

    // What the client reports.
    void OnConnected() override;
    void OnDisconnected(int code) override;
    void OnMessageReceived(XMPP::IXMPPMessage* message) override;
    void OnSessionStateChanged(int chatState, const Utils::CStringA& peer, const Utils::CStringA& sessionId) override;
    void OnSessionReceived(XMPP::IXMPPMessageSession* session) override;
    void OnSessionEnded(const Utils::CStringA& sessionId, const Utils::CStringA& peer) override;
    void OnParticipantsUpdated(const Utils::CStringA& sessionId, const std::vector<Utils::CStringA>& list) override;
    void OnXMLSent(const Utils::CStringA& text) override { m_xmppLog.Sent(text); }
    void OnXMLReceived(const Utils::CStringA& text) override { m_xmppLog.Received(text); }
    void OnLogEvent(const Utils::CStringA& text, int level) override;
    void OnPresenceUpdated(const SipEvents::CRichPresenceEvent& event) override;
    void OnPresenceSubscribeRequestReceived(const Utils::CStringA& jid, int flag) override;
    void OnPresenceUnsubscribeRequestReceived(const Utils::CStringA& jid, int flag) override;
    void OnRosterReceived(const std::vector<Strophe::CRosterItem>& roster) override;

    // The XMPP chat state for a session state of the records, and back (0: none).
    static int ToChatState(int sessionState);
    static int ToSessionState(int chatState);
    // The logout status for the end code of a connection.
    static int LogoutStatus(int code);

private:
    void NotifySessionCreated(bool incoming, XMPP::IXMPPMessageSession* session);
    template <class Call>
    void ForEachObserver(Call call);
    bool LoggedIn() const { return m_loggedIn; }

    Utils::CArray<CInstantMessageContact> m_contacts;
    std::atomic<bool> m_loginPending{false};
    std::atomic<bool> m_loggedIn{false};
    XMPP::IXMPPClient* m_client;
    bool m_ownsClient;
    std::vector<IInstantMsgClientObserver*> m_observers;
    com::qelto::sip::ZHSyncLock m_observerLock;
    std::mutex m_loginLock;
    CXmppLog m_xmppLog;
};

} // namespace InstantMsg
