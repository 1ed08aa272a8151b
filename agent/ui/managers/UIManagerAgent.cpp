// The full-window manager's agent handling: sign-in and the state upon
// sign-in, the sign-out chain with its confirmation, timer and failure
// questions, the shown state, state requests (blocked while the recovery
// control monitors a restored state), the recovery's re-application, error
// texts, the sign-in availability and the lists handed to the call panels.
#include "agent/ui/managers/UIManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/AutoAgentRecoveryControl.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/AgentStateTexts.h"
#include "agent/ui/managers/ConfigServerResults.h"
#include "agent/ui/managers/ManagerTimers.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/widgets/CustomFrame.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QCoreApplication>
#include <QTimer>

using namespace AgentStateTexts;
using ConfigServerResults::SettingId::AgentStateUponSignIn;
using ConfigServerResults::SettingId::ShowUserInterface;

using AdaptorConstants::kError;
using AdaptorConstants::kInfo;

namespace {

constexpr MessageType kAgentSignInMessage = MessageType(1);
constexpr MessageType kAgentSignOutMessage = MessageType(2);
constexpr MessageType kProductMessage = MessageType(0);
constexpr MessageType kExpiredSessionMessage = MessageType(9);
constexpr int kStationIsRegistered = 1;
constexpr int kStationRecovering = 3;
constexpr int kObservingWithoutCall = 2;
constexpr int kAgentOffline = 0;
// Both this value and kAgentOffline count as signed out in SignedIn(), so a state of -1 is treated
// there like 0, not like a working state.
constexpr int kAgentNoState = -1;
constexpr int kAgentAux = 3;
// The three kind values select a reason code list in the bridge: 0 for Aux, 1 for sign-out and 2
// for call work codes. They are arguments for GetDefaultReasonCode() and GetReasonCodes(), not
// agent states, although the numbers overlap.
constexpr int kDefaultAuxKind = 0;
constexpr int kSignOutKind = 1;
constexpr int kCallWorkCodeKind = 2;
// Means that no reason code was chosen. It is text because reason codes travel as strings;
// m_agentLogoutReasonCode goes back to it after each sign-out request, so one sign-out's code does
// not leak into the next.
const char* const kNoCode = "-1";

// A free function has no tr() of its own, so the translation context is named by hand. It has to
// stay equal to the context in the translation files; on a mismatch Qt returns the English source
// text.
QString AgentTr(const char* text)
{
    return QCoreApplication::translate("UIManager", text);
}

bool SignedIn(int agentState)
{
    return agentState != kAgentOffline && agentState != kAgentNoState;
}

bool Sip()
{
    return WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingSip;
}

} // namespace

// --- agent sign-in ---

void UIManager::onAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog) {
        // The dialog reports whether its cancel signal is already wired, which keeps repeated
        // sign-ins from stacking connections and cancelling several times on one click. The
        // string-based connect also needs both a receiver and a slot signature, so either one
        // being null leaves the signal unconnected.
        if (!m_pLoginDialog->isCancelAgentLoginConnected() && cancelReceiver && cancelFunction)
            connect(m_pLoginDialog, SIGNAL(cancelAgentLoginClicked()), cancelReceiver, cancelFunction);
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
        m_pLoginDialog->startAgentLogin();
    }
    // With the user interface hidden, a progress message takes over from the dialog; the null
    // receiver and slot mean it is given nothing to call for a cancel.
    if (!MainWindowSettings::ReadBool(ShowUserInterface, true))
        onShowProgress(AgentTr("Signing in  agent..."), nullptr, nullptr);
}

void UIManager::onAgentLoginFinishing()
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->setAgentLoginInProgress(false);
    if (m_pLoginDialog)
        m_pLoginDialog->setAgentSignOutAvailable(false);
}

// Setting 0 requests Ready, and 1 requests Aux with the default Aux code. Any other value,
// including the -1 fallback, leaves the agent in the state the sign-in produced. The Aux branch
// dereferences m_pMainWindow unchecked, so a caller must have tested it, as
// onAgentLoginCompleted() does.
void UIManager::applyAgentStateUponSignIn()
{
    const int state = MainWindowSettings::ReadInt(AgentStateUponSignIn, -1);
    WEQ_TRACE() << "agentStateUponLogin = " << state;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (state == 0) {
        bridge->SetAgentReady();
    } else if (state == 1) {
        const QString code = bridge->GetDefaultReasonCode(kDefaultAuxKind);
        bridge->SetAgentAux(code, false);
        WEQAUserInterfaceController::Instance()->raiseChangeAuxReasonCode(code, false, false);
        // The window's own state is passed back in, so the state comparison in
        // onSetAgentStateChange() finds no difference. What remains is the refresh of the Aux code
        // text, and that only if the window already shows state 3.
        onSetAgentStateChange(AgentState(m_pMainWindow->agentState()));
    }
}

// Ends a sign-in for both outcomes. A failure settles the sign-in progress before any message
// appears, while a success settles it last, once the title, the agent state, the work codes and
// the dialog are up to date.
void UIManager::onAgentLoginCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (m_pMainWindow)
        m_pMainWindow->setAgentLoginInProgress(false);
    resetProgress();
    if (!bSuccess)
        settleSignInProgress(false);
    bridge->SetAgentLoginWaitTCCallResponse(false);
    if (bSuccess) {
        updateWindowTitleWithLoginDetails();
        WEQ_TRACE().SetLevel(kInfo) << "Agent Log-in success";
        updateCurrentLoginFile();
        if (m_pMainWindow) {
            // A one-time skip: if the flag was cleared beforehand, the configured state is not
            // requested, so a state restored by the recovery is not overwritten. The flag is set
            // again right after, which makes the next sign-in apply the setting as usual.
            if (m_pMainWindow->applyStateUponLogin())
                applyAgentStateUponSignIn();
            else
                WEQ_TRACE() << " There was update Agent state After recovery feature here ";
            m_pMainWindow->setApplyStateUponLogin(true);
        }
    } else {
        if (m_pMainWindow)
            m_pMainWindow->clearLoggedInAgentId();
        // The message is shown only while the control layer flag equals kStationIsRegistered. In
        // other cases the failure is just logged and passed to the dialog.
        if (bridge->GetControlLayerAgentFlag() == kStationIsRegistered)
            onShowErrorMessage(AgentTr("Agent sign in failed.  Please verify your settings."), kAgentSignInMessage,
                               nullptr, nullptr, nullptr, true, false);
        WEQ_TRACE().SetLevel(kInfo) << "Agent Log-in failed";
    }
    checkWorkCodeFeatureAvailability();
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(bridge->determinateLoginWindowType());
        m_pLoginDialog->completeAgentLogin(bSuccess);
        if (m_pAutoAgentRecoveryControl)
            m_pAutoAgentRecoveryControl->onAgentLoginCompleted(bSuccess);
    }
    if (bSuccess)
        settleSignInProgress(true);
}

void UIManager::onDoLogInAgent()
{
    WEQ_TRACE().SetLevel(kInfo) << "Start login to agent";
    // Set before the request goes out, because onAgentLoginFinishing() and onAgentLoginCompleted()
    // clear it again; setting it afterwards could overwrite an answer that had already arrived.
    if (m_pMainWindow)
        m_pMainWindow->setAgentLoginInProgress(true);
    CWEQAdaptor::Instance()->AgentLogin();
}

// --- agent sign-out ---

void UIManager::onOpenConfirmAgentLogoutDialog(const QString& logoutReasonCode, bool isLogoutThroughFeatureButton)
{
    WEQ_TRACE() << "Enter";
    // Kept in a member because the question answers later through a slot that carries no reason
    // code; the sign-out slots then read it from here.
    m_agentLogoutReasonCode = logoutReasonCode;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (!bridge->IsAllSessionsIdle()) {
        onShowErrorMessage(ActiveCallsRefusalText(), kAgentSignOutMessage, nullptr, nullptr, nullptr, true, true);
        return;
    }
    // The leading 1 is the marker Qt's SLOT() macro puts before a signature. These strings are
    // matched at run time, so renaming a slot breaks the connection without a compile error.
    const char* signOut = isLogoutThroughFeatureButton ? "1onDoSilentAgentLogout()" : "1onDoAgentLogout()";
    if (bridge->GetServiceObservingMode() == kObservingWithoutCall) {
        onShowQuestionMessage(AgentTr("Service Observing session in progress. The session will end if the agent "
                                      "signs out. Do you want to sign out the agent?"),
                              kAgentSignOutMessage, this, signOut, "1onAbortAgentLogout()", true, m_pLoginDialog,
                              true, true, -1, false);
        return;
    }
    if (isLogoutThroughFeatureButton)
        onDoSilentAgentLogout();
    else
        onDoAgentLogout(QString::fromLatin1(kNoCode));
}

// Sends the visible sign-out, guarded by a progress flag and a timer. A state of 0 or -1 returns
// early, so no timer starts for an agent who is already signed out.
void UIManager::onDoAgentLogout(const QString& reasonCode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (!SignedIn(bridge->GetAgentState()))
        return;
    const bool quitRequested = m_pMainWindow && m_pMainWindow->isQuitRequested();
    // Busy sessions block only a plain agent sign-out. When the user is quitting, or a station
    // sign-out is waiting for this step, the request goes ahead despite a call, since refusing
    // here would stall the larger chain.
    if (!quitRequested && !bridge->IsAllSessionsIdle() && !m_bStationSignOutPending) {
        onShowErrorMessage(ActiveCallsRefusalText(), kAgentSignOutMessage, nullptr, nullptr, nullptr, true, true);
        return;
    }
    // Observing has to end before the agent signs out; this is the consequence the confirmation
    // question announced.
    if (bridge->GetServiceObservingMode() == kObservingWithoutCall)
        bridge->InvokeEndServiceObserving();
    // Flag and timer are in place before AgentLogout() is called, so an answer that comes back
    // immediately still passes the flag check in onAgentLogoutCompleted() and stops the timer.
    m_bAgentLogoutInProgress = true;
    restartTimer(this, m_pAgentLogoutTimer, kAgentSignOutTimeoutMs, this, SLOT(onAgentLogoutTimedOut()));
    if (m_pMainWindow)
        m_pMainWindow->clearAuxReasonDescription();
    // The default code is passed as a callable rather than a value, so the helper can look it up
    // only when neither the argument nor the stored code serves.
    const QString code = SignOutReasonCode(reasonCode, m_agentLogoutReasonCode,
                                           [bridge] { return bridge->GetDefaultReasonCode(kSignOutKind); });
    bridge->AgentLogout(code, false);
    m_agentLogoutReasonCode = QString::fromLatin1(kNoCode);
}

// Unlike onDoAgentLogout(), this checks neither the agent state nor busy sessions, starts no timer
// and does not set the progress flag. Unless onSetLogoutInProgress() has set that flag, the
// completion updates the dialog and title and then stops.
void UIManager::onDoSilentAgentLogout()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->GetServiceObservingMode() == kObservingWithoutCall)
        bridge->InvokeEndServiceObserving();
    const QString code = SignOutReasonCode(QString::fromLatin1(kNoCode), m_agentLogoutReasonCode,
                                           [bridge] { return bridge->GetDefaultReasonCode(kSignOutKind); });
    bridge->AgentLogout(code, true);
    m_agentLogoutReasonCode = QString::fromLatin1(kNoCode);
}

// Lets a sign-out that did not pass through onDoAgentLogout() run the full completion, including
// the follow-up station sign-out or quit. No timeout is started here.
void UIManager::onSetLogoutInProgress()
{
    WEQ_TRACE() << "Enter";
    m_bAgentLogoutInProgress = true;
}

void UIManager::onAgentLogoutStarted()
{
    WEQ_TRACE() << "Enter";
    if (MainWindowSettings::ReadBool(ShowUserInterface, true))
        onOpenLoginDialog(false);
    else
        onShowProgress(AgentTr("Signing out agent..."), nullptr, nullptr);
    // Tested only after onOpenLoginDialog() has run, so a dialog opened by that call is included.
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
        m_pLoginDialog->startAgentLogout();
    }
}

// A missing answer is handled as a failed sign-out. That clears the progress flag, so an answer
// arriving later refreshes the dialog and title but does not run the chain a second time.
void UIManager::onAgentLogoutTimedOut()
{
    releaseTimer(m_pAgentLogoutTimer);
    WEQ_TRACE().SetLevel(kInfo) << "Agent sign out timed out";
    onAgentLogoutCompleted(false);
}

// Part one, up to the flag check, runs for every completion and brings the dialog and title up to
// date. Part two runs only for a sign-out marked as in progress, and either continues with the
// station sign-out or quit, or decides how to report the failure.
void UIManager::onAgentLogoutCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    releaseTimer(m_pAgentLogoutTimer);
    if (m_pMainWindow)
        m_pMainWindow->setAgentLoginInProgress(false);
    const bool recovering = m_pMainWindow && m_pMainWindow->stationState() == kStationRecovering;
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(bridge->determinateLoginWindowType());
        m_pLoginDialog->completeAgentLogout(bSuccess, recovering);
    }
    updateWindowTitleWithLoginDetails();
    if (!m_bAgentLogoutInProgress)
        return;
    resetProgress();
    // Cleared before the follow-up steps, so a further completion triggered by them returns at the
    // check above.
    m_bAgentLogoutInProgress = false;
    const bool quitRequested = m_pMainWindow && m_pMainWindow->isQuitRequested();
    // The shown state can overrule the result: if the timer fires with bSuccess false but the
    // window already shows state 0, the agent is gone and the chain continues as a success.
    if (bSuccess || (m_pMainWindow && m_pMainWindow->agentState() == kAgentOffline)) {
        WEQ_TRACE().SetLevel(kInfo) << "Agent Logout success";
        updateCurrentLoginFile();
        if (m_pMainWindow) {
            m_pMainWindow->clearLoggedInAgentId();
            m_pMainWindow->setApplyStateUponLogin(true);
        }
        // The station step comes before quitting. With both pending and the station still
        // registered, only ExtensionLogout() is called here; onQuit() is reached directly when no
        // station sign-out can be started.
        if (m_bStationSignOutPending && bridge->GetControlLayerAgentFlag() == kStationIsRegistered &&
            m_pMainWindow && m_pMainWindow->stationState() != 0)
            bridge->ExtensionLogout();
        else if (quitRequested)
            onQuit(false);
        return;
    }
    WEQ_TRACE().SetLevel(kInfo) << "Agent Logout failed";
    // In this case nobody is asked: the failure appears as a balloon and the station sign-out goes
    // on regardless.
    if (m_pLoginDialog && m_pLoginDialog->isKORPLogoutPending()) {
        showTrayMessage(LogoutFailureQuestion(LogoutFailureReaction::Balloon));
        bridge->ExtensionLogout();
        return;
    }
    if (m_bControlManagerSignOutPending && m_pLoginDialog)
        m_pLoginDialog->completePRVLogout(false);
    const LogoutFailureReaction reaction =
        LogoutFailure(quitRequested, m_bStationSignOutPending, m_bControlManagerSignOutPending);
    // A balloon offers no choice, so the chain ends here. The other reactions ask, and their
    // answer leads to onSkipAgentLogout() or onCancelByAgentLogoutFailed().
    if (reaction == LogoutFailureReaction::Balloon) {
        showTrayMessage(LogoutFailureQuestion(reaction));
        return;
    }
    // Only the quit question gets a delay value; the others pass -1, as the Service Observing
    // question does.
    onShowQuestionMessage(LogoutFailureQuestion(reaction), kProductMessage, this, "1onSkipAgentLogout()",
                          "1onCancelByAgentLogoutFailed()", false, nullptr, true, true,
                          reaction == LogoutFailureReaction::QuitQuestion ? kQuitAnywayDelaySecs : -1, false);
}

// The user chose to go on although the agent sign-out failed, so the chain resumes with the
// station step.
void UIManager::onSkipAgentLogout()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->ExtensionLogout();
}

// Unwinds the whole chain. Both pending flags, the bridge's sign-out flag and the disabled station
// actions must be reset together; a pending flag left set would make a later plain agent sign-out
// continue into a station sign-out.
void UIManager::onCancelByAgentLogoutFailed()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    m_bStationSignOutPending = false;
    if (m_pMainWindow) {
        m_pMainWindow->setStationLogoutInProgress(false);
        m_pMainWindow->setStationActionsEnabled(true);
    }
    bridge->SetLogoutInProgress(false);
    m_bControlManagerSignOutPending = false;
    const int signInType = MainWindowSettings::ReadInt(ConfigServerResults::SettingId::SignInType, -1);
    // Only these two sign-in types get their sign-out controls back, in the dialog and in the main
    // window.
    if (signInType == ConfigServerResults::kSignInTypeUnified || signInType == ConfigServerResults::kSignInTypeBasic) {
        if (m_pLoginDialog)
            m_pLoginDialog->setPRVSignOutAvailable(true);
        if (m_pMainWindow)
            m_pMainWindow->setPrvKorpLogoutVisible(true);
    }
}

void UIManager::onSetCancelButtonAvailability(bool enable)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog && MainWindowSettings::ReadBool(ShowUserInterface, true))
        m_pLoginDialog->setAgentSignOutAvailable(enable);
}

// --- the shown state ---

void UIManager::onSetAgentStateChange(AgentState state)
{
    WEQ_TRACE() << "Enter";
    if (!m_pMainWindow)
        return;
    if (m_pMainWindow->agentState() != state) {
        // Runs before the new state is stored, because it depends on the old one: on SIP, an agent
        // leaving the offline state without a code gets the default Aux code. After
        // setAgentStateChange() the old state could no longer be read.
        if (m_pMainWindow->agentState() == kAgentOffline && m_pMainWindow->auxReasonCode() == kNoCode && Sip())
            m_pMainWindow->setAuxReasonCode(CWEQAdaptor::Instance()->GetDefaultReasonCode(kDefaultAuxKind));
        m_pMainWindow->setAgentStateChange(state);
        updateAgentState();
        updateServiceObservingAvailability();
        if (m_pLoginDialog)
            m_pLoginDialog->setAgentState(state);
    }
    // Outside the comparison on purpose of the code text: going from Aux to Aux with another
    // reason leaves the state at 3, yet the text must still change.
    if (state == kAgentAux)
        m_pMainWindow->changeAuxReasonCodeText();
}

void UIManager::updateAgentState()
{
    updateWindowTitleWithLoginDetails();
    if (!m_pMainWindow)
        return;
    m_pMainWindow->updateAgentState();
    m_pMainWindow->setTrayState(CWEQAdaptor::Instance()->IsAllSessionsIdle() ? 0 : 2);
    updateAgentToolTip();
}

void UIManager::updateAgentToolTip()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // An id of -1 means there is no such call, so one held call with no active call still gives
    // true.
    const bool hasCall = bridge->GetActiveCallId() != -1 || bridge->GetHeldCallId() != -1;
    WEQ_TRACE() << "hasCall = " << hasCall;
    if (m_pMainWindow)
        m_pMainWindow->updateAgentToolTip(hasCall);
}

void UIManager::onUpdateAgentStateTime(uint seconds)
{
    if (m_pMainWindow)
        m_pMainWindow->showAgentStateTime(static_cast<int>(seconds));
}

void UIManager::onSetLoggedInAgentID(const QString& loggedInAgentID)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->setLoggedInAgentId(loggedInAgentID);
}

void UIManager::onChangeAuxReasonCode(const QString& reasonCode)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->setAuxReasonCode(reasonCode);
}

void UIManager::onSetFlagActAgntAuxWorkFeatureButton(bool auxWorkFeatureButton)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->setAuxRequestedByFeatureButton(auxWorkFeatureButton);
}

void UIManager::updateReasonCodes()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (m_pMainWindow)
        m_pMainWindow->setReasonCodes(bridge->GetReasonCodes(kDefaultAuxKind), bridge->GetReasonCodes(kSignOutKind),
                                      bridge->getReasonCodeForDoNotDisturb());
}

// --- state requests ---

void UIManager::onAgentReadyClicked()
{
    WEQ_TRACE() << "Enter";
    // Checked by the three click slots only. onUpdateAgentStateAfterRecovery() talks to the bridge
    // directly, so the block holds back the user without stopping the recovery's own requests.
    if (m_bBlockAgentStateActions) {
        WEQ_TRACE().SetLevel(kInfo)
            << "Agent state change to Ready is ignored: User actions blocked until Auto recovery complete";
        return;
    }
    CWEQAdaptor::Instance()->SetAgentReady();
}

void UIManager::onAgentACWClicked()
{
    WEQ_TRACE() << "Enter";
    if (m_bBlockAgentStateActions) {
        WEQ_TRACE().SetLevel(kInfo)
            << "Agent state change to ACW is ignored: User actions blocked until Auto recovery complete";
        return;
    }
    CWEQAdaptor::Instance()->SetAgentAfterCallWork();
}

void UIManager::onAgentAuxClicked(const QString& code)
{
    WEQ_TRACE() << "Enter";
    if (m_bBlockAgentStateActions) {
        WEQ_TRACE().SetLevel(kInfo)
            << "Agent state change to Aux is ignored: User actions blocked until Auto recovery complete";
        return;
    }
    const bool sent = CWEQAdaptor::Instance()->SetAgentAux(code, true);
    // On SIP the result is ignored and nothing is refreshed here. On other signaling a refusal
    // shows a balloon, and a success refreshes the Aux text through onSetAgentStateChange(), using
    // the state the window already has.
    if (Sip() || !m_pMainWindow)
        return;
    if (!sent)
        onShowFeatureInvocationErrorMessage();
    else
        onSetAgentStateChange(AgentState(m_pMainWindow->agentState()));
}

void UIManager::onSetBlockUserActionAgentStateChangeDuringRecovery(bool block)
{
    WEQ_TRACE() << "Enter";
    m_bBlockAgentStateActions = block;
}

// --- after a connection recovery ---

void UIManager::onUpdateAgentStateAfterRecovery(int agentState, const QString& auxReasonCode,
                                                bool bStateRecoveredByAutoAgentRecoveryController)
{
    WEQ_TRACE() << "Enter";
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (!bStateRecoveredByAutoAgentRecoveryController)
        hub->MainWindow_setAgentState(AgentState(agentState));
    switch (agentState) {
    case 0:
        // Offline leads to a real sign-out only for the automatic recovery. Otherwise the state is
        // shown and nothing is sent.
        if (bStateRecoveredByAutoAgentRecoveryController) {
            if (m_pLoginDialog)
                m_pLoginDialog->setAgentLoginState(2);
            onDoSilentAgentLogout();
        }
        break;
    case 3:
        if (!m_pMainWindow)
            break;
        // Stored in the window first and then read back for both calls below, so the bridge and
        // the hub receive the same code the window holds.
        m_pMainWindow->setAuxReasonCode(auxReasonCode);
        bridge->SetAgentAux(m_pMainWindow->auxReasonCode(), false);
        hub->raiseChangeAuxReasonCode(m_pMainWindow->auxReasonCode(), false, false);
        hub->MainWindow_setAgentState(AgentState(m_pMainWindow->agentState()));
        break;
    case 5:
        bridge->SetAgentAfterCallWork();
        break;
    // None of these four states is requested as such; the agent returns to Ready. For example, 4
    // ends in SetAgentReady(), whereas -1 falls to the default and sends nothing.
    case 1:
    case 2:
    case 4:
    case 6:
        bridge->SetAgentReady();
        break;
    default:
        break;
    }
}

void UIManager::onAgentStateChanged(AgentState state, const QString& reasonCode)
{
    WEQ_TRACE() << "Enter";
    if (m_pAutoAgentRecoveryControl)
        m_pAutoAgentRecoveryControl->onAgentStateChanged(state, reasonCode);
}

void UIManager::onAuxFeatureInvocationFailed()
{
    WEQ_TRACE() << "Enter";
    if (m_pAutoAgentRecoveryControl)
        m_pAutoAgentRecoveryControl->onAuxFeatureInvocationFailed();
}

// --- error messages ---

void UIManager::onShowFeatureInvocationErrorMessage()
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(FeatureRequestFailedText(false));
}

void UIManager::onShowAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode)
{
    WEQ_TRACE() << "Enter";
    const QString text = AgentStateErrorText(eErrorResponseCode);
    // An empty text marks an error code without a message for the user, so no balloon with a bare
    // prefix appears.
    if (text.isEmpty())
        return;
    const QString message = AgentTr("Agent State Error: ") + text;
    showTrayMessage(message);
    WEQ_TRACE() << "showMessage: " << message;
}

// --- agent sign-in availability ---

void UIManager::onUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->updateEnableAgentRegister(agentRegister);
    if (m_pLoginDialog)
        m_pLoginDialog->updateEnableAgentRegister(agentRegister);
}

void UIManager::onCheckEnablingAgentRegister(bool timerRunning)
{
    WEQ_TRACE() << "Enter, timerRunning = " << timerRunning << ", downloads = " << m_prvDownloadsCount;
    // Waits only while the timer runs and at most one download was counted. With a count of 1 and
    // a running timer it returns; with 2, or once the timer has ended, it checks the sign-in
    // availability and starts counting from 0 again.
    if (m_prvDownloadsCount <= 1 && timerRunning) {
        WEQ_TRACE() << "Waiting for next QPRDownloadEvent";
        return;
    }
    if (m_pMainWindow)
        m_pMainWindow->stopAndDeleteQPRDownloadEndedEventTimer();
    CWEQAdaptor::Instance()->checkEnableAgentRegister();
    m_prvDownloadsCount = 0;
}

// --- work codes, features and the call panels' lists ---

void UIManager::checkWorkCodeFeatureAvailability()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // An index of -1 means the feature is absent. If it exists, SIP also requires a signed-in
    // agent; other signaling does not, so there the feature stays available after sign-out.
    const bool available = bridge->GetWorkCodeFeatureIndex() != -1 && (!Sip() || SignedIn(bridge->GetAgentState()));
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->setWorkCodeFeatureAvailable(available);
}

void UIManager::updateServiceObservingAvailability()
{
    // Uses the state shown in the window, unlike the work code check, which asks the bridge. It
    // therefore has to run after setAgentStateChange(), as onSetAgentStateChange() does. Without a
    // window the agent counts as signed out.
    const bool signedIn = m_pMainWindow && SignedIn(m_pMainWindow->agentState());
    const bool available = (!Sip() || signedIn) && CWEQAdaptor::Instance()->IsServiceObservingAvailable();
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->setServiceObservingAvailable(available);
}

void UIManager::updateCallWorkCodes()
{
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->setCallWorkCodes(CallWorkCodes(CWEQAdaptor::Instance()->GetReasonCodes(kCallWorkCodeKind)));
}

void UIManager::fillCallPanelLists()
{
    updateCallWorkCodes();
    updateCallPanelSpeedDials();
}

void UIManager::onFeatureInvocation(int index)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->InvokeFeature(index);
}

void UIManager::onWorkCodeFeatureInvocation(const QString& code, int featureIndex)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->InvokeWorkCodeFeature(code, featureIndex);
}

void UIManager::onAddWorkCodeForSession(int sessionId, const QString& workCode)
{
    WEQ_TRACE() << "Enter";
    if (!m_pCallPanelContainer)
        return;
    // A session without a panel drops the work code silently.
    if (CallPanel* panel = m_pCallPanelContainer->getCallPanelBySessionId(sessionId))
        panel->addWorkCodeForSession(workCode);
}

// --- the expired-session question ---

void UIManager::closeExpiredSessionQuestion()
{
    if (!m_pMainWindow)
        return;
    // The search covers all nested children of the window, and the kind tells this question from
    // other boxes of the same class. It returns after the first match, so at most one box is
    // rejected per call.
    for (CCustomQuestionMessageBox* box : m_pMainWindow->findChildren<CCustomQuestionMessageBox*>()) {
        if (box->kind() == kExpiredSessionMessage) {
            box->reject();
            return;
        }
    }
}

// --- further full-window slots ---

void UIManager::onAllCallNotificationsClosed()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->StopRinging();
}

void UIManager::onDockWidgetUpdateSize(QWidget* widget)
{
    WEQ_TRACE() << "Enter";
    // Yields null for a null widget or one of another class, and both are ignored.
    auto* frame = qobject_cast<CCustomFrame*>(widget);
    if (!frame)
        return;
    // The frame takes its new size before the dock is fitted, so the dock measures the updated
    // content. Without a dock manager the frame is still resized.
    frame->adjustSize();
    if (!m_pDockManager)
        return;
    // Frame and dock are linked by object name alone, so renaming a frame separates it from its
    // dock.
    if (CDockWidget* dock = m_pDockManager->findDockWidget(frame->objectName()))
        dock->fitToContent();
}
