#pragma once
// CurlReply: a reply of Qt Network whose request runs over libcurl
// (CurlRun.h) and reports on the reply's thread as Qt's own replies do: the
// final response's status, reason and headers (metaDataChanged), the body
// as it arrives (readyRead, read), the progress both ways, the error as Qt
// maps it and the end, also to the manager (finished). Made by
// CurlNetworkAccess.
//
// The body waits in the run at most up to the read buffer size (or a small
// default): the transfer waits for the reader, so a bound on top of the
// reply (BoundedReply) holds for every status. A 401 or 407 with a
// challenge stops at its headers, the body never read (a short one is
// read past, for its connection's sake): the manager's
// authenticationRequired is emitted, and a user set there runs the request
// again with those credentials, which libcurl answers the challenge with
// (once per set of credentials); otherwise the reply ends with
// AuthenticationRequiredError (or ProxyAuthenticationRequiredError), the
// challenge's headers and no body. A server certificate the request's CA
// certificates do not verify is reported by sslErrors (on the reply and the
// manager) with the certificate presented; ignoreSslErrors there runs the
// request again accepting exactly that certificate, otherwise the reply ends
// with SslHandshakeFailedError. Only a challenge of a scheme libcurl
// answers (Basic, Digest, NTLM, Negotiate) is signalled; a login the
// manager's session remembers (CurlSession.h) answers a challenge of its
// realm without asking, and one given to Basic goes with the request at
// once (CurlReplyLogin.cpp). A login given to another scheme is never sent
// as Basic.
// abort (or close) ends the transfer and the
// reply at once (OperationCanceledError); destroying a running reply never
// waits for its transfer.
#include "agent/net/CurlRun.h"
#include "agent/net/CurlTransfers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

class CurlSession;
class QAuthenticator;

class CurlReply : public QNetworkReply {
    Q_OBJECT
public:
    // Reads the outgoing data's bytes now, and queues the first run on the
    // manager's transfers.
    CurlReply(QNetworkAccessManager* manager, QNetworkAccessManager::Operation operation,
              const QNetworkRequest& request, QIODevice* outgoingData, std::shared_ptr<CurlTransfers> transfers,
              std::shared_ptr<CurlSession> session = nullptr);
    ~CurlReply() override;

    void abort() override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;
    void ignoreSslErrors() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    void ignoreSslErrorsImplementation(const QList<QSslError>& errors) override;

private:
    void startRun();
    // What the run reported, on the reply's thread.
    void pump();
    void announceHeaders(const CurlRunNews& news, bool withBody);
    // The end of a run: a challenge, a certificate to accept, or the end.
    void endRun(const CurlRunNews& news);
    // True when the login asked for runs the request again, or the reply
    // ended meanwhile.
    bool retriedWithLogin(const CurlRunNews& news);
    // The session's Basic login for the server, with the request from the
    // start.
    void useRememberedLogin();
    // True when the session's login for the challenge's realm and scheme
    // runs the request again (once a reply).
    bool retriedWithRememberedLogin();
    // True when the login given for the challenge, one the run did not
    // carry, runs the request again; it is kept for the session's later
    // requests.
    bool retriedWithGivenLogin(const QAuthenticator& authenticator);
    // True when the certificate accepted runs the request again, or the
    // reply ended meanwhile.
    bool askToAcceptCertificate(const CurlRunNews& news);
    void finish(NetworkError error, const QString& text);

    QNetworkAccessManager* m_manager;
    const std::shared_ptr<CurlTransfers> m_transfers;
    CurlRunSetup m_setup;
    std::shared_ptr<CurlRun> m_run;
    int m_status = 0;
    qint64 m_bodyAnnounced = 0;
    qint64 m_sentAnnounced = 0;
    bool m_sslIgnored = false;
    // The challenge answered by the run's login: its realm and scheme.
    QString m_loginRealm;
    long m_loginScheme = 0;
    bool m_rememberedTried = false;
};
