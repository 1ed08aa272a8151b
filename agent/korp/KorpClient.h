#pragma once
// KorpClient: the program's device-services client (the bridge's
// KORPAdaptor). It discovers the server from the e-mail domain (DNS-SD),
// signs in with user name and password or by single sign-on (OAuth 2 in
// the sign-in page or the desktop's browser), delivers the settings file,
// downloads greetings, certificates and the lock-manager file, and keeps
// the local values the settings file replaced. Results reach the bridge as
// signals on its IConfigSrvAdaptorObserver slots.
//
// TLS: errors are ignored only for the certificate the user accepted for
// its host (or for all with setting 816, the administrator's choice);
// trusted-certificate downloads never ride on a user's acceptance and the
// lock-manager file never ignores an error. Basic credentials go only over
// https.
//
// Threads: the GUI thread; the discovery's PTR query runs on a worker.
#include "agent/bridge/application/ConfigServerClients.h"
#include "agent/korp/ServiceDiscovery.h"
#include "agent/korp/TokenHandler.h"
#include "agent/net/BoundedReply.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QSslError;
class QTimer;

class KorpClient : public QObject, public KORPAdaptor {
    Q_OBJECT
public:
    enum AuthMode { kBasic = 0, kSingleSignOn = 1 };
    // Sign-in results (KORPAdaptorError).
    enum Result {
        kOk = 0,
        kInvalidFile = 2,
        kRefused = 4,
        kCredentialsWanted = 5,
        kInvalidRedirect = 8,
        kUnknownCallback = 10,
        kUnexpectedStatus = 11,
        kNoServiceUrl = 12,
        kTimedOut = 13,
        kFailed = 14,
    };
    enum DownloadFlag { kDeliveringSettings = 1, kCertsPending = 2, kLockReplying = 4, kLockPending = 8 };

    KorpClient();
    ~KorpClient() override;

    // --- KORPAdaptor ---
    int Init(IConfigSrvAdaptorObserver* observer) override;
    void LoginToKORP(const QString& user, const QString& password, const QString& url) override;
    int KORPDNSSDQuery(const QString& address) override;
    int KORPDNSSDGetUrlFromQueryResult(const QString& serviceName) override;
    void SetIgnoreSslErrors(bool ignore) override;
    void TrustPresentedCertificate() override;
    void ContinueKORPLogin() override;
    QString CurrentServerUrl() override { return m_serverUrl; }
    QString BaseServerUrl() override { return m_oauthBase; }
    void onKORPLoginStepChangedOnUI(int from, int to) override;
    void onOAuthCallbackReceived(const QString& callback) override;
    void DeleteOAuthToken() override { KORPTokenHandler::removeTokenFromStorage(); }
    void ClearAutoSignIn() override;
    void CompleteKORPLogout() override { LogoutFromKORP(); }
    void ClearStartedByAutoSignIn() override { m_endSessionOnLogout = false; }
    void SaveLocalSettingsToXml() override;
    int GetTokenSecondsLeft() override { return m_token.GracePeriodRemaining(); }
    bool IsObserverConnected() override { return m_peer != nullptr; }
    bool HasReceivedParameter(int settingId) override { return m_localSettings.contains(settingId); }
    void DownloadGreetingsFiles(const QStringList& urls) override;
    void DownloadLockManagerFile(const QString& url) override;
    void DownloadCertFiles(const QStringList& urls, int kind) override;

    void LogoutFromKORP();
    static QString GetErrorText(int result) { return KORPErrorToString(result); }
    static bool IsLoginFailure(int result) { return result != 0 && result != 5 && result != 6; }
    static int ConvertToKORPErrorType(int networkError);
    static bool IsValidSettingsText(const QString& text);
    // The service's URL from the discovered records ("" without a host).
    static QString UrlFromRecords(const QString& serviceName, const QVector<DNSSDSrvRecord>& srv,
                                  const QVector<DNSSDTxtRecord>& txt);
    // The folder downloads of the kind go to (0 greetings, 1 certificates,
    // 2 the lock-manager file).
    // Test seam: the greetings, certificates and data folders of the
    // settings module unless set; agent_korp_tests (KorpTesting.h) give
    // their own.
    void SetDownloadFolder(int kind, const QString& folder) { m_folders[kind] = folder; }
    // Scales the reply time-outs for tests (1.0: 60 s).
    void SetTimeScale(double scale);
    KORPTokenHandler& tokenHandler() { return m_token; }
    int PendingRequestId() const { return m_requestId; }

signals:
    void configFileReceived(const QByteArray& data);
    void LoginToKORPBasic_Finished(KORPAdaptorError error);
    void KORPDNSSDQuery_Finished(KORPDNSSDResult result, const QStringList& services);
    void KORPDNSSDGetUrlFromQueryResult_Finished(const QString& url);
    void LoginToKORPSAML_Finished(KORPAdaptorError error);
    void StartSAMLWebAuthentication(const QString& url, bool useAppScheme);
    void SwitchToKORPWindowThree();
    void SaveKORPLocalSettings(QMap<int, QString>* settings);
    void RestoreKORPLocalSettings(const QMap<int, QString>& settings);
    void KORPFileDownloadFailed(eKORPDownloadFileType eFileType, const QString& sFileName);

public slots:
    void onKORPSDQueryReceivingCompleted(int nQueryType, int nSize);

private slots:
    void setAuth(QNetworkReply* reply, QAuthenticator* authenticator);
    void processKORPinitialReply();
    void getKORPSAMLAccessToken();
    void onGetAvailableKORPResourcesResponse();
    void onGetKORPSAMLSettingsFileResponse();
    void onKORPOAuthSessionRecoveryFailed(int error, const QString& errorString);
    void onKORPOAuthSessionRecoverySucceeded();

private:
    struct Downloads {
        QStringList entries;
        QVector<bool> done;
        // What the list's files may still take together (greetings).
        BoundedReply::Budget budget;
        bool AllDone() const { return !done.contains(false); }
    };

    // KorpSignIn.cpp
    void PerformKORPLoginRequest();
    bool IsSingleSignOn() const;
    void DeliverSettings(const QByteArray& body, int& result);
    // KorpSingleSignOn.cpp
    bool StartSingleSignOn(const QString& location);
    QString CreateKORPReqID(const QString& redirectUri);
    void StartSAMLAuthentication();
    void GetAvailableKORPResources(const std::shared_ptr<TokenInfo>& token);
    void GetKORPSAMLSettingsFile(const std::shared_ptr<TokenInfo>& token);
    static QString GetSessionManagementUrl(const QByteArray& body);
    // KorpDownloads.cpp
    void StartDownload(const QString& url, int kind);
    void onDownloadReply(QNetworkReply* reply, int kind);
    void onLockManagerReply(QNetworkReply* reply);
    void onDownloadTimedOut(QNetworkReply* reply, int kind);
    // Logs a download refused for its size (its reply's bound aborts it).
    void onDownloadRefused(QNetworkReply* reply, BoundedReply::Refusal why);
    void CheckCertDownloadsFinished();
    bool SaveDownload(QNetworkReply* reply, int kind, QString& savedName);
    // KorpClient.cpp
    void FinishKORPLogin(int result);
    // Every request's TLS-error policy; user acceptance counts unless the
    // request carries trust anchors or lock rules.
    void ConfigureKORPNetworkReply(QNetworkReply* reply, bool userAcceptanceCounts = true);
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors, bool userAcceptanceCounts);
    void StartReplyTimer(QNetworkReply* reply);
    // The reply whose finished signal is being handled; its reply timer
    // ends. Null when the sender is no reply.
    QNetworkReply* TakeTimedReply();
    void onReplyNotReceivedInTime(QNetworkReply* reply);
    void ResetNetwork();
    // The sign-in's network access manager, made when there is none.
    QNetworkAccessManager* Network();
    int Scaled(int milliseconds) const { return static_cast<int>(milliseconds * m_timeScale); }

    QNetworkAccessManager* m_network = nullptr;
    // The certificate and lock-manager downloads' own connections.
    QNetworkAccessManager* m_trustNetwork = nullptr;
    QObject* m_peer = nullptr;
    QString m_user;
    QString m_password;
    QString m_serverUrl;
    QByteArray m_settingsFile;
    QString m_oauthBase;
    QString m_authorizeUrl;
    int m_authMode = kSingleSignOn;
    QStringList m_serviceNames;
    QVector<DNSSDSrvRecord> m_srv;
    QVector<DNSSDTxtRecord> m_txt;
    KORPTokenHandler m_token;
    int m_requestId = -1;
    QMap<int, QString> m_localSettings;
    bool m_credentialsRequested = false;
    Downloads m_certs;
    bool m_identityCertificate = false;
    unsigned m_downloadFlags = 0;
    Downloads m_greetings;
    QString m_lockManagerUrl;
    bool m_lockManagerReplied = false;
    QTimer* m_replyTimer = nullptr;
    QTimer* m_resourcesTimer = nullptr;
    bool m_endSessionOnLogout = true;
    unsigned m_authAttempts = 0;
    // The certificate the server presented in the last failed handshake,
    // and the one the user accepted (SHA-256 digests) with its host.
    QByteArray m_presentedDigest;
    QString m_presentedHost;
    QByteArray m_acceptedDigest;
    QString m_acceptedHost;
    QMap<int, QString> m_folders;
    double m_timeScale = 1.0;
};
