// The sign-in window's saved input: user names, IDs, the sign-in mode and
// the other-phone number in settings, the passwords in the credential
// store (never in a log line), and the save-password and automatic sign-in
// boxes.
#include "agent/ui/dialogs/LoginDialog.h"

#include "agent/ui/dialogs/LoginDialogSettings.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace LoginSettings;

namespace {

// A text setting, empty when it cannot be read (the failure is logged).
QString ReadText(int32_t id, const char* method)
{
    // Zero means success. On failure a fresh empty string is returned and not the variable, so a
    // partly filled value cannot get out. Callers cannot tell a failed read from an empty setting.
    QString value;
    if (WEQConfigurationModule::GetSettingString(id, value) != 0) {
        WEQ_TRACE().SetLevel(3) << method << ": Unexpected exception";
        return QString();
    }
    return value;
}

void WriteText(int32_t id, const QString& value, const char* method)
{
    // A failed write is only logged. The caller carries on with the remaining fields, so one bad
    // setting does not stop the others from being saved.
    if (WEQConfigurationModule::SetSettingString(id, value) != 0)
        WEQ_TRACE().SetLevel(3) << method << ": Unexpected exception";
}

} // namespace

// A missing store is treated like a failed read: the result is empty and a line is logged. Only
// the type goes into the log, never the password.
QString LoginDialog::readPassword(int type)
{
    QString password;
    if (!m_store || m_store->readPassword(type, password) != 0) {
        WEQ_TRACE().SetLevel(3) << "readPassword: Unexpected exception, type " << type;
        return QString();
    }
    return password;
}

void LoginDialog::writePassword(int type, const QString& password)
{
    // The null test comes first, so without a store nothing is written and the failure is logged
    // in the same way.
    if (!m_store || m_store->writePassword(type, password) != 0)
        WEQ_TRACE().SetLevel(3) << "writePassword: Unexpected exception, type " << type;
}

void LoginDialog::storeBool(int settingId, bool value, const char* method)
{
    // Booleans are stored as the texts "1" and "0" through the string interface.
    if (WEQConfigurationModule::SetSettingString(settingId, value ? "1" : "0") != 0)
        WEQ_TRACE().SetLevel(3) << method << ": Unexpected exception";
}

// Which fields are saved depends on m_windowType: 4 saves the device-services input, 0 saves PRV,
// station and agent, and other values save station and agent only. The phone number is saved in
// every case.
void LoginDialog::saveInput()
{
    if (m_windowType == 4) {
        WriteText(kKORPUserName, m_pKORPNameEdit->text().trimmed(), "saveInput");
        WriteText(kKORPConfigurationUrl, m_korpUrl, "saveInput");
        // With a bearer URL the user types no password in this window, so the stored one is left
        // alone instead of being replaced by the field's content. The test finds the word anywhere
        // in the URL and is case-sensitive.
        if (!m_korpUrl.contains("bearer"))
            writePassword(SecurityStorageModule::Korp, m_pKORPPasswordEdit->text().trimmed());
    } else {
        if (m_windowType == 0) {
            WriteText(kPRVUserName, m_pBREXNNameEdit->text().trimmed(), "saveInput");
            writePassword(SecurityStorageModule::Brexn, m_pBREXNPasswordEdit->text().trimmed());
        }
        WriteText(kStationId, m_pStationNameEdit->text().trimmed(), "saveInput");
        // The station password is stored as typed.
        writePassword(SecurityStorageModule::Station, m_pStationPasswordEdit->text());
        WriteText(kAgentId, m_pAgentLoginEdit->text().trimmed(), "saveInput");
        writePassword(SecurityStorageModule::Agent, m_pAgentPasswordEdit->text().trimmed());
    }
    WriteText(kTelecommuteNumber, m_pPhoneNumberEdit->text().trimmed(), "saveInput");
    WEQ_TRACE() << "Input saved for window type " << m_windowType;
}

// With reload the station and agent fields are read again from settings and store, which replaces
// unsaved typing. Without it those fields keep their content, and only the station automatic
// sign-in box, the save-password boxes, the sign-in mode and its phone number are refreshed. Locks
// and window size come last, after the values are in place.
void LoginDialog::setupUIWidgets(bool reload)
{
    if (reload) {
        m_pStationNameEdit->setText(ReadText(kStationId, "setupUIWidgets"));
        m_pStationPasswordEdit->setText(readPassword(SecurityStorageModule::Station));
        // A stored SIP password hash stands for the password.
        const bool hash = !ReadText(kSipPasswordHa1, "setupUIWidgets").isEmpty();
        // Qt shows the placeholder only while the field is empty, so the six bullets are seen when
        // an ID is set, no password is stored and a hash exists. With ID "1001", an empty password
        // and a hash, the field looks filled; with no ID and no password it stays blank even if a
        // hash exists.
        const bool filled = !m_pStationNameEdit->text().isEmpty() || !m_pStationPasswordEdit->text().isEmpty();
        m_pStationPasswordEdit->setPlaceholderText(hash && filled ? QString(6, QChar(0x2022)) : QString());
    }
    resetStationAutoLogin();
    if (reload) {
        resetAgentAutoLogin();
        m_pAgentLoginEdit->setText(ReadText(kAgentId, "setupUIWidgets"));
        m_pAgentPasswordEdit->setText(readPassword(SecurityStorageModule::Agent));
    }
    resetSavePasswords();
    loadLoginMode();
    applyLocks();
    resizeWindow();
}

void LoginDialog::resetStationAutoLogin()
{
    m_pAutoStationSignInCheckBox->setChecked(ReadBool(kAutoStation, false));
}

void LoginDialog::resetAgentAutoLogin()
{
    m_pAgentLoginCheckBox->setChecked(ReadBool(kAutoAgent, false));
}

void LoginDialog::resetPasswords()
{
    // While the station is in any other state than 0 its password field is left as it is. The
    // agent's field is always read again.
    if (m_stationLoginState == 0)
        m_pStationPasswordEdit->setText(readPassword(SecurityStorageModule::Station));
    m_pAgentPasswordEdit->setText(readPassword(SecurityStorageModule::Agent));
}

// setChecked does not emit clicked, so each handler is called by hand. As a result the value read
// is written back at once, and a setting that was never stored gets an explicit "1" or "0".
void LoginDialog::resetSavePasswords()
{
    const bool agent = ReadBool(kSaveAgentPassword, true);
    m_pSaveAgentPasswordCheckBox->setChecked(agent);
    onSaveAgentPasswordCheckBoxClicked(agent);
    const bool station = ReadBool(kSaveStationPassword, true);
    m_pSaveStationPasswordCheckBox->setChecked(station);
    onSaveStationPasswordCheckBoxClicked(station);
    const bool prv = ReadBool(kSavePRVPassword, true);
    m_pSaveBREXNPasswordCheckBox->setChecked(prv);
    onSaveBREXNPasswordCheckBoxClicked(prv);
    const bool korp = ReadBool(kSaveKORPPassword, true);
    // The device-services box reports through toggled: set it quietly and
    // write the value once.
    const QSignalBlocker blocker(m_pSaveKORPPasswordCheckBox);
    m_pSaveKORPPasswordCheckBox->setChecked(korp);
    onSaveKORPPasswordCheckBoxClicked(korp);
}

void LoginDialog::onSaveStationPasswordCheckBoxClicked(bool on)
{
    storeBool(kSaveStationPassword, on, "onSaveStationPasswordCheckBoxClicked");
}

void LoginDialog::onSaveAgentPasswordCheckBoxClicked(bool on)
{
    storeBool(kSaveAgentPassword, on, "onSaveAgentPasswordCheckBoxClicked");
}

void LoginDialog::onSaveBREXNPasswordCheckBoxClicked(bool on)
{
    storeBool(kSavePRVPassword, on, "onSaveBREXNPasswordCheckBoxClicked");
}

void LoginDialog::onSaveKORPPasswordCheckBoxClicked(bool on)
{
    storeBool(kSaveKORPPassword, on, "onSaveKORPPasswordCheckBoxClicked");
}

void LoginDialog::loadLoginMode()
{
    m_pPhoneNumberEdit->setText(ReadText(kTelecommuteNumber, "loadLoginMode"));
    // Mode 1, "My Computer", is what remains if the call does not fill in a value; its result is
    // not checked.
    int32_t mode = 1;
    WEQConfigurationModule::GetSetting(kLoginMode, mode);
    // findData searches the item data, so mode 3 gives index 2. An unknown mode such as 7 gives
    // -1, and then both the selection and the enabled state of the phone field stay as they were.
    const int index = m_pLoginTypeComboBox->findData(mode);
    if (index >= 0) {
        // Blocks the box's signals while the stored mode is restored, so that it is not taken for
        // a choice by the user.
        const QSignalBlocker blocker(m_pLoginTypeComboBox);
        m_pLoginTypeComboBox->setCurrentIndex(index);
        m_pPhoneNumberEdit->setEnabled(mode == 3);
    }
}

void LoginDialog::reloadSettings()
{
    // -1 stands for "no value read" and is passed on like any other type if it differs from the
    // current one. The sign-in type is switched before the fields are loaded, and only when it has
    // really changed.
    int32_t type = -1;
    WEQConfigurationModule::GetSetting(kSignInType, type);
    if (type != m_signInType)
        setServerSignInType(type);
    setupUIWidgets(true);
    // loadLoginMode restored the mode with signals blocked, so it is applied and announced here by
    // hand. Listeners get loginModeChanged on every reload, even if the mode is the same as
    // before.
    applyLoginMode();
    m_pPhoneNumberEdit->setEnabled(loginModeData() == 3);
    emit loginModeChanged(loginModeData());
}

void LoginDialog::onConfigClicked()
{
    // Stored before the signal goes out, so whoever opens the settings in response already finds
    // the number typed here.
    WriteText(kTelecommuteNumber, m_pPhoneNumberEdit->text().trimmed(), "onConfigClicked");
    emit configClicked();
}

// Empties the password fields without touching the store. Names and IDs are then taken from the
// settings, which replaces anything typed but not saved.
void LoginDialog::onCredentialsCleared()
{
    for (QLineEdit* edit : {m_pStationPasswordEdit, m_pAgentPasswordEdit, m_pKORPPasswordEdit, m_pBREXNPasswordEdit})
        edit->clear();
    m_pKORPEmailEdit->setText(ReadText(kKORPEmail, "onCredentialsCleared"));
    m_pKORPNameEdit->setText(ReadText(kKORPUserName, "onCredentialsCleared"));
    m_pBREXNNameEdit->setText(ReadText(kPRVUserName, "onCredentialsCleared"));
    m_pStationNameEdit->setText(ReadText(kStationId, "onCredentialsCleared"));
    m_pAgentLoginEdit->setText(ReadText(kAgentId, "onCredentialsCleared"));
}
