#pragma once
// Control::CRemoteSessionManager: the calls of other devices that show on
// this user's line appearances (bridged appearances and the user's own
// extension used elsewhere). It subscribes to the SIP "dialog" event package
// of the user's own address, reads each notification body, keeps one
// Control::CRemoteSession per reported dialog and tells the application with
// the usual session events, the line appearance updated. It also keeps the
// preserved-dialog bookkeeping and the ringer settings of bridged
// appearances.
//
// One per signaling manager, which creates it, initialises it after its
// session manager and routes to it the capabilities and ringer-list updates,
// the dialog notifications, the SUBSCRIBE responses and its timers (20
// resubscription, 35 initial subscribe). Everything runs on "tMSM".
//
// RemoteSessionManager.cpp: life cycle, subscription, look-ups, ring modes,
// pending notifications, preserved dialogs; RemoteSessionDialogs.cpp:
// notifications turned into remote sessions and their events.
#include "core/base/Array.h"
#include "core/data/LineAppearance.h"
#include "manager/message/TimerMessage.h"
#include "manager/presence/SubscriptionMgr.h"
#include "manager/presence/events/DialogStateEvent.h"
#include "manager/session/RemoteSession.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Msg {
class CCapabilitiesUpdatedEvent;
class CRingerOnOffListUpdatedEvent;
} // namespace Msg

namespace Control {

class CSessionManager;
class CSessionList;

class CRemoteSessionManager : public CSubscriptionMgrPort<IRemoteSessionManager> {
public:
    enum eTimerId : int {
        TIMER_RESUBSCRIPTION = 20,
        TIMER_SUBSCRIBE = 35,
        TIMER_BRIDGED_DELAYED_RINGING = 48,
        TIMER_BRIDGED_ABORT_RINGING = 49,
    };
    static constexpr unsigned SUBSCRIBE_TIMEOUT_S = 32;
    static constexpr const wchar_t* MANAGER_NAME = L"remotesession";
    static constexpr const wchar_t* PACKAGE = L"dialog";

    // The owner's id: the signaling manager's, target of its events and timers.
    explicit CRemoteSessionManager(int signalingManagerId);
    // Ends the remote sessions (with their ended events).
    ~CRemoteSessionManager() override;

    // --- IRemoteSessionManager ------------------------------------------------
    // False when the session manager (which must be a Control::CSessionManager),
    // the feature manager, the session list or the signal interface is
    // missing; `preserved` may be none (nothing is then preserved).
    bool Initialize(ISessionManager* sessions, ISignalInterface* signalInterface, CSessionList* sessionList,
                    CPreservedSessionList* preserved, int listenerId, IFeatureManager* features) override;
    void StopRingingTimers() override;
    // The bridged-ringing timers, fired to the session manager.
    bool IsDelayedRingingTimerRunning() const override { return m_delayedRingingTimer.IsActive(); }
    void StartDelayedRingingTimer(int32_t milliseconds) override;
    bool IsAbbreviatedRingingTimerRunning() const override { return m_abbreviatedRingingTimer.IsActive(); }
    void StartAbbreviatedRingingTimer(int32_t milliseconds) override;
    IRemoteSession* FindRemoteSession(int32_t sessionId) override;
    IRemoteSession* GetSessionFromLineInfo(int32_t lineAppearanceId, const Utils::CStringW& owner) override;
    IRemoteSession* GetFirstRingingRemoteSession() override;
    bool RemoveRemoteSession(int32_t sessionId) override;
    int32_t GetRingMode(const Utils::CStringW& user, int32_t lineAppearanceId) override;
    void SetPreservedDialog(int32_t lineAppearanceId, const Utils::CStringW& owner) override;
    void EndRemoteSessions() override;
    void ReprocessPendingDialogEvents() override;
    void DropPendingDialogEvents() override;
    // A call session that answers or joins a bridged call takes the remote
    // session's id: the pending join of a call session is the remote session
    // with its id, dropped by removing that remote session.
    bool FindPendingBridgedJoin(int32_t sessionId, SRemoteDialog& dialog) override;
    void DropPendingBridgedJoin(int32_t sessionId) override;

    // --- ISubscriptionMgr and the subscription base --------------------------
    void StartSubscription() override;
    void EndSubscription() override;
    void OnSubscriptionEnded() override;
    void OnTimeoutResubscription() override { StartSubscription(); }
    // Capabilities (119) and ringer-list (117) updates; true when taken.
    bool OnMessageReceived(const Msg::CBaseMessage& message) override;
    bool OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event) override;
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event) override;
    void InitializeResubscriptionTimer() override;
    using CSubscriptionMgr::Initialize;

    // --- the rest ---------------------------------------------------------------
    void OnEventCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event);
    int32_t FindRemoteSessionIndex(int32_t sessionId) const;
    // Turns the dialogs of a notification body into remote sessions and events.
    void ProcessDialogEvent(const SipEvents::CDialogStateEvent& event);

    // Accessors for the ringing of bridged calls and for tests.
    size_t GetRemoteSessionCount() const { return m_remoteSessions.size(); }
    CRemoteSession* GetRemoteSessionAt(size_t index) const;
    size_t GetPendingDialogEventCount() const { return m_pendingDialogEvents.size(); }
    const std::vector<Utils::CStringW>& GetOwners() const { return m_owners; }
    bool AreBridgedAppearancesKnown() const { return m_bBridgedAppearancesKnown; }
    int32_t GetSubscriptionDuration() const { return m_subscriptionDuration; }

private:
    // --- RemoteSessionDialogs.cpp ---------------------------------------------
    void ProcessDialog(const SipEvents::CDialogStateEvent& event, SipEvents::CDialogInfo dialog);
    void UpdateRemoteSession(CRemoteSession& remote, const SipEvents::CDialogInfo& dialog);
    void EndRemoteSession(CRemoteSession& remote);
    void AddRemoteSession(const SipEvents::CDialogInfo& dialog, bool incomingLocalCall, bool hasLocalCall,
                          const Utils::CStringW& entityUser);
    void ReleasePreservedDialog(const SipEvents::CDialogInfo& dialog);
    CRemoteSession& CreateRemoteSession(const SipEvents::CDialogInfo& dialog);
    // Sets the line appearance of the dialog's local line and identity to
    // the state with its options and features, and copies it into the
    // field; nothing when the session manager does not know the appearance.
    void FillLineAppearance(const SipEvents::CDialogInfo& dialog, int32_t state,
                            Utils::COptional<CLineAppearance>& field);
    void PostIncoming(const CRemoteSession& remote);
    void PostCreated(const CRemoteSession& remote, const wchar_t* subject, int32_t appearanceState, bool outgoing);
    void PostUpdated(const CRemoteSession& remote);
    void PostEstablished(const CRemoteSession& remote);
    void PostHeld(const CRemoteSession& remote, bool held);
    void PostEnded(const CRemoteSession& remote, bool withTone, bool missed);

    // --- RemoteSessionManager.cpp -----------------------------------------------
    bool IsOwner(const Utils::CStringW& address) const;
    // Whether the user part equals the label of a bridged appearance.
    bool IsBridgedLabel(const Utils::CStringW& user) const;
    // Walks the pending notifications about bridged appearances, processing
    // them or only dropping them.
    void TakePendingDialogEvents(bool process);
    void DiscardPendingDialogEvents() { m_pendingDialogEvents.clear(); }
    void PostActivity(int32_t state) { PostSubscriptionActivityEvent(MANAGER_NAME, state); }

    const int m_signalingManagerId;
    Msg::CTimerMessage m_delayedRingingTimer;
    Msg::CTimerMessage m_abbreviatedRingingTimer;
    std::vector<std::unique_ptr<CRemoteSession>> m_remoteSessions;
    std::unique_ptr<Msg::CRingerOnOffListUpdatedEvent> m_pRingerList;
    Utils::CStringW m_remoteUser;
    int32_t m_subscriptionDuration = 0;
    CSessionManager* m_pSessionManager = nullptr;
    CSessionList* m_pSessionList = nullptr;
    CPreservedSessionList* m_pPreservedSessions = nullptr;
    std::vector<Utils::CStringW> m_owners;
    Utils::CArray<CLineAppearance> m_bridgedAppearances;
    SipEvents::CDialogInfo m_lastIncomingPreservedDialog;
    std::vector<SipEvents::CDialogStateEvent> m_pendingDialogEvents;
    bool m_bBridgedAppearancesKnown = false;
    IFeatureManager* m_pFeatureManager = nullptr;
};

} // namespace Control
