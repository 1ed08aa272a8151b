// The tray-only manager's agent handling: sign-in, the sign-out chain with
// its timer and failure questions, and the agent state shown by the tray
// icon's pair and tool tip.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/AgentStateTexts.h"
#include "agent/ui/managers/ConfigServerResults.h"
#include "agent/ui/managers/ManagerTimers.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

using namespace AgentStateTexts;
using AdaptorConstants::kInfo;

namespace {

constexpr MessageType kTrayAgentSignInMessage = MessageType(1);
constexpr MessageType kTrayProductMessage = MessageType(0);
constexpr int kTrayStationIsRegistered = 1;
constexpr int kTrayStationRecovering = 3;

// Looks texts up in the "UIManager" translation context; plain tr() would search under
// HeadlessManager and miss translations filed there.
QString AgentTrayTr(const char* text)
{
    return QCoreApplication::translate("UIManager", text);
}

// Only 0 and -1 count as signed out; any other state, such as 2, counts as signed in.
bool AgentSignedIn(int agentState)
{
    return agentState != 0 && agentState != -1;
}

} // namespace

void HeadlessManager::onAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog) {
        // The dialog can outlive one sign-in attempt. A second connection would run the cancel
        // slot twice for one click, so it is made only when there is none.
        if (!m_pLoginDialog->isCancelAgentLoginConnected() && cancelReceiver && cancelFunction)
            connect(m_pLoginDialog, SIGNAL(cancelAgentLoginClicked()), cancelReceiver, cancelFunction);
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
        m_pLoginDialog->startAgentLogin();
    }
    onShowProgress(AgentTrayTr("Signing in agent..."), nullptr, nullptr);
}

void HeadlessManager::onAgentLoginFinishing()
{
    WEQ_TRACE() << "Enter";
    QString text = AgentTrayTr("Signed in agent ");
    // With H.323 signaling the balloon carries no agent ID; otherwise setting 731 is appended, so
    // an ID of 4711 gives "Signed in agent 4711".
    if (WEQConfigurationModule::GetSignaling() != MainWindowSettings::kSignalingH323) {
        QString agentId;
        WEQConfigurationModule::GetSettingString(ConfigServerResults::SettingId::AgentId, agentId);
        text += agentId;
    }
    showTrayMessage(text);
    if (m_pLoginDialog)
        m_pLoginDialog->setAgentSignOutAvailable(false);
}

void HeadlessManager::onAgentLoginCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    resetProgress();
    bridge->SetAgentLoginWaitTCCallResponse(false);
    if (bSuccess) {
        updateWindowTitleWithLoginDetails();
        WEQ_TRACE().SetLevel(kInfo) << "Agent Log-in success";
        updateCurrentLoginFile();
    } else {
        // The error box appears only while the control layer's flag is 1, station registered; in
        // other cases the failure is just logged and passed to the dialog.
        if (bridge->GetControlLayerAgentFlag() == kTrayStationIsRegistered)
            onShowErrorMessage(AgentTrayTr("Agent sign in failed.  Please verify your settings."),
                               kTrayAgentSignInMessage, nullptr, nullptr, nullptr, true, false);
        WEQ_TRACE().SetLevel(kInfo) << "Agent Log-in failed";
    }
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(bridge->determinateLoginWindowType());
        m_pLoginDialog->completeAgentLogin(bSuccess);
    }
}

// Starts the sign-out chain: the request goes to the bridge, and either its answer or the timer
// ends in onAgentLogoutCompleted. Nothing happens when no agent is signed in.
void HeadlessManager::onDoAgentLogout(const QString& reasonCode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (!AgentSignedIn(bridge->GetAgentState()))
        return;
    // Active calls refuse only a sign-out asked for by itself. When a quit or a station sign-out
    // is waiting for it, the sign-out goes ahead despite the calls.
    if (!m_bQuitAfterSignOut && !bridge->IsAllSessionsIdle() && !m_bStationSignOutPending) {
        onShowErrorMessage(ActiveCallsRefusalText(), MessageType(2), nullptr, nullptr, nullptr, true, true);
        return;
    }
    // Must be set before the request is sent, since onAgentLogoutCompleted stops early when it is
    // false and would neither clear the progress nor carry on the chain.
    m_bAgentLogoutInProgress = true;
    restartTimer(this, m_pAgentLogoutTimer, kAgentSignOutTimeoutMs, this, SLOT(onAgentLogoutTimedOut()));
    const QString code = SignOutReasonCode(reasonCode, QStringLiteral("-1"),
                                           [bridge] { return bridge->GetDefaultReasonCode(1); });
    bridge->AgentLogout(code, false);
}

// Marks a sign-out not begun by onDoAgentLogout, so that its completion is handled in full. No
// timer is started here, so no timeout is set by this call.
void HeadlessManager::onSetLogoutInProgress()
{
    WEQ_TRACE() << "Enter";
    m_bAgentLogoutInProgress = true;
}

void HeadlessManager::onAgentLogoutStarted()
{
    WEQ_TRACE() << "Enter";
    onShowProgress(AgentTrayTr("Signing out  agent..."), nullptr, nullptr);
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
        m_pLoginDialog->startAgentLogout();
    }
}

// A timeout is treated as a failed sign-out. Should the real answer arrive later, the flag is
// already false, so it updates only the dialog and the title and does not continue the chain.
void HeadlessManager::onAgentLogoutTimedOut()
{
    releaseTimer(m_pAgentLogoutTimer);
    WEQ_TRACE().SetLevel(kInfo) << "Agent sign out timed out";
    onAgentLogoutCompleted(false);
}

// Ends the sign-out for both outcomes. Success moves on to the waiting station sign-out or quit;
// failure tells the user and, except for the balloon case, asks whether to go on.
void HeadlessManager::onAgentLogoutCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    releaseTimer(m_pAgentLogoutTimer);
    if (m_pLoginDialog) {
        m_pLoginDialog->setLoginWindowType(bridge->determinateLoginWindowType());
        m_pLoginDialog->completeAgentLogout(bSuccess, m_stationState == kTrayStationRecovering);
    }
    updateWindowTitleWithLoginDetails();
    // A completion nobody here was waiting for ends at this point, after the dialog and title have
    // been brought up to date.
    if (!m_bAgentLogoutInProgress)
        return;
    resetProgress();
    m_bAgentLogoutInProgress = false;
    if (bSuccess) {
        WEQ_TRACE().SetLevel(kInfo) << "Agent Logout success";
        updateCurrentLoginFile();
        // The station comes before the quit: if both wait and the flag is 1, only ExtensionLogout
        // runs now, and the station's completion takes up the quit. If the station is not
        // registered, a waiting quit proceeds at once.
        if (m_bStationSignOutPending && bridge->GetControlLayerAgentFlag() == kTrayStationIsRegistered)
            bridge->ExtensionLogout();
        else if (m_bQuitAfterSignOut)
            onQuit(false);
        return;
    }
    WEQ_TRACE().SetLevel(kInfo) << "Agent Logout failed";
    // The control-manager sign-out was waiting for the agent, so the dialog has to learn that it
    // failed as well.
    if (m_bControlManagerSignOutPending && m_pLoginDialog)
        m_pLoginDialog->completePRVLogout(false);
    const LogoutFailureReaction reaction =
        LogoutFailure(m_bQuitAfterSignOut, m_bStationSignOutPending, m_bControlManagerSignOutPending);
    if (reaction == LogoutFailureReaction::Balloon) {
        showTrayMessage(LogoutFailureQuestion(reaction));
        return;
    }
    // The leading "1" is what the SLOT macro puts before a signature, so these strings must match
    // the slots exactly. Only the quit question gets a countdown; -1 means none.
    onShowQuestionMessage(LogoutFailureQuestion(reaction), kTrayProductMessage, this, "1onSkipAgentLogout()",
                          "1onCancelByAgentLogoutFailed()", false, m_pLoginDialog, true, true,
                          reaction == LogoutFailureReaction::QuitQuestion ? kQuitAnywayDelaySecs : -1, false);
}

// The user goes on in spite of the failed agent sign-out, so a waiting station sign-out is carried
// out now.
void HeadlessManager::onSkipAgentLogout()
{
    WEQ_TRACE() << "Enter";
    if (m_bStationSignOutPending)
        onDoStationLogout();
}

// The user stays signed in. The waiting flags are cleared, or a later successful agent sign-out
// would also sign out the station.
void HeadlessManager::onCancelByAgentLogoutFailed()
{
    WEQ_TRACE() << "Enter";
    m_bStationSignOutPending = false;
    setStationActionsEnabled(true);
    m_bControlManagerSignOutPending = false;
    // The server sign-out entry comes back only for sign-in types 0 and 2; the fallback -1 matches
    // neither and leaves it as it is.
    const int signInType = MainWindowSettings::ReadInt(ConfigServerResults::SettingId::SignInType, -1);
    if (signInType == ConfigServerResults::kSignInTypeUnified || signInType == ConfigServerResults::kSignInTypeBasic)
        setServerSignOutActionVisible(true);
}

void HeadlessManager::onSetCancelButtonAvailability(bool enable)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->setAgentSignOutAvailable(enable);
}

void HeadlessManager::onSetAgentStateChange(AgentState state)
{
    WEQ_TRACE() << "Enter";
    changeTrayToolTip();
    updateWindowTitleWithLoginDetails();
    WEQ_TRACE().SetLevel(kInfo) << "Change Agent State to " << AgentStateName(state);
    // A state with no icon kind of its own gives an empty text, and the tray keeps the previous
    // pair. Plain and ring icon are replaced together so that they belong to the same state.
    const QString kind = TrayIconKind(state);
    if (!kind.isEmpty()) {
        m_trayIconPath = TrayIconPath(kind, false);
        m_trayRingIconPath = TrayIconPath(kind, true);
    }
    // The tray state follows the calls, not the agent: 0 when all sessions are idle, otherwise 2.
    setTrayState(CWEQAdaptor::Instance()->IsAllSessionsIdle() ? 0 : 2);
}

void HeadlessManager::onUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister)
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->updateEnableAgentRegister(agentRegister);
}

void HeadlessManager::onShowFeatureInvocationErrorMessage()
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(FeatureRequestFailedText(true));
}
