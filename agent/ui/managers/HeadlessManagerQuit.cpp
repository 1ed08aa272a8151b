// The tray-only manager's application requests: the quit question and the
// quit sequence, the stored tool bar position and volume, the
// configuration and about dialogs, links and applications.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/dialogs/AboutDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/BrowserDialog.h"
#include "agent/ui/managers/HeadlessManager.h"
#include "agent/ui/managers/OutputVolume.h"
#include "agent/ui/managers/QuitQuestion.h"
#include "agent/ui/managers/QuitSteps.h"
#include "agent/ui/managers/SignInFlow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

// Ends the application in up to two passes and manages the configuration, about and browser
// dialogs. onQuit first signs out a station that is still signed in and returns; the successful
// sign-out calls it again, and that pass closes the session, the timers and the windows and shuts
// the bridge down. m_bQuitAfterSignOut carries the wish to quit between the passes. The
// configuration and about dialogs are made on opening and dropped on closing, while the browser
// dialog is kept until quitting.
constexpr int kTrayQuitQuestionType = 0;
constexpr int kTrayConfigurationErrorType = 4;
// The countdown of a quit question after a failed sign-out on quitting.
constexpr int kQuitAfterSignOutDelay = 10;

} // namespace

void HeadlessManager::onOpenConfirmQuitDialog(int autoConfirmDelay)
{
    WEQ_TRACE() << "Enter";
    // Hidden so that it does not stand beside the question; onReopenLoginDialog brings it back if
    // the user declines.
    if (m_pLoginDialog)
        m_pLoginDialog->hide();
    const QString text = QuitQuestion::Text(CWEQAdaptor::Instance()->IsAllSessionsIdle(), false);
    // A flag still set here means that a quit was waiting for a sign-out. It is cleared so that,
    // if the user now declines, a later station sign-out does not end the application. The
    // countdown replaces only the value -1: -1 becomes 10, but a given 5 stays 5.
    if (m_bQuitAfterSignOut) {
        m_bQuitAfterSignOut = false;
        if (autoConfirmDelay == -1)
            autoConfirmDelay = kQuitAfterSignOutDelay;
    }
    onShowQuestionMessage(text, MessageType(kTrayQuitQuestionType), this, SLOT(onQuit()), SLOT(onReopenLoginDialog()),
                          true, m_pLoginDialog, true, true, autoConfirmDelay, false);
}

void HeadlessManager::onReopenLoginDialog()
{
    WEQ_TRACE() << "Enter";
    // Reopens only a dialog that was made before, and only while no station is signed in.
    if (m_pLoginDialog && CWEQAdaptor::Instance()->GetControlLayerAgentFlag() != 1)
        onOpenLoginDialog(false);
}

void HeadlessManager::updateQuitMessageBox()
{
    WEQ_TRACE() << "Enter";
    QuitQuestion::WarnAboutActiveCalls(m_pLoginDialog);
}

// May run twice for one quit, so the steps before the early return have to bear repeating.
void HeadlessManager::onQuit(bool direct)
{
    WEQ_TRACE() << "Enter";
    saveParams();
    // Requested before the station sign-out starts, because the dialog has to know of it by the
    // time that sign-out completes.
    if (m_pLoginDialog)
        m_pLoginDialog->startPRVLogoutAfterStation();
    m_pActPRVLogout->setVisible(false);
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (!bridge->IsAllSessionsIdle())
        bridge->DropAllCalls();
    // The second test keeps a quit that arrives during a running station sign-out from starting
    // another one.
    if (bridge->GetControlLayerAgentFlag() == 1 && !m_bStationLogoutInProgress) {
        // The sign-out's completion quits again once it succeeded.
        m_bQuitAfterSignOut = true;
        // The flag has to be set first: on the same thread this call runs at once, and
        // onDoStationLogout reads the flag. The slot is found by name at run time, so renaming it
        // breaks the quit without a compile error.
        QMetaObject::invokeMethod(this, "onDoStationLogout");
        updateCurrentLoginFile();
        return;
    }
    QuitSteps::EndControlManagerSession();
    QuitSteps::MarkQuitRequested();
    // Stopped before the shutdown so that neither timer fires into a half-closed application.
    if (m_pGreetingTimer)
        m_pGreetingTimer->stop();
    if (m_pCallStateTimer)
        m_pCallStateTimer->stop();
    for (QWidget* window : {static_cast<QWidget*>(m_pLoginDialog), static_cast<QWidget*>(m_pConfigDialog),
                            static_cast<QWidget*>(m_pNetworkMessageBox)}) {
        if (window)
            window->hide();
    }
    // Deleted at once rather than hidden like the windows above. The pointer is cleared because
    // onOpenUrl tests it and would otherwise use a deleted dialog.
    delete m_pBrowserDialog;
    m_pBrowserDialog = nullptr;
    QuitSteps::ForgetDirectoryPassword();
    // After a station sign-out this pass was started with direct set to false, whatever the first
    // caller passed.
    bridge->Shutdown(direct);
    // Cut so that a late link from the hub cannot make a new browser dialog through onOpenUrl.
    if (WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance())
        disconnect(hub, &WEQAUserInterfaceController::openUrl, this, &HeadlessManager::onOpenUrl);
    updateCurrentLoginFile();
}

void HeadlessManager::saveParams()
{
    WEQ_TRACE() << "Enter";
    // The position and the volume both come from the tool bar, so without one the stored values
    // stay as they are.
    if (!m_pToolBar)
        return;
    m_pToolBar->saveWindowPosition();
    OutputVolume::Store(m_pToolBar->volume());
}

void HeadlessManager::onOpenConfigDialog()
{
    WEQ_TRACE() << "Enter";
    // The factory is needed only to make a dialog; one that already exists can be opened without
    // it.
    if (!m_pConfigDialog && !CConfigDialog::HasFactory()) {
        WEQ_TRACE_NOT_AVAILABLE("the configuration dialog");
        return;
    }
    // Stored before the dialog opens because onConfigDialogFinished applies the stored volume.
    // Without this, closing the dialog could bring back an older volume than the one in use.
    saveParams();
    try {
        if (!m_pConfigDialog) {
            WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
            // If Create throws, the pointer stays null and the next request tries again.
            m_pConfigDialog = CConfigDialog::Create(hub ? hub->getLockManager() : nullptr, nullptr);
            if (!m_pConfigDialog)
                return;
            CConfigDialog* dialog = m_pConfigDialog;
            connect(dialog, &QDialog::finished, this, &HeadlessManager::onConfigDialogFinished);
            // Each screen present now is tied to its index in this list; screens added later are
            // not connected. With the dialog as context object, the connections end when it is
            // deleted.
            const QList<QScreen*> screens = QGuiApplication::screens();
            for (int i = 0; i < screens.size(); ++i)
                connect(screens.at(i), &QScreen::geometryChanged, dialog, [dialog, i] { dialog->onDesktopResized(i); });
            connect(dialog, SIGNAL(prvLoginTypeChanged(int)), this, SLOT(onPrvLoginTypeChanged(int)));
            connect(dialog, SIGNAL(korpSAMLLoginTypeChanged()), this, SLOT(onKORPSAMLLoginTypeChanged()));
            // Connected only if the sign-in dialog exists when the configuration dialog is made.
            if (m_pLoginDialog)
                connect(dialog, &CConfigDialog::credentialsCleared, m_pLoginDialog,
                        &LoginDialog::onCredentialsCleared);
        }
        // The window flags are passed on because setParent without them would turn the dialog into
        // a plain child widget inside the menu. The menu also becomes its owner.
        if (m_pConfigDialog->parentWidget() != m_pTrayMenu)
            m_pConfigDialog->setParent(m_pTrayMenu, m_pConfigDialog->windowFlags());
        m_pConfigDialog->setWindowModality(Qt::WindowModal);
        m_pConfigDialog->open();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(AdaptorConstants::kError) << error.what();
        onShowErrorMessage(tr("Error loading data. Please contact your system administrator."),
                           MessageType(kTrayConfigurationErrorType), nullptr, nullptr, nullptr, true, false);
    }
}

void HeadlessManager::onConfigDialogFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    // Done before the dialog is given up, and only for an accepted one (1 is QDialog::Accepted).
    // The stored volume below is applied for every result.
    if (result == 1)
        SignInFlow::ShowServerNotice(m_pLoginDialog);
    if (m_pConfigDialog) {
        m_pConfigDialog->disconnect();
        disconnect(m_pConfigDialog, nullptr, this, nullptr);
        // This slot runs inside the dialog's own finished signal, so deletion has to wait for the
        // event loop. Clearing the pointer makes the next opening build a new dialog.
        m_pConfigDialog->deleteLater();
        m_pConfigDialog = nullptr;
    }
    applyStoredVolume();
}

void HeadlessManager::onUpdateUIonConfigChanges()
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog)
        m_pLoginDialog->reloadSettings();
    if (m_pConfigDialog)
        m_pConfigDialog->updateItemsState({});
}

void HeadlessManager::onPrvLoginTypeChanged(int type)
{
    SignInFlow::FollowSignInType(m_pLoginDialog, type);
}

void HeadlessManager::onShowAboutDialog()
{
    WEQ_TRACE() << "Enter";
    // There is at most one about dialog; a second request while it is visible brings it to the
    // front.
    if (!m_pAboutDialog) {
        m_pAboutDialog = new AboutDialog();
        connect(m_pAboutDialog, &QDialog::finished, this, &HeadlessManager::onAboutDialogFinished);
    }
    if (m_pAboutDialog->isVisible()) {
        m_pAboutDialog->activateWindow();
        m_pAboutDialog->raise();
        m_pAboutDialog->setFocus();
    } else {
        m_pAboutDialog->show();
    }
}

void HeadlessManager::onAboutDialogFinished()
{
    WEQ_TRACE() << "Enter";
    if (!m_pAboutDialog)
        return;
    m_pAboutDialog->disconnect();
    disconnect(m_pAboutDialog, nullptr, this, nullptr);
    // Deferred for the same reason as in onConfigDialogFinished: the dialog is still sending the
    // signal.
    m_pAboutDialog->deleteLater();
    m_pAboutDialog = nullptr;
}

void HeadlessManager::onOpenUrl(const QString& url, bool useInternalBrowser)
{
    WEQ_TRACE() << "Enter";
    // The check comes before the choice of browser, so a refused link opens in neither.
    if (!QuitSteps::AcceptLink(url))
        return;
    if (!useInternalBrowser) {
        CWEQAdaptor::Instance()->OpenUrl(url);
        return;
    }
    // The dialog is reused for later links, and clickToDial is connected only on creation, so one
    // click does not dial several times.
    if (!m_pBrowserDialog) {
        WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
        m_pBrowserDialog = new BrowserDialog(hub ? hub->getPolicyManager() : nullptr, nullptr);
        connect(m_pBrowserDialog, SIGNAL(clickToDial(QString)), this, SLOT(onClickToDial(QString)));
    }
    m_pBrowserDialog->show();
    m_pBrowserDialog->openUrl(url);
}

void HeadlessManager::onLaunchApp(const QString& url, const QString& params)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->LaunchExtApp(url, params);
}
