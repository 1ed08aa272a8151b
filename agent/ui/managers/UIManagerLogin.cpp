// The full-window manager's sign-in flow: the start, the sign-in dialog and
// its results, the continuation after a configuration-server sign-in, the
// start-up message, the station sign-in, the login mode, the current-login
// file, the login details of the main window and the control locks.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/FeatureButtonsDialog.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/QualityWindow.h"
#include "agent/ui/callviews/StatsConsole.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/managers/LoginDetails.h"
#include "agent/ui/managers/SignInFlow.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/widgets/ScreenPlacement.h"

namespace {

constexpr int32_t kAutoAnswerMode = 46;
constexpr int32_t kShowUserInterface = 724;
constexpr int32_t kStationIdSetting = 740;
constexpr int32_t kAgentIdSetting = 731;

// Gives null while there is no controller, so callers must test the result before use.
CLockManager* Locks()
{
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    return hub ? hub->getLockManager() : nullptr;
}

} // namespace

// Hands the flow three callbacks: open the dialog, fetch the dialog, go on without it. The dialog
// is fetched through a function, so the flow sees the member's value at the time it asks and not
// at the start. The callbacks hold this manager's pointer, which must outlive them.
void UIManager::doLogin()
{
    WEQ_TRACE() << "Enter";
    SignInFlow::Start({[this](bool centred) { onOpenLoginDialog(centred); }, [this] { return m_pLoginDialog; },
                       [this] { continueLogin(); }});
}

// The one way from the progress text in the main window back to the dialog. The progress ends
// first, even when there is no dialog, so that the two are not shown together. The window type is
// set before centring, so the position is worked out for the type about to appear.
void UIManager::onOpenLoginDialog(bool bCentered)
{
    WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Open Login Dialog";
    endSignInProgressInWindow();
    if (!m_pLoginDialog)
        return;
    m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
    if (bCentered)
        QeltoWidgets::CentreOnPrimaryScreen(*m_pLoginDialog);
    // While the application closes, the dialog is still prepared but not brought up over the
    // shutdown.
    if (CWEQAdaptor::Instance()->closeState() == AdaptorConstants::kClosing || m_bQuitting)
        return;
    onFocusOnLoginDialog();
}

// Shows the dialog without taking the focus; onFocusOnLoginDialog also raises and activates it.
void UIManager::showLoginDialog()
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->show();
}

void UIManager::onFocusOnLoginDialog()
{
    WEQ_TRACE() << "Enter";
    if (!m_pLoginDialog)
        return;
    m_pLoginDialog->show();
    m_pLoginDialog->raise();
    m_pLoginDialog->activateWindow();
}

// The callback marks an agent sign-in as under way in the main window. settleSignInProgress reads
// that mark later to tell whether the agent step still follows the station's.
void UIManager::onLoginDialogFinished(int result)
{
    SignInFlow::RunDialogResult(m_pLoginDialog, result, [this] {
        if (m_pMainWindow)
            m_pMainWindow->setAgentLoginInProgress(true);
    });
}

// Runs after the configuration-server sign-in. It reads its settings again here, applies them to
// the window and the dialog, and then either opens the dialog or goes straight on to
// continueLogin.
void UIManager::onConfSrvLoginContiniue()
{
    WEQ_TRACE() << "Enter";
    const int signInType = MainWindowSettings::ReadInt(SignInFlow::kSignInTypeSetting, -1);
    if (m_pMainWindow)
        m_pMainWindow->showMWI(MainWindowSettings::ReadInt(MainWindowSettings::kShowMessageWaiting, 0) != 0);
    // The server sign-out is offered in two places, the main window's menu entry and the sign-in
    // dialog, and both are switched on together. onQuit takes both away again.
    if (SignInFlow::OffersServerSignOut(signInType)) {
        if (m_pMainWindow) {
            m_pMainWindow->setPrvKorpLogoutText(SignInFlow::ServerSignOutText(signInType, false));
            m_pMainWindow->setPrvKorpLogoutVisible(true);
        }
        if (m_pLoginDialog)
            m_pLoginDialog->setPRVSignOutAvailable(true);
    }
    if (SignInFlow::OpensDialogAfterServerSignIn(m_pLoginDialog, true))
        onOpenLoginDialog(false);
    else
        continueLogin();
}

// With no start-up message the station sign-in begins at once. Otherwise the message is shown
// first and the sign-in waits for its dialog to finish, whatever the result.
void UIManager::continueLogin()
{
    WEQ_TRACE() << "Enter";
    const QString message = SignInFlow::StartupMessage();
    if (message.isEmpty()) {
        onCompleteLogin(false);
        return;
    }
    if (!m_pDisclaimerDialog) {
        m_pDisclaimerDialog = new DisclaimerDialog(m_pMainWindow);
        // Connected only where the dialog is created. The dialog is reused, and connecting at each
        // showing would start the sign-in several times for one answer.
        connect(m_pDisclaimerDialog, &QDialog::finished, this, [this] { onCompleteLogin(false); });
    }
    m_pDisclaimerDialog->setText(message);
    // The dialog may have been created before the main window existed. The flags are passed along
    // because setParent with a parent alone clears them and would turn the dialog into an embedded
    // child widget.
    if (m_pMainWindow && m_pDisclaimerDialog->parentWidget() != m_pMainWindow)
        m_pDisclaimerDialog->setParent(m_pMainWindow, m_pDisclaimerDialog->windowFlags());
    m_pDisclaimerDialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the flow goes on through the finished signal and not below this
    // line.
    m_pDisclaimerDialog->open();
}

// Starts the station sign-in; a forced one comes from onExistingLoginDialogFinished. The progress
// is put up before the start, so that a result which arrives quickly finds something to settle.
// With the interface set not to show, no progress appears.
void UIManager::onCompleteLogin(bool forcedExtensionLogin)
{
    WEQ_TRACE() << "Enter";
    const int signInType = MainWindowSettings::ReadInt(SignInFlow::kSignInTypeSetting, -1);
    if ((signInType == SignInFlow::kControlManagerUnified || signInType == SignInFlow::kControlManagerBasic) &&
        m_pLoginDialog)
        m_pLoginDialog->setPRVSignOutAvailable(true);
    if (MainWindowSettings::ReadBool(kShowUserInterface, true))
        showSignInProgress();
    SignInFlow::StartStationSignIn(forcedExtensionLogin);
}

// Progress belongs in the main window unless the sign-in dialog is already on screen or there is
// no main window. The flag set here tells settleSignInProgress and endSignInProgressInWindow that
// the window's text is theirs to change.
void UIManager::showSignInProgress()
{
    if (!m_pMainWindow || (m_pLoginDialog && m_pLoginDialog->isVisible())) {
        onOpenLoginDialog(false);
        return;
    }
    m_bSignInProgressInWindow = true;
    m_pMainWindow->setStartupProgress(tr("Signing in station..."));
}

// Takes the result of a sign-in step. Station success with an agent sign-in pending changes the
// text and keeps the flag, so a later call settles the agent step. Success with nothing pending
// clears the text. A failure, or a dialog whose sign-in has not ended, opens the dialog, which
// clears the text itself.
void UIManager::settleSignInProgress(bool success)
{
    if (!m_bSignInProgressInWindow)
        return;
    const bool agentPending = success && m_pMainWindow && m_pMainWindow->agentLoginInProgress();
    if (agentPending) {
        m_pMainWindow->setStartupProgress(tr("Signing in agent..."));
        return;
    }
    if (success && (!m_pLoginDialog || m_pLoginDialog->signInEnded()))
        endSignInProgressInWindow();
    else
        onOpenLoginDialog(false);
}

// The flag keeps this from wiping a start-up text that the sign-in did not set; calling it twice
// does nothing more.
void UIManager::endSignInProgressInWindow()
{
    if (!m_bSignInProgressInWindow)
        return;
    m_bSignInProgressInWindow = false;
    if (m_pMainWindow)
        m_pMainWindow->setStartupProgress(QString());
}

// Only result 1 forces the sign-in of the extension; any other result leaves things as they are.
void UIManager::onExistingLoginDialogFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == 1)
        onCompleteLogin(true);
}

void UIManager::onLoginModeChanged(int loginMode)
{
    WEQ_TRACE() << "Enter";
    // The other-phone mode switches automatic answering off. This comes before the control update,
    // which then runs with the new setting.
    if (loginMode == SignInFlow::kOtherPhone)
        WEQConfigurationModule::SetSetting(kAutoAnswerMode, int32_t{0});
    onUpdateAgentControls();
}

void UIManager::updateCurrentLoginFile()
{
    WEQ_TRACE() << "Enter";
    LoginDetails::UpdateCurrentLoginFile();
}

// Both numbers start empty and are sent even so, which clears the old ones after a sign-out.
// Station 4711 in an SC session shows as "SC: 4711". The agent is filled in only when the station
// is signed in and the agent state is not 0.
void UIManager::updateWindowTitleWithLoginDetails()
{
    WEQ_TRACE() << "Enter";
    if (!m_pMainWindow)
        return;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    QString station;
    QString agent;
    if (bridge->GetControlLayerAgentFlag() == 1) {
        WEQConfigurationModule::GetSettingString(kStationIdSetting, station);
        if (isSCSessionActive())
            station.prepend(QStringLiteral("SC: "));
        if (bridge->GetAgentState() != 0) {
            // Under H.323 the agent id comes from the main window, which knows who signed in;
            // otherwise the stored setting is used.
            if (WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingH323)
                agent = m_pMainWindow->loggedInAgentId();
            else
                WEQConfigurationModule::GetSettingString(kAgentIdSetting, agent);
        }
    }
    // Only the shown text is cleaned: the stored agent id stays as the agent
    // typed it, for the next automatic sign-in.
    m_pMainWindow->setAgentStationNumbers(station, LoginDetails::DisplayAgentId(agent));
}

// Built anew for each call, because some of these windows come and go, such as the configuration
// dialog, which is deleted whenever it finishes.
QList<QWidget*> UIManager::lockableWindows() const
{
    QList<QWidget*> windows;
    const QWidget* const candidates[] = {m_pConfigDialog,  m_pLoginDialog,          m_pSAMLLoginDialog,
                                         m_pContactListDialog, m_pHistoryDialog,    m_pFeatureButtonsDialog,
                                         m_pMainWindow,    m_pCallPanelContainer};
    for (const QWidget* window : candidates) {
        if (window)
            windows << const_cast<QWidget*>(window);
    }
    return windows;
}

void UIManager::applyControlLocks()
{
    WEQ_TRACE() << "Enter";
    if (CLockManager* locks = Locks()) {
        for (QWidget* window : lockableWindows())
            locks->applyToWidgetTree(window);
    }
}

// Used when the locks themselves have changed: applying alone would leave controls locked that are
// now free. The same list serves both loops, so what is released is also locked again.
void UIManager::reapplyControlLocks()
{
    WEQ_TRACE() << "Enter";
    CLockManager* locks = Locks();
    if (!locks)
        return;
    const QList<QWidget*> windows = lockableWindows();
    // All windows are released before the first is locked again. Some are children of the main
    // window, and releasing one tree after locking another could undo locks just set.
    for (QWidget* window : windows)
        locks->releaseWidgetTree(window);
    for (QWidget* window : windows)
        locks->applyToWidgetTree(window);
    if (m_pMainWindow)
        m_pMainWindow->reapplyMenuLocks();
}

// The end of this download starts the main window's wait for the features, and then the work code
// feature is checked.
void UIManager::onQPRDownloadFinished()
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->startWaitingFeaturesTimer();
    checkWorkCodeFeatureAvailability();
}
