// The accessor's requests, their replies and the sign-ins.
#include "agent/brexn/BREXNAccessor.h"

#include "agent/brexn/BrexnErrors.h"
#include "agent/brexn/VyrnConfiguration.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/net/BoundedReply.h"
#include "agent/net/CurlNetworkAccess.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QCryptographicHash>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace Brexn {
namespace {

// Every request ends within its deadline, and no reply grows past the
// most a settings package may unpack to.
constexpr int kRequestMs = 60000;
constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;

// The URL for a log line, without its query.
QString LoggedUrl(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

void LogRefused(const QNetworkReply* reply, const char* why)
{
    WEQ_TRACE().SetLevel(kLogError) << why << LoggedUrl(reply->url());
}

QByteArray Digest(const QSslCertificate& certificate)
{
    return certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
}

// The stage the "WWW-Authenticate" header asks for (1: the server lists
// its schemes, 2: it sends a challenge), with the challenge; -1 for another
// scheme.
int ParseAuthenticateHeader(const QString& header, QByteArray& challenge)
{
    if (header.contains(',')) {
        for (const QString& part : header.split(',')) {
            const QString scheme = part.trimmed().toLower();
            if (scheme == QLatin1String("negotiate") || scheme == QLatin1String("ntlm"))
                return 1;
        }
        return -1;
    }
    const QString lower = header.toLower();
    for (const auto& scheme : {std::make_pair("negotiate", 10), std::make_pair("ntlm", 5)}) {
        if (lower.startsWith(QLatin1String(scheme.first))) {
            challenge = QByteArray::fromBase64(header.mid(scheme.second).trimmed().toLatin1());
            return 2;
        }
    }
    return -1;
}

} // namespace

BREXNAccessor::BREXNAccessor(std::unique_ptr<INegotiateTokenSource> tokens) : m_tokens(std::move(tokens))
{
    makeNetworkManager();
}

BREXNAccessor::~BREXNAccessor()
{
    joinWorker();
    m_reader.reset();
}

void BREXNAccessor::makeNetworkManager()
{
    m_network = new CurlNetworkAccess(this);
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &BREXNAccessor::onAuthenticationRequired);
}

int BREXNAccessor::Setup(const QString& folder)
{
    WEQ_TRACE() << "Enter";
    Cancel();
    m_reader.reset();
    if (folder.isEmpty())
        return kInvalidFolder;
    m_loginAttempts = 0;
    m_folder = folder;
    const bool ignoreSharedControl = commandLineParser().isSet(QStringLiteral("prvscignore"));
    // The last owner may be the steps' thread: the reader then goes on its
    // own thread.
    m_reader.reset(new VyrnConfiguration(folder + QStringLiteral("/settings"), ignoreSharedControl),
                   [](VyrnConfiguration* reader) {
                       if (reader->thread() == QThread::currentThread())
                           delete reader;
                       else
                           reader->deleteLater();
                   });
    if (!connect(m_reader.get(), &PRVConfiguration::disableControl, this, &IBREXNAccessor::disableControl)) {
        WEQ_TRACE().SetLevel(kLogError) << "Unable to connect brexn config.";
        return kInvalidAdaptor;
    }
    if (!connect(m_reader.get(), &PRVConfiguration::configFileReceived, this, &IBREXNAccessor::configFileReceived)) {
        WEQ_TRACE().SetLevel(kLogError) << "Unable to connect brexn config (configFileReceived -> configFileReceived)";
        return kInvalidAdaptor;
    }
    return kNoError;
}

int BREXNAccessor::SetServerAddress(const QString& address)
{
    WEQ_TRACE() << "Enter";
    if (address.isEmpty()) {
        WEQ_TRACE().SetLevel(kLogError) << "Qelto Control Manager address is empty";
        return kInvalidAddress;
    }
    m_loginAttempts = 0;
    m_base = address.endsWith('/') ? address : address + '/';
    if (QUrl(m_base, QUrl::TolerantMode).scheme().isEmpty()) {
        WEQ_TRACE().SetLevel(kLogError) << "Qelto Control Manager address has an incorrect structure";
        return kInvalidUrl;
    }
    m_acceptedDigest.clear();
    m_acceptedHost.clear();
    m_ssoStage = 0;
    return kNoError;
}

int BREXNAccessor::SetLoginParameters(const QString& user, const QString& password)
{
    WEQ_TRACE() << "Enter";
    m_user = user;
    m_password = password;
    m_loginAttempts = 0;
    return kNoError;
}

int BREXNAccessor::SetAuthenticationMode(int mode)
{
    WEQ_TRACE() << "Enter";
    m_mode = mode;
    m_ssoStage = 0;
    return kNoError;
}

void BREXNAccessor::RunUpload()
{
    WEQ_TRACE() << "Enter";
    Cancel();
    emit onUploadFinished(kNoError);
}

void BREXNAccessor::RunDownload()
{
    WEQ_TRACE() << "Enter";
    Cancel();
    invokeDownload();
}

void BREXNAccessor::invokeDownload()
{
    WEQ_TRACE() << "Enter";
    doLogin(Run::Download, QByteArray());
}

void BREXNAccessor::Cancel()
{
    WEQ_TRACE() << "Enter";
    for (QNetworkReply** reply : {&m_loginReply, &m_configurationReply}) {
        if (QNetworkReply* running = *reply; running && running->isRunning()) {
            // Its completion runs at once and reports the mapped code.
            running->abort();
            running->deleteLater();
        }
        *reply = nullptr;
    }
}

void BREXNAccessor::SetSslErrorsIgnored()
{
    WEQ_TRACE() << "Enter";
    m_acceptedDigest = m_presentedDigest;
    m_acceptedHost = m_presentedHost;
}

void BREXNAccessor::TrustPresentedCertificate()
{
    WEQ_TRACE() << "Enter";
    if (!m_presentedDigest.isEmpty())
        m_trusted.append({m_presentedHost, m_presentedDigest});
}

void BREXNAccessor::ResetNetworkManager()
{
    if (m_network) {
        disconnect(m_network, &QNetworkAccessManager::authenticationRequired, this,
                   &BREXNAccessor::onAuthenticationRequired);
        // Its replies go with it, without a report.
        for (QNetworkReply** reply : {&m_loginReply, &m_configurationReply, &m_profilesReply}) {
            if (*reply)
                disconnect(*reply, nullptr, this, nullptr);
            *reply = nullptr;
        }
        delete m_network;
    }
    makeNetworkManager();
}

void BREXNAccessor::startConfigurationDownload(const QString& profile)
{
    WEQ_TRACE() << "Enter";
    m_profile = profile;
    doConfigurationDownload(QByteArray());
}

QNetworkRequest BREXNAccessor::makeRequest(const QString& path, int mode, const QByteArray& authorization) const
{
    QUrl url(m_base + path);
    QUrlQuery query;
    if (mode == kConfigurationMode)
        query.addQueryItem(QStringLiteral("profile"), m_profile);
    query.addQueryItem(QStringLiteral("version"), QStringLiteral("2"));
    query.addQueryItem(QStringLiteral("protocol"), QStringLiteral("2.5"));
    query.addQueryItem(QStringLiteral("host"), QHostInfo::localHostName() + '.' + QHostInfo::localDomainName());
    url.setQuery(query);
    QNetworkRequest request = BoundedReply::Request(QNetworkRequest(url));
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    if (mode != kLoginMode)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/zip"));
    QSslConfiguration tls = request.sslConfiguration();
    tls.setProtocol(QSsl::SecureProtocols);
    request.setSslConfiguration(tls);
    return request;
}

QNetworkReply* BREXNAccessor::send(const QString& path, int mode, const QByteArray& authorization, bool upload)
{
    const QNetworkRequest request = makeRequest(path, mode, authorization);
    QNetworkReply* reply = mode == kUploadMode ? m_network->put(request, m_upload) : m_network->get(request);
    connect(reply, &QNetworkReply::sslErrors, this,
            [this, reply](const QList<QSslError>& errors) { onSslErrors(reply, errors); });
    bound(reply);
    connect(reply, &QNetworkReply::finished, this,
            upload ? &BREXNAccessor::uploadRequestFinished : &BREXNAccessor::downloadRequestFinished);
    if (mode == kLoginMode || mode == kUploadMode)
        connect(reply, &QNetworkReply::uploadProgress, this, &BREXNAccessor::progress);
    else
        connect(reply, &QNetworkReply::downloadProgress, this, &BREXNAccessor::progress);
    return reply;
}

void BREXNAccessor::bound(QNetworkReply* reply)
{
    // An aborted reply finishes with the request error of its run.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this,
            [this, reply] { abortReply(reply, "The control manager did not answer in time: "); });
    connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(static_cast<int>(kRequestMs * m_timeScale));
    BoundedReply::Bound(reply, kMaxReplyBytes, [reply](BoundedReply::Refusal why) {
        LogRefused(reply, why == BoundedReply::Compressed ? "The control manager's reply is compressed, which was not "
                                                            "asked for: "
                                                          : "The control manager's reply is too large: ");
    });
}

void BREXNAccessor::abortReply(QNetworkReply* reply, const char* why)
{
    LogRefused(reply, why);
    reply->abort();
}

void BREXNAccessor::startStep(int step)
{
    m_step = step;
    emit onProgress(step, 0);
}

void BREXNAccessor::doLogin(Run run, const QByteArray& authorization)
{
    startStep(2);
    m_loginReply = send(QStringLiteral("login"), kLoginMode, authorization, run == Run::Upload);
}

void BREXNAccessor::doProfilesDownload(const QByteArray& authorization)
{
    startStep(4);
    m_profilesReply = send(QStringLiteral("profiles"), kProfilesMode, authorization);
}

void BREXNAccessor::doConfigurationDownload(const QByteArray& authorization)
{
    startStep(4);
    m_configurationReply = send(QStringLiteral("configuration"), kConfigurationMode, authorization);
}

void BREXNAccessor::doConfigurationUpload()
{
    startStep(3);
    if (!m_upload || !m_upload->open(QIODevice::ReadOnly) || !m_upload->seek(0)) {
        WEQ_TRACE().SetLevel(kLogError) << "Error opening archive for upload";
        if (m_upload)
            m_upload->deleteLater();
        m_upload = nullptr;
        emit onUploadFinished(kFileError);
        return;
    }
    QBuffer* body = m_upload;
    m_configurationReply = send(QStringLiteral("configurationweq"), kUploadMode, QByteArray(), true);
    body->setParent(m_configurationReply);
    m_upload = nullptr;
}

void BREXNAccessor::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    // The certificate the server presented comes with its errors.
    const QByteArray presented = Digest(errors.value(0).certificate());
    const QString host = reply->url().host().toLower();
    const bool accepted = !presented.isEmpty() && ((presented == m_acceptedDigest && host == m_acceptedHost) ||
                                                   m_trusted.contains({host, presented}));
    if (accepted) {
        WEQ_TRACE() << "Ignoring SSL errors: the certificate the user accepted for " << host;
        reply->ignoreSslErrors(errors);
        return;
    }
    m_presentedDigest = presented;
    m_presentedHost = host;
    for (const QSslError& error : errors)
        WEQ_TRACE().SetLevel(kLogWarning) << error.errorString();
}

void BREXNAccessor::onAuthenticationRequired(QNetworkReply*, QAuthenticator* authenticator)
{
    WEQ_TRACE() << "Enter";
    if (m_mode == kSingleSignOn || m_loginAttempts != 0)
        return;
    ++m_loginAttempts;
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
}

int BREXNAccessor::mapError(QNetworkReply* reply)
{
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return kNoError;
    case QNetworkReply::SslHandshakeFailedError:
        return kSslHandshakeFailed;
    case QNetworkReply::AuthenticationRequiredError:
        return processAuthenticationError(reply);
    default:
        return m_mode == kSingleSignOn ? kSingleSignOnFailed : kHttpError;
    }
}

int BREXNAccessor::processAuthenticationError(QNetworkReply* reply)
{
    if (m_mode == kBasic)
        return kInvalidLogin;
    QByteArray challenge;
    const int stage = ParseAuthenticateHeader(QString::fromLatin1(reply->rawHeader("WWW-Authenticate")), challenge);
    if (stage <= m_ssoStage)
        return kSingleSignOnFailed;
    m_ssoStage = stage;
    const QString host = reply->url().host();
    const QByteArray token = stage == 1 ? m_tokens->InitialToken(host) : m_tokens->AnswerToken(host, challenge);
    const QByteArray authorization = token.isEmpty() ? QByteArray() : "Negotiate " + token.toBase64();
    if (reply == m_loginReply)
        doLogin(Run::Download, authorization);
    else if (reply == m_profilesReply)
        doProfilesDownload(authorization);
    else if (reply == m_configurationReply)
        doConfigurationDownload(authorization);
    return kSingleSignOnResent;
}

QStringList BREXNAccessor::readProfiles(QNetworkReply* reply) const
{
    QStringList profiles;
    const QString marker = QStringLiteral("&profile=");
    for (const QString& line : QString::fromUtf8(BoundedReply::Body(reply)).split('\n')) {
        const int at = line.indexOf(marker);
        if (!line.contains(QLatin1String("Profile:")) || at < 0)
            continue;
        QString profile = line.mid(at + marker.size());
        profile.remove('\n').remove('\t').remove('\r');
        profiles << profile;
    }
    return profiles;
}

void BREXNAccessor::downloadRequestFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        emit onDownloadFinished(kHttpError);
        return;
    }
    emit onProgress(m_step, 100);
    const int code = mapError(reply);
    if (reply == m_loginReply) {
        m_loginReply = nullptr;
        if (code == kNoError)
            doProfilesDownload(QByteArray());
    } else if (reply == m_configurationReply) {
        m_configurationReply = nullptr;
        if (code == kNoError) {
            const QByteArray package = BoundedReply::Body(reply);
            WEQ_TRACE() << "DataArray size " << static_cast<int>(package.size());
            invokeUnzip(package);
        }
    } else if (reply == m_profilesReply) {
        m_profilesReply = nullptr;
        emit profilesDownloadFinished(readProfiles(reply));
    }
    reply->deleteLater();
    if (code != kNoError && code != kSingleSignOnResent)
        emit onDownloadFinished(code);
}

void BREXNAccessor::uploadRequestFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        emit onUploadFinished(kHttpError);
        return;
    }
    emit onProgress(m_step, 100);
    const int code = reply->error() == QNetworkReply::NoError ? kNoError : kHttpError;
    if (reply == m_loginReply) {
        m_loginReply = nullptr;
        if (code == kNoError)
            doConfigurationUpload();
    } else if (reply == m_configurationReply) {
        m_configurationReply = nullptr;
        if (code == kNoError)
            emit onUploadFinished(kNoError);
    }
    reply->deleteLater();
    if (code != kNoError)
        emit onUploadFinished(code);
}

void BREXNAccessor::progress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (bytesTotal > 0)
        emit onProgress(m_step, static_cast<int>(bytesReceived * 100 / bytesTotal));
}

} // namespace Brexn
