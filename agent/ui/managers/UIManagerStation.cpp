// The full-window manager's station half: the station's sign-in results,
// the automatic agent sign-in after them, the station sign-out, the
// station state, the connection-recovery notice, and the shared control of
// a desk phone with its H.323 logout recovery.
#include "agent/ui/managers/UIManager.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/AutoAgentRecoveryControl.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/ManagerTimers.h"
#include "agent/ui/managers/StationRules.h"
#include "agent/ui/managers/UIManagerSettings.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

namespace {

// Turns station events into window, login dialog and bridge updates, with member flags carrying an
// unfinished sign-out or H.323 recovery from one slot to the next. A finished sign-in reaches
// onStationLoginCompleted, which reports a failure or enables the station and then tries the agent
// sign-in. onDoStationLogout raises the sign-out flags that onStationLogoutCompleted lowers.
// Recovery notices and shared-control changes both pass through onSetStationState, which sets
// panels, agent state and window together. During H.323 recovery a sign-in result is held until a
// wait timer runs out, then replayed through the same completion slot.
constexpr int kStationInfo = 6;
constexpr int kStationMessageType = 1;
constexpr int kQuestionMessageType = 2;
constexpr int kDeskPhoneTransportCode = 21000;
constexpr int kLoginModeDeskPhone = 2;
constexpr int kLoginModeOtherPhone = 3;
constexpr int kStationRecovery = 3;
constexpr int kAgentReady = 1;
constexpr int kStationIdle = 2;
constexpr int kSCLost = 0;
constexpr int kSCEstablished = 1;
constexpr int kSCUnavailable = 2;
constexpr int kSCClosedByDeskPhone = 3;
constexpr int kSOModeActive = 2;
constexpr int kDialogAgentSigningIn = 3;
// Milliseconds between volume checks, so a volume that is still changing is passed on about twice
// a second.
constexpr int kStationSCVolumeMs = 500;

bool signalingIsH323()
{
    return WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingH323;
}

bool signalingIsSip()
{
    return WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingSip;
}

// Both 0 and -1 count as signed out. Callers in this file use -1 when there is no recovery control
// to ask, so a missing control reads as no agent.
bool agentSignedIn(int agentState)
{
    return agentState != 0 && agentState != -1;
}

} // namespace

// --- sign-in results ---

void UIManager::onStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog) {
        // Qt keeps duplicate connections, so connecting again would make one click call the cancel
        // slot twice.
        if (!m_pLoginDialog->isCancelStationLoginConnected() && cancelReceiver && cancelFunction)
            connect(m_pLoginDialog, SIGNAL(cancelStationLoginClicked()), cancelReceiver, cancelFunction);
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
    }
    if (!MainWindowSettings::ReadBool(MainWindowSettings::kShowAtStart, true))
        onShowProgress(tr("Signing in station..."));
}

// A statusCode of 0 is success. The slot also runs a second time for one sign-in when
// onH323WaitForPossibleLoginRejectTimeout replays a held result.
void UIManager::onStationLoginCompleted(int statusCode, bool bRecovery)
{
    WEQ_TRACE() << "Enter, statusCode = " << statusCode << ", bRecovery = " << bRecovery;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    bool agentRequested = false;
    resetProgress();
    m_bRecovery = false;
    // A failure settles the progress at once; a success settles it further down, after the
    // automatic agent sign-in has been tried.
    if (statusCode != 0)
        settleSignInProgress(false);

    // A cancelled sign-in skips the dialog and the H.323 hold, but its code still goes through the
    // failure or success half below.
    if (m_pLoginDialog && !bridge->IsExtensionLoginCancelled()) {
        m_pLoginDialog->setLoginWindowType(bridge->determinateLoginWindowType());
        if (m_bH323RecoveryInProgress) {
            // On the first pass this only stores the code and starts the wait, and the return
            // below keeps any error box or success handling from running yet. On the replay the
            // expired flag is set, so control carries on past the return.
            H323SCEndpointLoggedOut(statusCode, bRecovery, &agentRequested);
            if (!m_bH323RejectWaitExpired)
                return;
            WEQ_TRACE() << "Finished H323 recovery. Last code" << statusCode;
            m_bH323RejectWaitExpired = false;
            // H323SCEndpointLoggedOut has cleared m_bH323RecoveryInProgress by now; were it still
            // set, onSetStationState would leave its in-service branch early for state 1.
            onSetStationState(statusCode == 0 ? UIStationState(1) : UIStationState(0));
        } else {
            if (m_pAutoAgentRecoveryControl)
                m_pAutoAgentRecoveryControl->onStationLoginCompleted(statusCode, bRecovery);
            m_pLoginDialog->completeStationLogin(statusCode, bRecovery, agentRequested);
        }
    }

    if (statusCode != 0) {
        showStationLoginFailure(statusCode);
    } else if (m_pMainWindow) {
        const int previous = m_pAutoAgentRecoveryControl ? m_pAutoAgentRecoveryControl->previousAgentState() : -1;
        // A recovery with an agent signed in before it keeps the agent text as it is. For example,
        // bRecovery true with a previous state of 2 gives false, while a previous state of 0, or
        // no recovery control, gives true and the text becomes "Agent Offline".
        const bool applyState = !(bRecovery && agentSignedIn(previous));
        m_pMainWindow->setApplyStateUponLogin(applyState);
        if (applyState)
            m_pMainWindow->setAgentStateText(tr("Agent Offline"));
        WEQ_TRACE().SetLevel(kStationInfo) << "Extension Log-in success";
        updateCurrentLoginFile();
        updateAgentState();
        autoAgentLoginAfterStation(agentRequested, bRecovery);
        m_pMainWindow->setStationActionsEnabled(true);
        settleSignInProgress(true);
        // Only SIP with the other-phone mode needs the device. The box carries onDoStationLogout
        // as its slot, so the station that has just signed in is signed out again from there.
        if (WEQConfigurationModule::GetLoginMode() == kLoginModeOtherPhone && !bridge->IsTCDeviceAvailable() &&
            signalingIsSip())
            onShowErrorMessage(tr("Telecommuter device is not signed in."), MessageType(kStationMessageType), this,
                               SLOT(onDoStationLogout()), nullptr, true, false);
    }

    WEQ_TRACE() << "Enter updateWindowTitleWithLoginDetails";
    updateWindowTitleWithLoginDetails();
    bridge->UpdateDirectoryServerSettings();
}

// The override question is tested first, so a code it claims never reaches the 407 or general
// handling. Whichever way it goes, the work code feature is checked again at the end.
void UIManager::showStationLoginFailure(int statusCode)
{
    if (StationRules::isOverrideQuestion(statusCode)) {
        onShowQuestionMessage(StationRules::overrideQuestionText(statusCode), MessageType(kStationMessageType), this,
                              SLOT(onExistingLoginDialogFinished(int)), false, nullptr, true, false);
    } else if (statusCode == 407) {
        onShowErrorMessage(StationRules::loginErrorText(statusCode, false), MessageType(kStationMessageType), this,
                           SLOT(onOpenLoginDialog()), nullptr, true, false);
    } else {
        WEQ_TRACE().SetLevel(kStationInfo) << "Extension Log-in failed";
        // The text is fetched before the 403 case clears the flag, because the wording depends on
        // it. After a finished reject wait the flag is already false; it can still be true here
        // when there was no login dialog or the sign-in was cancelled.
        const QString text = StationRules::loginErrorText(statusCode, m_bH323RecoveryInProgress);
        if (statusCode == kDeskPhoneTransportCode && signalingIsH323() && m_pMainWindow)
            m_pMainWindow->clearLoggedInAgentId();
        if (statusCode == 403)
            m_bH323RecoveryInProgress = false;
        // An empty text means the code is not worth a box, so the failure is only traced.
        if (!text.isEmpty())
            onShowErrorMessage(text, MessageType(kStationMessageType), this, SLOT(onOpenLoginDialog()), nullptr, true,
                               true);
    }
    checkWorkCodeFeatureAvailability();
}

// Gathers the facts into one input and leaves the choice to StationRules::decideAutoAgentLogin, so
// the conditions for signing in belong there and this method only carries out the answer.
void UIManager::autoAgentLoginAfterStation(bool agentRequested, bool bRecovery)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    StationRules::AutoAgentLoginInput input;
    input.autoSignInSetting = MainWindowSettings::ReadBool(StationRules::kAutoAgentSignInSetting, false);
    input.dialogAsked = agentRequested;
    input.recovery = bRecovery;
    input.previousAgentState = m_pAutoAgentRecoveryControl ? m_pAutoAgentRecoveryControl->previousAgentState() : -1;
    // The stored login mode is read first, with the configuration's mode as the fallback value.
    input.deviceRequired =
        signalingIsSip() && MainWindowSettings::ReadInt(MainWindowSettings::kLoginMode,
                                                        WEQConfigurationModule::GetLoginMode()) == kLoginModeOtherPhone;
    // The bridge is asked only when a device is required, so false here can also mean that none
    // was needed; read it together with deviceRequired.
    input.deviceAvailable = input.deviceRequired && bridge->IsTCDeviceAvailable();
    WEQConfigurationModule::GetSettingString(StationRules::kAgentIdSetting, input.agentId);
    switch (StationRules::decideAutoAgentLogin(input)) {
    case StationRules::AutoAgentLogin::AgentIdTooLong:
        onShowErrorMessage(tr("Agent ID too long."), MessageType(kStationMessageType), this,
                           SLOT(onOpenLoginDialog()), nullptr, true, false);
        break;
    case StationRules::AutoAgentLogin::SignIn:
        // The window is marked before the bridge call, so a result delivered during that call
        // already finds the sign-in marked as in progress.
        if (m_pMainWindow)
            m_pMainWindow->setAgentLoginInProgress(true);
        bridge->AutoAgentLogin(bRecovery);
        break;
    case StationRules::AutoAgentLogin::None:
        break;
    }
}

// --- sign-out ---

void UIManager::onOpenConfirmLogoutDialog()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    QString text = tr("Do you want to sign out the station?");
    // Only one warning is put in front of the question, and an active call wins: with a call and
    // an observing session together, only the call is mentioned.
    if (!bridge->IsAllSessionsIdle())
        text.prepend(tr("Active call in progress. The call will end if you choose to sign out of the station. "));
    else if (bridge->GetServiceObservingMode() == kSOModeActive)
        text.prepend(tr("Service Observing session in progress. The session will end if you choose to sign out of "
                        "the station. "));
    onShowQuestionMessage(text, MessageType(kQuestionMessageType), this, SLOT(onDoStationLogout()), nullptr, true,
                          m_pLoginDialog, true, true, -1, false);
}

void UIManager::onDoStationLogout()
{
    WEQ_TRACE().SetLevel(kStationInfo) << "Start Station logout";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (m_pMainWindow) {
        m_pMainWindow->clearAuxReasonDescription();
        m_pMainWindow->setStationActionsEnabled(false);
        m_pMainWindow->setStationLogoutInProgress(true);
    }
    // These flags go up before calls are dropped or a sign-out starts, so events raised by those
    // steps already see it. m_bStationSignOutPending also silences the tray notices about a lost
    // desk phone.
    m_bStationSignOutPending = true;
    m_bStationLogoutInProgress = true;
    bridge->SetLogoutInProgress(true);
    if (!bridge->IsAllSessionsIdle())
        bridge->DropAllCalls();
    if (bridge->GetServiceObservingMode() == kSOModeActive)
        bridge->InvokeEndServiceObserving();

    // A 0 in either state means the window does not yet show that sign-in, and then the agent
    // branch below is not taken.
    const bool windowShowsStates =
        m_pMainWindow && m_pMainWindow->stationState() != 0 && m_pMainWindow->agentState() != 0;
    // The agent goes first. With bridge agent state 1, both window states nonzero and no agent
    // sign-out running, only onDoAgentLogout is called here and ExtensionLogout is not. If an
    // agent sign-out is already running, the station branch is tried instead.
    if (agentSignedIn(bridge->GetAgentState()) && !m_bAgentLogoutInProgress && windowShowsStates)
        onDoAgentLogout(QStringLiteral("-1"));
    else if (bridge->GetControlLayerAgentFlag() == 1 && m_pMainWindow && m_pMainWindow->stationState() != 0)
        bridge->ExtensionLogout();
    else if (m_pMainWindow && m_pMainWindow->isQuitRequested())
        // No sign-out started (the window has not yet shown the station's
        // sign-in), so no completion resumes the quit: it goes on now, and
        // the core signs the station off as it shuts down.
        onQuit(false);
}

void UIManager::onStationLogoutStarted()
{
    WEQ_TRACE() << "Enter";
    // A sign-out on the way out does not bring the sign-in back: the
    // program is ending.
    const bool quitting = m_pMainWindow && m_pMainWindow->isQuitRequested();
    if (MainWindowSettings::ReadBool(MainWindowSettings::kShowAtStart, true) && !quitting)
        onOpenLoginDialog(false);
    else
        onShowProgress(tr("Signing out station..."));
    // Tested after onOpenLoginDialog, so a dialog opened just above also switches to its sign-out
    // display.
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
        m_pLoginDialog->startStationLogout();
    }
}

void UIManager::onStationLogoutCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Enter, success = " << bSuccess;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // A sign-out that is half of a re-login must leave everything as it is, including the flags,
    // the dialog and the window.
    if (bridge->IsReLoginInProgress())
        return;
    m_bH323RecoveryInProgress = false;
    m_bH323RejectWaitExpired = false;
    // Stopped so that a late timeout cannot replay an old sign-in result after the station has
    // signed out.
    m_h323RejectWaitTimer.stop();
    m_bStationSignOutPending = false;
    m_bStationLogoutInProgress = false;
    if (m_pMainWindow)
        m_pMainWindow->setStationLogoutInProgress(false);
    bridge->SetLogoutInProgress(false);

    // When the sign-out came from cancelling a sign-in, the dialog finishes it by its own route,
    // and the ordinary sign-out handling below is skipped.
    if (bridge->IsLoginCancellationPending()) {
        if (m_pLoginDialog)
            m_pLoginDialog->onStationLoginCancellation();
        return;
    }
    if (m_pLoginDialog)
        m_pLoginDialog->completeStationLogout(bSuccess);
    resetProgress();
    if (m_pMainWindow)
        m_pMainWindow->setTrayState(0);
    bridge->ClearScreenPops();

    // A quit that was waiting for the sign-out resumes here on success. The window resets below
    // are skipped either way.
    if (m_pMainWindow && m_pMainWindow->isQuitRequested()) {
        if (bSuccess)
            onQuit(false);
        return;
    }
    // The station is still signed in, so the actions that onDoStationLogout disabled come back and
    // presence is set again from the station state the window holds.
    if (!bSuccess) {
        WEQ_TRACE().SetLevel(kStationInfo) << "Station Logout failed";
        if (m_pMainWindow) {
            m_pMainWindow->setStationActionsEnabled(true);
            bridge->UpdatePresenceFromStationState(m_pMainWindow->stationState(), true);
        }
        return;
    }
    if (m_pMainWindow) {
        m_pMainWindow->setAgentStateText(tr("Offline"));
        m_pMainWindow->setApplyStateUponLogin(true);
    }
    WEQ_TRACE().SetLevel(kStationInfo) << "Station Logout success";
    updateCurrentLoginFile();
    // While the wrong-station box is waiting for an answer the sign-in dialog stays closed;
    // onWaitingForLogout takes over opening it.
    if (!m_bWaitingForLogout) {
        // The control manager's sign-out is completed only once the station's has succeeded, and
        // before the sign-in dialog opens again.
        if (m_bControlManagerSignOutPending) {
            bridge->BREXNLocalLogout();
            setRemoteContactsEditable(true);
            if (m_pLoginDialog)
                m_pLoginDialog->setPRVSignOutAvailable(false);
            if (m_pMainWindow)
                m_pMainWindow->setPrvKorpLogoutVisible(false);
            onAlwaysOnTop(MainWindowSettings::ReadBool(UIManagerSettings::kAlwaysOnTop, false));
        }
        onOpenLoginDialog(false);
    }
    updateAgentState();
    checkWorkCodeFeatureAvailability();
}

void UIManager::onShowWrongStationMessage()
{
    WEQ_TRACE() << "Enter";
    // Set before the box is shown, so a sign-out completing while it is up does not open the
    // sign-in dialog as well.
    m_bWaitingForLogout = true;
    onShowErrorMessage(tr("Invalid station type. Qelto Agent supports '4620', '9640' and '9650' types only. Please "
                          "contact the system administrator."),
                       MessageType(kStationMessageType), this, SLOT(onWaitingForLogout()), nullptr, true, false);
}

void UIManager::onWaitingForLogout()
{
    WEQ_TRACE() << "Enter";
    m_bWaitingForLogout = false;
    // A flag of 1 is what onDoStationLogout requires before ExtensionLogout. In that case the
    // dialog is left to onStationLogoutCompleted, which may open it now that the wait flag is
    // down.
    if (CWEQAdaptor::Instance()->GetControlLayerAgentFlag() != 1)
        onOpenLoginDialog(false);
}

// --- station state and recovery ---

void UIManager::onSetStationState(UIStationState state)
{
    WEQ_TRACE() << "Enter. State = " << int(state);
    const bool deskPhone = WEQConfigurationModule::GetLoginMode() == kLoginModeDeskPhone;
    const bool sharedControl = isSCSessionActive();
    switch (int(state)) {
    case 0:
        // Drops a recovery notice that is still waiting for its delay, since the station is no
        // longer recovering.
        if (m_pRecoveryTimer)
            m_pRecoveryTimer->stop();
        if (m_pCallPanelContainer)
            m_pCallPanelContainer->setPanelsCallButtonsEnabled(false);
        onSetAgentStateChange(AgentState(0));
        if (m_pCallPanelContainer)
            m_pCallPanelContainer->disableNewCallDialingOnAllPanels();
        onDisableNewCallDialing(true, false);
        // -1 stands for no known count, and the in-service branch then skips the appearance update
        // until a count has arrived.
        m_callAppearancesCount = -1;
        break;
    case kStationRecovery:
        if (m_pCallPanelContainer) {
            m_pCallPanelContainer->setPanelsCallButtonsEnabled(false);
            m_pCallPanelContainer->setDropVisibleOnHeldCalls(true);
            m_pCallPanelContainer->disableNewCallDialingOnAllPanels();
        }
        if (m_pMainWindow)
            m_pMainWindow->setAgentStateChange(0);
        updateAgentState();
        onDisableNewCallDialing(true, false);
        break;
    default:
        // This leaves the switch, not the method: panels, agent state and timer stay untouched
        // during H.323 recovery, but the window and config dialog are still updated.
        if (m_bH323RecoveryInProgress)
            break;
        if (m_pRecoveryTimer)
            m_pRecoveryTimer->stop();
        updateAgentState();
        if (signalingIsSip() && m_pAutoAgentRecoveryControl)
            m_pAutoAgentRecoveryControl->onAgentLoginCompleted(true);
        // The ready state is applied again when the station becomes idle, even though the window
        // already holds it.
        if (m_pMainWindow && m_pMainWindow->agentState() == kAgentReady && int(state) == kStationIdle)
            m_pMainWindow->setAgentStateChange(kAgentReady);
        // A desk phone without shared control gets the same panel limits as recovery: call buttons
        // off, drop shown on held calls, no new dialing. Otherwise the last known appearance count
        // is applied again.
        if (deskPhone && !sharedControl) {
            if (m_pCallPanelContainer) {
                m_pCallPanelContainer->setPanelsCallButtonsEnabled(false);
                m_pCallPanelContainer->setDropVisibleOnHeldCalls(true);
                m_pCallPanelContainer->disableNewCallDialingOnAllPanels();
            }
        } else {
            if (m_callAppearancesCount != -1)
                onCallAppearancesCountUpdated(m_callAppearancesCount, true);
            if (m_pCallPanelContainer)
                m_pCallPanelContainer->setDropVisibleOnHeldCalls(false);
        }
        break;
    }
    if (m_pMainWindow)
        m_pMainWindow->setStationState(state, deskPhone, sharedControl);
    if (m_pConfigDialog && m_pConfigDialog->isVisible())
        m_pConfigDialog->updateItemsState(QVariantList());
}

void UIManager::onShowRecovering()
{
    WEQ_TRACE().SetLevel(kStationInfo) << "Station state is connection recovery";
    // Remembered only when an agent was signed in; the next onStationLoginCompleted clears it.
    if (m_pMainWindow && m_pMainWindow->agentState() > 0)
        m_bRecovery = true;
    // Once the window shows recovery the notice has had its turn, so it is not scheduled again.
    // Before that, repeated events find the timer active and do not push the notice back.
    if (!m_pMainWindow || m_pMainWindow->stationState() != kStationRecovery) {
        // The timer is built once and reused, so the delay setting is read only at that moment.
        if (!m_pRecoveryTimer) {
            m_pRecoveryTimer = new QTimer(this);
            m_pRecoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
            const int delayMs = StationRules::recoveryNoticeDelayMs(
                MainWindowSettings::ReadInt(StationRules::kNoticeDelaySetting, 0));
            // QTimer repeats by default, so a timer left without single-shot marks a negative
            // delay. The start check below relies on that to tell whether an interval and a slot
            // were set.
            if (delayMs >= 0) {
                m_pRecoveryTimer->setSingleShot(true);
                m_pRecoveryTimer->setInterval(delayMs);
                connect(m_pRecoveryTimer, &QTimer::timeout, this, &UIManager::onShowRecoveryNotice);
            }
        }
        // Without a notice (999 or more) the timer is never started.
        if (!m_pRecoveryTimer->isActive() && m_pRecoveryTimer->isSingleShot())
            m_pRecoveryTimer->start();
    }
    if (m_pAutoAgentRecoveryControl)
        m_pAutoAgentRecoveryControl->onNetworkFailed();
}

void UIManager::onShowRecoveryNotice()
{
    WEQ_TRACE() << "Enter";
    // H.323 recovery suppresses the texts only; the station state still changes to recovery below.
    if (!m_bH323RecoveryInProgress) {
        const bool box = MainWindowSettings::ReadBool(StationRules::kNoticeAsBoxSetting, false);
        if (box)
            onShowNetworkMessageBox(tr("Telephony Services not available"), tr("Network Issue Detected"), nullptr);
        if (m_pMainWindow)
            m_pMainWindow->setTrayTooltip(tr("Network Issue Detected") + "\n" + tr("Telephony Services not available"),
                                          !box);
    }
    onSetStationState(UIStationState(kStationRecovery));
}

void UIManager::onRecoveryCompletedSuccessfully()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // With H.323 and no agent shown in the window, the agent state is fetched from the bridge.
    if (m_pMainWindow && m_pMainWindow->agentState() <= 0 && signalingIsH323())
        onSetAgentStateChange(AgentState(bridge->GetAgentState()));
    // The dialog was still waiting for an agent sign-in, so the request is made again now that the
    // connection is back.
    if (m_pLoginDialog && m_pLoginDialog->agentLoginState() == kDialogAgentSigningIn)
        bridge->AgentLogin();
}

// --- shared control ---

bool UIManager::isSCSessionActive()
{
    if (WEQConfigurationModule::GetLoginMode() != kLoginModeDeskPhone)
        return false;
    // In desk phone mode H.323 always counts as shared control, while other signaling needs an
    // established session: SIP with session state 2 gives false, with state 1 true.
    return signalingIsH323() || (m_pMainWindow && m_pMainWindow->scSessionState() == kSCEstablished);
}

void UIManager::onUpdateAgentControls()
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->updateControlsForLoginMode(WEQConfigurationModule::GetLoginMode(), isSCSessionActive(),
                                                  WEQConfigurationModule::GetSignaling());
}

void UIManager::onSCSessionStateChanged(int state)
{
    WEQ_TRACE() << "Enter, state = " << state;
    if (!m_pMainWindow)
        return;
    // Notices appear only on a change, while everything after the switch also runs when the same
    // state is reported again.
    if (state != m_pMainWindow->scSessionState()) {
        switch (state) {
        case kSCLost:
            // During a sign-out the loss is expected, so no notice is shown; the tray state is
            // still reset.
            if (!m_bStationSignOutPending)
                m_pMainWindow->setTrayTooltip(tr("The connection with desk phone is lost. Acquiring service."), true);
            m_pMainWindow->setTrayState(0);
            break;
        case kSCEstablished:
            m_pMainWindow->setTrayTooltip(tr("Your connection with desk phone is established."), true);
            break;
        case kSCUnavailable:
            if (!m_bStationSignOutPending)
                m_pMainWindow->setTrayTooltip(QString(), true);
            m_pMainWindow->setTrayState(0);
            break;
        case kSCClosedByDeskPhone:
            onShowErrorMessage(tr("The connection is closed by desk phone."), MessageType(kStationMessageType), this,
                               SLOT(onDoStationLogout()), nullptr, true, false);
            break;
        default:
            break;
        }
    }
    // Stored after the comparison above, which needs the old value, and before onSetStationState,
    // which reads the new one through isSCSessionActive. Passing the unchanged station state there
    // makes the panels follow the new control mode.
    m_pMainWindow->setSCSessionState(state);
    onSetStationState(UIStationState(m_pMainWindow->stationState()));
    updateWindowTitleWithLoginDetails();
    onUpdateAgentControls();
    m_pMainWindow->setVolumeTracking(state != kSCEstablished);
    // A timer that already exists means a check is under way, so a repeated established event does
    // not start another. The current volume is sent first and becomes the baseline for the next
    // check.
    if (state == kSCEstablished && !m_pSCVolumeTimer) {
        m_lastSCVolume = m_pMainWindow->volume();
        CWEQAdaptor::Instance()->SetPlaybackVolume(m_lastSCVolume);
        restartTimer(this, m_pSCVolumeTimer, kStationSCVolumeMs, this, SLOT(onSCVolumeChangeTimer()));
    }
}

void UIManager::onSCVolumeChangeTimer()
{
    WEQ_TRACE() << "Enter";
    // Released before the comparison, so the timer exists again only if the volume has moved. With
    // a baseline of 40 and a volume of 50, 50 is sent and a new check is armed; if the next one
    // still finds 50, checking ends.
    releaseTimer(m_pSCVolumeTimer);
    if (!m_pMainWindow || m_pMainWindow->volume() == m_lastSCVolume)
        return;
    m_lastSCVolume = m_pMainWindow->volume();
    CWEQAdaptor::Instance()->SetPlaybackVolume(m_lastSCVolume);
    restartTimer(this, m_pSCVolumeTimer, kStationSCVolumeMs, this, SLOT(onSCVolumeChangeTimer()));
}

void UIManager::onSCDeviceIPChanged()
{
    WEQ_TRACE() << "SC device IP changed.\n";
    // While the bridge reports this re-login as in progress, onStationLogoutCompleted ignores the
    // sign-out part of it.
    CWEQAdaptor::Instance()->ReLoginExtension();
}

// --- the desk phone's H.323 logout recovery ---

void UIManager::onSCH323EndpointLogoutRequested()
{
    WEQ_TRACE() << "Received H323 logout request. Starting recovery.";
    // Raising the flag is the whole start: the next sign-in result with a login dialog present is
    // then diverted to H323SCEndpointLoggedOut.
    m_bH323RecoveryInProgress = true;
}

// Called twice in a recovery: first to hold the result, then, once the wait has expired, to end
// the recovery and complete the dialog. agentRequested must not be null, since it is dereferenced
// on the second call.
void UIManager::H323SCEndpointLoggedOut(int statusCode, bool bRecovery, bool* agentRequested)
{
    if (m_bH323RejectWaitExpired) {
        WEQ_TRACE() << "Finished H323 recovery.";
        m_bH323RecoveryInProgress = false;
        if (m_pLoginDialog)
            m_pLoginDialog->completeStationLogin(statusCode, bRecovery, *agentRequested);
        return;
    }
    WEQ_TRACE() << "Received new status code on H323 recovery. Status code: " << statusCode;
    // The latest code wins. If 0 arrives and 403 follows during the wait, the replay reports 403.
    m_h323RecoveryStatusCode = statusCode;
    // Later codes neither restart the wait nor reach the recovery control, which hears only the
    // first one.
    if (m_h323RejectWaitTimer.isActive())
        return;
    WEQ_TRACE() << "Started H323 recovery. Statuscode: " << statusCode;
    if (m_pAutoAgentRecoveryControl)
        m_pAutoAgentRecoveryControl->onStationLoginCompletedOnH323(statusCode);
    m_h323RejectWaitTimer.start();
}

void UIManager::onH323WaitForPossibleLoginRejectTimeout()
{
    WEQ_TRACE() << "H323 wait for possible reject timeouted.";
    m_h323RejectWaitTimer.stop();
    // Must be set before the replay, because it is how onStationLoginCompleted and
    // H323SCEndpointLoggedOut tell the final pass from a new result.
    m_bH323RejectWaitExpired = true;
    // The replay passes false for bRecovery, so it is handled as an ordinary sign-in and, on
    // success, the window applies the agent state.
    onStationLoginCompleted(m_h323RecoveryStatusCode, false);
}
