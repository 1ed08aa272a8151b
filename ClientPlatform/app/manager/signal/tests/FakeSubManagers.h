#pragma once
// Fakes of the managers a per-server signaling manager owns through its
// ports. Every call is noted, as "<manager>.<operation>", in one journal
// that all fakes share, so that tests read the order across managers.
// Filters and message entries answer what the test sets.
#include "manager/message/BaseMessage.h"
#include "manager/signal/ManagerPorts.h"
#include "manager/signal/SignalingManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using CCallJournal = std::vector<std::string>;

template <class Base>
class CFakeSubscriptionMgr : public Base {
public:
    CFakeSubscriptionMgr(std::shared_ptr<CCallJournal> journal, std::string name)
        : m_journal(std::move(journal)), m_name(std::move(name))
    {
    }

    bool initializeResult = true;
    bool takesResponses = false;
    bool takesRedirects = false;
    bool consumes = false;
    std::vector<int> received; // type ids of OnMessageReceived

    void StartSubscription() override { Note("StartSubscription"); }
    void EndSubscription() override { Note("EndSubscription"); }
    void OnSubscriptionEnded() override { Note("OnSubscriptionEnded"); }
    void OnTimeoutResubscription() override { Note("OnTimeoutResubscription"); }
    void OnTimeoutSubscribe(const Utils::CStringW& managerName) override
    {
        Note("OnTimeoutSubscribe");
        lastTimeoutName = managerName;
    }
    bool OnSubscriptionResponseFilter(const Msg::CBaseMessage&) override
    {
        Note("OnSubscriptionResponseFilter");
        return takesResponses;
    }
    bool OnSubscribeRedirectFilter(const Msg::CBaseMessage&) override
    {
        Note("OnSubscribeRedirectFilter");
        return takesRedirects;
    }
    bool OnNotificationFilter(const Msg::CBaseMessage&) override
    {
        Note("OnNotificationFilter");
        return true;
    }
    bool OnMessageReceived(const Msg::CBaseMessage& message) override
    {
        Note("OnMessageReceived");
        received.push_back(message.typeId);
        return consumes;
    }
    void End() override { Note("End"); }
    void SetMaster(Control::IFeatureMaster* bound) override { master = bound; }

    Utils::CStringW lastTimeoutName;
    Control::IFeatureMaster* master = nullptr;

protected:
    bool Initialized()
    {
        Note("Initialize");
        return initializeResult;
    }
    void Note(const std::string& operation) { m_journal->push_back(m_name + "." + operation); }

private:
    std::shared_ptr<CCallJournal> m_journal;
    std::string m_name;
};

class CFakeFeatureManager : public CFakeSubscriptionMgr<Control::IFeatureManager> {
public:
    using CFakeSubscriptionMgr::CFakeSubscriptionMgr;
    bool takesPublishResponses = false;

    bool Initialize(Control::IPresenceManager*, Control::ISessionManager*, ISignalInterface*, Control::CSessionList*,
                    int) override
    {
        return Initialized();
    }
    bool OnPublishResponse(const Msg::CBaseMessage&) override
    {
        Note("OnPublishResponse");
        return takesPublishResponses;
    }
    void OnAgentStatusNotification(const Msg::CBaseMessage&) override { Note("OnAgentStatusNotification"); }
    // The account and package of the one outbound subscription it holds.
    Utils::CStringW subscribedAccount;
    Utils::CStringW subscribedPackage;
    int FindOutboundSubscriptionInfo(const Utils::CStringW& account, const Utils::CStringW& package) override
    {
        return account == subscribedAccount && package == subscribedPackage ? 0 : -1;
    }
    // The session manager's operations: noted, answering nothing.
    void EnableAlerting(bool enable) override { Note(enable ? "EnableAlerting(1)" : "EnableAlerting(0)"); }
    void FeatureStatusUpdate(const Utils::CStringW&, const Utils::CStringW&) override { Note("FeatureStatusUpdate"); }
    void RefreshAvailableFeatures(int32_t, Utils::CArray<Utils::CStringW>& features) override { features.DeleteAll(); }
    Control::CFeatureInvocation* FindPendingInvocation(int32_t) override { return nullptr; }
    void DeactivateAssistButton(const Utils::CStringW&, int32_t) override { Note("DeactivateAssistButton"); }
    void RefreshTeamButtons() override { Note("RefreshTeamButtons"); }
    Utils::CStringW GetFeatureState(const Utils::CStringW&) override { return Utils::CStringW(); }
    Utils::CStringW GetOQTAgentId() override { return Utils::CStringW(); }
    void OnSignalingEvent(const Msg::CSignalBaseEvent&) override { Note("OnSignalingEvent"); }

    // --- the session events' block ---
    void FeatureInvocationFailed(const Utils::CStringW&, const Utils::CStringW&, Control::CFeatureInvocation*,
                                 int32_t) override
    {
        Note("FeatureInvocationFailed");
    }
    void FeatureInvocationSuccessful(const Utils::CStringW&, const Utils::CStringW&,
                                     Control::CFeatureInvocation*) override
    {
        Note("FeatureInvocationSuccessful");
    }

    // --- outgoing calls' block: the assist target the test sets ---
    Utils::CStringW pendingAssistTarget;
    void StopTeamAlerting() override { Note("StopTeamAlerting"); }
    Utils::CStringW GetPendingAssistTarget() override { return pendingAssistTarget; }
    void ActivateAssistButton(const Utils::CStringW&) override { Note("ActivateAssistButton"); }

    // --- remote call control's block: the dialogs with a pending supervisor assist ---
    std::vector<Utils::CStringW> pendingAssists;
    bool HasPendingSupervisorAssist(const Utils::CStringW& dialog) override
    {
        return std::find(pendingAssists.begin(), pendingAssists.end(), dialog) != pendingAssists.end();
    }
    void ClearPendingSupervisorAssist(const Utils::CStringW& dialog) override
    {
        Note("ClearPendingSupervisorAssist");
        pendingAssists.erase(std::remove(pendingAssists.begin(), pendingAssists.end(), dialog), pendingAssists.end());
    }
    // --- end of remote call control's block ---
};

class CFakePresenceManager : public CFakeSubscriptionMgr<Control::IPresenceManager> {
public:
    using CFakeSubscriptionMgr::CFakeSubscriptionMgr;

    bool Initialize(ISignalInterface*, int, void*) override { return Initialized(); }
    void Start(bool featureSet) override { Note(featureSet ? "Start(1)" : "Start(0)"); }
};

class CFakeMWIManager : public CFakeSubscriptionMgr<Control::IMWIManager> {
public:
    using CFakeSubscriptionMgr::CFakeSubscriptionMgr;

    bool Initialize(const Utils::CStringW&, ISignalInterface*, int) override { return Initialized(); }
};

class CFakeProfileManager : public CFakeSubscriptionMgr<Control::IKFWProfileManager> {
public:
    using CFakeSubscriptionMgr::CFakeSubscriptionMgr;

    bool Initialize(ISignalInterface*, int) override { return Initialized(); }
};

// --- the incoming-call block: a remote session whose readings the test sets ---
class CFakeRemoteSession : public Control::IRemoteSession {
public:
    int32_t sessionId = -1;
    Control::SRemoteDialog dialog;
    int32_t ringState = 0;
    int32_t ringMode = 0;
    int32_t toneId = 0;
    bool ringing = false; // what GetFirstRingingRemoteSession looks for

    int32_t GetSessionId() const override { return sessionId; }
    Control::SRemoteDialog GetDialog() const override { return dialog; }
    int32_t GetRingState() const override { return ringState; }
    void SetRingState(int32_t state) override { ringState = state; }
    int32_t GetRingMode() const override { return ringMode; }
    int32_t GetToneId() const override { return toneId; }
    void SetToneId(int32_t id) override { toneId = id; }

    // --- the bridged ringing block ---
    void SetRingMode(int32_t mode) override { ringMode = mode; }
    // --- end of the bridged ringing block ---
};
// --- end of the incoming-call block ---

class CFakeRemoteSessionManager : public CFakeSubscriptionMgr<Control::IRemoteSessionManager> {
public:
    using CFakeSubscriptionMgr::CFakeSubscriptionMgr;

    bool Initialize(Control::ISessionManager*, ISignalInterface*, Control::CSessionList*,
                    Control::CPreservedSessionList*, int, Control::IFeatureManager*) override
    {
        return Initialized();
    }
    void StopRingingTimers() override { Note("StopRingingTimers"); }

    // --- the incoming-call block: remote sessions the test adds ---
    std::vector<std::unique_ptr<CFakeRemoteSession>> remote;
    std::vector<int32_t> removed;        // RemoveRemoteSession
    std::vector<int32_t> preservedLines; // SetPreservedDialog
    int32_t ringMode = 0;                // GetRingMode

    CFakeRemoteSession& AddRemote(int32_t sessionId)
    {
        remote.push_back(std::make_unique<CFakeRemoteSession>());
        remote.back()->sessionId = sessionId;
        return *remote.back();
    }
    Control::IRemoteSession* FindRemoteSession(int32_t sessionId) override
    {
        for (const auto& session : remote)
            if (session->sessionId == sessionId)
                return session.get();
        return nullptr;
    }
    Control::IRemoteSession* GetSessionFromLineInfo(int32_t lineAppearanceId, const Utils::CStringW&) override
    {
        for (const auto& session : remote)
            if (lineAppearanceId >= 0 && session->dialog.localLine == lineAppearanceId)
                return session.get();
        return nullptr;
    }
    Control::IRemoteSession* GetFirstRingingRemoteSession() override
    {
        for (const auto& session : remote)
            if (session->ringing)
                return session.get();
        return nullptr;
    }
    bool RemoveRemoteSession(int32_t sessionId) override
    {
        for (auto it = remote.begin(); it != remote.end(); ++it) {
            if ((*it)->sessionId == sessionId) {
                removed.push_back(sessionId);
                remote.erase(it);
                return true;
            }
        }
        return false;
    }
    int32_t GetRingMode(const Utils::CStringW&, int32_t) override { return ringMode; }
    void SetPreservedDialog(int32_t lineAppearanceId, const Utils::CStringW&) override
    {
        preservedLines.push_back(lineAppearanceId);
    }
    void EndRemoteSessions() override
    {
        Note("EndRemoteSessions");
        remote.clear();
    }
    void ReprocessPendingDialogEvents() override { Note("ReprocessPendingDialogEvents"); }
    // --- end of the incoming-call block ---

    // --- the session events' block: pending joins the test sets ---
    std::vector<std::pair<int32_t, Control::SRemoteDialog>> pendingJoins;

    void DropPendingDialogEvents() override { Note("DropPendingDialogEvents"); }
    bool FindPendingBridgedJoin(int32_t sessionId, Control::SRemoteDialog& dialog) override
    {
        for (const auto& join : pendingJoins)
            if (join.first == sessionId) {
                dialog = join.second;
                return true;
            }
        return false;
    }
    void DropPendingBridgedJoin(int32_t sessionId) override
    {
        pendingJoins.erase(std::remove_if(pendingJoins.begin(), pendingJoins.end(),
                                          [sessionId](const auto& join) { return join.first == sessionId; }),
                           pendingJoins.end());
    }

    // --- the bridged ringing block: the two ringing timers, -1 while stopped ---
    int32_t delayedRingingMs = -1;
    int32_t abbreviatedRingingMs = -1;
    bool IsDelayedRingingTimerRunning() const override { return delayedRingingMs >= 0; }
    void StartDelayedRingingTimer(int32_t milliseconds) override { delayedRingingMs = milliseconds; }
    bool IsAbbreviatedRingingTimerRunning() const override { return abbreviatedRingingMs >= 0; }
    void StartAbbreviatedRingingTimer(int32_t milliseconds) override { abbreviatedRingingMs = milliseconds; }
    // --- end of the bridged ringing block ---
    // --- end of the session events' block ---
};

class CFakeSessionManager : public Control::ISessionManager {
public:
    explicit CFakeSessionManager(std::shared_ptr<CCallJournal> journal) : m_journal(std::move(journal)) {}

    bool initializeResult = true;
    bool started = false;
    bool deviceCheckPending = false;
    Control::CConferenceResources* conferenceResources = nullptr;
    std::vector<int> received;

    bool Initialize(const Utils::CStringW&, ISignalInterface*, void*, Control::IRemoteSessionManager*,
                    Control::IFeatureManager*, Control::CSessionList*, Control::CPreservedSessionList*,
                    const Utils::CStringW&, int) override
    {
        Note("Initialize");
        return initializeResult;
    }
    bool Start(bool featureSet) override
    {
        Note(featureSet ? "Start(1)" : "Start(0)");
        started = true;
        return true;
    }
    void Stop(bool ending) override
    {
        Note(ending ? "Stop(1)" : "Stop(0)");
        started = false;
    }
    bool IsStarted() const override { return started; }
    void UpdateFeatureSet(bool featureSet) override
    {
        Note(featureSet ? "UpdateFeatureSet(1)" : "UpdateFeatureSet(0)");
    }
    void UpdateSessionsAfterRecovery() override { Note("UpdateSessionsAfterRecovery"); }
    bool IsDeviceCheckPending() const override { return deviceCheckPending; }
    void EndDeviceCheck() override { Note("EndDeviceCheck"); }
    void OnConferenceResourcesAvailable(Control::CConferenceResources* resources) override
    {
        Note("OnConferenceResourcesAvailable");
        conferenceResources = resources;
    }
    bool OnMessageReceived(const Msg::CBaseMessage& message) override
    {
        Note("OnMessageReceived");
        received.push_back(message.typeId);
        return false;
    }
    void End() override { Note("End"); }

private:
    void Note(const std::string& operation) { m_journal->push_back("sessions." + operation); }

    std::shared_ptr<CCallJournal> m_journal;
};

class CFakeMaster : public Control::IMasterSignalingManager {
public:
    int ccInfoSavedCleared = 0;
    bool allCallIdle = true;
    bool failover = false;
    bool ccInfoActive = false;
    std::vector<int> maintenanceTests; // ids

    bool IsFailoverInProgress() override { return failover; }
    bool IsCCInfoActive() override { return ccInfoActive; }
    void SetCCInfoActive(bool active) override { ccInfoActive = active; }

    void SetCCInfoSaved(bool saved) override { ccInfoSavedCleared += saved ? 0 : 1; }
    bool AreAllManagersCallIdle() override { return allCallIdle; }
    bool PerformSingleShotMaintenanceTest(int id) override
    {
        maintenanceTests.push_back(id);
        return true;
    }
};

inline bool JournalHas(const CCallJournal& journal, const std::string& entry)
{
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
}

// The position of an entry in the journal, or -1.
inline int JournalAt(const CCallJournal& journal, const std::string& entry)
{
    const auto found = std::find(journal.begin(), journal.end(), entry);
    return found == journal.end() ? -1 : static_cast<int>(found - journal.begin());
}

// The sub-managers of a signaling manager whose own ports are all fakes
// noting into one journal; the signal interface is left for the signaling
// manager to make.
inline Control::CSignalingManager::CSubManagers AllFakeSubManagers(const std::shared_ptr<CCallJournal>& journal,
                                                                   Control::IMasterSignalingManager* master)
{
    Control::CSignalingManager::CSubManagers parts;
    parts.sessions = std::make_unique<CFakeSessionManager>(journal);
    parts.features = std::make_unique<CFakeFeatureManager>(journal, "features");
    parts.presence = std::make_unique<CFakePresenceManager>(journal, "presence");
    parts.mwi = std::make_unique<CFakeMWIManager>(journal, "mwi");
    parts.profile = std::make_unique<CFakeProfileManager>(journal, "profile");
    parts.remoteSessions = std::make_unique<CFakeRemoteSessionManager>(journal, "remotesession");
    parts.master = master;
    return parts;
}
