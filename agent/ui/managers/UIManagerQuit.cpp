// The full-window manager's application requests: the quit question and
// the quit sequence, the closing text, the stored window and volume
// parameters, the configuration and about dialogs, the dockable views,
// links and applications, always on top, focus and the dock layout lock.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/FeatureButtonsDialog.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/QualityWindow.h"
#include "agent/ui/callviews/StatsConsole.h"
#include "agent/ui/dialogs/AboutDialog.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/BrowserDialog.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/managers/OutputVolume.h"
#include "agent/ui/managers/QuitQuestion.h"
#include "agent/ui/managers/QuitSteps.h"
#include "agent/ui/managers/SignInFlow.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/widgets/FocusReturn.h"
#include "agent/widgets/ProgressBar.h"
#include "media/BaseMediaAdaptor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int32_t kAlwaysOnTopSetting = 780;
constexpr int32_t kAudioInputSetting = 726;
constexpr int32_t kHeadsetIntegration = 800;
constexpr int kQuitQuestionType = 0;
constexpr int kConfigurationErrorType = 4;
constexpr int kServiceObservingSetUp = 2;

// The view must not be null; the callers check that first.
void FocusView(QWidget* view)
{
    view->activateWindow();
    view->raise();
    view->setFocus();
}

void Hide(QWidget* window)
{
    if (window)
        window->hide();
}

} // namespace

// A yes leads to onQuit and a no to onReopenLoginDialog. The text depends on whether calls are
// still open and whether service observing is set up.
void UIManager::onOpenConfirmQuitDialog(int autoConfirmDelay)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    const QString text = QuitQuestion::Text(bridge->IsAllSessionsIdle(),
                                            bridge->GetServiceObservingState() == kServiceObservingSetUp);
    onShowQuestionMessage(text, MessageType(kQuitQuestionType), this, SLOT(onQuit()), SLOT(onReopenLoginDialog()),
                          true, nullptr, true, true, autoConfirmDelay, false);
}

// Brings the sign-in back after a refused quit, but only when no station is signed in; with one
// signed in, the agent simply works on.
void UIManager::onReopenLoginDialog()
{
    WEQ_TRACE() << "Enter";
    if (m_pLoginDialog && CWEQAdaptor::Instance()->GetControlLayerAgentFlag() != 1)
        onOpenLoginDialog(false);
}

void UIManager::updateQuitMessageBox()
{
    WEQ_TRACE() << "Enter";
    QuitQuestion::WarnAboutActiveCalls(m_pMainWindow);
}

// Can run more than once for one quit. The first pass may only wait for the main window; the next
// saves the parameters, drops the calls and starts the station sign-out; the last finds no station
// to sign out and tears down. Each step before the sign-out must therefore bear being repeated.
void UIManager::onQuit(bool direct)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow) {
        m_pMainWindow->setQuitRequested(true);
        if (!m_pMainWindow->isInitialized()) {
            // Keeps onOpenLoginDialog from showing the dialog while the quit waits for the window
            // to finish its start.
            m_bQuitting = true;
            // The unique connection keeps repeated quit requests during the start from queuing
            // several calls.
            connect(m_pMainWindow, SIGNAL(mainWindowInitialized()), this, SLOT(onQuit()), Qt::UniqueConnection);
            return;
        }
    }
    // Saved while the windows are still in place and the audio adaptor can still report its
    // volume.
    saveParams();
    if (m_pLoginDialog) {
        // The server sign-out is no longer offered by hand, as the dialog is told to perform it
        // once the station is signed out.
        m_pLoginDialog->setPRVSignOutAvailable(false);
        m_pLoginDialog->startPRVLogoutAfterStation();
    }
    if (m_pMainWindow)
        m_pMainWindow->setPrvKorpLogoutVisible(false);
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // Open calls are dropped before the station sign-out starts.
    if (!bridge->IsAllSessionsIdle())
        bridge->DropAllCalls();
    // A quit that arrives while the sign-out is already running does not start a second one but
    // goes straight to tearDown.
    if (bridge->GetControlLayerAgentFlag() == 1 && !m_bStationLogoutInProgress) {
        // The sign-out's completion quits again once it succeeded.
        QMetaObject::invokeMethod(this, "onDoStationLogout");
        // Done on this path as well, since tearDown comes only with a later pass. That pass
        // repeats both steps.
        updateCurrentLoginFile();
        if (m_pMainWindow)
            m_pMainWindow->quit();
        return;
    }
    tearDown(direct);
}

// The order matters: the control manager session ends and the quit is marked first, then the
// windows go, then the bridge shuts down, and the main window quits last. Windows are hidden and
// not deleted, so pointers to them stay valid. The direct flag only affects the bridge's shutdown.
void UIManager::tearDown(bool direct)
{
    QuitSteps::EndControlManagerSession();
    QuitSteps::MarkQuitRequested();
    if (m_pGreetingTimer)
        m_pGreetingTimer->stop();
    Hide(m_pLoginDialog);
    Hide(m_pConfigDialog);
    Hide(m_pDisclaimerDialog);
    Hide(m_pSAMLLoginDialog);
    // The views and their dock widgets (named after them), in this order,
    // with the progress dialog after the first four.
    CDockManager* docks = m_pMainWindow ? m_pMainWindow->dockManager() : nullptr;
    // Null entries are skipped, as not every view needs to exist. The dock widget is hidden by the
    // view's object name, or it would stay behind as an empty frame.
    const auto closeViews = [docks](std::initializer_list<QWidget*> views) {
        for (QWidget* view : views) {
            if (!view)
                continue;
            view->hide();
            if (docks)
                docks->hideDockWidgetByName(view->objectName());
        }
    };
    closeViews({m_pQualityWindow, m_pContactListDialog, m_pHistoryDialog, m_pBrowserDialog});
    // Stopped before the dialog is hidden, so that a pending timeout cannot act afterwards.
    m_progressOpenTimer.stop();
    Hide(m_pProgressDialog);
    closeViews({m_pStatsConsole, m_pDialPad, m_pFeatureButtonsDialog});
    // Reuses the finished slot to delete the about dialog; it returns at once when there is none.
    onAboutDialogFinished();
    Hide(m_pNetworkMessageBox);
    QuitSteps::ForgetDirectoryPassword();
    CWEQAdaptor::Instance()->Shutdown(direct);
    // From here on, links from the hub no longer reach onOpenUrl and so cannot bring the browser
    // view back.
    if (WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance())
        disconnect(hub, &WEQAUserInterfaceController::openUrl, this, &UIManager::onOpenUrl);
    updateCurrentLoginFile();
    if (m_pMainWindow)
        m_pMainWindow->quit();
}

// An interface set not to show at the start gets no progress window at the end either; the caption
// goes to the tray tooltip instead.
void UIManager::onShutdown(const QString& caption)
{
    WEQ_TRACE() << "Enter";
    if (!MainWindowSettings::ReadBool(MainWindowSettings::kShowAtStart, true)) {
        if (m_pMainWindow)
            m_pMainWindow->setTrayTooltip(caption, true);
        return;
    }
    onShowProgress(caption, nullptr, nullptr);
}

// Runs before a quit and before the configuration dialog opens. The audio adaptor's playback
// volume wins over the main window's; with neither present, the stored volume stays as it was.
void UIManager::saveParams()
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow) {
        m_pMainWindow->saveLastPosition();
        if (WEQToolBar* toolBar = m_pMainWindow->toolBar())
            toolBar->saveWindowPosition();
    }
    Media::IBaseAudioAdaptor* audio = CWEQAdaptor::Instance()->GetAudioAdaptor();
    if (audio)
        OutputVolume::Store(audio->GetPlaybackVolume());
    else if (m_pMainWindow)
        OutputVolume::Store(m_pMainWindow->volume());
}

// Creates the dialog on demand and shows it window-modal. Each dialog serves one opening, because
// onConfigDialogFinished deletes it. The current parameters are saved first, so the stored
// settings are up to date when it opens.
void UIManager::onOpenConfigDialog()
{
    WEQ_TRACE() << "Enter";
    if (!m_pConfigDialog && !CConfigDialog::HasFactory()) {
        WEQ_TRACE_NOT_AVAILABLE("the configuration dialog");
        return;
    }
    saveParams();
    // sender() is only meaningful while a signal is being handled, so the origin is noted now and
    // kept for onConfigDialogFinished, which gives the focus back to the sign-in.
    m_bConfigOpenedFromSignIn = m_pLoginDialog && sender() == m_pLoginDialog;
    try {
        if (!m_pConfigDialog) {
            WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
            m_pConfigDialog = CConfigDialog::Create(hub ? hub->getLockManager() : nullptr, m_pMainWindow);
            // The factory can return null, in which case nothing opens and no error is shown.
            if (!m_pConfigDialog)
                return;
            connectConfigDialog();
        }
        // The flags go along, because setParent without them would make the dialog a plain child
        // widget.
        if (m_pMainWindow && m_pConfigDialog->parentWidget() != m_pMainWindow)
            m_pConfigDialog->setParent(m_pMainWindow, m_pConfigDialog->windowFlags());
        m_pConfigDialog->setWindowModality(Qt::WindowModal);
        m_pConfigDialog->open();
    } catch (const std::exception& error) {
        // A failure while loading reaches the user as a general message; the exact reason goes to
        // the trace only.
        WEQ_TRACE().SetLevel(AdaptorConstants::kError) << error.what();
        onShowErrorMessage(tr("Error loading data. Please contact your system administrator."),
                           MessageType(kConfigurationErrorType), nullptr, nullptr, nullptr, true, false);
    }
}

// Called once for each dialog created, so the connections do not pile up. The links that have the
// dialog as receiver or context end by themselves when it is deleted.
void UIManager::connectConfigDialog()
{
    CConfigDialog* dialog = m_pConfigDialog;
    connect(dialog, &QDialog::finished, this, &UIManager::onConfigDialogFinished);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Each screen reports with its index at this moment. With two screens, a change on the second
    // calls onDesktopResized(1).
    for (int i = 0; i < screens.size(); ++i)
        connect(screens.at(i), &QScreen::geometryChanged, dialog, [dialog, i] { dialog->onDesktopResized(i); });
    // These two connections go by name, so a renamed signal or slot shows only as a warning at run
    // time, not as a build error.
    connect(dialog, SIGNAL(prvLoginTypeChanged(int)), this, SLOT(onPrvLoginTypeChanged(int)));
    connect(dialog, SIGNAL(korpSAMLLoginTypeChanged()), this, SLOT(onKORPSAMLLoginTypeChanged()));
    if (m_pLoginDialog)
        connect(dialog, &CConfigDialog::credentialsCleared, m_pLoginDialog, &LoginDialog::onCredentialsCleared);
    connect(dialog, &CConfigDialog::alwaysOnTopChanged, this, &UIManager::onAlwaysOnTop);
    if (WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance())
        connect(hub, &WEQAUserInterfaceController::changeInputDeviceAvailability, dialog,
                &CConfigDialog::onInputDeviceAvailabilityChanged);
}

// Result 1 means that settings were saved, and the parts of the interface that depend on them are
// then brought up to date. The cleanup below runs for any result.
void UIManager::onConfigDialogFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (result == 1) {
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        if (m_pMainWindow) {
            // The window's volume control follows the adaptor, which may have changed through the
            // dialog.
            if (Media::IBaseAudioAdaptor* audio = bridge->GetAudioAdaptor())
                m_pMainWindow->changeVolume(audio->GetPlaybackVolume());
        }
        if (m_pLoginDialog)
            m_pLoginDialog->setLoginWindowType(bridge->determinateLoginWindowType());
        // A server saved (or taken away) shows in the sign-in at once.
        SignInFlow::ShowServerNotice(m_pLoginDialog);
        if (m_pMainWindow)
            m_pMainWindow->showMWI(MainWindowSettings::ReadInt(MainWindowSettings::kShowMessageWaiting, 0) != 0);
        const int headset = MainWindowSettings::ReadInt(kHeadsetIntegration, 0);
        if (headset == 0 || headset == 3)
            onSupportedDevice(false);
        QString inputDevice;
        WEQConfigurationModule::GetSettingString(kAudioInputSetting, inputDevice);
        // The input device counts as available when one is stored; an empty setting reports it as
        // missing.
        onInputDeviceAvailabilityChanged(!inputDevice.isEmpty());
        updateReasonCodes();
    }
    if (m_pConfigDialog) {
        // Runs inside the dialog's own finished signal, so the deletion must be deferred. Its
        // signals are cut first, and the pointer is cleared at once so that the next opening
        // creates a new dialog.
        m_pConfigDialog->disconnect();
        disconnect(m_pConfigDialog, nullptr, this, nullptr);
        m_pConfigDialog->deleteLater();
        m_pConfigDialog = nullptr;
    }
    // The dialog's parent is the main window, which the window manager
    // raises over the sign-in and focuses when the dialog goes: the
    // sign-in that opened it is put back on top, active.
    if (m_bConfigOpenedFromSignIn && m_pLoginDialog && m_pLoginDialog->isVisible() && m_pMainWindow)
        QeltoWidgets::ReturnFocusFromParent(*m_pLoginDialog, *m_pMainWindow);
    // Cleared in each case, so that a later opening from elsewhere does not send the focus to the
    // sign-in.
    m_bConfigOpenedFromSignIn = false;
}

void UIManager::onUpdateUIonConfigChanges()
{
    WEQ_TRACE() << "Enter";
    updateReasonCodes();
    if (m_pLoginDialog)
        m_pLoginDialog->reloadSettings();
    if (m_pConfigDialog)
        m_pConfigDialog->updateItemsState({});
}

void UIManager::onPrvLoginTypeChanged(int type)
{
    SignInFlow::FollowSignInType(m_pLoginDialog, type);
}

// The dialog has no parent, so this manager alone is responsible for deleting it, which
// onAboutDialogFinished does. While it is on screen, a second request only brings it to the front.
void UIManager::onDisplayAboutDialog()
{
    WEQ_TRACE() << "Enter";
    if (!m_pAboutDialog) {
        m_pAboutDialog = new AboutDialog();
        connect(m_pAboutDialog, &QDialog::finished, this, &UIManager::onAboutDialogFinished);
    }
    if (m_pAboutDialog->isVisible()) {
        m_pAboutDialog->activateWindow();
        m_pAboutDialog->raise();
        m_pAboutDialog->setFocus();
    } else {
        m_pAboutDialog->show();
    }
}

// Also called from tearDown, when there may be no dialog, hence the check. The deletion is
// deferred because the call can come from the dialog's own signal.
void UIManager::onAboutDialogFinished()
{
    WEQ_TRACE() << "Enter";
    if (!m_pAboutDialog)
        return;
    m_pAboutDialog->disconnect();
    disconnect(m_pAboutDialog, nullptr, this, nullptr);
    m_pAboutDialog->deleteLater();
    m_pAboutDialog = nullptr;
}

// Returns whether there is a view at all, not whether it was hidden. A view already on screen is
// left alone, so its dock widget is not touched.
bool UIManager::revealView(QWidget* view)
{
    if (!view)
        return false;
    if (!view->isVisible()) {
        view->show();
        if (CDockManager* docks = m_pMainWindow ? m_pMainWindow->dockManager() : nullptr)
            docks->showDockWidgetByName(view->objectName());
    }
    return true;
}

// Gives the focus only after the view is shown, since a hidden window cannot take it.
void UIManager::displayView(QWidget* view)
{
    if (revealView(view))
        FocusView(view);
}

void UIManager::onDisplayHistory()
{
    WEQ_TRACE() << "Enter";
    displayView(m_pHistoryDialog);
}

void UIManager::onDisplayFeatureButtonsDialog()
{
    WEQ_TRACE() << "Enter";
    displayView(m_pFeatureButtonsDialog);
}

void UIManager::onDisplayStatsConsole()
{
    WEQ_TRACE() << "Enter";
    // The console can be disabled in the main window; without a main window there is nothing to
    // ask, and the view is shown.
    if (m_pMainWindow && !m_pMainWindow->isStatsConsoleEnabled())
        return;
    displayView(m_pStatsConsole);
}

void UIManager::onDisplayBrowser()
{
    WEQ_TRACE() << "Enter";
    if (!m_pBrowserDialog)
        return;
    // Must be read before revealView, which makes the view visible and would lose the answer.
    const bool wasHidden = !m_pBrowserDialog->isVisible();
    revealView(m_pBrowserDialog);
    // A browser that comes up without tabs gets a first one. One already on screen, or one that
    // kept its tabs, stays as it is.
    if (wasHidden && !m_pBrowserDialog->hasTabs())
        m_pBrowserDialog->openUrl(QString());
    FocusView(m_pBrowserDialog);
}

// The link must be accepted first, whichever way it will open. The built-in browser is used only
// when asked for and present; otherwise the bridge opens the link.
void UIManager::onOpenUrl(const QString& url, bool useInternalBrowser)
{
    WEQ_TRACE() << "Enter";
    if (!QuitSteps::AcceptLink(url))
        return;
    if (useInternalBrowser && m_pBrowserDialog) {
        revealView(m_pBrowserDialog);
        FocusView(m_pBrowserDialog);
        m_pBrowserDialog->openUrl(url);
        return;
    }
    CWEQAdaptor::Instance()->OpenUrl(url);
}

void UIManager::onLaunchApp(const QString& url, const QString& params)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->LaunchExtApp(url, params);
}

// Changes the hint on the dock widgets, the main window and the sign-in. The dock layout and the
// visibility are noted before the change and put back after it, as the change itself disturbs
// them. Only windows that were visible are shown again, so a hidden interface stays hidden.
void UIManager::onAlwaysOnTop(bool value)
{
    WEQ_TRACE() << "Enter";
    // Stops a repeated request early, as applying the same hint again would make the windows
    // flicker for nothing.
    if (value == m_bAlwaysOnTop)
        return;
    m_bAlwaysOnTop = value;
    CDockManager* docks = m_pMainWindow ? m_pMainWindow->dockManager() : nullptr;
    // Must be taken before setDockWidgetsOnTop, so that restoreDockState can bring back the layout
    // the agent had.
    if (docks)
        m_dockState = docks->saveDockState(0);
    // The setting is written only when it differs, since the request may come from a place that
    // has stored it already.
    if (MainWindowSettings::ReadBool(kAlwaysOnTopSetting, false) != value)
        WEQConfigurationModule::SetSetting(kAlwaysOnTopSetting, value);
    const bool mainVisible = m_pMainWindow && m_pMainWindow->isVisible();
    if (docks) {
        docks->setDockWidgetsOnTop(value);
        if (mainVisible)
            docks->setFloatingWidgetsVisible(true);
        docks->restoreDockState(m_dockState, 0);
    }
    if (m_pMainWindow)
        m_pMainWindow->setAlwaysOnTop(value);
    // Read before the sign-in's own hint changes, as it would be reported hidden afterwards.
    const bool loginVisible = m_pLoginDialog && m_pLoginDialog->isVisible();
    if (m_pLoginDialog)
        m_pLoginDialog->setWindowFlag(Qt::WindowStaysOnTopHint, value);
    // Changing a window's hints hides it.
    if (mainVisible)
        m_pMainWindow->show();
    if (loginVisible)
        m_pLoginDialog->show();
}

void UIManager::onFocusOnMainWindow()
{
    WEQ_TRACE() << "Enter";
    if (!m_pMainWindow)
        return;
    m_pMainWindow->show();
    m_pMainWindow->raise();
    m_pMainWindow->activateWindow();
}

// Locked means not movable, hence the negation. The setting is stored even when there is no dock
// manager, so the choice is not lost.
void UIManager::onLockWindowsPosition(bool locked)
{
    WEQ_TRACE() << "Enter";
    if (CDockManager* docks = m_pMainWindow ? m_pMainWindow->dockManager() : nullptr)
        docks->setDockWidgetsMovable(!locked);
    WEQConfigurationModule::SetSetting(MainWindowSettings::kLockWindowsPosition, locked);
}
