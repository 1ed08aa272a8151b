#include "agent/net/CurlReply.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "agent/net/CurlChallenge.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include <openssl/x509_vfy.h>

#include <utility>

namespace {

QByteArray VerbOf(QNetworkAccessManager::Operation operation, const QNetworkRequest& request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    case QNetworkAccessManager::CustomOperation:
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    default:
        return "GET";
    }
}

// The error of an HTTP status, as Qt's HTTP replies give it.
QNetworkReply::NetworkError ErrorOfStatus(int status)
{
    switch (status) {
    case 400:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        return status >= 500   ? QNetworkReply::UnknownServerError
               : status >= 400 ? QNetworkReply::UnknownContentError
                               : QNetworkReply::NoError;
    }
}

// The error of a failed transfer's result code, with Qt's text for it.
std::pair<QNetworkReply::NetworkError, QString> FailureOfResult(int result, const QUrl& url)
{
    switch (result) {
    case HTTP_ERROR_TIMEOUT:
        return {QNetworkReply::TimeoutError, QStringLiteral("Socket operation timed out")};
    case HTTP_ERROR_MALFORMED_URL:
        return {QNetworkReply::ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown").arg(url.scheme())};
    // libcurl knows http and https: a response it cannot read (its status
    // line) is what it does not support.
    case HTTP_ERROR_UNSUPPORTED_PROTOCOL:
    case HTTP_ERROR_INVALID_RESPONSE:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("Invalid reply from the server")};
    case HTTP_ERROR_PROXY_UNRESOLVED:
        return {QNetworkReply::ProxyNotFoundError, QStringLiteral("Proxy not found")};
    case HTTP_ERROR_HOST_UNRESOLVED:
        return {QNetworkReply::HostNotFoundError, QStringLiteral("Host %1 not found").arg(url.host())};
    case HTTP_ERROR_CONNECT:
        return {QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused")};
    case HTTP_ERROR_PARTIAL_FILE:
    case HTTP_ERROR_SEND:
    case HTTP_ERROR_RECEIVE:
        return {QNetworkReply::RemoteHostClosedError, QStringLiteral("Connection closed")};
    case HTTP_ERROR_SSL_CONNECT:
    case HTTP_ERROR_CLIENT_CERTIFICATE:
    case HTTP_ERROR_SERVER_CERTIFICATE:
        return {QNetworkReply::SslHandshakeFailedError, QStringLiteral("SSL handshake failed")};
    case HTTP_ERROR_CANCELED:
        return {QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled")};
    default:
        return {QNetworkReply::UnknownNetworkError, QString::fromWCharArray(GetHTTPErrorText(result).GetString())};
    }
}

// The TLS error of OpenSSL's verification error; a chain that passed
// failed on the server's name.
QSslError::SslError SslErrorOf(int verifyError)
{
    switch (verifyError) {
    case X509_V_OK:
        return QSslError::HostNameMismatch;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return QSslError::SelfSignedCertificate;
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return QSslError::SelfSignedCertificateInChain;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        return QSslError::UnableToGetIssuerCertificate;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        return QSslError::UnableToGetLocalIssuerCertificate;
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return QSslError::UnableToVerifyFirstCertificate;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QSslError::CertificateExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QSslError::CertificateNotYetValid;
    case X509_V_ERR_CERT_REVOKED:
        return QSslError::CertificateRevoked;
    default:
        return QSslError::CertificateUntrusted;
    }
}

// The proxy Qt's own reply would have taken: the manager's factory or
// proxy, else the application's (its factory, as the system configuration
// installs one, or its proxy).
QNetworkProxy ProxyFor(QNetworkAccessManager* manager, const QUrl& url)
{
    const QNetworkProxyQuery query(url);
    QList<QNetworkProxy> proxies;
    if (QNetworkProxyFactory* factory = manager ? manager->proxyFactory() : nullptr)
        proxies = factory->queryProxy(query);
    else if (manager && manager->proxy().type() != QNetworkProxy::DefaultProxy)
        proxies = {manager->proxy()};
    else
        proxies = QNetworkProxyFactory::proxyForQuery(query);
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

void UseProxy(const QNetworkProxy& proxy, CurlRunSetup& setup)
{
    const char* scheme = proxy.type() == QNetworkProxy::HttpProxy      ? ""
                         : proxy.type() == QNetworkProxy::Socks5Proxy ? "socks5h://"
                                                                       : nullptr;
    if (!scheme || proxy.hostName().isEmpty())
        return;
    setup.proxy = QLatin1String(scheme) + proxy.hostName() + ':' + QString::number(proxy.port());
    setup.proxyUser = proxy.user();
    setup.proxyPassword = proxy.password();
}

} // namespace

CurlReply::CurlReply(QNetworkAccessManager* manager, QNetworkAccessManager::Operation operation,
                     const QNetworkRequest& request, QIODevice* outgoingData, std::shared_ptr<CurlTransfers> transfers,
                     std::shared_ptr<CurlSession> session)
    : QNetworkReply(manager), m_manager(manager), m_transfers(std::move(transfers))
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_setup.url = request.url().toString(QUrl::FullyEncoded);
    m_setup.verb = VerbOf(operation, request);
    if (outgoingData)
        m_setup.body = outgoingData->readAll();
    for (const QByteArray& name : request.rawHeaderList())
        m_setup.headers.append({name, request.rawHeader(name)});
    m_setup.tls = request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (m_setup.tls) {
        for (const QSslCertificate& certificate : request.sslConfiguration().caCertificates())
            m_setup.trustedPem.append(certificate.toPem());
    }
    UseProxy(ProxyFor(manager, request.url()), m_setup);
    m_setup.session = std::move(session);
    useRememberedLogin();
    startRun();
}

CurlReply::~CurlReply()
{
    if (m_run)
        m_run->Detach();
}

void CurlReply::startRun()
{
    if (m_run)
        m_run->Detach();
    m_bodyAnnounced = 0;
    m_sentAnnounced = 0;
    // Called on the run's thread: the call is queued, and dropped with the
    // reply, which detaches the run before it goes.
    CurlReply* self = this;
    m_run = CurlRun::Start(
        m_setup, readBufferSize(),
        [self] {
            QMetaObject::invokeMethod(
                self, [self] { self->pump(); }, Qt::QueuedConnection);
        },
        *m_transfers);
}

void CurlReply::pump()
{
    if (!m_run || isFinished())
        return;
    const CurlRunNews news = m_run->TakeNews();
    if (news.headersNew && !news.challenged) {
        announceHeaders(news, true);
        if (isFinished())
            return;
    }
    if (news.sent != m_sentAnnounced) {
        m_sentAnnounced = news.sent;
        emit uploadProgress(news.sent, news.toSend);
        if (isFinished())
            return;
    }
    if (news.bodyBytes != m_bodyAnnounced) {
        m_bodyAnnounced = news.bodyBytes;
        bool known = false;
        const qint64 total = header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        emit downloadProgress(news.bodyBytes, known ? total : -1);
        if (isFinished())
            return;
        emit readyRead();
        if (isFinished())
            return;
    }
    if (news.ended)
        endRun(news);
}

void CurlReply::announceHeaders(const CurlRunNews& news, bool withBody)
{
    m_status = news.status;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, news.status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, news.reason);
    setAttribute(QNetworkRequest::ConnectionEncryptedAttribute, m_setup.tls);
    for (const auto& header : news.headers) {
        const QByteArray name = header.first.toLower();
        // A body that is not read has no length.
        if (!withBody && (name == "content-length" || name == "transfer-encoding"))
            continue;
        const QByteArray earlier = rawHeader(header.first);
        setRawHeader(header.first, earlier.isEmpty() ? header.second
                                                     : earlier + (name == "set-cookie" ? "\n" : ", ") + header.second);
    }
    emit metaDataChanged();
}

void CurlReply::endRun(const CurlRunNews& news)
{
    if (news.challenged) {
        if (retriedWithLogin(news))
            return;
        announceHeaders(news, false);
        if (!isFinished())
            finish(news.status == 407 ? ProxyAuthenticationRequiredError : AuthenticationRequiredError,
                   QStringLiteral("Host requires authentication"));
        return;
    }
    if (askToAcceptCertificate(news))
        return;
    if (news.result == HTTP_ERROR_NONE || news.result == HTTP_ERROR_EMPTY_BODY) {
        const NetworkError error = ErrorOfStatus(m_status);
        finish(error, error == NoError
                          ? QString()
                          : QStringLiteral("Error transferring %1 - server replied: %2")
                                .arg(url().toString(QUrl::RemoveUserInfo),
                                     QString::fromLatin1(
                                         attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())));
        return;
    }
    const auto failure = FailureOfResult(news.result, url());
    finish(failure.first, failure.second);
}

bool CurlReply::retriedWithLogin(const CurlRunNews& news)
{
    // Qt's manager asks only for a scheme it can answer.
    const long scheme = CurlChallenge::AnsweredScheme(news.headers);
    if (news.status != 401 || scheme == 0)
        return false;
    m_loginRealm = CurlChallenge::Realm(news.headers);
    m_loginScheme = scheme;
    if (retriedWithRememberedLogin())
        return true;
    QAuthenticator authenticator;
    emit m_manager->authenticationRequired(this, &authenticator);
    return isFinished() || retriedWithGivenLogin(authenticator);
}

bool CurlReply::askToAcceptCertificate(const CurlRunNews& news)
{
    const bool certificateFailed =
        news.result == HTTP_ERROR_SERVER_CERTIFICATE || news.result == HTTP_ERROR_SSL_CONNECT;
    if (!m_setup.tls || !certificateFailed || news.peerCertificateDer.empty() || !m_setup.pinnedSha256.isEmpty())
        return false;
    const QByteArray der(news.peerCertificateDer.data(), int(news.peerCertificateDer.size()));
    const QList<QSslError> errors{QSslError(SslErrorOf(news.peerVerifyError), QSslCertificate(der, QSsl::Der))};
    m_sslIgnored = false;
    // The manager passes it on as its own sslErrors.
    emit sslErrors(errors);
    if (isFinished())
        return true;
    if (!m_sslIgnored)
        return false;
    m_setup.pinnedSha256 = QCryptographicHash::hash(der, QCryptographicHash::Sha256);
    startRun();
    return true;
}

void CurlReply::finish(NetworkError error, const QString& text)
{
    // Finished first: a slot that aborts or closes finds nothing to end.
    setFinished(true);
    if (error != NoError) {
        setError(error, text);
        emit errorOccurred(error);
    }
    // The manager passes it on as its own finished.
    emit finished();
}

void CurlReply::abort()
{
    if (isFinished())
        return;
    if (m_run)
        m_run->Detach();
    m_run.reset();
    QNetworkReply::close();
    finish(OperationCanceledError, QStringLiteral("Operation canceled"));
}

void CurlReply::close()
{
    if (isFinished())
        QNetworkReply::close();
    else
        abort();
}

qint64 CurlReply::bytesAvailable() const
{
    return QNetworkReply::bytesAvailable() + (m_run ? m_run->Available() : 0);
}

qint64 CurlReply::readData(char* data, qint64 maxSize)
{
    const qint64 read = m_run ? m_run->Read(data, maxSize) : 0;
    return read == 0 && isFinished() ? -1 : read;
}

void CurlReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    if (m_run)
        m_run->SetReadLimit(size);
}

void CurlReply::ignoreSslErrors()
{
    m_sslIgnored = true;
}

void CurlReply::ignoreSslErrorsImplementation(const QList<QSslError>&)
{
    m_sslIgnored = true;
}
