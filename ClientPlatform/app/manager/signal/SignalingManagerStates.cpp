// The six states of Control::CSignalingManager. Each is stateless and acts
// on the manager it is given; an operation a state does not override keeps
// the default of CSignalingManagerState.
#include "manager/signal/SignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/InactivityMonitor.h"
#include "manager/signal/RegistrationManager.h"
#include "manager/signal/SignalInterface.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"

namespace Control {

namespace {

constexpr int kStateLog = Utils::LOG_CAT_SM;

void LogStateOperation(const wchar_t* operation)
{
    Utils::Log()->LogInfo(kStateLog, L"%ls(): ENTER.\n", operation);
}

} // namespace

// --- Idle ------------------------------------------------------------------

int32_t CSignalingManager::IdleState::StartRegistration(CSignalingManager& manager)
{
    LogStateOperation(L"IdleState::StartRegistration");
    // The state changes before the request goes out, so that a contacts-registered event finds
    // Trying, which moves on to Established; Idle does not override that event. The result is only
    // passed back: if the start fails, the manager still stays in Trying.
    manager.ChangeState(manager.m_trying);
    return manager.m_registration->StartRegistration();
}

// Refuses without calling the registration manager, since nothing has been started from this
// state.
int32_t CSignalingManager::IdleState::StopRegistration(CSignalingManager&)
{
    LogStateOperation(L"IdleState::StopRegistration");
    return RESULT_NOT_REGISTERING;
}

bool CSignalingManager::IdleState::IsRegistered(CSignalingManager&)
{
    LogStateOperation(L"IdleState::IsRegistered");
    return false;
}

// --- Trying ----------------------------------------------------------------

int32_t CSignalingManager::TryingState::StartRegistration(CSignalingManager& manager)
{
    LogStateOperation(L"TryingState::StartRegistration");
    // A repeated start goes straight to the registration manager; the state is already right and
    // does not change.
    return manager.m_registration->StartRegistration();
}

int32_t CSignalingManager::TryingState::StopRegistration(CSignalingManager& manager)
{
    LogStateOperation(L"TryingState::StopRegistration");
    // Nothing is established yet, so the manager goes to Idle at once, whatever StopRegistration
    // returns. Established differs: it waits for the unregistration to be reported complete.
    manager.ChangeState(manager.m_idle);
    return manager.m_registration->StopRegistration();
}

void CSignalingManager::TryingState::OnContactsRegisteredEvent(CSignalingManager& manager)
{
    LogStateOperation(L"TryingState::OnContactsRegisteredEvent");
    // Both flags describe trouble on the earlier registration. They are cleared before entering
    // Established because its StartRegistration tests them and would otherwise post an
    // unregistration for a problem that is over.
    manager.m_bTransactionTimedOut = false;
    manager.m_bActivateLoginPending = false;
    manager.ChangeState(manager.m_established);
}

bool CSignalingManager::TryingState::IsRegistered(CSignalingManager&)
{
    LogStateOperation(L"TryingState::IsRegistered");
    return false;
}

// --- Established -----------------------------------------------------------

void CSignalingManager::EstablishedState::Activate(CSignalingManager& manager, bool subscribe, bool featureSet)
{
    LogStateOperation(L"EstablishedState::Activate");
    // Without subscriptions there are no answers to wait for, so this path goes to Active and
    // reports completion within the one call. The other path stops in Activating, and
    // ActivatingState::OnSubscriptionActivityEvent reports completion once the answers are in.
    if (manager.IsAnonymousUser() || !subscribe) {
        manager.AdaptorActivate();
        // The feature set counts only when no subscriptions were asked for. An anonymous user with
        // subscribe true starts the sessions with false even if featureSet is true; with subscribe
        // false, featureSet is passed on unchanged.
        manager.m_sessions->Start(subscribe ? false : featureSet);
        manager.ChangeState(manager.m_active);
        Utils::Log()->LogInfo(kStateLog, L"SM[%d], in state %ls : Sending Activation Complete Event\n", manager.m_id,
                              manager.GetStateName());
        manager.PostActivationComplete();
        return;
    }
    // Has to come before InitiateSubscriptions: activity events go to whichever state is current,
    // and Established has no handler to complete the activation.
    manager.ChangeState(manager.m_activating);
    manager.AdaptorActivate();
    // The sessions are started here only if no subscriptions could be initiated. Otherwise they
    // are left alone at this point, and a discovered feature set leads to StartSubManagers from
    // Activating.
    if (!manager.InitiateSubscriptions())
        manager.m_sessions->Start(false);
    manager.m_inactivity->Start();
}

int32_t CSignalingManager::EstablishedState::StartRegistration(CSignalingManager& manager)
{
    // All three conditions must hold. One way to get here: ActivateLogin is started in Active, a
    // transaction times out, and the manager is deactivated to Established with both flags still
    // set. The unregistration is posted before the new registration starts, so the old one is
    // given up first.
    if (manager.m_bTransactionTimedOut && manager.m_bActivateLoginPending && manager.m_transportType == 0)
        manager.m_registration->PostUnregistration();
    LogStateOperation(L"EstablishedState::StartRegistration");
    manager.ChangeState(manager.m_trying);
    return manager.m_registration->StartRegistration();
}

int32_t CSignalingManager::EstablishedState::StopRegistration(CSignalingManager& manager)
{
    LogStateOperation(L"EstablishedState::StopRegistration");
    // The state stays Established, and IsRegistered stays true, until the unregistration-complete
    // message reaches OnRegistrationStateChangeEvent below.
    return manager.m_registration->StopRegistration();
}

bool CSignalingManager::EstablishedState::IsRegistered(CSignalingManager&)
{
    LogStateOperation(L"EstablishedState::IsRegistered");
    return true;
}

void CSignalingManager::EstablishedState::OnRegistrationStateChangeEvent(CSignalingManager& manager,
                                                                         const Msg::CBaseMessage& message)
{
    LogStateOperation(L"EstablishedState::OnRegistrationStateChangeEvent");
    // Other message types leave the state as it is.
    if (message.typeId == Msg::eMSG_UNREGISTRATION_COMPLETE_REQUEST)
        manager.ChangeState(manager.m_idle);
}

void CSignalingManager::EstablishedState::StopOutboundNetworkServices(CSignalingManager& manager)
{
    LogStateOperation(L"EstablishedState::StopOutboundNetworkServices");
    manager.m_signal->StopOutboundNetworkServices();
}

// --- Activating ------------------------------------------------------------

int32_t CSignalingManager::ActivatingState::StartRegistration(CSignalingManager&)
{
    LogStateOperation(L"ActivatingState::StartRegistration");
    return RESULT_ACTIVATING;
}

// Refused, like StartRegistration, without touching the registration manager; the caller gets a
// code that tells it an activation is under way.
int32_t CSignalingManager::ActivatingState::StopRegistration(CSignalingManager&)
{
    LogStateOperation(L"ActivatingState::StopRegistration");
    return RESULT_ACTIVATING;
}

void CSignalingManager::ActivatingState::OnFeatureSetDiscovered(CSignalingManager& manager, bool featureSet)
{
    // The second argument is the only difference from ActiveState, which passes true.
    manager.StartSubManagers(featureSet, false);
}

// Activating is entered from Established, so the contacts are already registered even though the
// subscriptions are still open.
bool CSignalingManager::ActivatingState::IsRegistered(CSignalingManager&)
{
    LogStateOperation(L"ActivatingState::IsRegistered");
    return true;
}

void CSignalingManager::ActivatingState::OnSubscriptionActivityEvent(CSignalingManager& manager)
{
    // Called for each activity event, so for most of the wait this returns at once. The answer
    // that completes the set carries on.
    if (!manager.AllAnsweredForActivation())
        return;
    Utils::Log()->LogInfo(kStateLog, L"ActivatingState::OnSubscriptionActivityEvent activation complete.\n");
    // The state changes before the completion is posted, so whoever reacts to the event finds the
    // manager in Active.
    manager.ChangeState(manager.m_active);
    manager.PostActivationComplete();
    manager.SetProxyServerInUse();
}

// --- Deactivating ----------------------------------------------------------

int32_t CSignalingManager::DeactivatingState::StartRegistration(CSignalingManager&)
{
    LogStateOperation(L"DeactivatingState::StartRegistration");
    return RESULT_DEACTIVATING;
}

int32_t CSignalingManager::DeactivatingState::StopRegistration(CSignalingManager&)
{
    LogStateOperation(L"DeactivatingState::StopRegistration");
    return RESULT_DEACTIVATING;
}

bool CSignalingManager::DeactivatingState::IsRegistered(CSignalingManager&)
{
    LogStateOperation(L"DeactivatingState::IsRegistered");
    return true;
}

// Waits for the answers to TerminateSubscriptions and then returns to Established. A failed
// sub-manager does not hold this up: it is logged, the dialogs are cleared, and deactivation
// completes as usual.
void CSignalingManager::DeactivatingState::OnSubscriptionActivityEvent(CSignalingManager& manager)
{
    if (!manager.AllAnsweredForDeactivation())
        return;
    Utils::Log()->LogInfo(kStateLog, L"DeactivatingState::OnSubscriptionActivityEvent de-activation complete.\n");
    if (manager.AnyFailed()) {
        // The six numbers in the warning follow the argument order: feature, MWI, presence,
        // profile, registration state, remote session.
        const auto& s = manager.m_subStatus;
        Utils::Log()->LogWarning(kStateLog, L"Sub-Manager failed deactivation for SM[%d] (%d,%d,%d,%d,%d,%d).\n",
                                 manager.m_id, s[SUB_FEATURE], s[SUB_MWI], s[SUB_PRESENCE], s[SUB_PROFILE],
                                 s[SUB_REGSTATE], s[SUB_REMOTESESSION]);
        Utils::Log()->LogInfo(kStateLog, L"Refreshing Dialogs for SM[%d]\n", manager.m_id);
        manager.AdaptorClearDialogs();
    }
    // No more answers are awaited, so the timer is stopped before the state is left; the timeout
    // has no business in Established.
    manager.m_unsubscribeTimer.Stop();
    manager.ChangeState(manager.m_established);
    Utils::Log()->LogInfo(kStateLog, L"SM[%d], in state %ls : Sending DeActivation Complete Event\n", manager.m_id,
                          manager.GetStateName());
    manager.PostDeactivationComplete();
    manager.SetProxyServerInUseFlag();
}

// --- Active ----------------------------------------------------------------

void CSignalingManager::ActiveState::Deactivate(CSignalingManager& manager)
{
    LogStateOperation(L"ActiveState::Deactivate");
    const Utils::CStringW userId = manager.Configuration().GetStringValue(Config::Param::SipUserId, L"");
    // With no subscriptions to end, the manager is back in Established at once and reports
    // completion here. Otherwise completion comes later, from
    // DeactivatingState::OnSubscriptionActivityEvent.
    if (userId == L"anonymous" || !manager.m_bSubscriptionsInitiated) {
        manager.ChangeState(manager.m_established);
        manager.PostDeactivationComplete();
    } else {
        // The order matters: answers arriving while the manager was still Active would be taken by
        // ActiveState::OnSubscriptionActivityEvent, which posts an unsubscription event and stays
        // Active instead of finishing the deactivation.
        manager.ChangeState(manager.m_deactivating);
        manager.TerminateSubscriptions();
    }
    // Both branches continue here, so the local services stop without waiting for the answers to
    // the unsubscriptions.
    manager.m_inactivity->Stop();
    manager.m_sessions->Stop(true);
    manager.AdaptorDeActivate();
    // Cleared so that a deferral from this activation does not carry over into the next one.
    manager.m_bSubscriptionsDeferred = false;
}

int32_t CSignalingManager::ActiveState::StartRegistration(CSignalingManager&)
{
    LogStateOperation(L"ActiveState::StartRegistration");
    return RESULT_ALREADY_ACTIVE;
}

int32_t CSignalingManager::ActiveState::ActivateLogin(CSignalingManager& manager)
{
    LogStateOperation(L"ActiveState::ActivateLogin");
    // Set before the call, so that a login-activated event handled during it clears the flag for
    // good; setting it afterwards would overwrite that.
    manager.m_bActivateLoginPending = true;
    const int32_t result = manager.m_registration->BeginActivateLogin();
    // Two results, 0 and 40, count as started, and the pending flag then stays set until an event
    // clears it. With any other result the flag is taken back below, as no activation is running
    // that could clear it.
    if (result == 0 || result == 40)
        return RESULT_ACTIVATE_LOGIN_STARTED;
    Utils::Log()->LogError(kStateLog, L"ActiveState::ActivateLogin(): BeginActivateLogin failed!\n");
    manager.m_bActivateLoginPending = false;
    return RESULT_FAILED;
}

// An active manager is not unregistered directly. The caller has to deactivate first; once in
// Established, StopRegistration reaches the registration manager.
int32_t CSignalingManager::ActiveState::StopRegistration(CSignalingManager&)
{
    LogStateOperation(L"ActiveState::StopRegistration");
    return RESULT_NOT_REGISTERING;
}

void CSignalingManager::ActiveState::OnFeatureSetDiscovered(CSignalingManager& manager, bool featureSet)
{
    manager.StartSubManagers(featureSet, true);
}

bool CSignalingManager::ActiveState::IsRegistered(CSignalingManager&)
{
    LogStateOperation(L"ActiveState::IsRegistered");
    return true;
}

// No other state here overrides this, so outside Active the default applies and this call does not
// reach the registration manager.
void CSignalingManager::ActiveState::SetCallStateIdle(CSignalingManager& manager, bool idle)
{
    manager.m_registration->SetCallStateIdle(idle);
}

void CSignalingManager::ActiveState::StopOutboundNetworkServices(CSignalingManager& manager)
{
    LogStateOperation(L"ActiveState::StopOutboundNetworkServices");
    manager.m_signal->StopOutboundNetworkServices();
}

// Covers subscribing and unsubscribing while the manager stays Active, so neither branch changes
// the state. m_bSubscriptionsInitiated gives the direction: if it is true and the activation
// answers are complete, the subscription event is posted; if it is false and the deactivation
// answers are complete, the unsubscription event is. While answers are still open, nothing is
// sent.
void CSignalingManager::ActiveState::OnSubscriptionActivityEvent(CSignalingManager& manager)
{
    if (manager.AllAnsweredForActivation() && manager.m_bSubscriptionsInitiated) {
        Utils::Log()->LogInfo(kStateLog, L"ActiveState::OnSubscriptionActivityEvent Subscription Complete.\n");
        Utils::Log()->LogInfo(kStateLog, L"SM[%d], in state %ls : Send Subscription Complete Event\n", manager.m_id,
                              manager.GetStateName());
        Msg::CSMSubscriptionCompleteEvent event;
        manager.Post(event);
        manager.SetProxyServerInUse();
    } else if (manager.AllAnsweredForDeactivation() && !manager.m_bSubscriptionsInitiated) {
        Utils::Log()->LogInfo(kStateLog, L"ActiveState::OnSubscriptionActivityEvent UnSubscription Complete.\n");
        Utils::Log()->LogInfo(kStateLog, L"SM[%d], in state %ls : Send Unsubscription Complete Event\n", manager.m_id,
                              manager.GetStateName());
        Msg::CSMUnsubscriptionCompleteEvent event;
        manager.Post(event);
        manager.SetProxyServerInUseFlag();
    }
}

} // namespace Control
