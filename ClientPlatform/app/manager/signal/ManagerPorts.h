#pragma once
// How a per-server signaling manager reaches the managers it owns that live
// outside this library: the session manager, the feature manager and the
// subscription managers (presence, message waiting, profile, dialog). Each
// interface holds only the operations the signaling managers call. Every
// call runs on the master's listener thread "tMSM".
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include "manager/message/BaseMessage.h"

#include <cstdint>
#include <vector>

class ISignalInterface;

namespace Msg {
class CBaseMessage;
class CSignalBaseEvent;
}

namespace Control {

class CBaseSession;
class CSessionList;
class CPreservedSessionList;
class CConferenceResources;
class CFeatureInvocation;
class IFeatureManager;
class IRemoteSessionManager;

// Requests whose answer waits for a later event; the master signaling
// manager owns the one list and shares it with every session manager.
using CPendingRequestList = std::vector<Msg::MessagePtr>;

// The dialog of a call on another device, as a remote session holds it.
struct SRemoteDialog {
    Utils::CStringW callId;
    Utils::CStringW localTag;
    Utils::CStringW remoteTag;
    Utils::CStringW localIdentity;
    int32_t localLine = -1;
    Utils::CStringW remoteIdentity;
    Utils::CStringW remoteDisplayName;
    Utils::CStringW remoteTarget;
    int32_t direction = 0; // 1 initiator, 2 recipient, 0 none
    int32_t state = 0;     // 1 trying, 2 early, 3 confirmed, 4 terminated, 0 other
};

// A call of another device shown on one of the user's line appearances
// (owned by the remote session manager).
class IRemoteSession {
public:
    virtual ~IRemoteSession() = default;

    virtual int32_t GetSessionId() const = 0;
    virtual SRemoteDialog GetDialog() const = 0;
    // 8 while it rings here as a bridged call, 9 once answered, 0 otherwise.
    virtual int32_t GetRingState() const = 0;
    virtual void SetRingState(int32_t state) = 0;
    // 1 external, 3 priority, 5 intercom, 8 no ring, 0 any other alerting.
    virtual int32_t GetRingMode() const = 0;
    // The alerting tone the session manager started for it; 0 for none.
    virtual int32_t GetToneId() const = 0;
    virtual void SetToneId(int32_t toneId) = 0;

    // --- used by the session manager's bridged ringing ---
    virtual void SetRingMode(int32_t ringMode) = 0;
    // --- end of the bridged ringing block ---
};

// What a feature manager asks of the master signaling manager.
class IFeatureMaster {
public:
    virtual ~IFeatureMaster() = default;

    // A failover or failback to another call server is under way: the agent
    // is not logged out when the feature subscription ends.
    virtual bool IsFailoverInProgress() = 0;
    // Whether the agent's contact-centre information subscription runs on
    // the active server; the feature manager sets it when it starts or drops
    // that subscription.
    virtual bool IsCCInfoActive() = 0;
    virtual void SetCCInfoActive(bool active) = 0;
};

// What the per-server managers tell the master signaling manager.
class IMasterSignalingManager : public IFeatureMaster {
public:
    virtual void SetCCInfoSaved(bool saved) = 0;
    // Whether every per-server signaling manager has idle calls.
    virtual bool AreAllManagersCallIdle() = 0;
    // Starts one maintenance test of the server with this id; false when
    // none can be started.
    virtual bool PerformSingleShotMaintenanceTest(int id) = 0;
};

// The part every subscription manager shares. A manager reports the outcome
// of its subscription and of its unsubscription with a
// Msg::CSubscriptionActivityEvent carrying its manager name.
class ISubscriptionMgr {
public:
    virtual ~ISubscriptionMgr() = default;

    virtual void StartSubscription() = 0;
    virtual void EndSubscription() = 0;
    // The unsubscription is over (also when it was given up).
    virtual void OnSubscriptionEnded() = 0;
    // The resubscription timer fired.
    virtual void OnTimeoutResubscription() = 0;
    // The initial-subscribe timer fired; `managerName` is the name the
    // manager reports its subscription under.
    virtual void OnTimeoutSubscribe(const Utils::CStringW& managerName) = 0;
    // Each answers true when the event belongs to one of its subscriptions
    // and was handled.
    virtual bool OnSubscriptionResponseFilter(const Msg::CBaseMessage& event) = 0;
    virtual bool OnSubscribeRedirectFilter(const Msg::CBaseMessage& event) = 0;
    virtual bool OnNotificationFilter(const Msg::CBaseMessage& event) = 0;
    // The manager's message entry; true when it consumed the message.
    virtual bool OnMessageReceived(const Msg::CBaseMessage& message) = 0;
    // Ends the manager (its base end operation).
    virtual void End() = 0;
    // The master it asks whether the active signaling manager is being
    // switched (and, the feature manager, about the CC-info subscription);
    // its signaling manager sets it, null for none.
    virtual void SetMaster(IFeatureMaster* master) = 0;
};

class ISessionManager {
public:
    virtual ~ISessionManager() = default;

    virtual bool Initialize(const Utils::CStringW& userAddress, ISignalInterface* signalInterface, void* startupRecord,
                            IRemoteSessionManager* remoteSessions, IFeatureManager* features, CSessionList* sessions,
                            CPreservedSessionList* preserved, const Utils::CStringW& sipDomain, int listenerId) = 0;
    // Starts the session layer of the server with the feature-set flag;
    // false when it has no signal interface.
    virtual bool Start(bool featureSet) = 0;
    virtual void Stop(bool ending) = 0;
    // Whether the session layer runs.
    virtual bool IsStarted() const = 0;
    virtual void UpdateFeatureSet(bool featureSet) = 0;
    // --- used by the master signaling manager's status report ---
    // Refreshes the sessions (media renegotiation) once the signaling
    // service is available again.
    virtual void UpdateSessionsAfterRecovery() = 0;
    // --- end of the master's block ---
    // Whether a telecommuter device check is under way, and its end.
    virtual bool IsDeviceCheckPending() const = 0;
    virtual void EndDeviceCheck() = 0;
    virtual void OnConferenceResourcesAvailable(CConferenceResources* resources) = 0;
    // True when it consumed the message.
    virtual bool OnMessageReceived(const Msg::CBaseMessage& message) = 0;
    virtual void End() = 0;
};

class IPresenceManager : public ISubscriptionMgr {
public:
    virtual bool Initialize(ISignalInterface* signalInterface, int listenerId, void* auxContext) = 0;
    // Starts the presence subscriptions with the feature-set flag.
    virtual void Start(bool featureSet) = 0;
};

class IFeatureManager : public ISubscriptionMgr {
public:
    virtual bool Initialize(IPresenceManager* presence, ISessionManager* sessions, ISignalInterface* signalInterface,
                            CSessionList* sessionList, int listenerId) = 0;
    // True when it took the publish response.
    virtual bool OnPublishResponse(const Msg::CBaseMessage& event) = 0;
    virtual void OnAgentStatusNotification(const Msg::CBaseMessage& event) = 0;
    // --- used by the master signaling manager's failover ---
    // The index of the outbound subscription of the account to the event
    // package, or -1.
    virtual int FindOutboundSubscriptionInfo(const Utils::CStringW& account, const Utils::CStringW& package) = 0;
    // --- end of the master's block ---

    // --- used by the session manager ---
    // Switches the audible alerting of team and call-pickup buttons; the
    // current value changes nothing.
    virtual void EnableAlerting(bool enable) = 0;
    virtual void FeatureStatusUpdate(const Utils::CStringW& featureName, const Utils::CStringW& state) = 0;
    // Refills the feature names a line appearance in the state offers.
    virtual void RefreshAvailableFeatures(int32_t appearanceState, Utils::CArray<Utils::CStringW>& features) = 0;
    // The invocation waiting for a result on the call (UA line or session
    // id), or none.
    virtual CFeatureInvocation* FindPendingInvocation(int32_t lineOrSessionId) = 0;
    virtual void DeactivateAssistButton(const Utils::CStringW& featureName, int32_t value) = 0;
    virtual void RefreshTeamButtons() = 0;
    virtual bool HasPendingSupervisorAssist(const Utils::CStringW& dialog) = 0;
    virtual void ClearPendingSupervisorAssist(const Utils::CStringW& dialog) = 0;
    virtual Utils::CStringW GetFeatureState(const Utils::CStringW& featureName) = 0;
    virtual Utils::CStringW GetOQTAgentId() = 0;
    // A call event of a user-agent line, routed by the session manager.
    virtual void OnSignalingEvent(const Msg::CSignalBaseEvent& event) = 0;
    // --- end of the session manager's block ---

    // --- used by the session manager's session events ---
    // The outcome of a feature invocation that the call reported; the
    // feature manager reads the invocation's id itself.
    virtual void FeatureInvocationFailed(const Utils::CStringW& featureName, const Utils::CStringW& state,
                                         CFeatureInvocation* invocation, int32_t statusCode) = 0;
    virtual void FeatureInvocationSuccessful(const Utils::CStringW& featureName, const Utils::CStringW& state,
                                             CFeatureInvocation* invocation) = 0;
    // --- end of the session events' block ---

    // --- used by the session manager's outgoing calls ---
    // Stops the alerting of team and call-pickup buttons for a new call.
    virtual void StopTeamAlerting() = 0;
    // The target of a pending supervisor-assist invocation; empty for none.
    virtual Utils::CStringW GetPendingAssistTarget() = 0;
    // Lights the "assist" button for the call to the target.
    virtual void ActivateAssistButton(const Utils::CStringW& target) = 0;
    // --- end of the outgoing calls' block ---
};

class IMWIManager : public ISubscriptionMgr {
public:
    virtual bool Initialize(const Utils::CStringW& userAddress, ISignalInterface* signalInterface, int listenerId) = 0;
};

class IKFWProfileManager : public ISubscriptionMgr {
public:
    virtual bool Initialize(ISignalInterface* signalInterface, int listenerId) = 0;
};

class IRemoteSessionManager : public ISubscriptionMgr {
public:
    virtual bool Initialize(ISessionManager* sessions, ISignalInterface* signalInterface, CSessionList* sessionList,
                            CPreservedSessionList* preserved, int listenerId, IFeatureManager* features) = 0;
    // --- used by the session manager ---
    // Stops the delayed and abbreviated ringing timers of bridged calls.
    virtual void StopRingingTimers() = 0;
    // --- end of the session manager's block ---

    // --- used by the session manager's incoming-call, ending and capabilities handlers ---
    // The remote session with the session id, or none.
    virtual IRemoteSession* FindRemoteSession(int32_t sessionId) = 0;
    // The remote session on the line appearance of the owner (an empty owner
    // is the station's own account), or none.
    virtual IRemoteSession* GetSessionFromLineInfo(int32_t lineAppearanceId, const Utils::CStringW& owner) = 0;
    // The first remote session that rings here (incoming, early), or none.
    virtual IRemoteSession* GetFirstRingingRemoteSession() = 0;
    // Destroys the remote session; false when unknown.
    virtual bool RemoveRemoteSession(int32_t sessionId) = 0;
    // The ring mode of the bridged appearance of the user part and line.
    virtual int32_t GetRingMode(const Utils::CStringW& user, int32_t lineAppearanceId) = 0;
    // Marks the preserved dialogs of the line appearance.
    virtual void SetPreservedDialog(int32_t lineAppearanceId, const Utils::CStringW& owner) = 0;
    // Ends and destroys every remote session.
    virtual void EndRemoteSessions() = 0;
    // Processes again the dialog notifications kept for appearances that
    // were not known yet.
    virtual void ReprocessPendingDialogEvents() = 0;
    // --- end of the incoming-call block ---

    // --- used by the session manager's session events ---
    // Discards the dialog notifications kept for entities that are now
    // bridged appearances.
    virtual void DropPendingDialogEvents() = 0;
    // The dialog that a bridged join, or an answer taking over a bridged
    // call, of the call session works on; false for none.
    virtual bool FindPendingBridgedJoin(int32_t sessionId, SRemoteDialog& dialog) = 0;
    virtual void DropPendingBridgedJoin(int32_t sessionId) = 0;
    // --- end of the session events' block ---

    // --- used by the session manager's bridged ringing ---
    // The delayed-ringing ("Briged Call Delayed Ringing Timer", 48) and the
    // abbreviated-ringing ("Briged Call Abort Abbreviated Ringing Timer", 49)
    // timers of the manager's timer object; they fire to the session manager.
    virtual bool IsDelayedRingingTimerRunning() const = 0;
    virtual void StartDelayedRingingTimer(int32_t milliseconds) = 0;
    virtual bool IsAbbreviatedRingingTimerRunning() const = 0;
    virtual void StartAbbreviatedRingingTimer(int32_t milliseconds) = 0;
    // --- end of the bridged ringing block ---
};

} // namespace Control
