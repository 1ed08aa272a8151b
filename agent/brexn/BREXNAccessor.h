#pragma once
// The control manager's HTTP(S) client. A download run: login, the
// profiles (the user picks one), the chosen profile's settings package,
// its unpacking, the reading of its documents and, once the caller asks,
// the copy step; each step reports through onProgress (step, percent) and
// the run ends with one onDownloadFinished (code). Basic sign-in answers
// the server's first challenge of a run with the user's credentials; the
// single sign-on sends "Negotiate" tokens of the token source, rising one
// stage per challenge (1: the server lists its schemes, 2: it sends a
// challenge), and fails with 204 when the stage does not rise.
//
// Every request ends within 60 s and every reply at 64 MiB: a request
// aborted for either ends the run with its request error (200, 204 in
// single sign-on), with a log line that says why.
//
// TLS: a server whose certificate the system does not trust fails with
// 201; the caller may then accept the certificate that server presented
// (SetSslErrorsIgnored, until the next address; TrustPresentedCertificate,
// for the accessor's life) and nothing else: another certificate still
// fails.
//
// The GUI thread runs everything but the unpacking, packing, reading and
// copying, which run one at a time on a thread of their own ("BrexnSteps");
// the accessor's destruction waits for a running step.
#include "agent/brexn/NegotiateTokenSource.h"
#include "agent/bridge/application/ConfigServerClients.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

class QAuthenticator;
class QBuffer;
class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

namespace Brexn {

class PRVConfiguration;
class VyrnConfiguration;

// The accessor as its adaptor drives it: operations and the signals the
// adaptor connects to the bridge.
class IBREXNAccessor : public QObject, public ::BREXNAccessor {
    Q_OBJECT
public:
    virtual int Setup(const QString& folder) = 0;
    virtual int SetServerAddress(const QString& address) = 0;
    virtual int SetLoginParameters(const QString& user, const QString& password) = 0;
    virtual int SetAuthenticationMode(int mode) = 0;
    virtual void RunUpload() = 0;
    virtual void RunDownload() = 0;
    virtual void SetSslErrorsIgnored() = 0;
    virtual void TrustPresentedCertificate() = 0;
    virtual void CopyDowloadedFiles() = 0;
    virtual void readPRVAugments() = 0;

signals:
    void onProgress(int iteration, int percent);
    void onUploadFinished(int error);
    void onDownloadFinished(int error);
    void readyToCopyFiles();
    void disableControl(const QStringList& controls);
    void profilesDownloadFinished(const QStringList& profiles);
    void configFileReceived(const QByteArray& data);
};

class BREXNAccessor : public IBREXNAccessor {
    Q_OBJECT
public:
    enum AuthenticationMode { kBasic = 0, kSingleSignOn = 1 };

    explicit BREXNAccessor(std::unique_ptr<INegotiateTokenSource> tokens = MakeGssapiTokenSource());
    ~BREXNAccessor() override;

    int Setup(const QString& folder) override;
    int SetServerAddress(const QString& address) override;
    int SetLoginParameters(const QString& user, const QString& password) override;
    int SetAuthenticationMode(int mode) override;
    void RunUpload() override;
    void RunDownload() override;
    void Cancel() override;
    void SetSslErrorsIgnored() override;
    void TrustPresentedCertificate() override;
    void CopyDowloadedFiles() override;
    void ResetNetworkManager() override;
    void startConfigurationDownload(const QString& profile) override;
    void readPRVAugments() override;
    void invokeDownload();
    void invokeUpload();

    QString BaseAddress() const { return m_base; }
    // Tests: every deadline multiplied by the scale.
    void SetTimeScale(double scale) { m_timeScale = scale; }

private slots:
    void downloadRequestFinished();
    void uploadRequestFinished();
    void progress(qint64 bytesReceived, qint64 bytesTotal);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);

private:
    enum RequestMode { kLoginMode = 0, kConfigurationMode = 1, kUploadMode = 2, kProfilesMode = 3 };
    enum class Run { Download, Upload };

    QNetworkRequest makeRequest(const QString& path, int mode, const QByteArray& authorization) const;
    QNetworkReply* send(const QString& path, int mode, const QByteArray& authorization, bool upload = false);
    // The reply's deadline and the bound of what it may receive.
    void bound(QNetworkReply* reply);
    void abortReply(QNetworkReply* reply, const char* why);
    void doLogin(Run run, const QByteArray& authorization);
    void doProfilesDownload(const QByteArray& authorization);
    void doConfigurationDownload(const QByteArray& authorization);
    void doConfigurationUpload();
    int processAuthenticationError(QNetworkReply* reply);
    int mapError(QNetworkReply* reply);
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void startStep(int step);
    // Runs the task on the steps' thread; `then` gets its result on the
    // GUI thread.
    void runInBackground(int step, std::function<int()> task, std::function<void(int)> then);
    void joinWorker();
    // What a step's result does: any code but 0 ends the run through the
    // signal, 0 goes on with `next`.
    using Report = void (IBREXNAccessor::*)(int);
    std::function<void(int)> continueOrEnd(Report finished, const char* slot, std::function<void()> next);
    // A step of the settings reader; without a reader the run ends with 100.
    void runReaderStep(int (PRVConfiguration::*step)(), Report finished, const char* slot, std::function<void()> next);
    void invokeUnzip(const QByteArray& package);
    void invokeReadConfig();
    void invokeZip();
    QStringList readProfiles(QNetworkReply* reply) const;
    void makeNetworkManager();

    int m_step = 0;
    int m_loginAttempts = 0;
    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_loginReply = nullptr;
    QNetworkReply* m_configurationReply = nullptr;
    QNetworkReply* m_profilesReply = nullptr;
    QBuffer* m_upload = nullptr;
    QString m_user;
    QString m_password;
    QString m_base;
    QString m_folder;
    QString m_profile;
    // Shared with the background step that reads through it.
    std::shared_ptr<VyrnConfiguration> m_reader;
    int m_mode = kBasic;
    int m_ssoStage = 0;
    std::unique_ptr<INegotiateTokenSource> m_tokens;
    // The certificate of the last failed handshake and those the user
    // accepted (SHA-256 digests, with their hosts): for this address, and
    // for good.
    QByteArray m_presentedDigest;
    QString m_presentedHost;
    QByteArray m_acceptedDigest;
    QString m_acceptedHost;
    QList<QPair<QString, QByteArray>> m_trusted;
    double m_timeScale = 1.0;
    // The thread of the running (or last) background step.
    std::thread m_worker;
};

} // namespace Brexn
