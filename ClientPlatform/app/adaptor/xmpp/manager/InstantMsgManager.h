#pragma once
// InstantMsg::CInstantMsgManager: instant messaging on the bus. It turns the
// IM requests (category 39) into calls on the IM adaptor and the adaptor's
// reports into IM events; signs in to the IM service after the station's
// SIP sign-in (InstantMsgLogin.cpp), keeps the conversation the user has
// open and the alerts of other ones, and writes each message into the call
// history (InstantMsgSessions.cpp); maps SIP addresses and contacts to XMPP
// identifiers and mirrors the buddies into the roster (IMIdentityMap.cpp);
// publishes the phone's state and the user's presence over XMPP and reports
// the own XMPP presence back (IMPresenceBridge.cpp).
//
// Threads: the listener "tInstantMsgManager" runs every bus message, timer
// and, re-posted to it, every adaptor callback (which arrive on the XMPP
// loop thread and never wait), so the manager's state has one thread. The
// adaptor lock guards the adaptor pointer while it is replaced; the
// presence lock covers each publish.
#include "adaptor/xmpp/im/InstantMsgAdaptor.h"
#include "adaptor/xmpp/manager/IMContacts.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/PresenceRecords.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <functional>
#include <list>
#include <utility>

namespace Config {
class IConfigurationManager;
}
namespace Msg {
class CBaseRequest;
class CBaseResponse;
class CIMSessionCreatedEvent;
class CLoginStatusEvent;
class CInstantMessageLoginStatusEvent;
class CGetInstantMessageContactsRequest;
class CAddInstantMessageContactRequest;
class CRemoveInstantMessageContactRequest;
class CCreateInstantMessageSessionRequest;
class CEndInstantMessageSessionRequest;
class CAddInstantMessageParticipantsRequest;
class CSendInstantMessageRequest;
class CSetInstantMessageSessionStateRequest;
class CHandleIMUserReplyRequest;
class CSetInstantMessagePasswordRequest;
class CInstantMessageGetStringsResponse;
class CSetLocalUserPresenceRequest;
class CSessionUpdatedEvent;
class CContactsAddedEvent;
class CContactListUpdatedEvent;
} // namespace Msg

namespace InstantMsg {

// A person's SIP address and XMPP identifier (which may carry "xmpp:").
struct CSIPXMPPAddress {
    Utils::CStringW sSIPUri;
    Utils::CStringW sXMPPId;
};

class IInstantMsgIdentityObserver {
public:
    virtual ~IInstantMsgIdentityObserver() = default;
    virtual void OnIdentifyInformationReceived(const Utils::CArray<CSIPXMPPAddress>& identities) = 0;
};

// What the manager reaches besides the bus and the adaptor; null members
// take the process's configuration, contact and history managers.
struct CInstantMsgManagerPorts {
    Config::IConfigurationManager* config = nullptr;
    IIMContacts* contacts = nullptr;
    std::function<void(const Msg::CIMSessionCreatedEvent&)> addHistoryEntry;
    // Runs an adaptor callback's work; by default posted to the listener.
    std::function<void(std::function<void()>)> runOnListener;
};

class CInstantMsgManager : public IMessageListenerObserver,
                           public IInstantMsgClientObserver,
                           public IInstantMsgIdentityObserver {
public:
    enum etLoginState { LoginInProgress = 0, LoggedIn = 1, LoggedOut = 2, NotLoggedIn = 3 };
    enum etPasswordSource { SourceSip = 0, SourceIm = 1, SourceDefault = 2, SourceLegacy = 3, SourceCached = 4,
                            SourcePrompt = 5 };
    static constexpr int kReloginTimerId = 43;
    static constexpr unsigned kReloginMs = 30000;
    static constexpr int kListenerPriority = 175;
    static constexpr int kMaxPasswordLength = 32;
    static constexpr int kMaxPrompts = 3;
    static constexpr int kIdentityReportLimit = 100;

    static CInstantMsgManager* GetInstance();
    // The process's manager when one was made, else null.
    static CInstantMsgManager* PeekInstance();
    // Ends and deletes the process's manager.
    static void Terminate();

    explicit CInstantMsgManager(CInstantMsgManagerPorts ports = {});
    ~CInstantMsgManager() override;
    CInstantMsgManager(const CInstantMsgManager&) = delete;
    CInstantMsgManager& operator=(const CInstantMsgManager&) = delete;

    bool Initialize();
    void SetInstantMsgAdaptor(IInstantMsgAdaptor* adaptor);
    // Lets go of the adaptor when it is the one in use (its owner is about
    // to delete it); the manager then answers as without an adaptor.
    void ReleaseInstantMsgAdaptor(IInstantMsgAdaptor* adaptor);

    // --- bus ---
    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // --- login (InstantMsgLogin.cpp) ---
    int Login(const Utils::CStringW& server, const Utils::CStringW& account, const Utils::CStringW& password);
    void Login(int passwordSource);
    void Logout();
    void ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event);
    void ProcessInstantMessageLoginStatusEvent(const Msg::CInstantMessageLoginStatusEvent& event);
    void ProcessSetInstantMessagePasswordRequest(const Msg::CSetInstantMessagePasswordRequest& request);
    void OnReloginTimer();

    // --- sessions and messages (InstantMsgSessions.cpp) ---
    void ProcessCreateSessionRequest(const Msg::CCreateInstantMessageSessionRequest& request);
    void ProcessEndSessionRequest(const Msg::CEndInstantMessageSessionRequest& request);
    void ProcessAddInstantMessageParticipantsRequest(const Msg::CAddInstantMessageParticipantsRequest& request);
    void ProcessSendInstantMsgRequest(const Msg::CSendInstantMessageRequest& request);
    void ProcessSetInstantMessageStateRequest(const Msg::CSetInstantMessageSessionStateRequest& request);
    void ProcessInstantMessageUserResponseEvent(const Msg::CHandleIMUserReplyRequest& request);
    void ProcessInstantMessageGetStringsResponse(const Msg::CInstantMessageGetStringsResponse& response);
    void AddIMHistoryEntry(const CInstantMessage& message, bool outgoing, bool missed);

    // --- identities, contacts and roster (IMIdentityMap.cpp) ---
    void AddIMIdentityEntry(const CSIPXMPPAddress& entry);
    Utils::CStringW FindIMIdentity(const Utils::CStringW& address) const;
    int GetContactIdForXMPPId(const Utils::CStringW& address) const;
    void FindContactForIMAddress(CContact& contact);
    void AddRosterContact(const CContact& contact);
    void ProcessGetContactListRequest(const Msg::CGetInstantMessageContactsRequest& request);
    void ProcessAddContactRequest(const Msg::CAddInstantMessageContactRequest& request);
    void ProcessRemoveContactRequest(const Msg::CRemoveInstantMessageContactRequest& request);
    void ProcessContactsAddedEvent(const Msg::CContactsAddedEvent& event);
    void ProcessContactListUpdatedEvent(const Msg::CContactListUpdatedEvent& event);
    void OnIdentifyInformationReceived(const Utils::CArray<CSIPXMPPAddress>& identities) override;

    // --- presence (IMPresenceBridge.cpp) ---
    void ProcessSetLocalUserPresenceRequest(const Msg::CSetLocalUserPresenceRequest& request);
    void ProcessCallStateActiveEvent();
    void ProcessCallStateIdleEvent();
    void ProcessSessionUpdatedEvent(const Msg::CSessionUpdatedEvent& event);
    int PublishIMPresence(const CPresenceData& data);
    void PublishOfflineIMPresence();
    void RichPresenceToPresenceData(const SipEvents::CRichPresenceEvent& event, CPresenceData& data) const;
    void PresenceDataToRichPresence(const CPresenceData& data, SipEvents::CRichPresenceEvent& event) const;

    // --- the adaptor's reports, handed to the listener ---
    void OnSessionStateChanged(const Utils::CStringW& user, const Utils::CStringW& sessionId, int state) override;
    void OnInstantMessage(bool incoming, const CInstantMessage& message) override;
    void OnError(int code, const Utils::CStringW& text) override;
    void OnContactListReceived(const Utils::CArray<CInstantMessageContact>& contacts) override;
    void OnSessionCreated(bool incoming, const CInstantMessageSession& session) override;
    void OnParticipantsUpdated(const Utils::CStringW& sessionId,
                               const Utils::CArray<Utils::CStringW>& participants) override;
    void OnSessionEnded(const CInstantMessageSession& session) override;
    void OnPresenceUpdated(const SipEvents::CRichPresenceEvent& event) override;
    void OnSubscriptionRequest(const Utils::CStringW& id) override;
    void OnUnsubscriptionRequest(const Utils::CStringW& id) override;
    void OnLoginCompleted(bool ok, const Utils::CStringW& ownId) override;
    void OnLogout(int status) override;

    // --- state, for tests ---
    int LoginState() const { return m_loginState; }
    int PasswordSource() const { return m_passwordSource; }
    int PasswordPrompts() const { return m_passwordPrompts; }
    const Utils::CStringW& UserId() const { return m_userId; }
    const Utils::CStringW& CurrentSessionId() const { return m_currentSessionId; }
    const Utils::CStringW& CurrentPeer() const { return m_currentPeer; }
    const CPresenceData& OwnPresence() const { return m_ownPresence; }
    bool OwnPresenceSeen() const { return m_ownPresenceSeen; }
    const Msg::CTimerMessage& ReloginTimer() const { return m_reloginTimer; }
    const std::list<std::pair<int32_t, Utils::CStringW>>& ContactXMPPIds() const { return m_contactXMPPIds; }

private:
    void RunOnListener(std::function<void()> work);
    // The call's result on the adaptor, held while it runs; `without` when
    // there is none.
    template <class Call>
    int WithAdaptor(Call call, int without = kIMResultFailed)
    {
        ZH_LOCK_SCOPE(m_adaptorLock);
        return m_adaptor ? call(*m_adaptor) : without;
    }
    bool HasAdaptor()
    {
        ZH_LOCK_SCOPE(m_adaptorLock);
        return m_adaptor != nullptr;
    }
    void SendResponse(const Msg::CBaseRequest* request, Msg::CBaseResponse* response);
    void PostMessage(const Msg::CBaseMessage* message);
    bool IsSIPSignaling();
    Config::IConfigurationManager& Configuration() const;
    IIMContacts& Contacts() const;

    // InstantMsgLogin.cpp
    void HandleLogout(int status);
    void HandleLoginCompleted(bool ok, const Utils::CStringW& ownId);
    Utils::CStringW SipPassword() const;
    // InstantMsgSessions.cpp
    void HandleSessionCreated(bool incoming, const CInstantMessageSession& session);
    void HandleSessionEnded(const CInstantMessageSession& session);
    void HandleInstantMessage(bool incoming, const CInstantMessage& message);
    bool BelongsToOpenConversation(const Utils::CStringW& from) const;
    void PostShowIMScreen(const Msg::CHandleIMUserReplyRequest& request, bool firstNameFromRequest);
    // IMIdentityMap.cpp
    void HandleContactListReceived(const Utils::CArray<CInstantMessageContact>& roster);
    void HandleParticipantsUpdated(const Utils::CStringW& sessionId, const Utils::CArray<Utils::CStringW>& ids);
    // IMPresenceBridge.cpp
    void HandlePresenceUpdated(const SipEvents::CRichPresenceEvent& event);
    void SetPhoneChannelState(int32_t state);
    void MergeLocalPresence(const CPresenceData& data);
    void PublishInitialIMPresence(const CPresenceData& received);
    void PublishSignInPresence();
    int PublishConverted(SipEvents::CRichPresenceEvent& event);

    CInstantMsgManagerPorts m_ports;
    CMessageListener m_listener;
    com::qelto::sip::ZHSyncLock m_adaptorLock;
    IInstantMsgAdaptor* m_adaptor = nullptr;
    Utils::CArray<CSIPXMPPAddress> m_identityMap;
    com::qelto::sip::ZHSyncLock m_presenceLock;
    Utils::CStringW m_userId;
    bool m_imEnabled = false;
    bool m_ownPresenceSeen = false;
    // The roster of the current connection came in: the client's own
    // initial presence has gone out.
    bool m_rosterReceived = false;
    bool m_sipSignaling = true;
    int m_passwordSource = SourceSip;
    int m_loginState = NotLoggedIn;
    int m_passwordPrompts = 0;
    CPresenceData m_ownPresence;
    std::list<std::pair<int32_t, Utils::CStringW>> m_contactXMPPIds;
    int m_lastCreateIMType = -1;
    Msg::CTimerMessage m_reloginTimer;
    CInstantMessage m_alertMessage;
    Utils::CStringW m_currentSessionId;
    Utils::CStringW m_currentPeer;
    Utils::CStringW m_remoteNameText;
    Utils::CStringW m_localNameText;
};

} // namespace InstantMsg
