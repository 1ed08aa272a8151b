// The tray-only manager: its construction (tray icon, menu and spinner),
// Initialize (the floating tool bar, the single-sign-on window, the stored
// volume, the kept tray texts, the locks and the start of the sign-in) and
// its destruction.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/dialogs/AboutDialog.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/dialogs/web/BrowserDialog.h"
#include "agent/ui/dialogs/web/SAMLLoginDialog.h"
#include "agent/ui/managers/PasswordStorageCheck.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/widgets/Animation.h"
#include "agent/widgets/WidgetResources.h"
#include "media/BaseMediaAdaptor.h"

#include <QMenu>
#include <QTimer>

namespace {

constexpr int kTrayFrames = 8;
constexpr int kConfigurationMessageType = 4;

// Gives null when the hub does not exist yet or any more, so the result may be null.
CLockManager* HubLocks()
{
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    return hub ? hub->getLockManager() : nullptr;
}

} // namespace

HeadlessManager::HeadlessManager() : BaseUIManager(nullptr)
{
    WEQ_TRACE() << "Constructor";
    m_pDisclaimerDialog = new DisclaimerDialog();
    m_pTrayIcon = new CSystemTrayIcon(this);
    showTrayIcon(m_trayIconPath);
    m_pTrayIcon->setToolTip(tr("Qelto Agent"));
    m_pTrayIcon->show();
    setupMenu();
    m_pTrayAnimation = new CAnimation(kTrayFrames);
    // This menu becomes the tool bar's owner in Initialize and carries its style sheet. It has no
    // QObject parent, so the destructor must delete it.
    m_pToolBarOwner = new QMenu();
    m_pToolBarOwner->setObjectName(QStringLiteral("HeadlessManager_ToolBarOwner"));
    connect(m_pTrayAnimation, &CAnimation::frameChanged, this, &HeadlessManager::onTrayFrameChanged);
}

// The tool bar's owner goes before m_pTrayMenu, which the bar was given as its menu. Dialogs that
// were never opened are still null, and deleting null does nothing; only the sign-in dialog needs
// a test, because a method is called on it first.
HeadlessManager::~HeadlessManager()
{
    WEQ_TRACE() << "Destructor";
    // The event loop has ended: what the manager owns goes now. The sign-in
    // dialog lets go of the single-sign-on window before that goes.
    delete m_pToolBarOwner;
    if (m_pLoginDialog)
        m_pLoginDialog->setSingleSignOnWindow(nullptr);
    delete m_pSAMLLoginDialog;
    delete m_pLoginDialog;
    delete m_pAboutDialog;
    delete m_pConfigDialog;
    delete m_pBrowserDialog;
    delete m_pDisclaimerDialog;
    delete m_pTrayMenu;
    delete m_pTrayAnimation;
}

// The order matters: the storage mode is settled first, the tool bar exists before the stored
// volume is applied to it, and the sign-in starts last, when timer, menu and locks are in place.
void HeadlessManager::Initialize()
{
    WEQ_TRACE() << "Enter";
    checkPswdUsage();
    if (Media::IBaseAudioAdaptor* audio = CWEQAdaptor::Instance()->GetAudioAdaptor()) {
        // Changing the check mark emits a signal; blocked, the state read from the audio adaptor
        // is not mistaken for a click by the user. Without an adaptor the entry keeps its state.
        const QSignalBlocker quiet(m_pActMuteMicrophone);
        m_pActMuteMicrophone->setChecked(audio->IsAdaptorMuted());
    }
    m_pGreetingTimer = new QTimer(this);
    m_pGreetingTimer->setObjectName(QStringLiteral("HeadlessManager_GreetingTimer"));
    // The slot is found by its text at run time, so renaming onGreetingTimerElapsed without
    // changing this string still compiles and shows up only as a logged failure. The same holds
    // for the tool bar's connections below.
    connectByName(m_pGreetingTimer, SIGNAL(timeout()), SLOT(onGreetingTimerElapsed()));
    m_pSAMLLoginDialog = new SAMLLoginDialog(HubLocks());
    connectTrayMenu();
    CWEQAdaptor::Instance()->startMonitorDevice();
    // The whole style sheet, with the rules that give the bar's buttons
    // their images.
    m_pToolBarOwner->setStyleSheet(QeltoWidgets::StyleSheet());
    m_pToolBar = new WEQToolBar(m_pToolBarOwner);
    m_pToolBar->setMenu(m_pTrayMenu);
    connectByName(m_pToolBar, SIGNAL(muteMicrophoneClicked(bool)), SLOT(onAdjustMicrophone(bool)));
    connectByName(m_pToolBar, SIGNAL(volumeChanged(int)), SLOT(onAdjustVolume(int)));
    connectByName(m_pToolBar, SIGNAL(muteSpeakersClicked(bool)), SLOT(onAdjustSpeaker(bool)));
    applyStoredVolume();
    m_pToolBar->loadWindowPosition();
    m_pToolBar->show();
    // Both texts are empty by default, so a balloon appears only for a list that was stored before
    // this point.
    if (!m_expiredCertsText.isEmpty())
        showTrayMessage(m_expiredCertsText);
    if (!m_expiringCertsText.isEmpty())
        showTrayMessage(m_expiringCertsText);
    if (m_bIdentityCertFailed)
        onShowErrorMessage(tr("Failed to apply Identity Certificate, please contact system administrator"),
                           MessageType(kConfigurationMessageType), nullptr, nullptr, nullptr, true, false);
    // Locks leave out windows that do not exist yet, so they are applied after this method has
    // made its own and before the sign-in begins.
    applyControlLocks();
    doLogin();
}

void HeadlessManager::applyStoredVolume()
{
    // The audio job's slot, reached by name.
    const int volume = MainWindowSettings::ReadInt(MainWindowSettings::kStoredVolume, 0);
    // invokeMethod returns false when no slot of that name and argument type exists. In that case
    // only the bar's control is set to the volume, and the audio is left as it is.
    if (!QMetaObject::invokeMethod(this, "onAdjustVolume", Q_ARG(int, volume)) && m_pToolBar)
        m_pToolBar->setVolume(volume);
}

// Applies the password storage mode and warns with a balloon when the call reports true.
// Initialize runs it first, so the mode is set before doLogin.
void HeadlessManager::checkPswdUsage()
{
    WEQ_TRACE() << "HeadlessManager::checkPswdUsage";
    if (ApplyPasswordStorageMode(SecurityStorageModule::instance()))
        showTrayMessage(tr("Qelto Agent is using non-secure storage to store passwords"));
}
