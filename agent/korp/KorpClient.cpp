#include "agent/korp/KorpClient.h"

#include "agent/korp/KorpSettings.h"
#include "agent/korp/OAuth2Parser.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/net/CurlNetworkAccess.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpLocalFile.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>

namespace {

QByteArray Digest(const QSslCertificate& certificate)
{
    return certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
}

} // namespace

KorpClient::KorpClient() : m_token([this](QNetworkReply* reply) { ConfigureKORPNetworkReply(reply); })
{
    COauth2Parser::Instance().Init();
    m_folders = {{0, WEQConfigurationModule::GetKorpGreetingsFolder()},
                 {1, WEQConfigurationModule::GetKorpCertsFolder()},
                 {2, WEQConfigurationModule::DataFolder()}};
    connect(&m_token, &KORPTokenHandler::untrustedTokenRefreshFailed, this,
            &KorpClient::onKORPOAuthSessionRecoveryFailed);
    connect(&m_token, &KORPTokenHandler::untrustedTokenRefreshSucceeded, this,
            &KorpClient::onKORPOAuthSessionRecoverySucceeded);
}

KorpClient::~KorpClient()
{
    DNSSDLibraryAdaptor::Destroy();
}

int KorpClient::Init(IConfigSrvAdaptorObserver* observer)
{
    if (!observer)
        return 1;
    const int mode = KorpSettings::Number(KorpSettings::kDefaultAuthMode, -1);
    if (mode != -1)
        m_authMode = mode;
    if (m_peer)
        return 0;
    m_peer = observer;
    connect(this, SIGNAL(LoginToKORPBasic_Finished(KORPAdaptorError)), observer,
            SLOT(onKORPBasicLogin_Finished(KORPAdaptorError)));
    connect(this, SIGNAL(StartSAMLWebAuthentication(QString, bool)), observer,
            SLOT(onStartSAML3PartyAuthRequest(QString, bool)));
    connect(this, SIGNAL(LoginToKORPSAML_Finished(KORPAdaptorError)), observer,
            SLOT(onKORPSAMLLogin_Finished(KORPAdaptorError)));
    connect(this, SIGNAL(configFileReceived(QByteArray)), observer, SLOT(onKORPConfigReceived(QByteArray)));
    connect(this, SIGNAL(KORPDNSSDQuery_Finished(KORPDNSSDResult, QStringList)), observer,
            SLOT(onKORPDNSSDQuery_Finished(KORPDNSSDResult, QStringList)));
    connect(this, SIGNAL(SwitchToKORPWindowThree()), observer, SLOT(onSwitchToKORPWindowThree()));
    connect(this, SIGNAL(KORPDNSSDGetUrlFromQueryResult_Finished(QString)), observer,
            SLOT(onKORPDNSSDGetUrlFromQueryResult_Finished(QString)));
    connect(this, SIGNAL(KORPFileDownloadFailed(eKORPDownloadFileType, QString)), observer,
            SLOT(onKORPFileDownloadFailed(eKORPDownloadFileType, QString)));
    connect(&m_token, SIGNAL(tokenRefreshFailed(int, QString)), observer, SLOT(onTokenRefreshFailed(int, QString)));
    connect(&m_token, SIGNAL(tokenRefreshSucceed()), observer, SLOT(onTokenRefreshSucceed()));
    // The bridge's own slots, beyond the observer interface.
    const QMetaObject* meta = observer->metaObject();
    if (meta->indexOfSlot("onSaveKORPLocalSettings(QMap<int,QString>*)") >= 0)
        connect(this, SIGNAL(SaveKORPLocalSettings(QMap<int, QString>*)), observer,
                SLOT(onSaveKORPLocalSettings(QMap<int, QString>*)));
    if (meta->indexOfSlot("onRestoreKORPLocalSettings(QMap<int,QString>)") >= 0)
        connect(this, SIGNAL(RestoreKORPLocalSettings(QMap<int, QString>)), observer,
                SLOT(onRestoreKORPLocalSettings(QMap<int, QString>)));
    if (meta->indexOfSlot("onKORPStationLogout()") >= 0)
        connect(&m_token, SIGNAL(doKORPLogout()), observer, SLOT(onKORPStationLogout()));
    return 0;
}

int KorpClient::ConvertToKORPErrorType(int networkError)
{
    WEQ_TRACE() << "Network Error: " << networkError;
    switch (networkError) {
    case QNetworkReply::NoError:
        return 0;
    case QNetworkReply::HostNotFoundError:
        return 3;
    case QNetworkReply::TimeoutError:
        return 9;
    case QNetworkReply::SslHandshakeFailedError:
        return 6;
    case QNetworkReply::AuthenticationRequiredError:
        return 4;
    default:
        return 14;
    }
}

void KorpClient::SetIgnoreSslErrors(bool ignore)
{
    // The user accepted the certificate the server presented: that one, for
    // its host, and no other.
    if (ignore && !m_presentedDigest.isEmpty()) {
        m_acceptedDigest = m_presentedDigest;
        m_acceptedHost = m_presentedHost;
    }
}

void KorpClient::TrustPresentedCertificate()
{
    SetIgnoreSslErrors(true);
}

void KorpClient::ConfigureKORPNetworkReply(QNetworkReply* reply, bool userAcceptanceCounts)
{
    if (!reply) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Trying to configure NULL network reply";
        return;
    }
    connect(reply, &QNetworkReply::sslErrors, this,
            [this, reply, userAcceptanceCounts](const QList<QSslError>& errors) {
                onSslErrors(reply, errors, userAcceptanceCounts);
            });
}

void KorpClient::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors, bool userAcceptanceCounts)
{
    if (KorpSettings::Flag(KorpSettings::kIgnoreTlsErrors)) {
        WEQ_TRACE() << "Ignoring SSL errors in KORP reply";
        reply->ignoreSslErrors(errors);
        return;
    }
    // The certificate the server presented comes with its errors.
    const QByteArray presented = Digest(errors.value(0).certificate());
    const QString host = reply->url().host().toLower();
    if (userAcceptanceCounts && !presented.isEmpty() && presented == m_acceptedDigest && host == m_acceptedHost) {
        WEQ_TRACE() << "Ignoring SSL errors in KORP reply: the certificate the user accepted for " << host;
        reply->ignoreSslErrors(errors);
        return;
    }
    m_presentedDigest = presented;
    m_presentedHost = host;
    for (const QSslError& error : errors)
        WEQ_TRACE().SetLevel(KorpSettings::kLogWarning)
            << "TLS error of " << KorpSettings::LoggedUrl(reply->url()) << ": " << error.errorString();
}

void KorpClient::StartReplyTimer(QNetworkReply* reply)
{
    delete m_replyTimer;
    m_replyTimer = new QTimer(this);
    m_replyTimer->setSingleShot(true);
    connect(m_replyTimer, &QTimer::timeout, this, [this, reply] { onReplyNotReceivedInTime(reply); });
    m_replyTimer->start(Scaled(KorpSettings::kReplyMs));
}

QNetworkReply* KorpClient::TakeTimedReply()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply) {
        delete m_replyTimer;
        m_replyTimer = nullptr;
    }
    return reply;
}

void KorpClient::onReplyNotReceivedInTime(QNetworkReply* reply)
{
    WEQ_TRACE().SetLevel(KorpSettings::kLogInfo)
        << " The response was not received in time : " << KorpSettings::LoggedUrl(reply ? reply->url() : QUrl());
    m_replyTimer->deleteLater();
    m_replyTimer = nullptr;
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    emit LoginToKORPBasic_Finished(KORPAdaptorError(kTimedOut));
}

void KorpClient::SetTimeScale(double scale)
{
    m_timeScale = scale;
    m_token.SetTimeScale(scale);
}

void KorpClient::FinishKORPLogin(int result)
{
    if (result == 0) {
        if (m_downloadFlags != 0)
            return;
        WEQConfigurationModule::SetSetting(KorpSettings::kAutoSignIn, true);
    }
    if (IsSingleSignOn())
        emit LoginToKORPSAML_Finished(KORPAdaptorError(result));
    else if (!m_serverUrl.isEmpty())
        emit LoginToKORPBasic_Finished(KORPAdaptorError(result));
}

void KorpClient::ResetNetwork()
{
    if (m_network) {
        m_network->disconnect(this);
        m_network->deleteLater();
    }
    m_network = nullptr;
}

QNetworkAccessManager* KorpClient::Network()
{
    if (!m_network)
        m_network = new CurlNetworkAccess(this);
    return m_network;
}

void KorpClient::LogoutFromKORP()
{
    m_token.KORPLogoutCompleted(m_endSessionOnLogout);
    ResetNetwork();
    if (m_endSessionOnLogout)
        ClearAutoSignIn();
    QMap<int, QString> preserved;
    preserved.swap(m_localSettings);
    emit RestoreKORPLocalSettings(preserved);
}

void KorpClient::ClearAutoSignIn()
{
    WEQConfigurationModule::SetSetting(KorpSettings::kAutoSignIn, false);
    WEQConfigurationModule::SetSetting(KorpSettings::kAutoSignInUrl, Utils::CStringW());
}

void KorpClient::SaveLocalSettingsToXml()
{
    WEQConfigurationModule::LocalSettingsMap values;
    for (auto it = m_localSettings.cbegin(); it != m_localSettings.cend(); ++it)
        values[it.key()] = ToCString(it.value());
    WEQConfigurationModule::SaveKorpLocalConfigFile(values);
}
