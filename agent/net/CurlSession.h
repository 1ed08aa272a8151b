#pragma once
// CurlSession: what one network access manager keeps across its requests,
// for its life, as Qt's own manager does: the cookies servers set, the
// connections (kept alive per host), the TLS sessions and the host look-ups
// (one libcurl share), and the logins its challenges were answered with,
// by server and realm. A login answers the realm it was given for, and one
// given to Digest, NTLM or Negotiate never answers Basic (whose password
// goes in clear); only one given to Basic goes with a request at once. Runs
// on their own threads join it; it goes with the manager and the last run
// that still uses it.
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CurlSession {
public:
    // A login given for a challenge, and the scheme (CURLAUTH_* bit) it
    // answers.
    struct Login {
        QString user;
        QString password;
        long scheme = 0;
    };

    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    // Puts a run's libcurl handle (a CURL*) into the session: its cookies
    // and connections. libcurl reuses a connection or a TLS session only
    // for the same TLS options: a request that accepts one certificate
    // alone (no name check) never shares them with one that checks. False
    // when libcurl refuses an option.
    bool Join(void* handle) const;

    // The login last given to Basic for the URL's server (scheme, host and
    // port), which goes with every later request to it at once.
    std::optional<Login> BasicLoginFor(const QUrl& url) const;
    // The login given for the realm of the URL's server, where it may answer
    // a challenge of the scheme (a CURLAUTH_* bit): one given to another
    // scheme than Basic never answers Basic.
    std::optional<Login> LoginFor(const QUrl& url, const QString& realm, long scheme) const;
    // Keeps the login for the realm, in place of the one kept for it before.
    void Remember(const QUrl& url, const QString& realm, const Login& login);

private:
    struct Share;
    struct Entry {
        QString server;
        QString realm;
        Login login;
    };

    std::unique_ptr<Share> m_share;
    mutable std::mutex m_loginsLock;
    std::vector<Entry> m_logins; // the last given last
};
