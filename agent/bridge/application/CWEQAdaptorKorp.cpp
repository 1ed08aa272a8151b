// The bridge's side of the device-services sign-in: the automatic and the
// manual sign-in, discovery, the single-sign-on continuation, what a
// finished sign-in applies, token reports and the file downloads. Every
// result goes on to the UI signal hub.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpServices.h"
#include "agent/settings/korp/KorpSettings.h"
#include "core/base/Errors.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

using namespace AdaptorConstants;

constexpr int32_t kKorpUserName = 814;
constexpr int32_t kKorpAutoSignInUrl = 835;
constexpr int32_t kKorpAutoSignIn = 836;
constexpr int32_t kCallHistoryParameter = 838;
constexpr int kKorpLoginType = 4;
constexpr int kKorpPassword = 4;

constexpr int kAutoLoginStarted = 0;
constexpr int kAutoLoginNotPossible = 1;
constexpr int kAutoLoginCredentialsMissing = 2;
constexpr int kAutoLoginAddressRefused = 3;
// Reported as the result of a sign-in that has no client to run it.
constexpr int kKorpNotAvailable = 1;

IConfigServerClients* g_clients = nullptr;

} // namespace

void CWEQAdaptor::SetConfigServerClients(IConfigServerClients* clients)
{
    g_clients = clients;
}

IConfigServerClients* CWEQAdaptor::Clients()
{
    return g_clients;
}

KORPAdaptor* CWEQAdaptor::Korp()
{
    KORPAdaptor* korp = g_clients ? g_clients->korpAdaptor() : nullptr;
    if (!korp)
        WEQ_TRACE_NOT_AVAILABLE("device-services client");
    return korp;
}

bool CWEQAdaptor::HasKorpParameter(int settingId)
{
    // Quietly false without a client: the sign-in window asks for every
    // setting it shows.
    KORPAdaptor* korp = g_clients ? g_clients->korpAdaptor() : nullptr;
    return korp && korp->HasReceivedParameter(settingId);
}

int CWEQAdaptor::KORPAutoLogin()
{
    const QString url = TextSetting(kKorpAutoSignInUrl);
    bool autoSignIn = false;
    WEQConfigurationModule::GetSetting(kKorpAutoSignIn, autoSignIn);
    if (url.isEmpty() || !autoSignIn) {
        WEQ_TRACE().SetLevel(kError) << "Cannot perform an automatic sign in to KORP";
        return kAutoLoginNotPossible;
    }
    if (url.contains('@')) {
        WEQ_TRACE().SetLevel(kError) << "Using an email address for KORP Auto Sign In is not allowed. Skipping "
                                        "KORP Auto Sign In procedure.";
        WEQConfigurationModule::SetSetting(kKorpAutoSignInUrl, Utils::CStringW());
        WEQConfigurationModule::SetSetting(kKorpAutoSignIn, false);
        return kAutoLoginAddressRefused;
    }
    if (!Korp())
        return kAutoLoginNotPossible;
    const QUrlQuery query(QUrl(url, QUrl::TolerantMode));
    if (query.queryItemValue(QStringLiteral("preferredAuth")) == QLatin1String("bearer")) {
        WEQ_TRACE() << "Initiating SAML KORP Login";
        KORPLogin(QString(), QString(), url);
        return kAutoLoginStarted;
    }
    WEQ_TRACE() << "Initiating Basic KORP Login";
    const QString user = TextSetting(kKorpUserName);
    WEQConfigurationModule::IKorpPasswords* passwords = WEQConfigurationModule::KorpPasswords();
    const QString password = passwords ? ToQString(passwords->ReadPassword(kKorpPassword)) : QString();
    if (user.isEmpty() || password.isEmpty()) {
        WEQ_TRACE().SetLevel(kError) << "Unable to perform Basic KORP Login: User name or password is missing.";
        return kAutoLoginCredentialsMissing;
    }
    KORPLogin(user, password, url);
    return kAutoLoginStarted;
}

void CWEQAdaptor::KORPLogin(const QString& user, const QString& password, const QString& url)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_uiController->raiseKORPLoginStarted(url);
    m_korpLoginInProgress = true;
    KORPAdaptor* korp = Korp();
    if (!korp) {
        onKORPLoginFinished(kKorpNotAvailable);
        return;
    }
    korp->Init(this);
    korp->LoginToKORP(user, password, url);
}

int CWEQAdaptor::KORPDNSSDQuery(const QString& address)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_uiController->raiseKORPDNSDSQueryStarted();
    KORPAdaptor* korp = Korp();
    if (!korp)
        return kKorpNotAvailable;
    korp->Init(this);
    return korp->KORPDNSSDQuery(address);
}

int CWEQAdaptor::KORPDNSSDGetUrlFromQueryResult(const QString& serviceName)
{
    WEQ_TRACE() << "Enter";
    KORPAdaptor* korp = Korp();
    if (!korp)
        return kKorpNotAvailable;
    korp->Init(this);
    return korp->KORPDNSSDGetUrlFromQueryResult(serviceName);
}

void CWEQAdaptor::onKORPLoginStepChangedOnUI(int step, int value)
{
    WEQ_TRACE() << "Enter";
    if (KORPAdaptor* korp = Korp())
        korp->onKORPLoginStepChangedOnUI(step, value);
}

void CWEQAdaptor::ForwardKORPOAuthCallback(const QString& callback)
{
    if (KORPAdaptor* korp = Korp())
        korp->onOAuthCallbackReceived(callback);
}

int CWEQAdaptor::ContinueKORPLoginIgnoringSSLErrors(bool trustAlways)
{
    if (KORPAdaptor* korp = Korp()) {
        if (trustAlways)
            korp->TrustPresentedCertificate();
        korp->SetIgnoreSslErrors(true);
        korp->ContinueKORPLogin();
        if (m_uiController)
            m_uiController->raiseKORPLoginStarted(korp->CurrentServerUrl());
    }
    return 0;
}

void CWEQAdaptor::ResetKORPLogin()
{
    if (KORPAdaptor* korp = Korp())
        korp->CompleteKORPLogout();
    m_korpLoggedIn = false;
    m_korpLoginInProgress = false;
}

void CWEQAdaptor::DeleteKORPOAuthToken()
{
    WEQ_TRACE() << "Enter";
    if (KORPAdaptor* korp = Korp())
        korp->DeleteOAuthToken();
}

void CWEQAdaptor::RemoveKORPSessionData()
{
    WEQ_TRACE() << "Enter";
    if (KORPAdaptor* korp = Korp())
        korp->ClearAutoSignIn();
}

bool CWEQAdaptor::IsKORPEnabled()
{
    int32_t type = -1;
    WEQConfigurationModule::GetSetting(kLoginType, type);
    return type == kKorpLoginType;
}

QString CWEQAdaptor::GetKORPConfigurationsUrl()
{
    KORPAdaptor* korp = Korp();
    return korp ? korp->BaseServerUrl() + QStringLiteral("configurations") : QString();
}

void CWEQAdaptor::DownloadKORPGreetingsFiles(const QStringList& urls)
{
    if (KORPAdaptor* korp = Korp())
        korp->DownloadGreetingsFiles(urls);
}

void CWEQAdaptor::DownloadKORPLockManagerFile(const QString& url)
{
    if (KORPAdaptor* korp = Korp())
        korp->DownloadLockManagerFile(url);
}

void CWEQAdaptor::DownloadKORPCertFiles(const QStringList& urls, int kind)
{
    if (KORPAdaptor* korp = Korp())
        korp->DownloadCertFiles(urls, kind);
}

bool CWEQAdaptor::IsParameterFromKORP(int settingId)
{
    KORPAdaptor* korp = g_clients ? g_clients->korpAdaptor() : nullptr;
    return korp && korp->IsObserverConnected() && korp->HasReceivedParameter(settingId);
}

void CWEQAdaptor::onKORPBasicLogin_Finished(KORPAdaptorError error)
{
    onKORPLoginFinished(error);
}

void CWEQAdaptor::onKORPSAMLLogin_Finished(KORPAdaptorError error)
{
    onKORPLoginFinished(error);
}

void CWEQAdaptor::onKORPLoginFinished(int error)
{
    if (!IsControlInitialized())
        return;
    WEQ_TRACE() << "Enter, error = " << error << ". Error message: " << KORPErrorToString(error);
    KORPAdaptor* korp = g_clients ? g_clients->korpAdaptor() : nullptr;
    if (error == 0 && korp) {
        WEQ_TRACE().SetLevel(kInfo) << "Downloading configuration file from KORP finished successfully";
        korp->SaveLocalSettingsToXml();
        try {
            m_controlLayer->initializeDB();
        } catch (const control_error& error) {
            WEQ_TRACE().SetLevel(kError) << error.what();
        }
        ReloadScreenPops();
        if (korp->IsObserverConnected() && korp->HasReceivedParameter(kCallHistoryParameter)) {
            m_controlLayer->cleanOldHistoryItemDB();
            m_controlLayer->loadContactHistory();
        }
        m_controlLayer->restoreAudioSettings(true, true, true, true, false);
        m_korpLoggedIn = true;
    }
    m_korpLoginInProgress = false;
    m_controlLayer->loadContactList();
    m_uiController->raiseKORPLoginCompleted(error);
    m_controlLayer->updateDialingRules();
}

void CWEQAdaptor::onKORPDNSSDQuery_Finished(KORPDNSSDResult result, const QStringList& services)
{
    if (!IsControlInitialized())
        return;
    WEQ_TRACE() << "Enter, result = " << int(result);
    m_uiController->raiseKORPDNSDSQueryCompleted(result, services);
}

void CWEQAdaptor::onKORPDNSSDGetUrlFromQueryResult_Finished(const QString& url)
{
    if (IsControlInitialized())
        m_uiController->raiseKORPDNSSDGetUrlFromQueryResult(url);
}

void CWEQAdaptor::onStartSAML3PartyAuthRequest(const QString& url, bool openInDesktopBrowser)
{
    if (IsControlInitialized())
        m_uiController->raiseKORPSAMLLoadAuthPageRequest(url, openInDesktopBrowser);
}

void CWEQAdaptor::onKORPConfigReceived(const QByteArray& data)
{
    if (!IsControlInitialized())
        return;
    m_controlLayer->OnKORPConfigReceived(data);
    // The values the file replaced go back to the client, which keeps them.
    if (m_korpLentMap) {
        for (const auto& [id, value] : m_korpLocalValues)
            m_korpLentMap->insert(id, ToQString(value));
        WEQConfigurationModule::SetKorpLocalSettingsMap(nullptr);
        m_korpLentMap = nullptr;
    }
}

void CWEQAdaptor::onSwitchToKORPWindowThree()
{
    if (IsControlInitialized())
        m_uiController->raiseSwitchToKORPWindowThree();
}

void CWEQAdaptor::onKORPFileDownloadFailed(eKORPDownloadFileType fileType, const QString& fileName)
{
    if (!IsControlInitialized())
        return;
    if (fileType == 0)
        m_uiController->raiseKORPGreetingFileDownloadFailed(fileName);
    else if (fileType == 1)
        m_uiController->raiseKORPCertificateFileDownloadFailed(fileName);
    else
        WEQ_TRACE().SetLevel(kError) << "Unknown file type: " << fileName;
}

void CWEQAdaptor::onTokenRefreshFailed(int result, const QString& text)
{
    if (!IsControlInitialized())
        return;
    WEQ_TRACE() << "Enter, result = " << result << " err string " << text;
    KORPAdaptor* korp = Korp();
    m_uiController->raiseTokenRefreshFailed(result, text, korp ? korp->GetTokenSecondsLeft() : 0);
}

void CWEQAdaptor::onTokenRefreshSucceed()
{
    if (IsControlInitialized())
        m_uiController->raiseTokenRefreshSucceed();
}

void CWEQAdaptor::doKORPShutdown()
{
    WEQ_TRACE() << "Enter";
    if (KORPAdaptor* korp = Korp())
        korp->ClearStartedByAutoSignIn();
    onKORPStationLogout();
}

void CWEQAdaptor::onKORPStationLogout()
{
    WEQ_TRACE() << "Enter";
    if (m_uiController)
        m_uiController->raiseDoKORPLogout();
}

void CWEQAdaptor::onSaveKORPLocalSettings(QMap<int, QString>* settings)
{
    if (!m_controlLayer || !settings)
        return;
    m_korpLentMap = settings;
    m_korpLocalValues.clear();
    WEQConfigurationModule::SetKorpLocalSettingsMap(&m_korpLocalValues);
}

void CWEQAdaptor::onRestoreKORPLocalSettings(const QMap<int, QString>& settings)
{
    if (m_controlLayer) {
        WEQConfigurationModule::LocalSettingsMap values;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            values[it.key()] = ToCString(it.value());
        WEQConfigurationModule::RestoreKORPLocalSettings(values);
    }
    if (m_uiController)
        m_uiController->raiseUpdateUIonConfigChange();
}
