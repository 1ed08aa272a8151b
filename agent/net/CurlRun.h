#pragma once
// CurlRun: one run of a CurlReply's request, performed by the HTTP client
// over libcurl (CHTTPInterface) on a worker thread of the manager's
// transfers, and what that thread shares with the reply's thread.
//
// The body bytes the reply has not taken are held to its read limit: the
// transfer waits, in libcurl's write callback, until the reply takes them
// (or the run is cancelled), so no more than the limit and one of libcurl's
// blocks ever waits in memory. The headers of the final response are handed
// over with its first body bytes or at the end (so that a login challenge
// libcurl answers itself is never reported), with the status libcurl read;
// a response without one ends the run (HTTP_ERROR_INVALID_RESPONSE), its
// body never read. A 401 or 407 with a challenge
// ends the run at its headers unless the run brings credentials; with
// them, a challenge that comes all the same (the credentials were refused)
// ends it before its body is read. Either is read past (and dropped) when
// it announces a short body (CurlChallenge.h), so that its connection
// stays for the login that goes on over it. The reply's thread is told of news by
// a call queued on the reply, one at a time; a reply that goes detaches
// itself, and the run ends at its transfer's next callback without touching
// it again (or, still waiting for its turn, is never performed). The
// manager's transfers (CurlTransfers.h) perform it when its turn comes.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CHTTPInterface;
class CHTTPResponse;
class CurlTransfers;
class CurlSession;

using CurlHeaders = QList<QPair<QByteArray, QByteArray>>;

// What a run sends, made on the reply's thread.
struct CurlRunSetup {
    QString url;
    QByteArray verb;
    QByteArray body;
    CurlHeaders headers;
    // The trust of an https request: these certificates (PEM) and the
    // system's; or only the certificate of this SHA-256 digest, when set.
    bool tls = false;
    QList<QByteArray> trustedPem;
    QByteArray pinnedSha256;
    // The server login: Basic with the request at once, or else the
    // answer libcurl gives the server's challenge in any scheme but Basic
    // (a password given to Digest, NTLM or Negotiate never goes in clear).
    QString user;
    QString password;
    bool basicAtOnce = false;
    // The manager's cookies, connections and TLS sessions; none: the run's
    // own.
    std::shared_ptr<CurlSession> session;
    // The proxy the request goes through ("host:port", or with a scheme
    // such as "socks5h://" for another kind than HTTP), with its login;
    // empty: straight to the server.
    QString proxy;
    QString proxyUser;
    QString proxyPassword;
};

// What the run reports to the reply's thread, taken at once.
struct CurlRunNews {
    bool headersNew = false; // the final response's headers, for the first time
    int status = 0;
    QByteArray reason;
    CurlHeaders headers;
    qint64 bodyBytes = 0; // body bytes handed over so far
    qint64 sent = 0;
    qint64 toSend = 0;
    bool ended = false;
    int result = 0;          // the HTTP client's result code
    bool challenged = false; // ended at a 401 or 407 with a challenge
    std::string peerCertificateDer;
    int peerVerifyError = 0;
};

class CurlRun {
public:
    // The most the run holds for a reply that set no read buffer size.
    static constexpr qint64 kDefaultReadLimit = 64 * 1024;

    // Queues the run with the read limit (0: the default) on the
    // transfers; notify is called (from the run's thread, under the run's
    // lock) when news wait and none were announced since the last TakeNews.
    static std::shared_ptr<CurlRun> Start(CurlRunSetup setup, qint64 readLimit, std::function<void()> notify,
                                          CurlTransfers& transfers);
    ~CurlRun();
    CurlRun(const CurlRun&) = delete;
    CurlRun& operator=(const CurlRun&) = delete;

    // From the reply's thread.
    CurlRunNews TakeNews();
    qint64 Available();
    qint64 Read(char* data, qint64 maxSize);
    void SetReadLimit(qint64 bytes);
    // Ends the transfer at its next callback and never notifies again.
    void Detach();

private:
    friend class CurlTransfers;

    CurlRun(CurlRunSetup setup, qint64 readLimit, std::function<void()> notify);
    // On the worker's thread: the transfer, unless the run was detached.
    void Perform();
    // Ends the run with the result, its transfer never performed.
    void Fail(int result);
    bool IsDetached();
    // The status libcurl read from the response's status line; where it
    // read none, the HTTP client's reading of it. On the worker's thread.
    int StatusOf(const CHTTPResponse& response) const;
    bool OnHeaders(const CHTTPResponse& response);
    bool OnBody(const char* bytes, size_t count);
    bool OnProgress(qint64 sent, qint64 toSend);
    void End(int result, const CHTTPResponse& response);
    // The latest headers as the final ones; under the lock.
    void MakeFinal();
    bool IsChallenge() const;
    void Notify();

    const CurlRunSetup m_setup;
    std::shared_ptr<CHTTPInterface> m_client;
    // The transfer's libcurl handle (a CURL*) while it runs; used on the
    // worker's thread alone.
    void* m_handle = nullptr;

    std::mutex m_lock;
    std::condition_variable m_room;
    std::function<void()> m_notify;
    bool m_notified = false;
    bool m_cancel = false;
    qint64 m_readLimit;
    QByteArray m_buffer;
    int m_latestStatus = 0;
    QByteArray m_latestReason;
    CurlHeaders m_latestHeaders;
    bool m_headersFinal = false;
    qint64 m_challengeBody = 0; // the bytes of a challenge's body read past
    bool m_statusUnread = false; // a response came without a status
    CurlRunNews m_news;
};
