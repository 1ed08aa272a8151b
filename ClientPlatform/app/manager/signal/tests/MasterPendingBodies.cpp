// Stand-in bodies of the master signaling manager's controller-list, login,
// status, maintenance and ACTIVE-state operations while their own files are
// not in this branch. Each does the least the routing and state tests rely
// on. This file goes once the real bodies are merged (they define the same
// symbols).
#include "manager/signal/MasterSignalingManager.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/message/BaseResponse.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"

namespace Control {

// Appends one manager per configured server from firstIndex on; above 0, the managers already
// listed and the active id stay as they are. When a later server fails, those added before it
// remain listed until DestroySignalingManagers runs.
bool CMasterSignalingManager::CreateSignalingManagers(int firstIndex)
{
    if (!m_pLoginRequest || !m_Ports.signalingManagerFactory)
        return false;
    Utils::CArray<Config::CSipConfigParameter> servers;
    Configuration().GetSipParameters(servers);
    for (int i = firstIndex; i < static_cast<int>(servers.GetSize()); ++i) {
        std::shared_ptr<CSignalingManager> manager = m_Ports.signalingManagerFactory(i);
        CSignalingManager::CInitArgs args;
        args.listener = &m_Listener;
        args.userName = m_pLoginRequest->username;
        args.proxyServer = servers.GetAt(i)->GetAddress();
        args.transportType = servers.GetAt(i)->GetTransport();
        args.transportPort = servers.GetAt(i)->GetPort();
        // Initialize runs before the manager joins the list and outside the global lock, so the
        // list gets only managers that initialized successfully.
        if (!manager || !manager->Initialize(args))
            return false;
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        m_SignalingManagers.Add(manager);
    }
    // Only a build from index 0 needs at least one manager and picks server 0 as active; an
    // extension that finds no further servers still succeeds.
    if (firstIndex == 0) {
        if (m_SignalingManagers.GetSize() == 0)
            return false;
        SetActiveId(0);
    }
    return true;
}

// The global lock is held throughout, so other holders of it see either the full list or none.
void CMasterSignalingManager::DestroySignalingManagers()
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (unsigned i = 0; i < m_SignalingManagers.GetSize(); ++i) {
        // A reference to the slot, so that the reset below empties the list's own entry and not a
        // copy.
        std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(static_cast<int>(i));
        if (manager)
            manager->Terminate();
        manager.reset();
    }
    m_SignalingManagers.DeleteAll();
    // The old id would index a list that is now empty.
    m_nActiveId = NO_ACTIVE_ID;
}

// Windows count from 1. With size 2 and five managers, id 3 passes limit 2 and stops at limit 4,
// giving window 2. The manager count caps the result: id 7 would still get window 3.
int CMasterSignalingManager::GetWindowNumber(int id)
{
    int window = 1;
    for (int limit = m_nWindowSize; limit < GetSignalingManagerCount() && id >= limit; limit += m_nWindowSize)
        ++window;
    return window;
}

int CMasterSignalingManager::GetNextWindowStart(int id)
{
    // Rounds up to the first id of the following window: with size 2, ids 2 and 3 both give 4. The
    // result may lie past the last manager. The size check also keeps the modulo from dividing by
    // zero.
    return m_nWindowSize > 0 ? m_nWindowSize + id - (id % m_nWindowSize) : -1;
}

// The contacts are dropped and the controller list stays unchanged, so RestoreControllerList has
// nothing to undo.
void CMasterSignalingManager::ProcessRedirectContacts(const Utils::CArray<Utils::CStringW>&) {}
void CMasterSignalingManager::RestoreControllerList() {}

bool CMasterSignalingManager::OnNetworkEvent(const Msg::MessagePtr&)
{
    // False means not consumed; no event changes a maintenance stage here.
    return false;
}

bool CMasterSignalingManager::OnMaintenanceTrigger(const Msg::MessagePtr&)
{
    return false;
}

bool CMasterSignalingManager::PerformSingleShotMaintenanceTest(int)
{
    return false;
}

void CMasterSignalingManager::CancelLogin()
{
    // The flag outlives this call: CActiveState::OnEntry reads it and leaves ACTIVE at once if the
    // login still gets that far.
    m_bLoginCanceled = true;
    m_LoginTimer.Stop();
}

void CMasterSignalingManager::OnTimeoutLogin() {}

void CMasterSignalingManager::InitializeLogin(Msg::CLoginRequest& request)
{
    // Without this reset, an earlier cancel would shut the new login down on entering ACTIVE.
    m_bLoginCanceled = false;
    // A request that leaves autoRetry unset keeps the previous setting.
    if (request.autoRetry.IsSet())
        m_bAutoRetry = request.autoRetry.Get();
}

// Takes a snapshot of the policies; HasSipConfigChanged later compares the registration policy
// with it.
void CMasterSignalingManager::ReadRegistrationPolicy()
{
    m_sRegistrationPolicy = Configuration().GetStringValue(Config::Param::SipRegProxyPolicy, L"");
    m_sFailbackPolicy = Configuration().GetStringValue(Config::Param::FailbackPolicy, L"");
    m_nWindowSize = Configuration().GetIntValue(Config::Param::RegistrationWindow, 2);
    // Must follow the read of the configured window, which it overrides: under "alternate" each
    // server is a window of its own, so id 2 of three falls in window 3.
    if (m_sRegistrationPolicy == L"alternate")
        m_nWindowSize = 1;
}

bool CMasterSignalingManager::HasSipConfigChanged()
{
    // Uses the same empty default as ReadRegistrationPolicy, so a parameter that stays unset does
    // not count as a change.
    if (Configuration().GetStringValue(Config::Param::SipRegProxyPolicy, L"") != m_sRegistrationPolicy)
        return true;
    Utils::CArray<Config::CSipConfigParameter> servers;
    Configuration().GetSipParameters(servers);
    // The server count matters only in IDLE, and only the number is compared: a replaced address
    // with an equal count gives false.
    return GetStateId() == STATE_IDLE && static_cast<int>(servers.GetSize()) != GetSignalingManagerCount();
}

void CMasterSignalingManager::StartQPRDataDownload(const Utils::CStringW&) {}
void CMasterSignalingManager::StartQPRDataDownload(const Utils::CStringW&, bool) {}

void CMasterSignalingManager::UpdateSignalingServiceStatus(int status, bool primary, bool)
{
    SendSignalingServiceStatusMessage(status, primary);
}

void CMasterSignalingManager::SendSignalingServiceStatusMessage(int status, bool primary)
{
    // Records the last report only, overwriting the one before; nothing goes out on the bus.
    m_nLastStatus = status;
    m_bLastPrimary = primary;
}

void CMasterSignalingManager::AnswerSignalingServiceStatusRequest(const Msg::CBaseMessage&) {}
void CMasterSignalingManager::SendLoginStatusMessage(bool, bool, bool) {}

void CMasterSignalingManager::SendLoginStatusMessage(int id, int32_t resultCode)
{
    // The local shared pointer keeps the manager alive during the call; an id without a manager is
    // ignored.
    if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(id))
        manager->SendLoginStatusMessage(resultCode);
}

void CMasterSignalingManager::GenerateResponse(Msg::CBaseResponse& response, const Msg::CBaseRequest* request,
                                               int32_t code)
{
    // Without a request there is nobody to answer, and the response is left untouched.
    if (!request)
        return;
    response.SetRequestInfo(request);
    response.statusCode = static_cast<unsigned>(code);
    m_Listener.SendResponse(request, &response);
}

void CMasterSignalingManager::CActiveState::OnEntry(CMasterSignalingManager& msm)
{
    msm.m_LoginTimer.Stop();
    // A login canceled on the way is caught here. DeActivate changes the state while this entry is
    // still running, so code that relies on ACTIVE must not follow it.
    if (msm.m_bLoginCanceled)
        DeActivate(msm);
}

void CMasterSignalingManager::CActiveState::DeActivate(CMasterSignalingManager& msm)
{
    msm.ChangeState(msm.m_ControllerShutdownState);
}

void CMasterSignalingManager::CActiveState::ProcessLoginRequest(CMasterSignalingManager&, const Msg::CLoginRequest&) {}
void CMasterSignalingManager::CActiveState::ProcessActivateLoginRequest(CMasterSignalingManager&,
                                                                        const Msg::CActivateLoginRequest&)
{
}
void CMasterSignalingManager::CActiveState::OnLoginActivatedEvent(CMasterSignalingManager&,
                                                                  const Msg::CLoginActivatedEvent&)
{
}
void CMasterSignalingManager::CActiveState::ProcessLogoffRequest(CMasterSignalingManager&, const Msg::CLogoffRequest&)
{
}
// Connect errors, like the fast response errors and registration time-outs below, start no
// failover: the master stays in ACTIVE with the same server.
void CMasterSignalingManager::CActiveState::OnConnectError(CMasterSignalingManager&, int, bool) {}
void CMasterSignalingManager::CActiveState::OnFastResponseError(CMasterSignalingManager&, int) {}
void CMasterSignalingManager::CActiveState::OnRegistrationTimeout(CMasterSignalingManager&) {}
void CMasterSignalingManager::CActiveState::OnIncomingCall(CMasterSignalingManager&, int) {}
void CMasterSignalingManager::CActiveState::OnSipConfigChange(CMasterSignalingManager&) {}
void CMasterSignalingManager::CActiveState::OnAvailableServersListEmptyEvent(
    CMasterSignalingManager&, const Msg::CAvailableServersListEmptyEvent&)
{
}
void CMasterSignalingManager::CActiveState::PerformMaintenanceTest(CMasterSignalingManager&, int) {}
void CMasterSignalingManager::CActiveState::OnExit(CMasterSignalingManager&) {}
// The request is neither read nor changed, so a postponed completion keeps its flag.
void CMasterSignalingManager::CActiveState::CompleteLogin(CMasterSignalingManager&, int, int32_t, bool,
                                                          Msg::CLoginCompleteRequest*)
{
}
bool CMasterSignalingManager::CActiveState::SelectActiveSignalingManager(CMasterSignalingManager&,
                                                                         Msg::CLoginCompleteRequest*, int, bool)
{
    // Reports success without moving the active id, which stays at the 0 set by
    // CreateSignalingManagers.
    return true;
}
void CMasterSignalingManager::CActiveState::OnActivationCompleteEvent(CMasterSignalingManager&,
                                                                      const Msg::CSMActivationCompleteEvent&)
{
}
void CMasterSignalingManager::CActiveState::OnDeActivationCompleteEvent(CMasterSignalingManager&,
                                                                        const Msg::CSMDeactivationCompleteEvent&)
{
}
void CMasterSignalingManager::CActiveState::OnSubscriptionCompleteEvent(CMasterSignalingManager&,
                                                                        const Msg::CSMSubscriptionCompleteEvent&)
{
}
void CMasterSignalingManager::CActiveState::OnUnsubscriptionCompleteEvent(CMasterSignalingManager&,
                                                                          const Msg::CSMUnsubscriptionCompleteEvent&)
{
}

} // namespace Control
