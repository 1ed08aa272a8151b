// The tray-only manager's sign-in flow: the sign-in dialog made on first
// use with its connections, the dialog's results, the continuation after a
// configuration-server sign-in, the start-up message, the station sign-in,
// the login mode on the tool bar and the tray menu, the current-login file
// and the control locks of its windows.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/dialogs/web/SAMLWindowLink.h"
#include "agent/ui/managers/HeadlessManager.h"
#include "agent/ui/managers/LoginDetails.h"
#include "agent/ui/managers/SignInFlow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/widgets/ScreenPlacement.h"

#include <QAction>
#include <QMenu>

namespace {

// Takes a sign-in from its first request to the start of the station sign-in, and sets the tray
// actions, tool bar controls and window locks that go with it. doLogin hands its callbacks to
// SignInFlow::Start; continueLogin then shows the start-up message or goes straight to
// onCompleteLogin, which starts the station sign-in. A configuration-server sign-in joins at
// onConfSrvLoginContiniue, and an accepted override question at onExistingLoginDialogFinished. The
// sign-in dialog is made on demand and shared through m_pLoginDialog. The tray actions are used
// here without a null test, so they must exist before these methods run.
constexpr int32_t kTrayAutoAnswerMode = 46;

CLockManager* SignInLocks()
{
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    return hub ? hub->getLockManager() : nullptr;
}

// Without a hub or a lock manager the answer is false, so a control then counts as unlocked.
bool Locked(const QString& objectName)
{
    CLockManager* locks = SignInLocks();
    return locks && locks->isControlLocked(objectName);
}

} // namespace

void HeadlessManager::doLogin()
{
    WEQ_TRACE() << "Enter";
    // The first callback shows the dialog, while the second only hands it over, making it if
    // needed. The lambdas capture this, so the manager must outlive whatever holds them.
    SignInFlow::Start({[this](bool centred) { onOpenLoginDialog(centred); },
                       [this] {
                           if (!m_pLoginDialog)
                               createLoginDialog();
                           return m_pLoginDialog;
                       },
                       [this] { continueLogin(); }});
}

// Callers test m_pLoginDialog for null first. A second run would overwrite the pointer while the
// earlier dialog stayed connected to this manager.
void HeadlessManager::createLoginDialog()
{
    const int signInType = MainWindowSettings::ReadInt(SignInFlow::kSignInTypeSetting, -1);
    m_pLoginDialog = new LoginDialog(SignInLocks(), signInType);
    m_pLoginDialog->setTrayMenu(m_pTrayMenu);
    SignInFlow::SetConfigurationSources(m_pLoginDialog);
    // The link is made only if the single sign-on window exists by now. The manager owns it
    // through the unique_ptr and the dialog gets the bare pointer, so the link has to stay alive
    // as long as the dialog may use it.
    if (m_pSAMLLoginDialog) {
        m_pSingleSignOnLink = std::make_unique<SAMLWindowLink>(m_pSAMLLoginDialog);
        m_pLoginDialog->setSingleSignOnWindow(m_pSingleSignOnLink.get());
    }
    // Called directly because loginModeChanged is connected only further down. It brings the tool
    // bar and the tray action in line with the stored mode, or with mode 1 if none is stored.
    onLoginModeChanged(MainWindowSettings::ReadInt(MainWindowSettings::kLoginMode, 1));
    LoginDialog* dialog = m_pLoginDialog;
    connect(dialog, &LoginDialog::configClicked, this, &HeadlessManager::onOpenConfigDialog);
    connect(dialog, &LoginDialog::loginModeChanged, this, &HeadlessManager::onLoginModeChanged);
    connect(dialog, &LoginDialog::loginFinished, this, &HeadlessManager::onLoginDialogFinished);
    // The other flows' slots, reached by name.
    connectByName(dialog, SIGNAL(loginCompleted(int)), SLOT(onKORPLoginCompleted(int)));
    connectByName(dialog, SIGNAL(KORPDNSSDQueryStarted(QString)), SLOT(onKORPDNSSDQueryStarted(QString)));
    connectByName(dialog, SIGNAL(getKORPDNSSDUrlFromService(QString)), SLOT(onGetKORPDNSSDUrlFromService(QString)));
    connectByName(dialog, SIGNAL(doOpenConfirmKORPLogoutDialog()), SLOT(onOpenConfirmKorpLogoutDialog()));
    connectByName(dialog, SIGNAL(doOpenConfirmPRVLogoutDialog()), SLOT(onOpenConfirmPrvLogoutDialog()));
    connectByName(dialog, SIGNAL(doSignOutPRV()), SLOT(onDoPRVLogout()));
    connectByName(dialog, SIGNAL(doSignOutStation()), SLOT(onOpenConfirmLogoutDialog()));
    connectByName(dialog, SIGNAL(doPRVProfileLogin(QString)), SLOT(onDoPRVProfileLogin(QString)));
    connectByName(dialog, SIGNAL(KORPOAuthCallbackReceived(QString)), SLOT(onKORPOAuthCallbackReceived(QString)));
    connectByName(dialog, SIGNAL(ShowSAMLLoginWindow()), SLOT(onShowSAMLLoginWindow()));
    connect(dialog, SIGNAL(KORPLoginStepChanged(KORPLoginWindowType, KORPLoginWindowType)), this,
            SLOT(onKORPLoginStepChanged(KORPLoginWindowType, KORPLoginWindowType)));
    connectByName(dialog, SIGNAL(KORPSignInFailed()), SLOT(onKORPSignInFailure()));
}

void HeadlessManager::onOpenLoginDialog(bool bCentered)
{
    WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Open Login Dialog";
    if (!m_pLoginDialog)
        createLoginDialog();
    // The window type is worked out again on each opening, since the sign-in state may have
    // changed since the dialog was last shown.
    m_pLoginDialog->setLoginWindowType(CWEQAdaptor::Instance()->determinateLoginWindowType());
    if (bCentered)
        QeltoWidgets::CentreOnPrimaryScreen(*m_pLoginDialog);
    // While the application is closing the dialog is still made and prepared, but it is not shown.
    if (CWEQAdaptor::Instance()->closeState() == AdaptorConstants::kClosing)
        return;
    m_pLoginDialog->show();
}

void HeadlessManager::onLoginDialogFinished(int result)
{
    SignInFlow::RunDialogResult(m_pLoginDialog, result, {});
}

void HeadlessManager::showServerSignOutAction(const QString& text)
{
    m_pActPRVLogout->setText(text);
    // A lock wins over the sign-in: a locked action gets its new text but stays hidden.
    m_pActPRVLogout->setVisible(!Locked(m_pActPRVLogout->objectName()));
}

void HeadlessManager::onConfSrvLoginContiniue()
{
    WEQ_TRACE() << "Enter";
    const int signInType = MainWindowSettings::ReadInt(SignInFlow::kSignInTypeSetting, -1);
    if (SignInFlow::OffersServerSignOut(signInType))
        showServerSignOutAction(SignInFlow::ServerSignOutText(signInType, true));
    // Exactly one of the two paths runs: either the dialog opens and the user goes on from there,
    // or the flow continues without it.
    if (SignInFlow::OpensDialogAfterServerSignIn(m_pLoginDialog, false))
        onOpenLoginDialog(false);
    else
        continueLogin();
}

// With no start-up message the sign-in completes at once. Otherwise this returns with the message
// open, and the finished signal completes the sign-in later.
void HeadlessManager::continueLogin()
{
    WEQ_TRACE() << "Enter";
    const QString message = SignInFlow::StartupMessage();
    if (message.isEmpty()) {
        onCompleteLogin(false);
        return;
    }
    if (!m_pDisclaimerDialog)
        m_pDisclaimerDialog = new DisclaimerDialog();
    // One connection, however often the message is shown.
    disconnect(m_pDisclaimerDialog, &QDialog::finished, this, nullptr);
    // The dialog's result is ignored, so closing the message in whatever way continues the
    // sign-in. A leftover connection from an earlier showing would start the station sign-in
    // twice.
    connect(m_pDisclaimerDialog, &QDialog::finished, this, [this] { onCompleteLogin(false); });
    m_pDisclaimerDialog->setText(message);
    m_pDisclaimerDialog->setWindowModality(Qt::WindowModal);
    m_pDisclaimerDialog->open();
}

void HeadlessManager::onCompleteLogin(bool forcedExtensionLogin)
{
    WEQ_TRACE() << "Enter";
    const int signInType = MainWindowSettings::ReadInt(SignInFlow::kSignInTypeSetting, -1);
    // Only the visibility changes here; the text stays as showServerSignOutAction last set it.
    if (signInType == SignInFlow::kControlManagerUnified || signInType == SignInFlow::kControlManagerBasic)
        m_pActPRVLogout->setVisible(!Locked(m_pActPRVLogout->objectName()));
    SignInFlow::StartStationSignIn(forcedExtensionLogin);
}

void HeadlessManager::onExistingLoginDialogFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    // 1 is the value of QDialog::Accepted. It repeats the station sign-in with the forced flag
    // set, and with other results nothing is started.
    if (result == 1)
        onCompleteLogin(true);
}

void HeadlessManager::onLoginModeChanged(int loginMode)
{
    WEQ_TRACE() << "Enter";
    const bool audioHere = loginMode != SignInFlow::kOtherPhone;
    // The auto-answer setting is written only for the other-phone mode; the other modes leave the
    // stored value alone.
    if (!audioHere)
        WEQConfigurationModule::SetSetting(kTrayAutoAnswerMode, int32_t{0});
    if (m_pToolBar) {
        // A tool bar control needs both conditions: audio on this computer and no lock. In
        // other-phone mode both controls go off whatever their locks say.
        m_pToolBar->setMicrophoneEnabled(audioHere && !Locked(m_pToolBar->microphoneObjectName()));
        m_pToolBar->setSpeakerControlsEnabled(audioHere && !Locked(m_pToolBar->speakerObjectName()));
    }
    m_pActMuteMicrophone->setEnabled(audioHere);
}

void HeadlessManager::updateCurrentLoginFile()
{
    WEQ_TRACE() << "Enter";
    LoginDetails::UpdateCurrentLoginFile();
}

// No title is set here. This manager only shows the mute action while the agent flag is 1 and the
// action is not locked, so call it after each change of that flag.
void HeadlessManager::updateWindowTitleWithLoginDetails()
{
    WEQ_TRACE() << "Enter";
    m_pActMuteMicrophone->setVisible(CWEQAdaptor::Instance()->GetControlLayerAgentFlag() == 1 &&
                           !Locked(m_pActMuteMicrophone->objectName()));
}

void HeadlessManager::applyControlLocks()
{
    WEQ_TRACE() << "Enter";
    if (CLockManager* locks = SignInLocks()) {
        for (QWidget* window : lockableWindows())
            locks->applyToWidgetTree(window);
    }
}

void HeadlessManager::reapplyControlLocks()
{
    WEQ_TRACE() << "Enter";
    CLockManager* locks = SignInLocks();
    if (!locks)
        return;
    // One list serves both passes, so the windows released are exactly those locked again.
    const QList<QWidget*> windows = lockableWindows();
    // All windows are released before the first is locked, because the trees can overlap:
    // onOpenConfigDialog makes the configuration dialog a child of the tray menu. In a single
    // loop, releasing one window could undo locks just applied to another.
    for (QWidget* window : windows)
        locks->releaseWidgetTree(window);
    for (QWidget* window : windows)
        locks->applyToWidgetTree(window);
}

QList<QWidget*> HeadlessManager::lockableWindows() const
{
    QList<QWidget*> windows;
    // The casts give the list one element type. Windows not made yet, or already given up, are
    // null and are left out, so build the list afresh for each use.
    for (QWidget* window : {static_cast<QWidget*>(m_pConfigDialog), static_cast<QWidget*>(m_pLoginDialog),
                            static_cast<QWidget*>(m_pTrayMenu), static_cast<QWidget*>(m_pTraySubMenu)}) {
        if (window)
            windows << window;
    }
    return windows;
}

// False turns both actions off whatever their locks; true turns on only the unlocked ones.
// onStationLogoutCompleted passes true after a failed sign-out to undo what onDoStationLogout
// disabled.
void HeadlessManager::setStationActionsEnabled(bool enabled)
{
    WEQ_TRACE() << "Enter";
    m_pActMuteMicrophone->setEnabled(enabled && !Locked(m_pActMuteMicrophone->objectName()));
    m_pActLogout->setEnabled(enabled && !Locked(m_pActLogout->objectName()));
}
