// Control::CMasterSignalingManager::CActiveState: one server carries the
// station. Decides failover (away from a failed active server) and failback
// (back to a server of higher priority), and never switches servers under a
// call: the switch waits, with the subscriptions ended or deferred, until
// every per-server manager is calls-idle.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"
#include "message/NetworkMessages.h"

namespace Control {

namespace {

constexpr int kActiveLog = Utils::LOG_CAT_MSM;
constexpr unsigned kFailbackDelayMs = 40000;
const wchar_t* const kCCInfoPackage = L"qelto-zq-cc-info";

using SignalingManagerPtr = std::shared_ptr<CSignalingManager>;

bool IsAlternate(const Utils::CStringW& policy)
{
    return policy == L"alternate";
}

bool IsSimultaneous(const Utils::CStringW& policy)
{
    return policy == L"simultaneous";
}

} // namespace

void CMasterSignalingManager::CActiveState::OnEntry(CMasterSignalingManager& msm)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnEntry(): ENTER.\n", GetStateName());
    msm.m_LoginTimer.Stop();
    if (msm.m_bLoginCanceled) {
        DeActivate(msm);
        return;
    }
    if (msm.m_bAnonymous)
        msm.SendLoginStatusMessage(false, false, false);

    bool primary = false;
    if (IsAlternate(msm.m_sRegistrationPolicy)) {
        primary = msm.m_nActiveId == 0;
    } else {
        primary = (msm.m_bAnonymous && msm.m_nActiveId == 0) || msm.m_bZTLCapable;
        Utils::Log()->LogInfo(kActiveLog, L"MSM:ActiveState:OnEntry\n");
    }
    msm.UpdateSignalingServiceStatus(STATUS_AVAILABLE, primary, true);

    if (msm.m_bAnonymous)
        return;
    Config::CConfigurationManager& config = msm.Configuration();
    const Utils::CStringW previous = config.GetStringValue(Config::Param::PrevSipUserAccount, L"");
    const Utils::CStringW account = config.GetSipUserAccount();
    if (!previous.IsEmpty() && !account.IsEmpty() && previous != account)
        config.RestoreUserPrefParameterToDefault();
    msm.SendLoginStatusMessage(msm.m_nActiveId, 0);
    if (!account.IsEmpty() && Utils::CURI(account).GetUser() != L"anonymous")
        config.SetParameter(Config::Param::PrevSipUserAccount, account, false, true);
}

void CMasterSignalingManager::CActiveState::ProcessLoginRequest(CMasterSignalingManager& msm,
                                                                const Msg::CLoginRequest& request)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::ProcessLoginRequest(): ENTER.\n", GetStateName());
    msm.StoreLoginRequest(request);
    msm.PostLoginStarted();
    DeActivate(msm);
}

void CMasterSignalingManager::CActiveState::ProcessActivateLoginRequest(CMasterSignalingManager& msm,
                                                                        const Msg::CActivateLoginRequest&)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::ProcessActivateLoginRequest(): ENTER.\n", GetStateName());
    if (const SignalingManagerPtr active = msm.GetSignalingManager(msm.m_nActiveId))
        active->ActivateLogin();
}

void CMasterSignalingManager::CActiveState::OnLoginActivatedEvent(CMasterSignalingManager& msm,
                                                                  const Msg::CLoginActivatedEvent& event)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnLoginActivatedEvent(): ENTER.\n", GetStateName());
    if (msm.m_nActiveId != 0 || event.targetId != 0)
        return;
    if (const SignalingManagerPtr first = msm.GetSignalingManager(0))
        msm.StartQPRDataDownload(first->GetProxyServer(), true);
}

void CMasterSignalingManager::CActiveState::ProcessLogoffRequest(CMasterSignalingManager& msm,
                                                                 const Msg::CLogoffRequest& request)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::ProcessLogoffRequest(): ENTER.\n", GetStateName());
    msm.StoreLogoffRequest(request);
    if (!msm.m_bAnonymous) {
        msm.m_LoginTimer.Stop();
        msm.DropLoginRequest();
        if (msm.m_Ports.sharedControl)
            msm.m_Ports.sharedControl->SetCleanupState();
        msm.PostLogoffStarted(request.userLogoff);
        if (request.userLogoff) {
            msm.SetLastLoginStatus(false);
            msm.Configuration().Save(false, false);
        }
    }
    DeActivate(msm);
}

void CMasterSignalingManager::CActiveState::DeActivate(CMasterSignalingManager& msm)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::DeActivate(): ENTER.\n", GetStateName());
    msm.ChangeState(msm.m_ControllerShutdownState);
}

void CMasterSignalingManager::CActiveState::OnConnectError(CMasterSignalingManager& msm, int id, bool connectionError)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnConnectError(): ENTER.\n", GetStateName());
    if (id >= msm.GetSignalingManagerCount()) {
        Utils::Log()->LogWarning(kActiveLog,
                                 L"%ls::OnConnectError(): TargetID %d points to a non-existent controller\n",
                                 GetStateName(), id);
        return;
    }
    if (id == msm.m_nActiveId || IsSimultaneous(msm.m_sRegistrationPolicy))
        SelectActiveSignalingManager(msm, nullptr, id, connectionError);
}

void CMasterSignalingManager::CActiveState::OnFastResponseError(CMasterSignalingManager& msm, int id)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnFastResponseError(): ENTER.\n", GetStateName());
    if (IsAlternate(msm.m_sRegistrationPolicy))
        msm.m_bCallStateActive = false;
    if (id == msm.m_nActiveId)
        SelectActiveSignalingManager(msm, nullptr, id, true);
}

void CMasterSignalingManager::CActiveState::OnRegistrationTimeout(CMasterSignalingManager& msm)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnRegistrationTimeout(): ENTER.\n", GetStateName());
    SelectActiveSignalingManager(msm, nullptr, -1, false);
}

void CMasterSignalingManager::CActiveState::OnIncomingCall(CMasterSignalingManager& msm, int id)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnIncomingCall(): ENTER.\n", GetStateName());
    if (id != msm.m_nActiveId)
        SelectActiveSignalingManager(msm, nullptr, -1, false);
}

void CMasterSignalingManager::CActiveState::OnSipConfigChange(CMasterSignalingManager& msm)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnSipConfigChange(): ENTER.\n", GetStateName());
    if (!msm.HasSipConfigChanged())
        return;
    if (msm.m_bAnonymous)
        msm.DropLoginRequest();
    msm.ChangeState(msm.m_ControllerShutdownState);
}

void CMasterSignalingManager::CActiveState::OnAvailableServersListEmptyEvent(
    CMasterSignalingManager& msm, const Msg::CAvailableServersListEmptyEvent& event)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnAvailableServersListEmptyEvent(activeId = %d, targetId = %d): ENTER.\n",
                          GetStateName(), msm.m_nActiveId, event.targetId);
    if (event.targetId != msm.m_nActiveId)
        return;
    Utils::Log()->LogInfo(kActiveLog,
                          L"SM[%d]: There is no available servers for active controller. Sending connect error.\n",
                          event.targetId);
    OnConnectError(msm, event.targetId, true);
}

void CMasterSignalingManager::CActiveState::OnExit(CMasterSignalingManager& msm)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnExit(): ENTER.\n", GetStateName());
    msm.UpdateSignalingServiceStatus(STATUS_UNAVAILABLE, true, true);
    // A failback that waits for a call belongs to this activation only.
    msm.m_FailbackDelayTimer.Stop();
    msm.m_bControllerSwitchPending = false;
    msm.m_nCachedLoginResult = 0;
    msm.m_nCachedLoginId = 0;
    msm.m_bFailoverInProgress = false;
    msm.m_bFailbackInProgress = false;
    msm.m_bFailover = false;
}

// --- login completion ----------------------------------------------------------

void CMasterSignalingManager::CActiveState::CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc, bool fatal,
                                                          Msg::CLoginCompleteRequest* request)
{
    Utils::Log()->LogInfo(kActiveLog,
                          L"%ls::CompleteLogin(id= %d, rc= %d, bFatalError= %d. Error message= %ls.): ENTER.\n",
                          GetStateName(), id, rc, fatal ? 1 : 0, Config::ResultCodeToText(rc).GetString());
    if (fatal) {
        if (msm.m_bCallStateActive) {
            msm.m_nCachedLoginResult = rc;
            msm.m_nCachedLoginId = id;
            return;
        }
        msm.SendLoginStatusMessage(id, rc);
        msm.SetLastLoginStatus(rc == 0);
        msm.DropLoginRequest();
        msm.ChangeState(msm.m_ControllerShutdownState);
        return;
    }
    if (msm.m_bLoginCanceled)
        return;

    if (id < msm.m_nActiveId) {
        if (msm.m_sFailbackPolicy == L"auto") {
            const bool postponed = request && request->eventPostponed;
            // A failback under a call waits; the same completion comes back
            // once, postponed, and then waits for a test of that server.
            const bool sessions = msm.m_Ports.hasSessions && msm.m_Ports.hasSessions();
            const bool sharedControl = msm.m_Ports.sharedControl && msm.m_Ports.sharedControl->IsActive();
            if (!postponed && request && sessions && !sharedControl) {
                msm.ArmFailbackDelay(*request);
                return;
            }
            if (!postponed)
                SelectActiveSignalingManager(msm, request, -1, false);
            else
                ProcessPostponedLoginCompleteEvent(msm, request);
        } else if (msm.m_sFailbackPolicy == L"admin") {
            ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
            const SignalingManagerPtr manager = msm.GetSignalingManager(id);
            ISessionManager* sessions = manager ? manager->GetSessionManager() : nullptr;
            if (sessions && !sessions->IsStarted())
                sessions->Start(msm.m_bZTLCapable);
        }
        return;
    }

    if (id > msm.m_nActiveId && IsAlternate(msm.m_sRegistrationPolicy)) {
        Utils::Log()->LogInfo(kActiveLog,
                              L"Delayed REGISTER Response received from secondary server - SigMgr ID = %d\n "
                              L"\t\t\t\t\t Now un-REGISTER from the secondary as Registration Policy is Alternate\n",
                              id);
        if (const SignalingManagerPtr manager = msm.GetSignalingManager(id))
            manager->StopRegistration();
        return;
    }
    if (!IsSimultaneous(msm.m_sRegistrationPolicy))
        return;

    Utils::Log()->LogInfo(kActiveLog,
                          L"Delayed REGISTER Response received from secondary server - SigMgr ID = %d\n "
                          L"\t\t\t\t\t Activate the secondary server as the Registration Policy is Simultaneous if its "
                          L"in the same Window as ActiveID\n",
                          id);
    const SignalingManagerPtr manager = msm.GetSignalingManager(id);
    if (!manager)
        return;
    if (msm.GetWindowNumber(id) != msm.m_nWindow) {
        if (msm.IsManagerRegistered(*manager))
            manager->StopRegistration();
        return;
    }
    if (id == msm.m_nActiveId) {
        if (manager->GetStateId() == CSignalingManager::STATE_ACTIVE) {
            if (manager->GetSubscriptionsDeferred() && !manager->GetSubscriptionsInitiated()) {
                manager->SetSubscriptionsDeferred(false);
                manager->InitiateSubscriptions();
                msm.m_bFailover = false;
            } else if (manager->GetMaintenanceStatus() == 2) {
                msm.UpdateSignalingServiceStatus(STATUS_AVAILABLE, msm.m_nActiveId == 0, true);
            }
        } else if (manager->GetStateId() == CSignalingManager::STATE_ESTABLISHED) {
            msm.ActivateFully(*manager);
            msm.m_bFailover = false;
        }
        return;
    }
    if (manager->GetStateId() != CSignalingManager::STATE_ESTABLISHED)
        return;
    const SignalingManagerPtr active = msm.GetSignalingManager(msm.m_nActiveId);
    if (active && active->GetSubscriptionsDeferred() && msm.m_bFailover) {
        msm.SetActiveId(id);
        msm.m_bCallStateActive = !active->GetCallsIdle();
        msm.ActivateFully(*manager);
        msm.m_bFailover = false;
    } else {
        msm.ActivateAsSecondary(*manager);
    }
}

// --- the choice of the active server ---------------------------------------------

bool CMasterSignalingManager::CActiveState::SelectActiveSignalingManager(CMasterSignalingManager& msm,
                                                                         Msg::CLoginCompleteRequest* request, int id,
                                                                         bool connectionError)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::SelectActiveSignalingManager(): ENTER.\n", GetStateName());

    if (IsAlternate(msm.m_sRegistrationPolicy)) {
        if (msm.m_bCallStateActive) {
            msm.m_bControllerSwitchPending = true;
            if (id >= 0 && id == msm.m_nActiveId)
                if (const SignalingManagerPtr active = msm.GetSignalingManager(id))
                    active->TerminateSubscriptions();
            msm.UpdateSignalingServiceStatus(STATUS_UNAVAILABLE, true, true);
        } else {
            RecordCCInfo(msm);
            msm.m_bControllerSwitchPending = false;
            msm.ChangeState(msm.m_FailingOverState);
        }
        return true;
    }
    if (!IsSimultaneous(msm.m_sRegistrationPolicy))
        return true;

    if (connectionError) {
        RecordCCInfo(msm);
        Utils::Log()->LogInfo(kActiveLog, L"%ls::SelectActiveSignalingManager(), SocketConnectionError[%d]: ENTER.\n",
                              GetStateName(), id);
        if (id == msm.m_nActiveId) {
            if (!SelectOnActiveConnectionError(msm))
                return false;
        } else if (const SignalingManagerPtr secondary = msm.GetSignalingManager(id)) {
            Utils::Log()->LogInfo(
                kActiveLog,
                L"%ls::SelectActiveSignalingManager(), SocketConnectionError on Secondary controller[%d]: ENTER.\n",
                GetStateName(), id);
            if (secondary->GetStateId() == CSignalingManager::STATE_ACTIVE) {
                if (secondary->GetCallsIdle()) {
                    secondary->DeActivate();
                } else {
                    msm.m_bControllerSwitchPending = true;
                    secondary->SetSubscriptionsDeferred(true);
                }
            }
        }
    } else if (request) {
        RecordCCInfo(msm);
        if (request->targetId < msm.m_nActiveId && !SelectOnFailbackCandidate(msm, *request))
            return true;
    } else if (msm.m_bAdminFailback) {
        RecordCCInfo(msm);
        Utils::Log()->LogInfo(kActiveLog, L"%ls::SelectActiveSignalingManager(), Initiating ADMIN Failback.\n",
                              GetStateName());
        if (msm.AreAllManagersCallIdle()) {
            msm.ChangeState(msm.m_FailingOverState);
        } else {
            msm.m_bFailover = true;
            msm.m_bControllerSwitchPending = true;
        }
    } else if (msm.m_bControllerSwitchPending) {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        bool stillDeferred = false;
        for (int each = 0; each < msm.GetSignalingManagerCount(); ++each) {
            const SignalingManagerPtr manager = msm.GetSignalingManager(each);
            if (!manager || !manager->GetSubscriptionsDeferred())
                continue;
            if (manager->GetCallsIdle() && manager->GetStateId() == CSignalingManager::STATE_ACTIVE)
                manager->DeActivate();
            stillDeferred = stillDeferred || manager->GetSubscriptionsDeferred();
        }
        msm.m_bControllerSwitchPending = stillDeferred;
    }

    if (msm.m_bFailover && msm.AreAllManagersCallIdle() && msm.m_pState == this)
        msm.ChangeState(msm.m_FailingOverState);
    return true;
}

bool CMasterSignalingManager::CActiveState::SelectOnActiveConnectionError(CMasterSignalingManager& msm)
{
    const SignalingManagerPtr active = msm.GetSignalingManager(msm.m_nActiveId);
    if (!active) {
        Utils::Log()->LogError(kActiveLog, L"%ls::SelectActiveSignalingManager(): Active Id is nullptr!",
                               GetStateName());
        return false;
    }
    Utils::Log()->LogInfo(kActiveLog,
                          L"%ls::SelectActiveSignalingManager(): Check if failover needed; m_nActiveId=%d, maintenance "
                          L"test stage=%d, SM status=%d\n",
                          GetStateName(), msm.m_nActiveId, msm.m_nMaintenanceTestStage, active->GetMaintenanceStatus());
    // Only the final failure of the maintenance test starts a failover; a
    // connect error while the test runs waits for its result.
    if (msm.m_nMaintenanceTestStage != 3 || active->GetMaintenanceStatus() != 0)
        return true;
    Utils::Log()->LogInfo(kActiveLog, L"Initiate failover\n");
    active->SetMaintenanceStatus(0);
    msm.m_nMaintenanceTestStage = 0;
    msm.m_bFailoverInProgress = true;

    if (!msm.m_bCallStateActive) {
        if (active->GetStateId() == CSignalingManager::STATE_ACTIVE) {
            Utils::Log()->LogInfo(kActiveLog, L"SelectActiveSignalingManager:DeActivating the Active id First\n");
            msm.UpdateSignalingServiceStatus(STATUS_PROBATION, false, true);
            active->DeActivate();
        }
    } else if (msm.m_bAnonymous) {
        msm.m_bControllerSwitchPending = true;
        msm.UpdateSignalingServiceStatus(STATUS_UNAVAILABLE, true, true);
    } else {
        Utils::Log()->LogInfo(kActiveLog, L"SelectActiveSignalingManager:ControllerSwitchPending is true\n");
        msm.m_bControllerSwitchPending = true;
        active->SetSubscriptionsDeferred(true);
        msm.UpdateSignalingServiceStatus(STATUS_PROBATION, false, true);
        active->TerminateSubscriptions();
    }
    return true;
}

bool CMasterSignalingManager::CActiveState::SelectOnFailbackCandidate(CMasterSignalingManager& msm,
                                                                      const Msg::CLoginCompleteRequest& request)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::SelectActiveSignalingManager(), Registration Confirmation[%d]: ENTER.\n",
                          GetStateName(), request.targetId);
    msm.m_bFailbackInProgress = true;
    if (msm.m_bAnonymous) {
        if (msm.AreAllManagersCallIdle()) {
            msm.ChangeState(msm.m_FailingOverState);
            return true;
        }
        msm.m_bFailover = true;
        return false;
    }
    if (msm.GetWindowNumber(request.targetId) < msm.m_nWindow) {
        if (!msm.AreAllManagersCallIdle()) {
            msm.m_bControllerSwitchPending = true;
            msm.m_bFailover = true;
            return false;
        }
        msm.ChangeState(msm.m_FailingOverState);
    }
    Utils::Log()->LogInfo(kActiveLog, L"MSM:ActiveState:SelectActiveSignalingManager::Login completion event\n");
    msm.UpdateSignalingServiceStatus(STATUS_PROBATION, false, true);
    if (const SignalingManagerPtr active = msm.GetSignalingManager(msm.m_nActiveId))
        active->TerminateSubscriptions();
    return true;
}

// --- completions of the per-server managers --------------------------------------

void CMasterSignalingManager::CActiveState::OnActivationCompleteEvent(CMasterSignalingManager& msm,
                                                                      const Msg::CSMActivationCompleteEvent& event)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnActivationCompleteEvent() m_nActiveId[%d], m_nTargetId[%d]\n",
                          GetStateName(), msm.m_nActiveId, event.targetId);
    if (event.targetId == msm.m_nActiveId && event.subscribed) {
        if (msm.m_bFailoverInProgress) {
            Utils::Log()->LogInfo(kActiveLog, L"%ls::OnActivationCompleteEvent() Marking %d as ActiveId\n",
                                  GetStateName(), msm.m_nActiveId);
            msm.m_bFailoverInProgress = false;
            msm.UpdateSignalingServiceStatus(STATUS_AVAILABLE, true, true);
        }
        if (msm.m_bFailbackInProgress) {
            Utils::Log()->LogInfo(kActiveLog, L"%ls::OnActivationCompleteEvent() Marking %d as ActiveId\n",
                                  GetStateName(), msm.m_nActiveId);
            msm.m_bFailbackInProgress = false;
            msm.UpdateSignalingServiceStatus(STATUS_AVAILABLE, true, true);
        }
    }
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    const int windowEnd = msm.GetNextWindowStart(msm.m_nActiveId);
    for (int id = msm.m_nActiveId + 1; id < windowEnd && id < msm.GetSignalingManagerCount(); ++id) {
        const SignalingManagerPtr manager = msm.GetSignalingManager(id);
        if (!manager || !msm.IsManagerRegistered(*manager))
            continue;
        if (manager->GetStateId() == CSignalingManager::STATE_ESTABLISHED)
            msm.ActivateAsSecondary(*manager);
        else if (manager->GetStateId() == CSignalingManager::STATE_ACTIVE)
            manager->UpdateFeatureSet(msm.m_bZTLCapable);
    }
}

void CMasterSignalingManager::CActiveState::MakeActive(CMasterSignalingManager& msm, int id, CSignalingManager& manager)
{
    msm.SetActiveId(id);
    if (!manager.GetCallsIdle())
        msm.m_bCallStateActive = true;
}

void CMasterSignalingManager::CActiveState::OnDeActivationCompleteEvent(CMasterSignalingManager& msm,
                                                                        const Msg::CSMDeactivationCompleteEvent& event)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnDeActivationCompleteEvent(%d): ENTER.\n", GetStateName(),
                          event.targetId);
    if (event.targetId != msm.m_nActiveId || !msm.m_bFailoverInProgress)
        return;
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnDeActivationCompleteEvent(%d): m_nActiveId = %d\n", GetStateName(),
                          event.targetId, msm.m_nActiveId);
    msm.m_bZTLCapable = false;
    const int candidate = msm.SearchControllers(0, -1, false, true);
    if (candidate < 0) {
        if (msm.AreAllManagersCallIdle()) {
            Utils::Log()->LogInfo(kActiveLog, L"%ls::OnDeActivationCompleteEvent(%d) Failing over\n", GetStateName(),
                                  event.targetId);
            msm.ChangeState(msm.m_FailingOverState);
        } else {
            msm.m_bFailover = true;
            msm.m_bControllerSwitchPending = true;
            msm.UpdateSignalingServiceStatus(STATUS_UNAVAILABLE, true, true);
        }
        return;
    }
    const SignalingManagerPtr manager = msm.GetSignalingManager(candidate);
    if (!manager || manager->GetSubscriptionsInitiated())
        return;
    if (manager->GetStateId() == CSignalingManager::STATE_ESTABLISHED) {
        Utils::Log()->LogInfo(kActiveLog, L"%ls::OnDeActivationCompleteEvent. Activating controller %d: ENTER.\n",
                              GetStateName(), candidate);
        MakeActive(msm, candidate, *manager);
        msm.ActivateFully(*manager);
    } else if (manager->GetStateId() == CSignalingManager::STATE_ACTIVE) {
        MakeActive(msm, candidate, *manager);
        manager->InitiateSubscriptions();
    }
}

void CMasterSignalingManager::CActiveState::OnSubscriptionCompleteEvent(CMasterSignalingManager& msm,
                                                                        const Msg::CSMSubscriptionCompleteEvent& event)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnSubscriptionCompleteEvent(%d): ENTER.\n", GetStateName(),
                          event.targetId);
    if (event.targetId != msm.m_nActiveId)
        return;
    if (!msm.m_bFailoverInProgress && !msm.m_bFailbackInProgress) {
        msm.UpdateSignalingServiceStatus(STATUS_AVAILABLE, msm.m_bZTLCapable, true);
        return;
    }
    msm.UpdateSignalingServiceStatus(STATUS_AVAILABLE, true, true);
    if (msm.m_bFailoverInProgress)
        msm.m_bFailoverInProgress = false;
    else
        msm.m_bFailbackInProgress = false;
}

void CMasterSignalingManager::CActiveState::OnUnsubscriptionCompleteEvent(
    CMasterSignalingManager& msm, const Msg::CSMUnsubscriptionCompleteEvent& event)
{
    Utils::Log()->LogInfo(kActiveLog, L"%ls::OnUnsubscriptionCompleteEvent(%d): ENTER.\n", GetStateName(),
                          event.targetId);
    msm.m_bZTLCapable = false;
    if (event.targetId != msm.m_nActiveId || (!msm.m_bFailoverInProgress && !msm.m_bFailbackInProgress))
        return;

    const bool failover = msm.m_bFailoverInProgress;
    const int candidate = failover
                              ? msm.SearchControllers(msm.m_nActiveId + 1, CSignalingManager::STATE_ACTIVE, true, false)
                              : msm.SearchControllers(0, -1, false, true);
    if (candidate < 0) {
        if (msm.AreAllManagersCallIdle()) {
            msm.ChangeState(msm.m_FailingOverState);
        } else {
            msm.m_bFailover = true;
            msm.UpdateSignalingServiceStatus(STATUS_UNAVAILABLE, true, true);
        }
        return;
    }
    const SignalingManagerPtr manager = msm.GetSignalingManager(candidate);
    if (!manager)
        return;
    if (failover) {
        if (!manager->GetSubscriptionsInitiated()) {
            MakeActive(msm, candidate, *manager);
            manager->InitiateSubscriptions();
        }
        return;
    }
    if (manager->GetStateId() == CSignalingManager::STATE_ESTABLISHED && !manager->GetSubscriptionsInitiated() &&
        !manager->GetSubscriptionsDeferred()) {
        Utils::Log()->LogInfo(kActiveLog, L"%ls::OnUnsubscriptionCompleteEvent. Activating controller %d: ENTER.\n",
                              GetStateName(), candidate);
        MakeActive(msm, candidate, *manager);
        msm.ActivateFully(*manager);
    } else if (manager->GetStateId() == CSignalingManager::STATE_ACTIVE && manager->GetSubscriptionsDeferred()) {
        MakeActive(msm, candidate, *manager);
        manager->SetSubscriptionsDeferred(false);
        manager->InitiateSubscriptions();
        msm.UpdateSignalingServiceStatus(STATUS_PROBATION, false, true);
    }
}

// --- helpers -------------------------------------------------------------------

void CMasterSignalingManager::CActiveState::RecordCCInfo(CMasterSignalingManager& msm)
{
    msm.m_bCCInfoSubscribed = msm.HasCCInfoSubscription();
    msm.m_bCCInfoSaved = true;
}

bool CMasterSignalingManager::HasCCInfoSubscription()
{
    const Utils::CStringW account = Configuration().GetSipUserAccount();
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (int id = 0; id < GetSignalingManagerCount(); ++id) {
        const SignalingManagerPtr manager = GetSignalingManager(id);
        if (!manager || manager->GetStateId() != CSignalingManager::STATE_ACTIVE ||
            !manager->GetSubscriptionsInitiated())
            continue;
        IFeatureManager* features = manager->GetFeatureManager();
        if (features && features->FindOutboundSubscriptionInfo(account, kCCInfoPackage) >= 0)
            return true;
    }
    return false;
}

void CMasterSignalingManager::ArmFailbackDelay(const Msg::CLoginCompleteRequest& request)
{
    auto postponed = std::make_shared<Msg::CLoginCompleteRequest>(request);
    postponed->eventPostponed = true;
    const int listenerId = m_Ports.failbackTimerListenerId ? m_Ports.failbackTimerListenerId : GetListenerId();
    // The copy comes back through the message entry, as the server's own
    // completion would.
    m_FailbackDelayTimer.InitCallback([this, postponed] { OnMessageReceived(postponed); }, listenerId, kFailbackDelayMs,
                                      L"FailbackDelay", request.targetId);
    m_FailbackDelayTimer.Start();
}

} // namespace Control
