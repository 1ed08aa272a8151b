#pragma once
// The configuration-server clients the bridge drives: the device-services
// adaptor, and the control manager's adaptor with its HTTP accessor. Their
// implementations register with CWEQAdaptor::SetConfigServerClients; with
// none registered the sign-ins are not available. The clients report to the
// bridge through IConfigSrvAdaptorObserver, on the GUI thread.
#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Device-services result codes (0 success; texts: KORPErrorToString).
enum KORPAdaptorError : int {};
enum KORPDNSSDResult : int {};
// 0 greeting file, 1 certificate file.
enum eKORPDownloadFileType : int {};
Q_DECLARE_METATYPE(KORPAdaptorError)
Q_DECLARE_METATYPE(KORPDNSSDResult)
Q_DECLARE_METATYPE(eKORPDownloadFileType)

QString KORPErrorToString(int code);
// The control manager's result codes as texts.
QString BREXNErrorToString(int code);

// The results of both clients, as slots.
class IConfigSrvAdaptorObserver : public QObject {
    Q_OBJECT
public slots:
    virtual void onIterationProgress(int iteration, int percent) = 0;
    virtual void onUploadFinished(int error) = 0;
    virtual void onDownloadFinished(int error) = 0;
    virtual void onReadyToCopyFiles() = 0;
    virtual void onControlDisabled(QStringList disabledControls) = 0;
    virtual void onProfilesDownloadFinished(QStringList profiles) = 0;
    virtual void onKORPBasicLogin_Finished(KORPAdaptorError error) = 0;
    virtual void onKORPDNSSDQuery_Finished(KORPDNSSDResult result, const QStringList& services) = 0;
    virtual void onKORPDNSSDGetUrlFromQueryResult_Finished(const QString& url) = 0;
    virtual void onTokenRefreshFailed(int result, const QString& text) = 0;
    virtual void onTokenRefreshSucceed() = 0;
    virtual void onStartSAML3PartyAuthRequest(const QString& url, bool openInDesktopBrowser) = 0;
    virtual void onKORPSAMLLogin_Finished(KORPAdaptorError error) = 0;
    virtual void onKORPConfigReceived(const QByteArray& data) = 0;
    virtual void onPRVAugmentConfigReceived(const QByteArray& data) = 0;
    virtual void onSwitchToKORPWindowThree() = 0;
    virtual void onKORPFileDownloadFailed(eKORPDownloadFileType fileType, const QString& fileName) = 0;
};

// The device-services client (one per process).
class KORPAdaptor {
public:
    virtual ~KORPAdaptor() = default;
    // Connects the client's results to the observer once; 1 for a null one.
    virtual int Init(IConfigSrvAdaptorObserver* observer) = 0;
    // Empty user and password select single sign-on.
    virtual void LoginToKORP(const QString& user, const QString& password, const QString& url) = 0;
    virtual int KORPDNSSDQuery(const QString& address) = 0;
    virtual int KORPDNSSDGetUrlFromQueryResult(const QString& serviceName) = 0;
    virtual void SetIgnoreSslErrors(bool ignore) = 0;
    // The user trusts the certificate the server presented in this sign-in
    // for good: the client keeps it (its fingerprint and host) and accepts
    // exactly that certificate from then on; any other one still fails.
    virtual void TrustPresentedCertificate() {}
    virtual void ContinueKORPLogin() = 0;
    virtual QString CurrentServerUrl() = 0;
    virtual QString BaseServerUrl() = 0;
    virtual void onKORPLoginStepChangedOnUI(int step, int value) = 0;
    virtual void onOAuthCallbackReceived(const QString& callback) = 0;
    virtual void DeleteOAuthToken() = 0;
    // Switches the auto sign-in off (settings 836 and 835).
    virtual void ClearAutoSignIn() = 0;
    virtual void CompleteKORPLogout() = 0;
    // Forgets that the session was started by the auto sign-in, so that the
    // sign-out at close keeps the auto sign-in settings.
    virtual void ClearStartedByAutoSignIn() {}
    virtual void SaveLocalSettingsToXml() = 0;
    virtual int GetTokenSecondsLeft() = 0;
    virtual bool IsObserverConnected() = 0;
    virtual bool HasReceivedParameter(int settingId) = 0;
    virtual void DownloadGreetingsFiles(const QStringList& urls) = 0;
    virtual void DownloadLockManagerFile(const QString& url) = 0;
    virtual void DownloadCertFiles(const QStringList& urls, int kind) = 0;
};

// The control manager's HTTP transfers.
class BREXNAccessor {
public:
    virtual ~BREXNAccessor() = default;
    virtual void ResetNetworkManager() = 0;
    virtual void Cancel() = 0;
    virtual void startConfigurationDownload(const QString& profile) = 0;
};

// The control manager's client; each operation returns 0 or a result code.
class BREXNAdaptor {
public:
    virtual ~BREXNAdaptor() = default;
    virtual int Init(BREXNAccessor* accessor, IConfigSrvAdaptorObserver* observer, const QString& folder) = 0;
    virtual int SetServerAddress(const QString& url) = 0;
    virtual int SetLoginParameters(const QString& user, const QString& password) = 0;
    virtual int DownloadConfiguration() = 0;
    virtual int SetAuthenticationMode(int mode) = 0;
    virtual int UploadConfiguration() = 0;
    virtual void MakeIgnoredSSLError() = 0;
    // As KORPAdaptor::TrustPresentedCertificate, for the control manager.
    virtual void TrustPresentedCertificate() {}
    virtual int CompleteProcessingDownloadedFiles() = 0;
    virtual int readPRVAugments() = 0;
};

// What the program registers: the device-services client and the makers of
// the control manager's client.
class IConfigServerClients {
public:
    virtual ~IConfigServerClients() = default;
    // Not owned; null when the program has none.
    virtual KORPAdaptor* korpAdaptor() = 0;
    virtual std::unique_ptr<BREXNAccessor> createBREXNAccessor() = 0;
    virtual std::unique_ptr<BREXNAdaptor> createBREXNAdaptor() = 0;
};
