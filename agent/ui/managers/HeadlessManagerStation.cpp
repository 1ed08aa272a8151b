// The tray-only manager's station half: the station's sign-in results with
// the restored-network notice, the automatic agent sign-in after them, the
// station sign-out, the station state on the tray and its menu, and the
// connection-recovery notice.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/StationRules.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QAction>
#include <QTimer>

namespace {

// Follows the station through sign-in, sign-out and lost connections, and keeps the tray, its
// actions and the sign-in dialog in step. A completed sign-in may lead on to an automatic agent
// sign-in; a failed one ends in an error box or an override question. onDoStationLogout signs the
// agent out first where needed, and onStationLogoutCompleted then continues a waiting quit or
// reopens the sign-in dialog. onSetStationState is where each station state is turned into enabled
// actions and a tray state. Flags such as m_bQuitAfterSignOut and m_bWaitingForLogout decide what
// follows a sign-out.
constexpr int kTrayStationInfo = 6;
constexpr int kTrayStationMessageType = 1;
constexpr int kTrayQuestionMessageType = 2;
constexpr int kTraySOModeActive = 2;
constexpr int kTrayLoginModeOtherPhone = 3;
// This and the next two are station states as onSetStationState compares them; 0, unregistered, is
// written there as a plain number. The login mode above is also 3 but has nothing to do with them.
constexpr int kTrayStationRecovery = 3;
constexpr int kTrayStationActive = 1;
constexpr int kTrayStationIdle = 2;

// Both 0 and -1 count as signed out, so -1 gives false and 3 gives true.
bool trayAgentSignedIn(int agentState)
{
    return agentState != 0 && agentState != -1;
}

} // namespace

// Accepts a null action, and a lock wins over enable.
void HeadlessManager::enableTrayAction(QAction* action, bool enable)
{
    if (action)
        action->setEnabled(enable && !isTrayControlLocked(action));
}

// --- sign-in results ---

void HeadlessManager::onStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog) {
        // The cancel signal is connected only if it has no connection yet, so repeated sign-in
        // attempts do not cancel several times on one click.
        if (!m_pLoginDialog->isCancelStationLoginConnected() && cancelReceiver && cancelFunction)
            connect(m_pLoginDialog, SIGNAL(cancelStationLoginClicked()), cancelReceiver, cancelFunction);
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
    }
    if (m_pActRegister)
        m_pActRegister->setEnabled(true);
    onShowProgress(tr("Sigining in station..."), nullptr, nullptr);
}

// Handles both outcomes. Progress is cleared first, so that no progress display is left under the
// boxes shown below.
void HeadlessManager::onStationLoginCompleted(int statusCode, bool bRecovery)
{
    WEQ_TRACE() << "Enter, statusCode = " << statusCode << ", bRecovery = " << bRecovery;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    bool agentRequested = false;
    resetProgress();

    // Only a sign-in that restores a lost connection is announced. By default the notice is on and
    // goes to the tray tooltip; the second setting turns it into a box.
    if (bRecovery && MainWindowSettings::ReadBool(StationRules::kAnnounceRestoredNetworkSetting, true)) {
        const QString text = tr("Telephony Services restored.  No further action is required");
        if (MainWindowSettings::ReadBool(StationRules::kNoticeAsBoxSetting, false))
            onShowNetworkMessageBox(text, tr("Network Issue Resolved."), nullptr);
        else
            setTrayTooltip(tr("Network Issue Resolved.") + "\n" + text);
    }
    // Skipped for a cancelled sign-in or a missing dialog; agentRequested then stays false, so the
    // decision below sees no agent request from the dialog.
    if (m_pLoginDialog && !bridge->IsExtensionLoginCancelled()) {
        m_pLoginDialog->setLoginWindowType(bridge->determinateLoginWindowType());
        m_pLoginDialog->completeStationLogin(statusCode, bRecovery, agentRequested);
    }

    if (statusCode != 0) {
        enableTrayAction(m_pActRegister, true);
        showStationLoginFailure(statusCode);
    } else {
        enableTrayAction(m_pActRegister, true);
        WEQ_TRACE().SetLevel(kTrayStationInfo) << "Extension Log-in success";
        updateCurrentLoginFile();
        updateWindowTitleWithLoginDetails();

        StationRules::AutoAgentLoginInput input;
        input.autoSignInSetting = MainWindowSettings::ReadBool(StationRules::kAutoAgentSignInSetting, false);
        input.dialogAsked = agentRequested;
        input.recovery = bRecovery;
        // Read before the switch, since AutoAgentLogin may change the agent's state.
        input.previousAgentState = bridge->GetAgentState();
        input.deviceRequired = true;
        input.deviceAvailable = bridge->IsTCDeviceAvailable();
        WEQConfigurationModule::GetSettingString(StationRules::kAgentIdSetting, input.agentId);
        // The result concerns only the agent. Even with an agent ID that is too long, the station
        // stays signed in and its actions are enabled below.
        switch (StationRules::decideAutoAgentLogin(input)) {
        case StationRules::AutoAgentLogin::AgentIdTooLong:
            onShowErrorMessage(tr("Agent ID too long."), MessageType(kTrayStationMessageType), this,
                               SLOT(onOpenLoginDialog()), nullptr, true, false);
            break;
        case StationRules::AutoAgentLogin::SignIn:
            bridge->AutoAgentLogin(bRecovery);
            break;
        case StationRules::AutoAgentLogin::None:
            break;
        }

        setStationActionsEnabled(true);
        // Other-phone mode needs its device. The station sign-in has already succeeded here, so
        // the box is given onDoStationLogout to sign the station out again.
        if (WEQConfigurationModule::GetLoginMode() == kTrayLoginModeOtherPhone && !bridge->IsTCDeviceAvailable())
            onShowErrorMessage(tr("Telecommuter device is not signed in."), MessageType(kTrayStationMessageType),
                               this, SLOT(onDoStationLogout()), nullptr, true, false);
    }

    WEQ_TRACE() << "Enter updateWindowTitleWithLoginDetails";
    // Also reached after a failure, so the mute action follows the agent flag in both outcomes.
    updateWindowTitleWithLoginDetails();
    bridge->UpdateDirectoryServerSettings();
}

// Sorts a failure into three cases: a question whether to override, code 407 with its own box, and
// the rest, which show a box only if there is a text for the code.
void HeadlessManager::showStationLoginFailure(int statusCode)
{
    if (StationRules::isOverrideQuestion(statusCode)) {
        // The answer goes to onExistingLoginDialogFinished, where 1 starts the sign-in again with
        // the forced flag.
        onShowQuestionMessage(StationRules::overrideQuestionText(statusCode), MessageType(kTrayStationMessageType),
                              this, SLOT(onExistingLoginDialogFinished(int)), false, m_pLoginDialog, true, false);
        return;
    }
    if (statusCode == 407) {
        onShowErrorMessage(StationRules::loginErrorText(statusCode, false), MessageType(kTrayStationMessageType), this,
                           SLOT(onOpenLoginDialog()), nullptr, true, false);
        return;
    }
    WEQ_TRACE().SetLevel(kTrayStationInfo) << "Extension Log-in failed";
    const QString text = StationRules::loginErrorText(statusCode, false);
    // A code without a text is only traced, so no empty box appears.
    if (!text.isEmpty())
        onShowErrorMessage(text, MessageType(kTrayStationMessageType), this, SLOT(onOpenLoginDialog()), nullptr, true,
                           true);
}

// --- sign-out ---

void HeadlessManager::onOpenConfirmLogoutDialog()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    QString text = tr("Do you want to sign out station?");
    // Only one warning is put in front, and a call comes before service observing: with an active
    // call and mode 2, the user reads about the call alone.
    if (!bridge->IsAllSessionsIdle())
        text.prepend(tr("Active call in progress. The call will end if you choose to sign out of the station. "));
    else if (bridge->GetServiceObservingMode() == kTraySOModeActive)
        text.prepend(tr("Service Observing session in progress. The session will end if you choose to sign out of "
                        "the station. "));
    onShowQuestionMessage(text, MessageType(kTrayQuestionMessageType), this, SLOT(onDoStationLogout()), nullptr, true,
                          m_pLoginDialog, true, true, -1, false);
}

// Starts the sign-out and returns; the outcome arrives in onStationLogoutCompleted, which also
// clears the two flags set here.
void HeadlessManager::onDoStationLogout()
{
    WEQ_TRACE().SetLevel(kTrayStationInfo) << "Start Station logout";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // Disabled at once so that the sign-out cannot be chosen again while it runs. A failed
    // sign-out enables them again.
    for (QAction* action : {m_pActMuteMicrophone, m_pActLogout}) {
        if (action)
            action->setEnabled(false);
    }
    m_bStationSignOutPending = true;
    m_bStationLogoutInProgress = true;
    if (!bridge->IsAllSessionsIdle())
        bridge->DropAllCalls();
    // The station is signed out directly if no agent is signed in or the agent's sign-out is
    // already running. If the station is not signed in either, a waiting quit goes on from here,
    // as no completion would arrive to continue it.
    if (!trayAgentSignedIn(bridge->GetAgentState()) || m_bAgentLogoutInProgress) {
        if (bridge->GetControlLayerAgentFlag() == 1)
            bridge->ExtensionLogout();
        else if (m_bQuitAfterSignOut)
            onQuit(false);
    } else {
        // An agent who is still signed in goes first; the station's own sign-out is not requested
        // in this call.
        onDoAgentLogout(QStringLiteral("-1"));
    }
}

void HeadlessManager::onStationLogoutStarted()
{
    WEQ_TRACE() << "Enter";
    onShowProgress(tr("Signing out station..."), nullptr, nullptr);
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
        m_pLoginDialog->startStationLogout();
    }
}

void HeadlessManager::onStationLogoutCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Enter, success = " << bSuccess;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // Cleared before the first return, so that a cancelled sign-in does not leave a sign-out
    // marked as running.
    m_bStationSignOutPending = false;
    m_bStationLogoutInProgress = false;
    // This sign-out belongs to a cancelled sign-in. The dialog handles it alone, and the steps for
    // a normal sign-out are skipped.
    if (bridge->IsLoginCancellationPending()) {
        if (m_pLoginDialog)
            m_pLoginDialog->onStationLoginCancellation();
        return;
    }
    if (m_pLoginDialog)
        m_pLoginDialog->completeStationLogout(bSuccess);
    resetProgress();
    setTrayState(0);
    bridge->ClearScreenPops();

    // A waiting quit takes over here, so the sign-in dialog is not reopened. After a failure the
    // flag stays set, and onOpenConfirmQuitDialog uses it to choose its countdown.
    if (m_bQuitAfterSignOut) {
        if (bSuccess)
            onQuit(false);
        return;
    }
    if (!bSuccess) {
        WEQ_TRACE().SetLevel(kTrayStationInfo) << "Station Logout failed";
        setStationActionsEnabled(true);
        return;
    }
    WEQ_TRACE().SetLevel(kTrayStationInfo) << "Station Logout success";
    updateCurrentLoginFile();
    // While the wrong-station message is open the dialog is not reopened here; onWaitingForLogout
    // does that once the message is closed.
    if (!m_bWaitingForLogout) {
        // A pending server sign-out is finished locally and its action hidden. Otherwise the
        // register action offers the station sign-in again.
        if (m_bControlManagerSignOutPending) {
            bridge->BREXNLocalLogout();
            if (m_pActPRVLogout)
                m_pActPRVLogout->setVisible(false);
        } else if (m_pActRegister) {
            m_pActRegister->setText(tr("Sign In Station"));
            m_pActRegister->setVisible(!isTrayControlLocked(m_pActRegister));
        }
        onOpenLoginDialog(false);
    }
    updateWindowTitleWithLoginDetails();
}

void HeadlessManager::onShowWrongStationMessage()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->ExtensionLogout();
    // Tells onStationLogoutCompleted to leave the sign-in dialog closed, so that it does not open
    // over the message below.
    m_bWaitingForLogout = true;
    onShowErrorMessage(tr("Invalid station type. Qelto Agent supports '4620', '9640' and '9650' types only. Please "
                          "contact the system administrator."),
                       MessageType(kTrayStationMessageType), this, SLOT(onWaitingForLogout()), nullptr, true, false);
}

void HeadlessManager::onWaitingForLogout()
{
    WEQ_TRACE() << "Enter";
    m_bWaitingForLogout = false;
    // If the station is still signed in, its sign-out has yet to complete. With the flag now
    // cleared, onStationLogoutCompleted opens the dialog instead, so it opens in either order of
    // events.
    if (CWEQAdaptor::Instance()->GetControlLayerAgentFlag() != 1)
        onOpenLoginDialog(false);
}

// --- station state and recovery ---

void HeadlessManager::onSetStationState(UIStationState state)
{
    WEQ_TRACE() << "Enter. State = " << int(state);
    m_stationState = int(state);
    switch (m_stationState) {
    case 0:
        // A running timer would otherwise report a network problem after the station has left
        // recovery; the active and idle states stop it for the same reason.
        if (m_pRecoveryTimer)
            m_pRecoveryTimer->stop();
        // Without a station there is no agent either, so the agent state is reset along with it.
        onSetAgentStateChange(AgentState(0));
        for (QAction* action : {m_pActLogout, m_pActMuteMicrophone}) {
            if (action)
                action->setEnabled(false);
        }
        setTrayState(0);
        WEQ_TRACE().SetLevel(kTrayStationInfo) << "Station state is unregistered";
        break;
    case kTrayStationRecovery:
        for (QAction* action : {m_pActMuteMicrophone, m_pActLogout, m_pActPRVLogout}) {
            if (action)
                action->setEnabled(false);
        }
        // Of the three actions just disabled, mute alone comes back, and only if it is not locked.
        enableTrayAction(m_pActMuteMicrophone, true);
        setTrayState(kTrayStationRecovery);
        WEQ_TRACE().SetLevel(kTrayStationInfo) << "Station state is recovery";
        break;
    // Both states mean a working station. Idle also enables the sign-out actions, while active
    // leaves them as they were.
    case kTrayStationActive:
    case kTrayStationIdle:
        if (m_pRecoveryTimer)
            m_pRecoveryTimer->stop();
        changeTrayToolTip();
        enableTrayAction(m_pActMuteMicrophone, true);
        if (m_stationState == kTrayStationIdle) {
            setStationActionsEnabled(true);
            enableTrayAction(m_pActPRVLogout, true);
            setTrayState(0);
            WEQ_TRACE().SetLevel(kTrayStationInfo) << "Station state is idle";
        } else {
            // Tray states are numbered differently from station states: active is station state 1
            // but tray state 2, and idle is station state 2 but tray state 0.
            setTrayState(2);
            WEQ_TRACE().SetLevel(kTrayStationInfo) << "Station state is active";
        }
        break;
    default:
        break;
    }
    // Items are refreshed only while the dialog is visible.
    if (m_pConfigDialog && m_pConfigDialog->isVisible())
        m_pConfigDialog->updateItemsState(QVariantList());
}

void HeadlessManager::onShowRecovering()
{
    WEQ_TRACE().SetLevel(kTrayStationInfo) << "Station state is connection recovery";
    // Once recovery is the current state, further reports change nothing, so the notice is not
    // repeated.
    if (m_stationState == kTrayStationRecovery)
        return;
    // The delay setting is read only when the timer is made, so a later change does not affect an
    // existing timer.
    if (!m_pRecoveryTimer) {
        m_pRecoveryTimer = new QTimer(this);
        m_pRecoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
        const int delayMs =
            StationRules::recoveryNoticeDelayMs(MainWindowSettings::ReadInt(StationRules::kNoticeDelaySetting, 0));
        // A negative delay means no notice. The timer then keeps its default of not being
        // single-shot, and the start condition below relies on that.
        if (delayMs >= 0) {
            m_pRecoveryTimer->setSingleShot(true);
            m_pRecoveryTimer->setInterval(delayMs);
            connect(m_pRecoveryTimer, &QTimer::timeout, this, &HeadlessManager::onShowRecoveryNotice);
        }
    }
    // Without a notice (999 or more) the timer is never started.
    if (!m_pRecoveryTimer->isActive() && m_pRecoveryTimer->isSingleShot())
        m_pRecoveryTimer->start();
}

void HeadlessManager::onShowRecoveryNotice()
{
    WEQ_TRACE() << "Enter";
    if (MainWindowSettings::ReadBool(StationRules::kNoticeAsBoxSetting, false))
        onShowNetworkMessageBox(tr("Telephony Services not available"), tr("Network Issue Detected."), nullptr);
    else
        setTrayTooltip(tr("Network Issue Detected.") + "\n" + tr("Telephony Services not available"));
    // The recovery state is entered only here, after the delay. A connection restored earlier
    // stops the timer, and the user sees neither the notice nor the state.
    onSetStationState(UIStationState(kTrayStationRecovery));
}
