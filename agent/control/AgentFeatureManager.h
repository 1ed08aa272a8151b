#pragma once
// CAgentFeatureManager: the keeper of the station's feature buttons as the
// core reports them. It turns each feature list into button models with
// stable positions, remembers which button holds each well-known feature,
// announces which agent work-state actions are available, judges whether
// the agent may sign in (and lets the sign-in worker wait for that), builds
// the work-state requests and drives the lamps from the agent state.
//
// Threads: feature lists, agent states and statistics arrive on the core
// adaptor's listener "tCWEQAgent"; the windows read the indices and call
// the look-ups on the GUI thread; the sign-in worker waits on a thread of
// its own. featureListMutex (recursive) guards the models, the indices'
// changes and the index arrays; the indices themselves are atomic, since
// other parts read them without the lock. The wait mutex guards the wait
// marks; where both are held, featureListMutex comes first.
#include "agent/bridge/AdaptorHooks.h"
#include "agent/control/AgentFeatures.h"
#include "agent/control/FeatureModel.h"
#include "core/base/StringW.h"
#include "core/data/FeatureRecords.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class CAgentQStatsInfo;
namespace Msg {
class CBaseRequest;
}

// The service-observing manager's share of the feature lamps.
class IObservingFeatureLamps {
public:
    virtual ~IObservingFeatureLamps() = default;
    virtual void setObservingLampStatus(const QString& state) = 0;
    virtual void setSIPObservingFlags(bool listenOnly, bool coaching) = 0;
};

// The no-hold conference manager's share of the feature lamps.
class INoHoldConferenceFeatureLamp {
public:
    virtual ~INoHoldConferenceFeatureLamp() = default;
    virtual void UpdateFeatureStatus(const QString& state) = 0;
};

class CAgentFeatureManager : public QObject, public IAgentFeatureHook, public IAgentFeatureManager {
    Q_OBJECT
public:
    // The process-wide manager, made on first use.
    static CAgentFeatureManager* Instance();
    // Ends every wait, deletes the manager and forgets it.
    static void Destroy();

    // The managers told of their features' lamps; null: none.
    void setLampListeners(IObservingFeatureLamps* observing, INoHoldConferenceFeatureLamp* noHoldConference);
    IObservingFeatureLamps* observingLamps();
    INoHoldConferenceFeatureLamp* noHoldConferenceLamp();

    // The button positions of the well-known features; -1: none.
    std::atomic<int> LoginFeatureIndex{-1};
    std::atomic<int> LogoutFeatureIndex{-1};
    std::atomic<int> DefaultAuxFeatureIndex{-1};
    std::atomic<int> NormalFeatureIndex{-1};
    std::atomic<int> AfterCallFeatureIndex{-1};
    std::atomic<int> AutoInFeatureIndex{-1};
    std::atomic<int> ManualInFeatureIndex{-1};
    std::atomic<int> CallerInfoFeatureIndex{-1};
    std::atomic<int> UUIInfoFeatureIndex{-1};
    std::atomic<int> ServiceObservingFeatureIndex{-1};
    std::atomic<int> ReleaseFeatureIndex{-1};
    std::atomic<int> XKLDInfoFeatureIndex{-1};
    std::atomic<int> WorkCodeFeatureIndex{-1};
    std::atomic<int> NoHoldConferenceFeatureIndex{-1};

    std::recursive_mutex featureListMutex;

    // --- the feature list ---
    // The only entry for the core's lists. Agent states: 1 after-call work,
    // 2 aux work, 3 ready, 0 or less not logged in; ready modes: 1 auto-in,
    // 2 manual-in. The list's "no-hold-conf" features are marked
    // cancellable. agentStateChanged is set when the list may have changed
    // the agent's state.
    void updateFeatureList(CFeatureList& list, int agentState, int readyMode, const Utils::CStringW& reasonCode,
                           bool clearOnFull, bool& agentStateChanged);
    void updateFeature(const CFeature& feature, int agentState, int readyMode, const Utils::CStringW& reasonCode,
                       bool fullList);
    void clearFeatureList();
    // Releases a sign-in waiter (false), clears the list and withdraws the
    // sign-in state; resetLoginState also forgets the agent's login state.
    void reset(bool resetLoginState);
    // The button's own copy of its feature, for the caller's current step
    // only; null (with an ERR line) outside the list or on an empty button.
    const CFeature* getFeatureByIndex(int index);
    void toggleLoginLogoutFeatures(bool loggedIn);
    void updateFeaturesLockState(bool agentLoggedIn);
    void setAgentMWIEnabled(bool enabled) { m_agentMWIEnabled = enabled; }
    bool isAgentMWIEnabled() const { return m_agentMWIEnabled; }
    // Cleared before a wrong station is reported; set again by reset.
    void setReleaseCheckEnabled(bool enabled) { m_releaseCheckEnabled = enabled; }
    void setStationReadyForAgentLogin(bool ready) { m_stationReady = ready; }
    // -1 undetermined, 0 logged out, 1 logged in.
    int getAgentLoginState() const { return m_agentLoginState; }
    void checkRequiredFeatures();

    // --- sign-in readiness and waiting ---
    // Blocks until the first feature list was judged: whether the agent may
    // sign in; false when the wait was stopped, reset or the manager ends.
    bool waitForFeatures() override;
    // Blocks until an agent-state update after a feature list.
    void waitForFeaturesUpdate() override;
    int workCodeFeatureIndex() override { return WorkCodeFeatureIndex; }
    int noHoldConferenceFeatureIndex() override { return NoHoldConferenceFeatureIndex; }
    int serviceObservingFeatureIndex() override { return ServiceObservingFeatureIndex; }
    void stopWaitingFeatures();
    void agentStateUpdated();
    void updateFACDownloadState() override;
    bool canAgentRegister();
    static bool hasAgentWorkModeFeatures(const CFeatureList& list);
    static bool isAgentWorkModeFeature(const CFeature& feature);
    // 0 undecided, 1 allowed, 2 not allowed: raised to the sign-in dialog.
    void updateEnableAgentRegister(int type);
    void SetEndpointInfoDownload() override { m_endpointInfoDownload = true; }
    void SMRedirectRequestReceived(Msg::CSMRedirectRequest* request) override;
    void QPRDownloadFinished() override;

    // --- the work-state requests ---
    void setFACList(const Utils::CArray<CFacParameter>& list);
    void clearFACList();
    // A call to the login code followed by the agent id and the password,
    // or else an invocation of the login feature; null without either. The
    // caller owns the request.
    std::unique_ptr<Msg::CBaseRequest> getAgentLoginRequest(const Utils::CStringW& agentId,
                                                            const Utils::CStringW& password);
    // A call to the logout code followed by the reason code and "#", or
    // else an invocation of the logout feature; null without either.
    std::unique_ptr<Msg::CBaseRequest> getAgentLogoutRequest(const QString& agentId, const QString& reasonCode);
    const CFeature* getAuxFeatureByReasonCode(const QString& reasonCode);
    const CFeature* getAuxFeatureWithSpecifiedReasonCode(const QString& reasonCode);
    const CFeature* getDefaultAuxFeature();
    // The aux reason code the agent chose: written on the GUI thread (a
    // feature button, an aux request) and on "tCWEQAgent" (a feature list),
    // so kept under a lock of its own.
    void setSpecifiedAuxReasonCode(const QString& code);
    QString getSpecifiedAuxReasonCode() const;
    QString getActiveAuxReasonCode();

    // --- the buttons by agent state ---
    void updateFeatureModelListByAgentState(int agentState, int readyMode, int previousAgentState,
                                            const Utils::CStringW& reasonCode);
    int getPendingAgentState();
    int getActiveAgentState();
    bool isAuxWorkPending();
    static bool isFeatureActive(const CFeature* feature);
    bool isFeatureActiveByLocation(int location);
    bool isNormalFeatureActive();
    const CFeature* getFeatureByLocation(int location);
    FeatureModelList getFeatureModelList();
    std::vector<std::unique_ptr<CFeatureAttribute>> getFeatureRequiredAttributesList(int index);
    static QString getRequiredAttributeValue(int index, const Utils::CStringW& name);
    void updateQStatsFeatureButtons(const CAgentQStatsInfo& info);

signals:
    void autoInFeatureAvailable(bool available);
    void acwFeatureAvailable(bool available);
    void auxWorkAvailable(bool available);
    void logoutFeatureAvailable(bool available);
    void updateButtonList(const FeatureModelList& models);

private:
    static constexpr int kH323Signaling = 1;
    static constexpr int kSipSignaling = 2;
    static constexpr int kErrorLevel = 3;

    CAgentFeatureManager();
    ~CAgentFeatureManager() override;
    // Ends both waits for good and returns once no thread waits any more.
    void releaseWaits();
    void applyRecognisedFeature(const CFeature& feature, int idx, const Utils::CStringW& reasonCode, int agentState,
                                int readyMode);
    void applyFeatureState(const CFeature& feature);
    // After a full SIP list in aux work without a lit reason-coded button:
    // the default aux button, or the first one, is lit.
    void lightDefaultAuxButton(int readyMode);
    // The button's model, or null outside the list.
    FeatureModel* modelAt(int index);
    // Whether the agent has a sign-in judgement; under the wait mutex.
    bool featuresReceived();

    FeatureModelList m_featureModelList;
    std::vector<int> m_kivDisplayIndices;
    std::vector<int> m_auxWorkIndices;
    std::unique_ptr<CFacParameter> m_loginFAC;
    std::unique_ptr<CFacParameter> m_logoutFAC;

    std::mutex m_waitMutex;
    std::condition_variable m_featuresCondition;
    std::condition_variable m_agentStateCondition;
    std::condition_variable m_waitersGone;
    bool m_featuresReceived = false;
    bool m_forcedStop = false;
    bool m_agentRegisterAllowed = false;
    bool m_agentStateUpdatePending = false;
    // Counts the resets, so that a waiter sees one that happened while it
    // waited.
    unsigned m_resets = 0;
    bool m_ending = false;
    int m_waiters = 0;

    std::atomic<bool> m_releaseCheckEnabled{true};
    bool m_reasonCodedAuxLit = false;
    std::atomic<bool> m_endpointInfoDownload{false};
    std::atomic<bool> m_agentMWIEnabled{false};
    std::atomic<bool> m_stationReady{false};
    std::atomic<int> m_agentLoginState{-1};
    mutable std::mutex m_auxReasonMutex;
    QString m_specifiedAuxReasonCode = QStringLiteral("-1");

    IObservingFeatureLamps* m_observingLamps = nullptr;
    INoHoldConferenceFeatureLamp* m_noHoldConferenceLamp = nullptr;
};
