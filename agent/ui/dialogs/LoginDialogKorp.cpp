// The device-services steps of the sign-in window: the e-mail or URL, the
// discovered location, the basic or single sign-on credentials and the
// signed-in step, with the progress the owner reports.
#include "agent/ui/dialogs/LoginDialog.h"

#include "agent/ui/dialogs/LoginDialogSettings.h"
#include "agent/ui/dialogs/SingleSignOnWindow.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/widgets/AnimatedLabel.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StatusLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QUrlQuery>

using namespace LoginSettings;

namespace {

// The usual path is 1, 2, then 3 or 5, then 4. The values are compared with the plain int
// m_korpStep and cast to KORPLoginWindowType for the signal, and abandonKORPSignIn tests them as a
// range, so neither the numbers nor their order may change.
enum KorpStep : int { kEnterEmail = 1, kChooseLocation = 2, kCredentials = 3, kSignedIn = 4, kSingleSignOn = 5 };

const char* const kPreferredAuth = "preferredAuth";
const char* const kBearer = "bearer";

// Parses the query and wants an exact match: "settings?preferredAuth=bearer" is true,
// "settings?mode=bearer" is false. The plain contains(kBearer) tests in onBtnKORP_NextClicked are
// looser and would accept both.
bool AsksForBearer(const QString& url)
{
    return QUrlQuery(QUrl(url)).queryItemValue(QString::fromLatin1(kPreferredAuth)) == QLatin1String(kBearer);
}

int PreferredSsoType()
{
    int32_t preferred = 0;
    WEQConfigurationModule::GetSetting(kPreferredSsoType, preferred);
    return preferred;
}

QString StoredText(int32_t id)
{
    QString value;
    if (WEQConfigurationModule::GetSettingString(id, value) != 0)
        WEQ_TRACE().SetLevel(3) << "Device services: setting " << id << " cannot be read";
    return value.trimmed();
}

QString LocationOf(const QString& url)
{
    // A text without a scheme has no host, so a bare location such as "LONDON" is shown whole.
    // From a full URL only the host is shown.
    const QString host = QUrl(url).host();
    return Tr("Location: ") + (host.isEmpty() ? url : host);
}

} // namespace

// The numbers used in this file are 0 for offline, 1 for in progress, 2 for signed in and 3 for a
// failed attempt.
void LoginDialog::setKORPLoginStatus(const QString& text, int status)
{
    m_pKORPLoginStatusLabel->setStatus(text, status);
}

// The one place that switches the visible widgets to a step. Entering a step also sets its status
// text, so callers that want a different text must set it after this call.
void LoginDialog::setKORPLoginStep(int step)
{
    // Sent before m_korpStep changes: the arguments are the old and the new step, and a directly
    // connected slot that reads the dialog's state still finds the old one.
    emit KORPLoginStepChanged(static_cast<KORPLoginWindowType>(m_korpStep), static_cast<KORPLoginWindowType>(step));
    m_korpStep = step;
    m_pKORPLocationCombobox->setVisible(step == kChooseLocation);
    m_pKORPLocationLabel->setVisible(step == kCredentials || step == kSignedIn || step == kSingleSignOn);
    m_pKORPEmailEdit->setVisible(step == kEnterEmail);
    for (QWidget* widget : {static_cast<QWidget*>(m_pKORPNameEdit), static_cast<QWidget*>(m_pKORPPasswordEdit),
                            static_cast<QWidget*>(m_pSaveKORPPasswordCheckBox)})
        widget->setVisible(step == kCredentials);
    m_pBtnKORP_Next->setVisible(step == kEnterEmail || step == kChooseLocation);
    m_pBtnKORP_SignOut->setVisible(step == kSignedIn);
    m_pBtnKORP_SignIn->setVisible(step == kCredentials);
    m_pBtnKORP_Previous->setVisible(step != kEnterEmail);
    m_pBtnKORP_Previous->setEnabled(step != kEnterEmail);
    switch (step) {
    case kEnterEmail:
        setKORPLoginStatus(Tr("Step 1 - offline"), 0);
        // Shows the stored e-mail or URL again and discards typing that was not stored. The field
        // gets the focus only if it is enabled, as it can be locked.
        m_pKORPEmailEdit->setText(StoredText(kKORPEmail));
        if (m_pKORPEmailEdit->isEnabled())
            m_pKORPEmailEdit->setFocus();
        // Returning to the first step ends any single sign-on attempt. The other steps leave this
        // flag alone, so their callers have to set it.
        m_korpSAML = false;
        break;
    case kChooseLocation:
        setKORPLoginStatus(Tr("Step 2 - select location - signing in"), 1);
        if (m_pKORPLocationCombobox->isEnabled())
            m_pKORPLocationCombobox->setFocus();
        break;
    case kCredentials:
        setKORPLoginStatus(Tr("Step 3 - enter credentials - signing in"), 1);
        updateKORPLocationLabel(false, false);
        // Basic sign-in must not ask for bearer, so everything from the first question mark is
        // cut: "settings?preferredAuth=bearer" becomes "settings". This undoes what
        // onBtnKORP_NextClicked appends for the same type.
        if (PreferredSsoType() == 1) {
            m_korpUrl = m_korpUrl.section('?', 0, 0);
            storeKORPConfigurationUrl(m_korpUrl, true);
        }
        // Read after the URL has been stored, because the store is told of the new URL first and
        // the password belongs to it. Text already in the field is replaced.
        m_pKORPPasswordEdit->setText(readPassword(SecurityStorageModule::Korp));
        updateControlsState(true);
        break;
    case kSignedIn:
        setKORPLoginStatus(Tr("Signed in"), 2);
        updateKORPLocationLabel(false, false);
        if (m_pSSOWindow)
            m_pSSOWindow->goBack();
        updateControlsState(true);
        break;
    case kSingleSignOn:
        setKORPLoginStatus(Tr("Step 3 - SAML - signing in"), 1);
        updateKORPLocationLabel(true, false);
        updateControlsState(true);
        break;
    default:
        break;
    }
}

// Anything without an @ counts as a configuration URL. For an empty text or an e-mail address it
// returns false and leaves m_korpUrl unchanged. isAddressEntered makes the same test without
// changing anything, so the two must be kept alike.
bool LoginDialog::takeKORPUrlFromEmail()
{
    const QString text = m_pKORPEmailEdit->text().trimmed();
    if (text.isEmpty() || text.contains('@'))
        return false;
    m_korpUrl = text;
    return true;
}

bool LoginDialog::isAddressEntered() const
{
    const QString text = m_pKORPEmailEdit->text().trimmed();
    return !text.isEmpty() && !text.contains('@');
}

// Handles Next for every step. At step 1 an e-mail starts discovery and returns, while a URL goes
// straight on. At step 2 the URL is settled and the kind of sign-in chosen. At step 3 it simply
// signs in, and at the remaining steps it does nothing.
void LoginDialog::onBtnKORP_NextClicked(bool bAutoClicked)
{
    if (m_korpStep == kEnterEmail)
        m_korpUrl.clear();
    bool typedUrl = takeKORPUrlFromEmail();
    if (m_korpStep == kEnterEmail) {
        const QString text = m_pKORPEmailEdit->text().trimmed();
        if (WEQConfigurationModule::SetSettingString(kKORPEmail, text) != 0)
            WEQ_TRACE().SetLevel(3) << "onBtnKORP_NextClicked: Unexpected exception";
        if (!typedUrl) {
            // Nothing further happens here until the owner reports back. completeKORPDNSSDQuery(1)
            // then opens the location step, and the next click comes in at step 2.
            m_signInAllInProgress = false;
            m_windowType = 4;
            emit KORPDNSSDQueryStarted(m_pKORPEmailEdit->text());
            return;
        }
        // A typed URL needs no discovery: the location step is passed by.
        m_korpStep = kChooseLocation;
    }
    if (m_korpStep != kChooseLocation) {
        if (m_korpStep == kCredentials)
            signInKORP(false, bAutoClicked);
        return;
    }
    if (!typedUrl) {
        // m_korpUrl and the e-mail field are read directly after this signal, so the receiver has
        // to deliver the URL before emit returns. A queued answer would come too late for the
        // choice below.
        emit getKORPDNSSDUrlFromService(m_pKORPLocationCombobox->currentText());
        typedUrl = takeKORPUrlFromEmail();
    }
    bool singleSignOn;
    // The first source that applies decides: the autoconfig path, then a preferred type other than
    // 0, then the URL. For a location picked from the list an empty URL also means single sign-on;
    // for a typed one only the word bearer does.
    const QString autoconfig = WEQConfigurationModule::GetAutoconfigPath();
    if (!autoconfig.isEmpty())
        singleSignOn = autoconfig.contains(kBearer);
    else if (PreferredSsoType() != 0)
        singleSignOn = true;
    else if (!typedUrl)
        singleSignOn = m_korpUrl.isEmpty() || m_korpUrl.contains(kBearer);
    else
        singleSignOn = m_pKORPEmailEdit->text().contains(kBearer);
    if (!singleSignOn) {
        // Stored before the step is entered, as the credentials step reads the password that
        // belongs to this URL. The method then returns and waits for the user to press Sign In.
        storeKORPConfigurationUrl(m_korpUrl, true);
        setKORPLoginStep(kCredentials);
        m_korpSAML = false;
        return;
    }
    // For type 1 the request is added to the URL, so "settings" becomes
    // "settings?preferredAuth=bearer" and AsksForBearer accepts it later.
    if (PreferredSsoType() == 1 && !m_korpUrl.isEmpty() && !m_korpUrl.contains(kBearer))
        m_korpUrl += QStringLiteral("?%1=%2").arg(QLatin1String(kPreferredAuth), QLatin1String(kBearer));
    // If no URL came back, the name of the chosen location takes its place, both in the label and
    // in the stored setting.
    if (m_korpUrl.isEmpty())
        m_korpUrl = m_pKORPLocationCombobox->currentText();
    m_pKORPLocationLabel->setText(LocationOf(m_korpUrl));
    storeKORPConfigurationUrl(m_korpUrl, true);
    m_korpSAML = true;
    setKORPLoginStep(kSingleSignOn);
    signInKORP(false, bAutoClicked);
}

// m_korpLoginState is 0 when signed out, 1 when signed in, 2 during a forced sign-out, 3 while
// signing in and 4 when a sign-in has been requested here. Window type and state are set before
// onBtnAllSignInClicked because that call does the actual work. The interactive flag only decides
// whether completeKORPLogin shows a failure text.
void LoginDialog::signInKORP(bool interactive, bool automatic)
{
    m_korpInteractiveSignIn = interactive;
    m_windowType = 4;
    m_korpLoginState = 4;
    onBtnAllSignInClicked();
    // Cleared after the call, so a value set during it does not remain for a sign-in the user
    // started for this section alone.
    if (!automatic)
        m_signInAllInProgress = false;
}

void LoginDialog::onBtnKORP_SignInClicked(bool bAutoClicked)
{
    signInKORP(true, bAutoClicked);
}

void LoginDialog::onBtnKORP_SignInClicked_direct(bool bAutoClicked)
{
    signInKORP(false, bAutoClicked);
}

// Only asks for confirmation. State and step stay as they are until completeKORPLogout is called.
void LoginDialog::onBtnKORP_SignOutClicked()
{
    m_signInAllInProgress = false;
    emit doOpenConfirmKORPLogoutDialog();
}

void LoginDialog::closeSingleSignOnWindow()
{
    if (m_pSSOWindow && m_pSSOWindow->isShown())
        m_pSSOWindow->clearAndClose();
}

void LoginDialog::abandonKORPSignIn()
{
    if (m_korpStep == kCredentials)
        takeKORPUrlFromEmail();
    // Steps 2 to 5 go on; the first step has nothing to give up.
    if (m_korpStep < kChooseLocation || m_korpStep > kSingleSignOn)
        return;
    if (m_korpStep == kChooseLocation)
        m_pKORPLocationCombobox->clear();
    if (m_korpStep == kSingleSignOn)
        closeSingleSignOnWindow();
    // Result 1 takes the failure branch, which stops the spinner, sets the state to 0 and emits
    // KORPSignInFailed. The step is changed afterwards, so its offline status replaces any failure
    // text.
    completeKORPLogin(1);
    setKORPLoginStep(kEnterEmail);
}

void LoginDialog::onBtnKORP_PreviousClicked()
{
    abandonKORPSignIn();
}

// When signed in, leaving needs the user's confirmation and nothing is reset yet. In any other
// state the attempt is dropped at once.
void LoginDialog::leaveKORP()
{
    if (m_korpLoginState == 1) {
        m_signInAllInProgress = false;
        emit doOpenConfirmKORPLogoutDialog();
    } else {
        abandonKORPSignIn();
    }
}

void LoginDialog::onSAMLPageClose()
{
    if (m_signInType != 4)
        return;
    closeSingleSignOnWindow();
    // After a successful sign-in closing the page is normal and only the window goes away.
    // Otherwise it counts as giving up, and the user is back at the first step.
    if (m_korpLoginState != 1) {
        completeKORPLogin(1);
        setKORPLoginStep(kEnterEmail);
    }
}

void LoginDialog::startKORPDNSSDQuery()
{
    setKORPLoginStatus(Tr("Acquiring services..."), 1);
    m_pKORPLoginProgress->setState(1);
    updateControlsState(true);
}

void LoginDialog::completeKORPDNSSDQuery(int result)
{
    // Result 1 means locations were found; every other value returns to the first step. The Sign
    // In All run ends in both cases, because the user has to act next.
    m_pKORPLoginProgress->setState(0);
    m_signInAllInProgress = false;
    if (result == 1) {
        setKORPLoginStep(kChooseLocation);
        setKORPLoginStatus(Tr("Step 2 - select location - signing in"), 1);
    } else {
        setKORPLoginStep(kEnterEmail);
    }
    updateControlsState(true);
}

void LoginDialog::completeKORPDNSSDServiceList(const QStringList& services)
{
    QStringList locations;
    // Keeps the part before the first dot in capitals: "london.example" becomes "LONDON". This
    // short name is also what getKORPDNSSDUrlFromService gets back. Duplicates are not removed,
    // and an empty list leaves the box empty.
    for (const QString& service : services)
        locations << service.section('.', 0, 0).toUpper();
    locations.sort(Qt::CaseInsensitive);
    m_pKORPLocationCombobox->clear();
    m_pKORPLocationCombobox->addItems(locations);
    m_pKORPLocationCombobox->setAccessibleDescription(locations.join("; "));
}

void LoginDialog::startKORPLogin(const QString& url)
{
    // An empty argument keeps the URL already known.
    if (!url.isEmpty())
        m_korpUrl = url;
    if (AsksForBearer(m_korpUrl)) {
        setKORPLoginStep(kSingleSignOn);
        m_korpSAML = true;
    } else {
        setKORPLoginStep(kCredentials);
        // Set after the step, which would otherwise replace it with its own "Step 3" text.
        setKORPLoginStatus(Tr("Authorization - signing in"), 1);
    }
    m_pKORPLoginProgress->setState(1);
    m_korpLoginState = 3;
    // The step change has already updated the controls, but with the old login state. They are
    // updated again now that the state is 3.
    updateControlsState(true);
}

void LoginDialog::completeKORPLogin(int result)
{
    m_pKORPLoginProgress->setState(0);
    if (result == 0) {
        // Set before the step changes, as entering the signed-in step updates the controls from
        // this state. If that step is already shown it is not entered again, which avoids a second
        // step signal.
        m_korpLoginState = 1;
        setKORPLoginStatus(Tr("Signed in"), 2);
        if (m_korpStep != kSignedIn)
            setKORPLoginStep(kSignedIn);
    } else {
        m_korpLoginState = 0;
        // Result 5: single sign-on is not offered, the basic sign-in follows.
        if (result != 5) {
            if (m_korpInteractiveSignIn)
                setKORPLoginStatus(Tr("Previous sign in attempt failed - offline"), 3);
            emit KORPSignInFailed();
        }
    }
    updateControlsState(true);
}

void LoginDialog::completeKORPLogout()
{
    m_korpLoginState = 0;
    m_pKORPLoginProgress->setState(0);
    setKORPLoginStep(kEnterEmail);
    updateControlsState(true);
}

// Marks the sign-out as running but leaves the step alone; completeKORPLogout finishes it. While
// the station is still signed in, the label tells the user what is being waited for.
void LoginDialog::startKORPForcedLogout()
{
    m_korpLoginState = 2;
    if (m_stationLoginState != 0) {
        m_pKORPLoginStatusLabel->setText(Tr("Waiting for station sign out - signing out"));
        // The skin's darker blue: readable (4.5:1) on the window's grey.
        m_pKORPLoginStatusLabel->setStyleSheet(QStringLiteral("QLabel{color: #0d66d0;}"));
    }
    m_pKORPLoginProgress->setState(1);
}

void LoginDialog::switchLoginDialogToKORPWindowThree()
{
    // Cleared here because entering the credentials step does not do it.
    m_korpSAML = false;
    setKORPLoginStep(kCredentials);
}

void LoginDialog::handleKORPAutoSignInStatus(int status)
{
    // 1 and 2 resume with whatever is stored, 3 stays on the first step so the input can be
    // corrected, and any other value is ignored.
    if (status == 1 || status == 2) {
        WEQ_TRACE() << "Auto Sign In disabled or there is not enough data to perform it. Trying to skip redundant "
                       "steps";
        continueKORPAutoSignIn();
    } else if (status == 3) {
        WEQ_TRACE() << "User input is incorrect. Staying on the first step of the KORP Sign In";
    }
}

void LoginDialog::continueKORPAutoSignIn()
{
    const QString email = StoredText(kKORPEmail);
    const QString url = StoredText(kKORPConfigurationUrl);
    // Without a stored URL a stored e-mail acts like a click on Next, and with neither the window
    // stays as it is. A stored URL skips discovery: one that asks for bearer signs in at once, any
    // other waits at the credentials step.
    if (url.isEmpty()) {
        if (!email.isEmpty())
            onBtnKORP_NextClicked(false);
        return;
    }
    m_korpUrl = url;
    if (!AsksForBearer(url)) {
        setKORPLoginStep(kCredentials);
        return;
    }
    m_korpSAML = true;
    setKORPLoginStep(kSingleSignOn);
    signInKORP(false, false);
}

void LoginDialog::LoadSAMLAuthPage(const QString& url)
{
    // The signal goes out before the pointer is tested, so a directly connected slot can still
    // create the window. If there is none afterwards, the page is not loaded.
    emit ShowSAMLLoginWindow();
    if (m_pSSOWindow)
        m_pSSOWindow->loadAuthPage(url);
}

// Falls back to the chosen location while no URL is known. If both flags are set, the browser text
// wins.
void LoginDialog::updateKORPLocationLabel(bool singleSignOn, bool browser)
{
    const QString url = m_korpUrl.isEmpty() ? m_pKORPLocationCombobox->currentText() : m_korpUrl;
    QString text = LocationOf(url);
    if (browser)
        text += '\n' + Tr("Please follow instructions in the browser window to proceed...");
    else if (singleSignOn)
        text += '\n' + Tr("Initiating SAML authentication...");
    m_pKORPLocationLabel->setText(text);
}

// The setting is written before the store is told, so the store can already read the new URL. With
// notify false only the setting changes.
void LoginDialog::storeKORPConfigurationUrl(const QString& url, bool notify)
{
    if (WEQConfigurationModule::SetSettingString(kKORPConfigurationUrl, url) != 0)
        WEQ_TRACE().SetLevel(3) << "storeKORPConfigurationUrl: Unexpected exception";
    // The stored device-services password belongs to the URL.
    if (notify && m_store)
        m_store->onKeyChangedForType(SecurityStorageModule::Korp);
}
