// The control-manager sign-in of the sign-in window: the section's buttons,
// the sign-in, profile choice and sign-out progress the owner reports, and
// the server section's input for each configuration-server sign-in type.
#include "agent/ui/dialogs/LoginDialog.h"

#include "agent/ui/dialogs/LoginDialogSettings.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/widgets/AnimatedLabel.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StatusLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace LoginSettings;

namespace {

QString StoredTrimmed(int32_t id)
{
    QString value;
    if (WEQConfigurationModule::GetSettingString(id, value) != 0)
        WEQ_TRACE().SetLevel(3) << "Server section: setting " << id << " cannot be read";
    return value.trimmed();
}

} // namespace

void LoginDialog::fillServerSection(int type)
{
    switch (type) {
    case 1:
        m_pBREXNNameEdit->setText(Tr("Domain User"));
        break;
    case 3:
        break;
    case 4:
        m_pKORPNameEdit->setText(StoredTrimmed(kKORPUserName));
        m_pKORPPasswordEdit->setText(readPassword(SecurityStorageModule::Korp).trimmed());
        m_pKORPEmailEdit->setText(StoredTrimmed(kKORPEmail));
        break;
    default:
        m_pBREXNNameEdit->setText(StoredTrimmed(kPRVUserName));
        m_pBREXNPasswordEdit->setText(readPassword(SecurityStorageModule::Brexn).trimmed());
        break;
    }
}

void LoginDialog::onBtnPRVSignInClicked()
{
    m_windowType = 0;
    saveInput();
    onBtnAllSignInClicked();
    m_signInAllInProgress = false;
}

void LoginDialog::onBtnPRVSignOutClicked()
{
    m_signInAllInProgress = false;
    emit doOpenConfirmPRVLogoutDialog();
}

void LoginDialog::toggleAutoPRVLogin(bool on)
{
    storeBool(kAutoPRV, on, "toggleAutoPRVLogin");
    if (on)
        onBtnPRVSignInClicked();
}

void LoginDialog::onBtnPRVProfileClicked()
{
    emit doPRVProfileLogin(m_pPRVProfileComboBox->currentText());
}

void LoginDialog::startPRVLogin()
{
    m_pBREXNLoginStatusLabel->setStatus(Tr("Authorization - signing in"), 1);
    m_pBtnPRV_SignIn->setEnabled(false);
    m_pBtnPRV_SignIn->setVisible(false);
    m_pBtnPRV_SignOut->setEnabled(true);
    m_pBtnPRV_SignOut->setVisible(true);
    m_pBREXNLoginProgress->setState(1);
    m_prvLoginState = 3;
    updateControlsState(true);
}

void LoginDialog::completePRVLogin(int result)
{
    m_pBREXNLoginProgress->setState(0);
    if (result == 0) {
        m_prvLoginState = 1;
        m_pBREXNLoginStatusLabel->setStatus(Tr("Signed in"), 2);
        if (WEQConfigurationModule::SetSettingString(kPRVUserName, m_pBREXNNameEdit->text().trimmed()) != 0)
            WEQ_TRACE().SetLevel(3) << "completePRVLogin: Unexpected exception";
        writePassword(SecurityStorageModule::Brexn, m_pBREXNPasswordEdit->text().trimmed());
    } else {
        m_prvLoginState = 0;
        const char* text = result == 5   ? "PRV URL is blank"
                           : result == 6 ? "PRV URL is incorrect"
                                         : "Previous sign in attempt failed - offline";
        m_pBREXNLoginStatusLabel->setStatus(Tr(text), 3);
        m_pBtnPRV_SignIn->setEnabled(true);
        m_pBtnPRV_SignIn->setVisible(true);
        m_pBtnPRV_SignOut->setEnabled(false);
        m_pBtnPRV_SignOut->setVisible(false);
        m_pPRVProfileComboBox->clear();
    }
    updateControlsState(true);
}

void LoginDialog::PRVProfilesDownloadFinished(const QStringList& profiles)
{
    m_pPRVProfileComboBox->clear();
    m_pPRVProfileComboBox->addItems(profiles);
    m_pPRVProfileComboBox->setAccessibleDescription(profiles.join("; "));
    // A single profile (or none) is taken without asking.
    if (profiles.size() < 2) {
        emit doPRVProfileLogin(m_pPRVProfileComboBox->currentText());
        return;
    }
    m_pBREXNLoginStatusLabel->setStatus(Tr("Please select profile - signing in"), 1);
    m_pBREXNLoginProgress->setState(1);
    m_prvLoginState = 4;
    updateControlsState(true);
}

void LoginDialog::PRVProfileConfigurationDownloadStarted()
{
    m_pBREXNLoginStatusLabel->setStatus(Tr("Getting configuration - signing in"), 1);
    m_pBREXNLoginProgress->setState(1);
    m_prvLoginState = 5;
    updateControlsState(true);
}

void LoginDialog::startPRVLogout()
{
    m_pBREXNLoginStatusLabel->setStatus(Tr("Signing out"), 1);
    m_pBREXNLoginProgress->setState(1);
    m_prvLoginState = 2;
    updateControlsState(true);
}

void LoginDialog::startPRVLogoutAfterStation()
{
    m_prvLoginState = 2;
    if (m_stationLoginState != 0) {
        m_pBREXNLoginStatusLabel->setStatus(Tr("Waiting for station sign out - signing out"), 1);
        m_pBREXNLoginProgress->setState(1);
    }
}

void LoginDialog::completePRVLogout(bool success)
{
    if (success) {
        m_prvLoginState = 0;
        m_pBREXNLoginStatusLabel->setStatus(Tr("Offline"), 0);
        m_pPRVProfileComboBox->clear();
    } else {
        m_prvLoginState = 1;
        m_pBREXNLoginStatusLabel->setStatus(Tr("Previous sign out attempt failed - signed in"), 3);
    }
    m_pBREXNLoginProgress->setState(0);
    updateControlsState(true);
}
