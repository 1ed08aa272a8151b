// The sign-in window: construction, the control states derived from the
// sign-in states, the locks, the focus, the keys and the window's size.
#include "agent/ui/dialogs/LoginDialog.h"

#include "agent/ui/dialogs/LoginDialogSettings.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/widgets/AnimatedLabel.h"
#include "agent/widgets/CustomScrollArea.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/HiddenPlace.h"
#include "agent/widgets/ScreenPlacement.h"
#include "agent/widgets/StatusLabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QMetaMethod>
#include <QScreen>
#include <QTimer>

using namespace LoginSettings;

namespace {

QString Trimmed(const QLineEdit* edit)
{
    return edit->text().trimmed();
}

// A button shown or hidden and enabled or disabled at once.
void Set(QWidget* widget, bool enabled, bool visible)
{
    widget->setEnabled(enabled);
    widget->setVisible(visible);
}

} // namespace

LoginDialog::LoginDialog(CLockManager* lockManager, int signInType, QWidget* parent,
                         SecurityStorageModule* credentialStore)
    : QDialog(parent), m_signInType(signInType), m_pLockManager(lockManager),
      m_store(credentialStore ? credentialStore : SecurityStorageModule::instance())
{
    WEQ_TRACE() << "Constructor";
    setObjectName("LoginDialog");
    buildForm();
    setWindowTitle(Tr("Qelto Agent Sign In"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(655, 456);
    setMinimumWidth(655);
    QeltoWidgets::KeepOnScreen(*this);
    QeltoWidgets::KeepPlaceWhenHidden(*this);
    // Where the first start opens it, also when it first shows for a sign-out
    // or a failed automatic sign-in.
    QeltoWidgets::CentreWhenShownUnplaced(*this);
    m_pBREXNLoginStatusLabel->setStatus(Tr("Offline"), 0);
    m_pStationLoginStatusLabel->setStatus(Tr("Offline"), 0);
    m_pAgentLoginStatusLabel->setStatus(Tr("Offline"), 0);
    m_pKORPLoginStatusLabel->setStatus(Tr("Step 1 - offline"), 0);
    wireForm();
    setupUIWidgets(true);
    for (CAnimatedSpinner* spinner :
         {m_pBREXNLoginProgress, m_pStationLoginProgress, m_pAgentLoginProgress, m_pKORPLoginProgress})
        spinner->setState(0);
    m_pAutoPRVSignInCheckBox->setChecked(ReadBool(kAutoPRV, false));
    m_pAutoStationSignInCheckBox->setChecked(ReadBool(kAutoStation, false));
    m_pAgentLoginCheckBox->setChecked(ReadBool(kAutoAgent, false));
    Set(m_pBtnPRV_SignOut, false, false);
    m_pPRVProfileComboBox->setEnabled(false);
    m_pBtnPRVProfile->setEnabled(false);
    Set(m_pBtnStation_SignOut, false, false);
    m_pBtnAgent_SignIn->setEnabled(false);
    Set(m_pBtnAgent_SignOut, false, false);
    m_pBtnKORP_SignOut->setEnabled(false);
    if (ReadBool(kLockedDownUI, false)) {
        m_pAgentFormFrame->hide();
        m_pAgentButtonsFrame->hide();
        m_pAgentLoginCheckBox->hide();
    }
    setKORPLoginStep(1);
    setServerSignInType(m_signInType);
    if (m_pAutoPRVSignInCheckBox->isChecked() && (m_signInType == 0 || m_signInType == 2))
        QTimer::singleShot(1000, m_pBtnPRV_SignIn, &QPushButton::click);
    m_pKORPLocationCombobox->clear();
    loadStyleSheet();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setConfigurationSources(ConfigurationSources sources)
{
    m_sources = std::move(sources);
    updateControlsState(false);
}

void LoginDialog::wireForm()
{
    connect(m_pBtnSignInAll, &QPushButton::clicked, this, &LoginDialog::onBtnAllSignInClicked);
    connect(m_pBtnSettings, &QPushButton::clicked, this, &LoginDialog::onConfigClicked);
    connect(m_pBtnKORP_Previous, &QPushButton::clicked, this, &LoginDialog::onBtnKORP_PreviousClicked);
    connect(m_pBtnKORP_Next, &QPushButton::clicked, this, [this] { onBtnKORP_NextClicked(); });
    connect(m_pBtnKORP_SignIn, &QPushButton::clicked, this, [this] { onBtnKORP_SignInClicked(); });
    connect(m_pBtnKORP_SignOut, &QPushButton::clicked, this, &LoginDialog::onBtnKORP_SignOutClicked);
    connect(m_pBtnPRV_SignIn, &QPushButton::clicked, this, &LoginDialog::onBtnPRVSignInClicked);
    connect(m_pBtnPRV_SignOut, &QPushButton::clicked, this, &LoginDialog::onBtnPRVSignOutClicked);
    connect(m_pBtnPRVProfile, &QPushButton::clicked, this, &LoginDialog::onBtnPRVProfileClicked);
    connect(m_pBtnStation_SignIn, &QPushButton::clicked, this, &LoginDialog::onBtnStationSignInClicked);
    connect(m_pBtnStation_SignOut, &QPushButton::clicked, this, &LoginDialog::onBtnStationSignOutClicked);
    connect(m_pBtnAgent_SignIn, &QPushButton::clicked, this, &LoginDialog::onBtnAgentSignInClicked);
    connect(m_pBtnAgent_SignOut, &QPushButton::clicked, this, &LoginDialog::onBtnAgentSignOutClicked);
    connect(m_pAutoPRVSignInCheckBox, &QCheckBox::clicked, this, &LoginDialog::toggleAutoPRVLogin);
    connect(m_pAutoStationSignInCheckBox, &QCheckBox::clicked, this, &LoginDialog::toggleAutoStationLogin);
    connect(m_pAgentLoginCheckBox, &QCheckBox::clicked, this, &LoginDialog::toggleAutoAgentLogin);
    connect(m_pSaveStationPasswordCheckBox, &QCheckBox::clicked, this,
            &LoginDialog::onSaveStationPasswordCheckBoxClicked);
    connect(m_pSaveAgentPasswordCheckBox, &QCheckBox::clicked, this, &LoginDialog::onSaveAgentPasswordCheckBoxClicked);
    connect(m_pSaveBREXNPasswordCheckBox, &QCheckBox::clicked, this, &LoginDialog::onSaveBREXNPasswordCheckBoxClicked);
    connect(m_pSaveKORPPasswordCheckBox, &QCheckBox::toggled, this, &LoginDialog::onSaveKORPPasswordCheckBoxClicked);
    connect(m_pLoginTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LoginDialog::onLoginModeChanged);
    for (QLineEdit* edit : {m_pBREXNNameEdit, m_pStationNameEdit, m_pAgentLoginEdit})
        connect(edit, &QLineEdit::textChanged, this, &LoginDialog::onInputTextChanged);
    connect(m_pScrollArea, &CCustomScrollArea::sizeChanged, this, &LoginDialog::resizeWindow);
}

void LoginDialog::setServerSignInType(int type)
{
    fillServerSection(type);
    if (m_signInType == 4 && type != 4)
        leaveKORP();
    m_signInType = type;
    const bool prv = type == 0 || type == 1 || type == 2;
    m_pPRVLoginFrame->setVisible(prv);
    m_pKORPLoginFrame->setVisible(type == 4);
    const QString format = QStringLiteral("%1. %2");
    m_pStationLabel->setText(format.arg(type == 3 ? 1 : 2).arg(Tr("Station")));
    m_pAgentLoginLabel->setText(format.arg(type == 3 ? 2 : 3).arg(Tr("Agent")));
    m_pStationLoginFrame->setAccessibleName(format.arg(type == 3 ? 1 : 2).arg(Tr("Station Form")));
    m_pAgentLoginFrame->setAccessibleName(format.arg(type == 3 ? 2 : 3).arg(Tr("Agent Form")));
    m_pKORPLoginFrame->setAccessibleName(Tr("1. Device Services Form"));
    m_pPRVLoginFrame->setAccessibleName(Tr("1. Qelto Control Manager Form"));
    updateControlsState(false);
    resizeWindow();
}

QString LoginDialog::localSignInHint()
{
    return Tr("Sign In stays off while no sign-in type is set. Press Settings below: on the Server page, choose "
              "\"Use Local Configuration\" as the TUMK Login type to enter the call server there (its transport "
              "first, then its port: a transport brings its default port), or the sign-in type of your Control "
              "Manager or Device Services, then save.");
}

void LoginDialog::setServerNotice(const QString& text)
{
    m_pServerNotice->setText(text);
    m_pServerNotice->setVisible(!text.isEmpty());
    resizeWindow();
}

void LoginDialog::setLoginWindowType(int type)
{
    if (m_windowType == 0) {
        m_windowType = type;
        setupUIWidgets(true);
    } else if (type == m_windowType) {
        loadLoginMode();
    } else {
        m_windowType = type;
        setupUIWidgets(false);
    }
    updateControlsState(false);
}

int LoginDialog::loginModeData() const
{
    return m_pLoginTypeComboBox->currentData().toInt();
}

void LoginDialog::updatePRVControls()
{
    const int P = m_prvLoginState;
    const int T = m_signInType;
    const bool hasName = !Trimmed(m_pBREXNNameEdit).isEmpty();
    m_pBREXNNameEdit->setEnabled(P == 0 && T != 1);
    m_pBREXNPasswordEdit->setEnabled(P == 0 && T != 1);
    m_pAutoPRVSignInCheckBox->setEnabled(T == 1 || ((P == 0 || P == 1) && hasName));
    m_pSaveBREXNPasswordCheckBox->setEnabled(P == 0 && T != 1);
    Set(m_pBtnPRV_SignIn, P == 0 && hasName, P == 0);
    Set(m_pBtnPRV_SignOut, T != 1 && (P == 1 || P == 4), P != 0);
    m_pPRVProfileComboBox->setEnabled(P == 4);
    m_pBtnPRVProfile->setEnabled(P == 4);
}

void LoginDialog::updateKORPControls()
{
    const int K = m_korpLoginState;
    const bool credentials = (m_korpStep == 3 || m_korpStep == 4) && !m_korpSAML;
    m_pKORPEmailEdit->setEnabled(!WEQConfigurationModule::HasAutoconfigPath());
    for (QWidget* widget : {static_cast<QWidget*>(m_pKORPNameEdit), static_cast<QWidget*>(m_pKORPPasswordEdit),
                            static_cast<QWidget*>(m_pSaveKORPPasswordCheckBox)})
        Set(widget, K == 0, credentials);
    m_pBtnKORP_SignIn->setEnabled(K == 0 && m_korpStep == 3);
    m_pBtnKORP_SignOut->setEnabled(K == 1);
    Set(m_pBtnKORP_Previous, m_korpStep != 1 && K != 3, m_korpStep != 1 && K == 0);
}

void LoginDialog::updateStationControls()
{
    const int S = m_stationLoginState;
    const int T = m_signInType;
    const int K = m_korpLoginState;
    const bool byKorp = m_sources.isSetByKORP && m_sources.isSetByKORP(kStationId);
    const bool modeByConfiguration =
        m_sources.isLoginModeSetByConfiguration && m_sources.isLoginModeSetByConfiguration();
    const bool passwordByKorp =
        m_sources.isSetByKORP &&
        (m_sources.isSetByKORP(kStationPassword) ||
         (WEQConfigurationModule::GetSignaling() == kSignalingSip && m_sources.isSetByKORP(kSipPasswordHa1)));
    const bool hasId = !Trimmed(m_pStationNameEdit).isEmpty();
    m_pLoginTypeComboBox->setEnabled(S == 0 && (T == 4 ? K == 1 && !modeByConfiguration : T != 0));
    m_pPhoneNumberEdit->setEnabled(loginModeData() == 3 && S == 0 && korpReady());
    m_pStationNameEdit->setEnabled(S == 0 && (T == 4 ? K == 1 && !byKorp : T != 0));
    m_pStationPasswordEdit->setEnabled(S == 0 && (T == 4 ? K == 1 && !passwordByKorp : T != 0));
    m_pAutoStationSignInCheckBox->setEnabled(S == 0 && (T == 3 ? hasId : korpReady()));
    m_pSaveStationPasswordCheckBox->setEnabled(S == 0 && korpReady());
    const bool signInReady = T == 4 ? K == 1 : (m_prvLoginState == 1 || T == 3 || (T == 2 && m_prvLoginState == 0));
    Set(m_pBtnStation_SignIn, S == 0 && ((T != 2 && T != 3) || hasId) && signInReady, S == 0);
    m_pStationSignInHint->setVisible(S == 0 && !isKnownSignInType(T));
    Set(m_pBtnStation_SignOut, (S == 1 || S == 3) && korpReady(), S != 0);
}

void LoginDialog::updateAgentControls()
{
    const int A = m_agentLoginState;
    const int T = m_signInType;
    const bool hasId = !Trimmed(m_pAgentLoginEdit).isEmpty();
    const bool inputs = A == 0 && (T == 4 ? m_korpLoginState == 1 : T != 0);
    m_pAgentLoginEdit->setEnabled(inputs);
    m_pAgentPasswordEdit->setEnabled(inputs);
    m_pSaveAgentPasswordCheckBox->setEnabled(A == 0 && korpReady());
    // The locked-down interface has no agent sign-in of the agent's own
    // (the one place that enables the box: every set-up of the widgets
    // ends here).
    m_pAgentLoginCheckBox->setEnabled(!ReadBool(kLockedDownUI, false) && A == 0 && korpReady() &&
                                      (m_stationLoginState != 1 || hasId));
    Set(m_pBtnAgent_SignIn, m_stationLoginState == 1 && A == 0 && m_agentRegisterType == 1 && hasId && korpReady(),
        A == 0);
    Set(m_pBtnAgent_SignOut, A != 0 && A != 2 && korpReady(), A != 0);
}

void LoginDialog::fillSingleSignOn()
{
    if (m_signInType != 1 || ReadBool(kSsoFillOff, true))
        return;
    QString agentId;
    QString stationId;
    WEQConfigurationModule::GetSettingString(kAgentId, agentId);
    WEQConfigurationModule::GetSettingString(kStationId, stationId);
    // The edits' own change handler runs this rule again: fill them quietly.
    const QSignalBlocker agentBlocker(m_pAgentLoginEdit);
    const QSignalBlocker stationBlocker(m_pStationNameEdit);
    m_pAgentLoginEdit->setText(agentId);
    m_pAgentPasswordEdit->setText(readPassword(SecurityStorageModule::Agent));
    m_pStationNameEdit->setText(stationId);
    m_pStationPasswordEdit->setText(readPassword(SecurityStorageModule::Station));
    WEQ_TRACE() << "Single sign-on user names: agent " << agentId << ", station " << stationId;
}

void LoginDialog::updateControlsState(bool setFocus)
{
    fillSingleSignOn();
    const int T = m_signInType;
    if (T == 0 || T == 1 || T == 2)
        updatePRVControls();
    if (T == 4)
        updateKORPControls();
    updateStationControls();
    updateAgentControls();
    m_pBtnSignInAll->setEnabled(m_pBtnStation_SignIn->isEnabled() || m_pBtnAgent_SignIn->isEnabled() ||
                                ((T == 0 || T == 1 || T == 2) && m_prvLoginState == 0) ||
                                (T == 4 && m_korpLoginState == 0));
    applyLocks();
    if (setFocus)
        moveFocus();
}

void LoginDialog::applyLocks()
{
    if (!m_pLockManager)
        return;
    if (m_pLockManager->isControlLocked("ConfigurationDialog_SettingsTab_LoginMode_LoginMode"))
        m_pLoginTypeComboBox->setEnabled(false);
    if (m_pLockManager->isControlLocked("ConfigurationDialog_SettingsTab_LoginMode_TCNumber"))
        m_pPhoneNumberEdit->setEnabled(false);
    m_pLockManager->applyToWidgetTree(this);
}

void LoginDialog::moveFocus()
{
    m_pBtnSettings->clearFocus();
    auto first = [](std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets) {
            if (widget->isEnabled()) {
                widget->setFocus();
                return true;
            }
        }
        return false;
    };
    switch (m_signInType) {
    case 0:
    case 1:
    case 2:
        first({m_pBREXNNameEdit, m_pStationNameEdit, m_pAgentLoginEdit});
        break;
    case 3:
        first({m_pStationNameEdit, m_pAgentLoginEdit});
        break;
    case 4:
        switch (m_korpStep) {
        case 1:
            if (m_pBtnKORP_Next->isEnabled() && !m_pKORPEmailEdit->text().isEmpty())
                m_pBtnKORP_Next->setFocus();
            else
                first({m_pKORPEmailEdit});
            break;
        case 2:
            first({m_pKORPLocationCombobox});
            break;
        case 3:
            if (m_pBtnKORP_SignIn->isEnabled() && !m_pKORPNameEdit->text().isEmpty())
                m_pBtnKORP_SignIn->setFocus();
            else
                first({m_pKORPNameEdit});
            break;
        case 4:
            if (m_korpLoginState == 1)
                first({m_pStationNameEdit, m_pAgentLoginEdit});
            else
                m_pBtnKORP_Previous->setFocus();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void LoginDialog::resizeWindow()
{
    ensurePolished();
    // Measured as the sections now stand: a notice, a hint or a section just
    // shown or hidden would otherwise reach the window's size hint only some
    // passes of the event loop later, and the window kept the size of what
    // it showed before until then (the room of a notice just gone).
    m_pScrollArea->settleContent();
    QSize size = sizeHint();
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableSize();
        size = size.boundedTo(
            QSize(static_cast<int>(available.width() * 0.9), static_cast<int>(available.height() * 0.9)));
    }
    if (layout())
        layout()->activate();
    if (size.isValid())
        resize(size);
}

// Sent once the sections are shown and before the window is mapped: the
// sections may measure otherwise shown than they did hidden, and a window
// resized only once it is on the display is shown at one size, then at the
// other (and the display's report of the first may come after the second).
void LoginDialog::showEvent(QShowEvent* event)
{
    resizeWindow();
    QDialog::showEvent(event);
}

void LoginDialog::keyPressEvent(QKeyEvent* event)
{
    KeyStrokes::instance()->keyEvent(event);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    for (QWidget* widget = focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget == m_pKORPControlFrame) {
            if (m_pBtnKORP_SignIn->isVisible() && m_pBtnKORP_SignIn->isEnabled())
                m_pBtnKORP_SignIn->click();
            else if (m_pBtnKORP_Next->isVisible() && m_pBtnKORP_Next->isEnabled())
                m_pBtnKORP_Next->click();
            return;
        }
        if (widget == m_pPRVControlFrame) {
            m_pBtnPRV_SignIn->click();
            return;
        }
        if (widget == m_pStationControlFrame) {
            m_pBtnStation_SignIn->click();
            return;
        }
        if (widget == m_pAgentControlFrame) {
            m_pBtnAgent_SignIn->click();
            return;
        }
    }
}

void LoginDialog::closeEvent(QCloseEvent* event)
{
    // Closing during single sign-on ends it as failed, with the page's
    // cookies and cache cleared for a fresh attempt.
    if (m_signInType == 4) {
        closeSingleSignOnWindow();
        if (m_korpLoginState != 1) {
            completeKORPLogin(1);
            setKORPLoginStep(1);
        }
    }
    event->accept();
}

void LoginDialog::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_pTrayMenu) {
        QDialog::contextMenuEvent(event);
        return;
    }
    m_pTrayMenu->popup(event->globalPos());
    event->accept();
}

void LoginDialog::setPRVSignOutAvailable(bool on)
{
    m_pBtnPRV_SignOut->setEnabled(
        on && !(m_pLockManager && m_pLockManager->isControlLocked(m_pBtnPRV_SignOut->objectName())));
}

void LoginDialog::setAgentSignOutAvailable(bool on)
{
    m_pBtnAgent_SignOut->setEnabled(
        on && !(m_pLockManager && m_pLockManager->isControlLocked(m_pBtnAgent_SignOut->objectName())));
}

bool LoginDialog::isCancelStationLoginConnected() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&LoginDialog::cancelStationLoginClicked));
}

bool LoginDialog::isCancelAgentLoginConnected() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&LoginDialog::cancelAgentLoginClicked));
}

void LoginDialog::onInputTextChanged(const QString&)
{
    updateControlsState(false);
}

void LoginDialog::onKORPOAuthCallbackReceived(const QString& url)
{
    emit KORPOAuthCallbackReceived(url);
}

void LoginDialog::getBREXNDetails(QString& brexnID, QString& brexnPassword)
{
    brexnID = Trimmed(m_pBREXNNameEdit);
    brexnPassword = Trimmed(m_pBREXNPasswordEdit);
}

void LoginDialog::setStationStatus(const QString& text, int status)
{
    m_pStationLoginStatusLabel->setStatus(text, status);
}

void LoginDialog::setAgentStatus(const QString& text, int status)
{
    m_pAgentLoginStatusLabel->setStatus(text, status);
}
