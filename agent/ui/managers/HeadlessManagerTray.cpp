// The tray-only manager's tray icon and its menu: the entries with the main
// window's object names, their wiring, the tray states and the spinner, the
// ringing blink, the tool tip and the balloons, and the double click.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/dialogs/AboutDialog.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/BrowserDialog.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/managers/HeadlessManager.h"
#include "agent/ui/managers/LoginDetails.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/widgets/Animation.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/SkinIcons.h"
#include "agent/widgets/WidgetResources.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

const char kTrayProduct[] = "Qelto Agent";
// The kind of the device-services session-expired question.
constexpr int kSessionExpiredQuestionKind = 9;

CLockManager* TrayLocks()
{
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    return hub ? hub->getLockManager() : nullptr;
}

} // namespace

void HeadlessManager::connectByName(const QObject* sender, const char* signal, const char* slot)
{
    if (!connect(sender, signal, this, slot))
        WEQ_TRACE().SetLevel(2) << "Invalid connection in QObject::connect()!!! " << (signal + 1) << " to "
                                << (slot + 1);
}

bool HeadlessManager::isTrayControlLocked(const QObject* control) const
{
    CLockManager* locks = TrayLocks();
    return control && locks && locks->isControlLocked(control->objectName());
}

QAction* HeadlessManager::addTrayAction(QMenu* menu, const QString& text, const char* suffix)
{
    auto* action = new QAction(text, m_pTrayIcon);
    action->setObjectName(QStringLiteral("MainWindow_") + QLatin1String(suffix));
    menu->addAction(action);
    return action;
}

void HeadlessManager::setupMenu()
{
    WEQ_TRACE() << "Enter";
    m_pCallStateTimer = new QTimer(this);
    m_pCallStateTimer->setObjectName(QStringLiteral("HeadlessManager_CallStateTimer"));

    m_pTrayMenu = new QMenu();
    m_pTrayMenu->setObjectName(QStringLiteral("m_pSystemTrayMenu"));
    m_pActRegister = addTrayAction(m_pTrayMenu, tr("Show Sign In Dialog"), "ActRegister");
    m_pActLogout = addTrayAction(m_pTrayMenu, tr("Station Sign out"), "ActLogout");
    m_pTrayMenu->addSeparator();
    m_pActMuteMicrophone = addTrayAction(m_pTrayMenu, tr("Mute"), "ActMute");
    m_pActMuteMicrophone->setCheckable(true);
    m_pTrayMenu->addSeparator();
    m_pActConfiguration = addTrayAction(m_pTrayMenu, tr("Settings"), "ActConfiguration");
    m_pTrayMenu->addSeparator();
    m_pTraySubMenu = new QMenu(tr("Logs"), m_pTrayMenu);
    m_pTraySubMenu->setObjectName(QStringLiteral("MainWindow_ActLogs"));
    m_pActLogsSaveAs = addTrayAction(m_pTraySubMenu, tr("Save As"), "ActLogsSaveAs");
    m_pTrayMenu->addMenu(m_pTraySubMenu);
    m_pTrayMenu->addSeparator();
    m_pActPRVLogout =
        addTrayAction(m_pTrayMenu, tr("Control Manager / Device Services Sign out"), "ActPRVLogout");
    m_pActPRVLogout->setVisible(false);
    m_pActAbout = addTrayAction(m_pTrayMenu, tr("About"), "ActAbout");
    m_pActQuit = addTrayAction(m_pTrayMenu, tr("Quit"), "ActQuit");
    m_pActQuit->setShortcut(QKeySequence(tr("Ctrl+Q")));

    m_pTrayIcon->setContextMenu(m_pTrayMenu);
    m_pTrayMenu->setStyleSheet(QeltoWidgets::StyleSheet());

    m_pActMuteMicrophone->setEnabled(false);
    m_pActLogout->setEnabled(false);
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, &HeadlessManager::onHandleSystemTrayClick);
    connect(m_pCallStateTimer, &QTimer::timeout, this, &HeadlessManager::onUpdateCallState);
    if (CLockManager* locks = TrayLocks()) {
        locks->applyToWidgetTree(m_pTrayMenu);
        locks->applyToWidgetTree(m_pTraySubMenu);
    }
    m_pActRegister->setVisible(!isTrayControlLocked(m_pActRegister));
}

void HeadlessManager::connectTrayMenu()
{
    WEQ_TRACE() << "Enter";
    connect(m_pActRegister, &QAction::triggered, this, [this] { onOpenLoginDialog(false); });
    connectByName(m_pActLogout, SIGNAL(triggered()), SLOT(onOpenConfirmLogoutDialog()));
    connectByName(m_pActMuteMicrophone, SIGNAL(toggled(bool)), SLOT(onAdjustMicrophone(bool)));
    connect(m_pActConfiguration, &QAction::triggered, this, &HeadlessManager::onOpenConfigDialog);
    connect(m_pActLogsSaveAs, &QAction::triggered, this, &HeadlessManager::onLogsSaveAs);
    connectByName(m_pActPRVLogout, SIGNAL(triggered()), SLOT(onOpenConfirmPrvKorpLogoutDialog()));
    connect(m_pActAbout, &QAction::triggered, this, &HeadlessManager::onShowAboutDialog);
    connect(m_pActQuit, &QAction::triggered, this, [this] { onOpenConfirmQuitDialog(-1); });
    if (m_pSAMLLoginDialog)
        connectByName(m_pSAMLLoginDialog, SIGNAL(goToKORPStepOne()), SLOT(ongoToKORPStepOne()));
}

void HeadlessManager::showTrayIcon(const QString& path)
{
    m_trayIconShown = path;
    m_pTrayIcon->setIcon(QeltoWidgets::SkinIcon(path));
}

void HeadlessManager::setTrayState(int state)
{
    WEQ_TRACE() << "Enter : " << state;
    m_pTrayAnimation->stop();
    switch (state) {
    case 1:
        showTrayIcon(QStringLiteral(":/Icons/Resources/skins/default/icons/config/validation-error.svg"));
        break;
    case 2:
        showTrayIcon(m_trayRingIconPath);
        break;
    case 3:
        showTrayIcon(m_trayIconPath);
        m_pTrayAnimation->start();
        break;
    default:
        showTrayIcon(m_trayIconPath);
        break;
    }
}

void HeadlessManager::onTrayFrameChanged(int frame)
{
    showTrayIcon(QString(":/Icons/Resources/skins/default/icons/other/tray-spinner-%1.svg").arg(frame));
}

void HeadlessManager::onUpdateCallState()
{
    setTrayState(m_callStateBlink ? 2 : 0);
    m_callStateBlink = !m_callStateBlink;
}

void HeadlessManager::setTrayTooltip(const QString& text)
{
    if (!m_pTrayIcon)
        return;
    if (text.isEmpty()) {
        m_pTrayIcon->setToolTip(tr(kTrayProduct));
        return;
    }
    showBalloon(text);
    m_pTrayIcon->setToolTip(text);
    WEQ_TRACE() << "ShowMessage: " << text;
}

void HeadlessManager::showBalloon(const QString& text)
{
    m_lastTrayMessage = QStringList{tr(kTrayProduct), text};
    showTrayMessage(text);
}

void HeadlessManager::changeTrayToolTip()
{
    WEQ_TRACE() << "Enter : ";
    if (const std::optional<QString> toolTip = LoginDetails::TrayToolTip(LoginDetails::Current()))
        m_pTrayIcon->setToolTip(*toolTip);
}

void HeadlessManager::onHandleSystemTrayClick(QSystemTrayIcon::ActivationReason reason)
{
    WEQ_TRACE() << "Enter, reason = " << static_cast<int>(reason);
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    activateWindows();
    showBalloon(LoginDetails::TrayBalloonText(LoginDetails::Current()));
}

void HeadlessManager::activateWindows()
{
    WEQ_TRACE() << "Enter";
    const QList<QWidget*> windows{m_pDisclaimerDialog, m_pLoginDialog, m_pConfigDialog, m_pBrowserDialog,
                                  m_pAboutDialog};
    for (QWidget* window : windows) {
        if (window)
            window->activateWindow();
    }
}

void HeadlessManager::closeExpiredSessionQuestion()
{
    if (!m_pLoginDialog)
        return;
    for (CCustomQuestionMessageBox* box : m_pLoginDialog->findChildren<CCustomQuestionMessageBox*>()) {
        if (box->isVisible() && box->kind() == kSessionExpiredQuestionKind) {
            box->reject();
            return;
        }
    }
}
