/*
 * Keeps the libcurl share and the list of logins that the requests of one manager have in common.
 * Join attaches a run's handle to the share before its transfer, while the login methods serve the
 * reply, which remembers a login under its server and realm and looks it up for later requests.
 * The two parts have separate locks: one mutex per kind of shared data for libcurl, and
 * m_loginsLock for the list.
 */
#include "agent/net/CurlSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>

namespace {

// The server a login belongs to: scheme, host and port.
QString ServerOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The default port is written out, so an https URL without a port and one that names 443 give
    // the same server.
    return scheme + "://" + url.host().toLower() + ':' +
           QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

} // namespace

// libcurl's share, with a lock for each kind of data it shares: the runs
// use it from their threads at once.
struct CurlSession::Share {
    Share()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle = curl_share_init();
        if (!handle)
            return;
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Unlock);
        // libcurl keeps this pointer for the lock calls, so the Share must stay at its address;
        // the session holds it by unique_ptr.
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        for (curl_lock_data data :
             {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT})
            curl_share_setopt(handle, CURLSHOPT_SHARE, data);
    }
    ~Share()
    {
        // The share goes before libcurl's global state, and the mutexes, being members, outlive
        // both calls.
        if (handle)
            curl_share_cleanup(handle);
        curl_global_cleanup();
    }

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        // The kind of access asked for is ignored: shared access locks as exclusively as single
        // access.
        static_cast<Share*>(self)->locks.at(size_t(data)).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<Share*>(self)->locks.at(size_t(data)).unlock();
    }

    CURLSH* handle = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

CurlSession::CurlSession() : m_share(std::make_unique<Share>()) {}

// Defined here because the header only declares Share, and unique_ptr needs the whole type to
// delete it.
CurlSession::~CurlSession() = default;

bool CurlSession::Join(void* handle) const
{
    CURL* curl = static_cast<CURL*>(handle);
    // Without a share (libcurl could not make one) the run keeps its own.
    if (m_share->handle && curl_easy_setopt(curl, CURLOPT_SHARE, m_share->handle) != CURLE_OK)
        return false;
    // An empty file name starts the cookie engine without reading a file.
    return curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "") == CURLE_OK;
}

std::optional<CurlSession::Login> CurlSession::BasicLoginFor(const QUrl& url) const
{
    const QString server = ServerOf(url);
    std::lock_guard<std::mutex> lock(m_loginsLock);
    // Searched from the end: with Basic logins for realm A and then realm B of one server, B's is
    // returned.
    const auto last = std::find_if(m_logins.rbegin(), m_logins.rend(), [&server](const Entry& entry) {
        return entry.server == server && entry.login.scheme == CURLAUTH_BASIC;
    });
    return last == m_logins.rend() ? std::nullopt : std::optional<Login>(last->login);
}

std::optional<CurlSession::Login> CurlSession::LoginFor(const QUrl& url, const QString& realm, long scheme) const
{
    const QString server = ServerOf(url);
    std::lock_guard<std::mutex> lock(m_loginsLock);
    const auto found = std::find_if(m_logins.begin(), m_logins.end(), [&](const Entry& entry) {
        return entry.server == server && entry.realm == realm;
    });
    // A login kept for Digest is withheld from a Basic challenge, while one kept for Basic is
    // returned for Digest too.
    if (found == m_logins.end() || (scheme == CURLAUTH_BASIC && found->login.scheme != CURLAUTH_BASIC))
        return std::nullopt;
    return found->login;
}

void CurlSession::Remember(const QUrl& url, const QString& realm, const Login& login)
{
    const QString server = ServerOf(url);
    std::lock_guard<std::mutex> lock(m_loginsLock);
    // Erasing first keeps one entry per server and realm, and appending makes a renewed login the
    // newest for BasicLoginFor.
    m_logins.erase(std::remove_if(m_logins.begin(), m_logins.end(),
                                  [&](const Entry& entry) { return entry.server == server && entry.realm == realm; }),
                   m_logins.end());
    m_logins.push_back({server, realm, login});
}
