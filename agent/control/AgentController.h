#pragma once
// CAgentController: the contact-centre agent's controller. It turns the
// agent's operations (sign in and out, cancel the sign-in, ready, aux work
// with a reason code, after-call work, feature buttons, work codes, service
// observing) into requests to the core, follows the core's agent events,
// keeps the agent's state, work mode and reason code, hands every agent
// event to its listeners (the agent state machine) and shows what the agent
// must see through the UI signal hub. In H.323 the agent's state is read
// from the agent buttons' lamps and the agent-state event is built here.
//
// Threads: the request operations on the GUI thread, the handlers on the
// core adaptor's listener "tCWEQAgent" (which also proceeds with a
// held-back sign-in). m_mutex guards the held-back sign-in request and the
// pending work codes (a work code's entry is made before its response can
// be handled); the rest shared between the threads is atomic. Listeners
// are added during initialisation only.
#include "agent/control/AgentControllerBridge.h"
#include "agent/control/ControlComponents.h"
#include "core/base/StringW.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

class CAgentFeatureManager;
class CFeature;
class CFeatureList;
class IAgentEventListener;
class WEQAUserInterfaceController;
namespace Msg {
class CBaseRequest;
class CFeatureInvocationRequest;
} // namespace Msg

class CAgentController : public IAgentController {
public:
    // Neither pointer is owned; both outlive the controller. The feature
    // manager is the process-wide one, the core adaptor's instance is used
    // for every request.
    CAgentController(WEQAUserInterfaceController* hub, IAgentControllerBridge* bridge);
    ~CAgentController() override;

    // Only agent event listeners are kept; any other listener is logged.
    void AddListener(IControlListener* listener) override;

    // --- sign-in, sign-out and work states ---
    void Login(const QString& agentId, const QString& password) override;
    // Sends the sign-in (no working state), nothing (aux), or aux work with
    // the default aux reason code (any other state).
    void ProceedLogin(Msg::CBaseRequest* request);
    void CheckTCDevice() override;
    void ResetAgentLoginRequest() override;
    bool IsTCAgentLoginInProgress() override { return m_bIsAgentLoginWaitTCCallResponse; }
    void SetTCAgentLoginInProgress(bool inProgress) override { m_bIsAgentLoginWaitTCCallResponse = inProgress; }
    int GetTCCallId() override { return m_nTCConnectionId; }
    // False when the core had already reported an agent state.
    bool CancelLogin() override;
    void Logout(const QString& reasonCode) override;
    // Each true when an invocation was sent.
    bool Ready() override;
    bool AfterCallWork() override;
    bool Aux(const QString& reasonCode, bool checkDefaultAux) override;
    bool IsAuxReasonCodeChangeAllowed();
    // 1 when the lamps show an agent state, 3 when they show none.
    int ChangeH323AgentState();
    bool CheckEnableAgentRegister() override;

    // --- features, work codes, service observing, statistics ---
    void SendGetFeatureListRequest() override;
    void ProcessFeatureListUpdate(CFeatureList& list, bool isEvent);
    int GetWorkCodeFeatureIndex() override;
    // True when the invocation took a client id (it may still send nothing:
    // the confirmation dialog, autodial); false for a missing feature, the
    // work-code button or a refused aux code.
    bool FeatureInvocation(int featureIndex) override;
    void CancelFeatureInvocation(int featureIndex) override;
    // workCode "-1": the feature's default.
    void WorkCodeFeatureInvocation(const QString& workCode, int sessionId) override;
    bool NoHoldConferenceFeatureInvocation(const QString& destination) override;
    bool StartServiceObserving(const QString& entity, const QString& mode) override;
    bool EndServiceObserving() override;
    bool EndCoaching() override;
    // Invokes the feature of each statistics button (by its button number).
    void RefreshStatsButtons(const QList<CAgentQStatsButtonInfo>& buttons) override;

    // --- the core's events ---
    void OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* message) override;
    void OnAgentStateChanged(Msg::CAgentStateEvent* message) override;
    void OnFACDownloaded(Msg::CFACDownloadedEvent* message) override;
    void OnH323AgentLoginResponse() override;
    void OnH323AgentLogoutResponse() override;
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* message) override;
    void OnCheckTCDeviceResponse(Msg::CCheckTCDeviceResponse* message) override;
    void OnCancelCheckTCDeviceResponse(Msg::CCancelCheckTCDeviceResponse* message) override;
    void OnTCDeviceCheckedEvent(Msg::CTCDeviceCheckedEvent* message) override;
    void OnFeatureListEvent(Msg::CFeatureListEvent* message) override;
    void OnFeatureInvocationResponse(Msg::CFeatureInvocationResponse* message) override;
    void OnGetFeatureListResponse(Msg::CGetFeatureListResponse* message) override;
    void OnPhoneDisplayEvent(Msg::CPhoneDisplayEvent* message) override;
    void OnAgentCCStatsEvent(Msg::CAgentCCStatsEvent* message) override;
    void OnSOInfoUpdatedEvent(Msg::CSOInfoUpdatedEvent* message) override;

    // The agent state last passed on: -1 none yet, 0 none, 1 after-call
    // work, 2 aux, 3 available, 4 on a call.
    int agentState() const { return m_nAgentState; }
    bool agentLoginSent() const { return m_bAgentLoginSent; }

private:
    // A copy of the feature at the index; false without one.
    bool CopyFeature(int index, CFeature& feature);
    // An invocation of the feature: with a client id when asked, with its
    // attributes emptied when asked.
    std::unique_ptr<Msg::CFeatureInvocationRequest> Invocation(const CFeature& feature, bool clientId,
                                                               bool emptyAttributes);
    int NextClientId() { return ++m_nClientId; }
    // Sends through the core adaptor; the request id.
    int Send(Msg::CBaseRequest& request, bool logContent);
    // Whether setting 175 asks for the telecommuter check, read as Login
    // and CheckTCDevice read it (only in login mode 3).
    bool TCCheckRequired();
    void Notify(const std::function<void(IAgentEventListener&)>& call);

    WEQAUserInterfaceController* m_hub;
    IAgentControllerBridge* m_bridge;
    CAgentFeatureManager* m_features;

    std::set<IAgentEventListener*> m_listeners;
    std::atomic<int> m_nClientId{0};
    std::atomic<bool> m_bAgentLoginSent{false};
    std::atomic<bool> m_bLogoutOnCancel{false};
    std::atomic<bool> m_bIsAgentLoginWaitTCCallResponse{false};
    std::atomic<int> m_nTCConnectionId{-1};
    std::unique_ptr<Msg::CBaseRequest> m_pPendingLoginRequest;
    std::atomic<int> m_nAgentState{-1};
    std::atomic<int> m_nWorkMode{-1};
    // Written and read on "tCWEQAgent" only.
    Utils::CStringW m_sReasonCode;
    std::map<int, std::pair<int, QString>> m_pendingWorkCodes;
    std::mutex m_mutex;
};
