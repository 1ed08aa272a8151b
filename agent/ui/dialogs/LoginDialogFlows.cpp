// The station and agent sign-in flows of the sign-in window: "Sign In All",
// the section buttons and boxes, the validation, the progress the owner
// reports, and the sign-in mode.
#include "agent/ui/dialogs/LoginDialog.h"

#include "agent/ui/dialogs/LoginDialogSettings.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/dialogs/DisclaimerDialog.h"
#include "agent/widgets/AnimatedLabel.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/StatusLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace LoginSettings;

namespace {

// Keeps one sign-in state each for the station and the agent: 0 offline, 1 signed in, 2 signing
// out, 3 signing in. A sign-in click checks and stores the input, then emits a signal; the start
// and complete calls that come back move the state, set the status text and spinner and refresh
// the controls. m_signInAllInProgress lets an agent sign-in follow the station's. m_userSignOut
// remembers a cancelled sign-in until a sign-out completes, and m_windowType decides which fields
// must be filled.
constexpr int kTlsOverTcp = 2;
// Measured on the trimmed text: 16 characters pass, 17 are refused.
constexpr int kMaxAgentIdLength = 16;

} // namespace

// The box is not modal, so this returns while it is still open; a caller that reports a failure
// has to leave its own flow itself.
void LoginDialog::showError(const QString& text)
{
    auto* box = new CCustomErrorMessageBox(1, this);
    box->setText(text);
    box->setModal(false);
    box->show();
}

// Stops at the first bad field and leaves its translated text in m_validationError without showing
// it. A successful run does not clear an older text, so onBtnAllSignInClicked clears it
// beforehand.
bool LoginDialog::validateInput()
{
    const int W = m_windowType;
    auto fail = [this](const char* text) {
        m_validationError = Tr(text);
        return false;
    };
    if ((W == 1 || W == 2 || W == 3) && m_pStationNameEdit->text().trimmed().isEmpty())
        return fail("Invalid extension");
    if (W == 1 && m_pAgentLoginEdit->text().trimmed().isEmpty())
        return fail("Invalid agent");
    // Mode 3 is also the one for which onLoginModeChanged enables the phone number field, so the
    // number is demanded only where it can be typed.
    if ((W == 1 || W == 2 || W == 3) && loginModeData() == 3 && m_pPhoneNumberEdit->text().trimmed().isEmpty())
        return fail("Invalid other phone number");
    if (W == 0 && m_pBREXNNameEdit->text().isEmpty())
        return fail("Invalid Control Manager username");
    if (W == 4 && m_korpStep == 3 && m_pKORPNameEdit->text().trimmed().isEmpty()) {
        // The name may stay empty only if this setting is other than 0. Starting from 0 means that
        // a read which leaves the variable untouched still demands the name.
        int32_t preferred = 0;
        WEQConfigurationModule::GetSetting(kPreferredSsoType, preferred);
        if (preferred == 0)
            return fail("Invalid Device Services username");
    }
    return true;
}

// Shared by the common button, the station button and the station's automatic sign-in box. The
// latter two set window type 3 before the call and clear m_signInAllInProgress after it, which is
// how a station-only sign-in differs from a full one.
void LoginDialog::onBtnAllSignInClicked()
{
    WEQ_TRACE() << "Enter, window type " << m_windowType;
    // Set before any signal goes out, so a handler that runs inside the emit already gets true
    // from isSignInAllRequested().
    m_signInAllInProgress = true;
    m_validationError.clear();
    const int W = m_windowType;
    // Device services come first: in any state but 1 and 4 the click is handed to their Next step,
    // and nothing below runs in this call.
    if (W == 4 && m_korpLoginState != 4 && m_korpLoginState != 1) {
        onBtnKORP_NextClicked(true);
        return;
    }
    QString error;
    if (W != 0 && W != 4) {
        QString servers;
        WEQConfigurationModule::GetSettingString(kSipControllerList, servers);
        // A list that begins with a colon, such as ":5061", names no host before the port and
        // counts as not configured.
        if (servers.isEmpty() || servers.startsWith(':'))
            error = Tr("Please ensure that Server IP address is properly configured in the application settings.");
    }
    // A missing server skips the field checks, so m_validationError is still empty then and the
    // server text is the one shown.
    if (!error.isEmpty() || !validateInput()) {
        if (W == 4)
            m_korpLoginState = 0;
        showError(error.isEmpty() ? m_validationError : error);
        return;
    }
    // Stored before the disclaimer opens, so the typed input is kept even if the user declines it.
    saveInput();
    QString disclaimer;
    if ((W == 2 || W == 3) && WEQConfigurationModule::GetSettingString(kDisclaimer, disclaimer) == 0 &&
        !disclaimer.isEmpty()) {
        auto* window = new DisclaimerDialog(this);
        window->setText(disclaimer);
        // open() returns at once, so the answer arrives after this method has ended. The dialog's
        // result code becomes the argument of loginFinished; QDialog's accepted code is 1, the
        // value emitted below when there is no disclaimer.
        connect(window, &QDialog::finished, this, &LoginDialog::loginFinished);
        connect(window, &QDialog::finished, window, &QObject::deleteLater);
        window->open();
        return;
    }
    if (m_korpLoginState != 1) {
        emit loginFinished(1);
    } else if (m_stationLoginState == 1) {
        onBtnAgentSignInClicked();
    } else {
        updateControlsState(true);
        m_windowType = 3;
        saveInput();
        emit loginCompleted(0);
    }
}

// Window type 3 demands a station name but no agent ID. With the flag cleared at the end, a result
// that arrives later does not start the agent on its account, since completeStationLogin and
// updateEnableAgentRegister both test it.
void LoginDialog::onBtnStationSignInClicked()
{
    updateControlsState(false);
    m_windowType = 3;
    saveInput();
    onBtnAllSignInClicked();
    m_signInAllInProgress = false;
}

void LoginDialog::onBtnAgentSignInClicked()
{
    m_signInAllInProgress = false;
    if (m_pAgentLoginEdit->text().trimmed().size() > kMaxAgentIdLength) {
        showError(Tr("Agent ID too long."));
        return;
    }
    // State 3 is set before the signal: startAgentLogin accepts it, and a click on Sign Out from
    // now on cancels the attempt instead of asking for a normal sign-out.
    m_agentLoginState = 3;
    updateControlsState(true);
    m_windowType = 1;
    saveInput();
    emit doSignInAgent();
}

// A signed-in station leaves the sign-out to the owner and changes nothing here. In any other
// state the click cancels the attempt, and m_userSignOut then keeps a late success from hiding the
// dialog and makes the completed sign-out reset the passwords.
void LoginDialog::onBtnStationSignOutClicked()
{
    if (m_stationLoginState == 1) {
        emit doSignOutStation();
        return;
    }
    setStationStatus(Tr("Closing pending sessions - signing out"), 1);
    m_stationLoginState = 2;
    updateControlsState(true);
    emit cancelStationLoginClicked();
    m_userSignOut = true;
}

// Only an agent still signing in is cancelled here; in every other state the owner gets a sign-out
// request with the reason "-1", and the state waits for its reports.
void LoginDialog::onBtnAgentSignOutClicked()
{
    if (m_agentLoginState != 3) {
        emit doSignOutAgent(QStringLiteral("-1"));
        return;
    }
    storeBool(kShouldBeLoggedOut, true, "onBtnAgentSignOutClicked");
    emit cancelAgentLoginClicked();
    m_userSignOut = true;
    setAgentStatus(Tr("Sending sign out request - signing out"), 1);
    m_pAgentLoginProgress->setState(1);
    m_agentLoginState = 2;
    updateControlsState(true);
}

// Under sign-in type 3, ticking the box also starts the station sign-in at once; under the others
// it only stores the choice. Clearing it does not stop a sign-in that is running.
void LoginDialog::toggleAutoStationLogin(bool on)
{
    storeBool(kAutoStation, on, "toggleAutoStationLogin");
    if (on && m_signInType == 3) {
        updateControlsState(false);
        m_windowType = 3;
        saveInput();
        onBtnAllSignInClicked();
        m_signInAllInProgress = false;
    }
}

void LoginDialog::toggleAutoAgentLogin(bool on)
{
    if (m_stationLoginState != 1) {
        setAgentStatus(on ? Tr("Waiting for station sign in - offline") : Tr("Offline"), 0);
        // Without a signed-in station the box only changes what is displayed. With one, ticking it
        // signs in an offline agent at once, provided the register type is 1.
        m_pAgentLoginProgress->setState(0);
    } else if (on && m_agentLoginState == 0 && m_agentRegisterType == 1) {
        onBtnAgentSignInClicked();
    }
    storeBool(kAutoAgent, on, "toggleAutoAgentLogin");
}

// The index is ignored in favour of loginModeData(). The mode is stored before the signal, so
// handlers that read the setting find the new one.
void LoginDialog::onLoginModeChanged(int)
{
    applyLoginMode();
    m_pPhoneNumberEdit->setEnabled(loginModeData() == 3);
    emit loginModeChanged(loginModeData());
}

void LoginDialog::applyLoginMode()
{
    const int mode = loginModeData();
    if (WEQConfigurationModule::SetSetting(kLoginMode, static_cast<int32_t>(mode)) != 0)
        WEQ_TRACE().SetLevel(3) << "applyLoginMode: Unexpected exception";
    // The mode itself is stored in every case; only mode 2 under SIP, in window types 2 and 3,
    // goes on to rewrite the server list.
    if (mode != 2 || WEQConfigurationModule::GetSignaling() != kSignalingSip ||
        (m_windowType != 2 && m_windowType != 3))
        return;
    WEQConfigurationModule::TextList addresses;
    WEQConfigurationModule::TextList transports;
    WEQConfigurationModule::TextList ports;
    Utils::CStringW domain;
    WEQConfigurationModule::GetSipServerSettings(addresses, transports, ports, domain);
    if (addresses.empty() || transports.empty())
        return;
    // Desk-phone control always uses TLS on port 5061 to the first two
    // servers.
    Utils::CStringW list = addresses[0] + L":5061;transport=TLS";
    // Servers a, b and c become "a:5061;transport=TLS,b:5061;transport=TLS": the third is dropped
    // and the configured ports and transports are replaced. The transports only have to be
    // present, their values are not used. The domain is written back as it was read.
    if (addresses.size() >= 2 && transports.size() >= 2)
        list += L"," + addresses[1] + L":5061;transport=TLS";
    WEQConfigurationModule::SetSipServerSettings(list, domain);
    if (WEQConfigurationModule::SetSetting(kSipSignalTransportType, static_cast<int32_t>(kTlsOverTcp)) != 0)
        WEQ_TRACE().SetLevel(3) << "applyLoginMode: Unexpected exception";
    WEQ_TRACE() << "Desk phone: SIP servers " << QString::fromWCharArray(list.GetString());
}

void LoginDialog::startStationLoginAttempt(int attempt)
{
    m_stationLoginState = 3;
    updateControlsState(false);
    // Attempts count from 0, so attempt 0 is shown as "attempt 1".
    setStationStatus(Tr("Signing in station (attempt %1) - signing in").arg(attempt + 1), 1);
    m_pStationLoginProgress->setState(1);
}

void LoginDialog::completeStationLogin(int statusCode, bool recovery, bool& startAgent)
{
    startAgent = false;
    m_signInEnded = false;
    // During recovery a failure changes no state, and a success counts only if the station was not
    // already signed in. A repeated report therefore just refreshes the controls.
    if (!recovery || (statusCode == 0 && m_stationLoginState != 1)) {
        m_pStationLoginProgress->setState(0);
        if (statusCode != 0) {
            m_signInAllInProgress = false;
            m_stationLoginState = 0;
            setStationStatus(Tr("Previous sign in attempt failed - offline"), 3);
        } else {
            m_stationLoginState = 1;
            setStationStatus(Tr("Signed in"), 2);
            // A recovered station neither starts an agent nor hides the dialog.
            if (!recovery) {
                const bool autoAgent = m_pAgentLoginCheckBox->isChecked();
                const bool agentId = !m_pAgentLoginEdit->text().trimmed().isEmpty();
                // Under H.323 the caller starts the agent when startAgent comes back true. With
                // "Sign In All", an agent ID of 2001, the automatic box clear, register type 1 and
                // the agent offline, it is true and the dialog stays open. Otherwise the agent
                // waits, and updateEnableAgentRegister can start it once type 1 is reported.
                if (WEQConfigurationModule::GetSignaling() == kSignalingH323 && m_agentRegisterType == 1 &&
                    m_agentLoginState == 0 && m_signInAllInProgress && !autoAgent && agentId) {
                    startAgent = true;
                } else if (autoAgent || m_signInAllInProgress) {
                    setAgentStatus(Tr("Waiting for features - offline"), 0);
                    m_pAgentLoginProgress->setState(0);
                }
                // With no agent to follow, the station's sign-in is the
                // end of the sign-in: the dialog goes, as it does after an
                // agent's.
                if (!autoAgent && !agentId && !m_userSignOut) {
                    WEQ_TRACE() << "Hide login dialog";
                    m_signInEnded = true;
                    hide();
                }
            }
        }
    }
    updateControlsState(false);
}

void LoginDialog::onStationLoginCancellation()
{
    m_stationLoginState = 2;
    updateControlsState(true);
}

void LoginDialog::startStationLogout()
{
    m_pStationLoginProgress->setState(1);
    m_pAgentLoginProgress->setState(0);
    setStationStatus(Tr("Sending sign out request - signing out"), 1);
    m_stationLoginState = 2;
    updateControlsState(true);
}

void LoginDialog::completeStationLogout(bool success)
{
    m_pStationLoginProgress->setState(0);
    if (success) {
        m_stationLoginState = 0;
        setStationStatus(Tr("Offline"), 0);
        m_pBtnStation_SignIn->setEnabled(true);
        m_pBtnStation_SignIn->setVisible(true);
        m_pBtnStation_SignOut->setEnabled(false);
        m_pBtnStation_SignOut->setVisible(false);
        if (m_pAgentLoginCheckBox->isChecked())
            setAgentStatus(Tr("Waiting for station sign in - offline"), 0);
        m_pAgentLoginProgress->setState(0);
        // A control-manager sign-out that waits for the station, marked by state 2, continues here
        // once the station is out. After a failed station sign-out it is not sent.
        if (m_prvLoginState == 2 && (m_signInType == 0 || m_signInType == 2)) {
            m_pBREXNLoginStatusLabel->setStatus(Tr("Signing out"), 1);
            m_pBREXNLoginProgress->setState(1);
            emit doSignOutPRV();
        }
    } else {
        m_stationLoginState = 1;
        setStationStatus(Tr("Previous sign out attempt failed - signed in"), 3);
        m_pBtnStation_SignIn->setEnabled(false);
        m_pBtnStation_SignIn->setVisible(false);
        m_pBtnStation_SignOut->setEnabled(true);
        m_pBtnStation_SignOut->setVisible(true);
    }
    updateControlsState(true);
    // Used once and cleared even after a failure, so the next sign-in can hide the dialog again.
    if (m_userSignOut) {
        m_userSignOut = false;
        resetPasswords();
    }
    if (!m_pSaveStationPasswordCheckBox->isChecked())
        m_pStationPasswordEdit->clear();
}

void LoginDialog::startAgentLogin()
{
    // A start report is ignored while the agent is signed in or signing out. State 3 passes
    // because onBtnAgentSignInClicked has already set it.
    if (m_agentLoginState != 0 && m_agentLoginState != 3)
        return;
    if (m_agentRegisterType == 1) {
        setAgentStatus(Tr("Signing in agent - signing in"), 1);
        m_pAgentLoginProgress->setState(1);
    } else {
        setAgentStatus(Tr("Waiting for features - offline"), 0);
        m_pAgentLoginProgress->setState(0);
    }
    // Also set while waiting for features, so that updateEnableAgentRegister recognises the
    // pending sign-in when type 1 arrives.
    m_agentLoginState = 3;
    updateControlsState(true);
}

// Success does not move m_agentLoginState; setAgentState does, from the agent state reported to
// it. After a cancelled sign-in the dialog stays open even on success.
void LoginDialog::completeAgentLogin(bool success)
{
    m_signInAllInProgress = false;
    m_signInEnded = false;
    m_pAgentLoginProgress->setState(0);
    if (!success) {
        setAgentStatus(Tr("Previous sign in attempt failed - offline"), 3);
        m_agentLoginState = 0;
        updateControlsState(true);
    } else if (!m_userSignOut) {
        WEQ_TRACE() << "Hide login dialog";
        m_signInEnded = true;
        hide();
    }
}

void LoginDialog::startAgentLogout()
{
    setAgentStatus(Tr("Waiting for server response - signing out"), 1);
    m_pAgentLoginProgress->setState(1);
    m_agentLoginState = 2;
    updateControlsState(true);
}

void LoginDialog::completeAgentLogout(bool success, bool recovery)
{
    m_pAgentLoginProgress->setState(0);
    // Under H.323 a result counts only while a sign-out is under way or when a recovery succeeded.
    // An agent in state 1 with success true and recovery false, for example, only has its spinner
    // stopped.
    if (WEQConfigurationModule::GetSignaling() == kSignalingH323 && m_agentLoginState != 2 && !(recovery && success)) {
        WEQ_TRACE() << "completing agent logout not needed";
        return;
    }
    if (!success) {
        setAgentStatus(Tr("Previous sign out attempt failed - signed in"), 3);
        m_agentLoginState = 1;
    } else {
        const bool waiting = m_pAgentLoginCheckBox->isChecked() && m_stationLoginState != 1 && !recovery;
        setAgentStatus(waiting ? Tr("Waiting for station sign in - offline") : Tr("Offline"), 0);
        m_agentLoginState = 0;
    }
    updateControlsState(true);
    if (m_userSignOut) {
        m_userSignOut = false;
        resetPasswords();
    }
    // Applies to a failed sign-out too: a password the user chose not to save does not stay in the
    // field.
    if (!m_pSaveAgentPasswordCheckBox->isChecked())
        m_pAgentPasswordEdit->clear();
}

void LoginDialog::setAgentState(int agentState)
{
    switch (agentState) {
    case -1:
    case 0:
        setAgentStatus(Tr("Offline"), 0);
        m_agentLoginState = 0;
        break;
    case 1:
    case 2:
    case 3:
    case 5:
        setAgentStatus(Tr("Signed in"), 2);
        m_agentLoginState = 1;
        break;
    // Other values, 4 for example, leave state, text and spinner as they are.
    default:
        return;
    }
    m_pAgentLoginProgress->setState(0);
    updateControlsState(true);
}

void LoginDialog::updateEnableAgentRegister(int type)
{
    // Kept even while the station is offline, because completeStationLogin and
    // toggleAutoAgentLogin read it later.
    m_agentRegisterType = type;
    if (m_stationLoginState == 1) {
        if (type == 1) {
            // This sign-in was already requested, so only the display changes; calling
            // onBtnAgentSignInClicked here would emit doSignInAgent a second time.
            if (m_agentLoginState == 3) {
                setAgentStatus(Tr("Signing in agent - signing in"), 1);
                m_pAgentLoginProgress->setState(1);
            } else if (m_signInAllInProgress && !m_pAgentLoginCheckBox->isChecked() && m_agentLoginState == 0 &&
                       !m_pAgentLoginEdit->text().trimmed().isEmpty()) {
                onBtnAgentSignInClicked();
            } else if (m_agentLoginState == 0) {
                setAgentStatus(Tr("Offline"), 0);
            }
        } else if (type == 2) {
            // m_agentLoginState is not touched, so an agent in state 3 is shown as signing in
            // again if type 1 follows.
            setAgentStatus(Tr("Required features not found - offline"), 0);
            m_pAgentLoginProgress->setState(0);
        }
    }
    updateControlsState(false);
}
