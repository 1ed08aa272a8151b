/*
 * Performs one HTTP request on a worker thread and hands its outcome to the reply's thread through
 * state kept under m_lock. Perform builds the request from the setup and blocks in the client,
 * whose hooks lead to OnHeaders, OnBody and OnProgress; End then records the result, also for a
 * failed transfer. Headers go first to the m_latest fields, which a further response overwrites,
 * and MakeFinal copies them to the news once they are the ones to report. TakeNews allows the next
 * notify, and Read makes room for a transfer waiting in OnBody.
 */
#include "agent/net/CurlRun.h"

#include "agent/net/CurlChallenge.h"
#include "agent/net/CurlSession.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "adaptor/http/httpcurl/HTTPTransferHooks.h"
#include "agent/net/CurlTransfers.h"
#include "core/base/Random.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

Utils::CStringW Wide(const QString& text)
{
    return Utils::CStringW(text.toStdWString().c_str());
}

QByteArray Latin1(const Utils::CStringW& text)
{
    return QString::fromWCharArray(text.GetString(), text.GetLength()).toLatin1();
}

// The status line's reason and the headers of a response, as they came.
CurlHeaders HeadersOf(const CHTTPResponse& response)
{
    CurlHeaders headers;
    CHTTPHeader header;
    for (int i = 0; response.GetHeaderInfo().GetHeaderAt(i, header); ++i)
        headers.append({Latin1(header.m_sName), Latin1(header.m_sValue)});
    return headers;
}

} // namespace

std::shared_ptr<CurlRun> CurlRun::Start(CurlRunSetup setup, qint64 readLimit, std::function<void()> notify,
                                        CurlTransfers& transfers)
{
    // The constructor is private, hence no make_shared. Add dispatches at once, so the run may
    // already be going, or have failed and called notify on this very thread, before the caller
    // holds the pointer returned here.
    std::shared_ptr<CurlRun> run(new CurlRun(std::move(setup), readLimit, std::move(notify)));
    transfers.Add(run);
    return run;
}

CurlRun::CurlRun(CurlRunSetup setup, qint64 readLimit, std::function<void()> notify)
    : m_setup(std::move(setup)), m_client(std::make_shared<CHTTPInterface>()), m_notify(std::move(notify)),
      m_readLimit(readLimit > 0 ? readLimit : kDefaultReadLimit)
{
}

CurlRun::~CurlRun() = default;

void CurlRun::Perform()
{
    // A run detached while it waited ends without news: End is not called, as nobody is left to
    // tell.
    if (IsDetached())
        return;
    CHTTPRequest request(true);
    request.m_sAction = Wide(QString::fromLatin1(m_setup.verb));
    request.m_sendBytes.assign(m_setup.body.constData(), size_t(m_setup.body.size()));
    for (const auto& header : m_setup.headers)
        request.GetHeaderInfo().SetHeader(Wide(QString::fromLatin1(header.first)),
                                          Wide(QString::fromLatin1(header.second)));
    request.m_bOwnTrust = m_setup.tls;
    for (const QByteArray& pem : m_setup.trustedPem)
        request.m_trustedCertsPEM.emplace_back(pem.constData(), size_t(pem.size()));
    request.m_pinnedCertSha256.assign(m_setup.pinnedSha256.constData(), size_t(m_setup.pinnedSha256.size()));
    // The application's requests carry no client certificate.
    request.m_bPresentIdentity = false;
    auto hooks = std::make_shared<CHTTPTransferHooks>();
    // The hooks hold a bare this. The worker's shared pointer keeps the run alive until Perform
    // returns, even when the reply has let go of it.
    hooks->headers = [this](const CHTTPResponse& response) { return OnHeaders(response); };
    hooks->body = [this](const char* bytes, size_t count) { return OnBody(bytes, count); };
    hooks->progress = [this](int64_t, int64_t, int64_t sent, int64_t toSend) { return OnProgress(sent, toSend); };
    hooks->prepare = [this](void* handle) {
        m_handle = handle;
        return !m_setup.session || m_setup.session->Join(handle);
    };
    request.m_hooks = hooks;

    m_client->SetUserAgent(L"Mozilla/5.0");
    if (!m_setup.user.isEmpty()) {
        Utils::CStringW password = Wide(m_setup.password);
        Utils::ScrambleText(password);
        m_client->SetAuthentication(Wide(m_setup.user), password, Utils::CStringW());
        m_client->SetAuthScheme(m_setup.basicAtOnce ? IBaseHTTPInterface::AUTH_SCHEME_BASIC
                                                    : IBaseHTTPInterface::AUTH_SCHEME_ANY_SAFE);
    }
    m_client->SetProxy(!m_setup.proxy.isEmpty(), Wide(m_setup.proxy));
    // The HTTP client sends one login or the other: the proxy's while the
    // request has none for the server.
    if (!m_setup.proxyUser.isEmpty() && m_setup.user.isEmpty()) {
        m_client->SetProxyCredentials(Wide(m_setup.proxyUser), Wide(m_setup.proxyPassword));
        m_client->SetAuthMode(IBaseHTTPInterface::AUTH_MODE_PROXY);
    }
    CHTTPResponse response;
    const int result = m_client->RequestURL(Wide(m_setup.url), request, response, true, false);
    // From here on StatusOf has no handle to ask and would take the status from the response.
    m_handle = nullptr;
    End(result, response);
}

int CurlRun::StatusOf(const CHTTPResponse& response) const
{
    long status = 0;
    if (m_handle && curl_easy_getinfo(static_cast<CURL*>(m_handle), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
        status > 0)
        return int(status);
    return response.GetStatusCode();
}

bool CurlRun::OnHeaders(const CHTTPResponse& response)
{
    const int status = StatusOf(response);
    std::lock_guard<std::mutex> lock(m_lock);
    if (status < 100 || status > 999) {
        // A status line without a status: no reply to report, its body
        // never read.
        m_statusUnread = true;
        return false;
    }
    // Interim responses (100 to 199) leave no trace: after a 100 and then a 200, only the 200 is
    // recorded.
    if (status >= 200) {
        m_latestStatus = status;
        m_latestReason = Latin1(response.GetHeaderInfo().GetReason());
        m_latestHeaders = HeadersOf(response);
        // A response after a challenge read past (one libcurl answered) is
        // no longer one.
        m_news.challenged = IsChallenge() && m_setup.user.isEmpty();
        // False stops the transfer at the headers; true lets a short body come, which OnBody
        // counts and drops. A run with a user does not enter here, since libcurl may still answer
        // the challenge with that login.
        if (m_news.challenged)
            return CurlChallenge::BodyReadPast(m_latestHeaders) && !m_cancel;
    }
    return !m_cancel;
}

bool CurlRun::OnBody(const char* bytes, size_t count)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (IsChallenge()) {
        // libcurl passes on the body of a challenge only when it will not
        // answer it: none or refused credentials. A short one is read past.
        m_news.challenged = true;
        m_challengeBody += qint64(count);
        return CurlChallenge::BodyReadPast(m_latestHeaders) && m_challengeBody <= CurlChallenge::kBodyReadPast &&
               !m_cancel;
    }
    // The first body byte of a response that is no challenge settles that its headers are the
    // final ones; later blocks find them already set.
    MakeFinal();
    for (size_t taken = 0; taken < count;) {
        // Read, SetReadLimit and Detach wake this wait. With a limit of 65536 and 60000 bytes
        // held, a block of 16384 goes in as 5536 bytes, then waits; once the reader has taken
        // enough, the other 10848 follow. A limit lowered below what is held only prolongs the
        // wait, so the room computed next is never negative.
        m_room.wait(lock, [this] { return m_cancel || m_buffer.size() < m_readLimit; });
        if (m_cancel)
            return false;
        const size_t part = std::min<size_t>(count - taken, size_t(m_readLimit - m_buffer.size()));
        m_buffer.append(bytes + taken, int(part));
        m_news.bodyBytes += qint64(part);
        taken += part;
        Notify();
    }
    return true;
}

bool CurlRun::OnProgress(qint64 sent, qint64 toSend)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Repeated calls with unchanged numbers cause no notify, but they still return the cancel
    // state, which lets a transfer end while no body arrives.
    if (sent != m_news.sent || toSend != m_news.toSend) {
        m_news.sent = sent;
        m_news.toSend = toSend;
        Notify();
    }
    return !m_cancel;
}

void CurlRun::End(int result, const CHTTPResponse& response)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_headersFinal && m_latestStatus == 0 && response.GetStatusCode() >= 200) {
        m_latestStatus = response.GetStatusCode();
        m_latestReason = Latin1(response.GetHeaderInfo().GetReason());
        m_latestHeaders = HeadersOf(response);
    }
    // OnHeaders stopped this transfer itself, so the client's own result would only tell of the
    // stop; the reason replaces it.
    if (m_statusUnread)
        result = HTTP_ERROR_INVALID_RESPONSE;
    // Catches refused credentials whose challenge had no body: OnHeaders leaves it unmarked
    // because the run has a user, and OnBody was never called.
    if (result == 0 && IsChallenge())
        m_news.challenged = true;
    // A response without a body, such as a 204, gets its headers reported here. Without any status
    // MakeFinal does nothing, so a failed connection announces no headers.
    if (!m_news.challenged)
        MakeFinal();
    m_news.ended = true;
    m_news.result = result;
    m_news.peerCertificateDer = response.m_peerCertificateDer;
    m_news.peerVerifyError = response.m_nPeerVerifyError;
    if (m_news.challenged) {
        // The challenge's headers, for a reply that ends with it.
        m_news.status = m_latestStatus;
        m_news.reason = m_latestReason;
        m_news.headers = m_latestHeaders;
    }
    Notify();
}

void CurlRun::Fail(int result)
{
    End(result, CHTTPResponse());
}

bool CurlRun::IsDetached()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_cancel;
}

void CurlRun::MakeFinal()
{
    // Works once per run: what was handed over as final is not replaced afterwards.
    if (m_headersFinal || m_latestStatus == 0)
        return;
    m_headersFinal = true;
    m_news.headersNew = true;
    m_news.status = m_latestStatus;
    m_news.reason = m_latestReason;
    m_news.headers = m_latestHeaders;
}

bool CurlRun::IsChallenge() const
{
    const char* name = m_latestStatus == 401   ? "www-authenticate"
                       : m_latestStatus == 407 ? "proxy-authenticate"
                                               : nullptr;
    if (!name)
        return false;
    // Names are compared in lower case, as servers write them in any case. A 401 without this
    // header is no challenge and is reported with its body like any other response.
    return std::any_of(m_latestHeaders.begin(), m_latestHeaders.end(),
                       [name](const QPair<QByteArray, QByteArray>& header) { return header.first.toLower() == name; });
}

void CurlRun::Notify()
{
    // While a notify is pending, further news just gathers in m_news for the next TakeNews. The
    // callback runs with m_lock held, so it must not call back into the run, which would lock the
    // same mutex again.
    if (m_notified || !m_notify)
        return;
    m_notified = true;
    m_notify();
}

CurlRunNews CurlRun::TakeNews()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Cleared under the same lock as the copy, so news that comes after it causes a new notify and
    // none is lost. Only headersNew is reset: bodyBytes and the sent counts stay running totals,
    // not differences.
    m_notified = false;
    CurlRunNews news = m_news;
    m_news.headersNew = false;
    return news;
}

qint64 CurlRun::Available()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_buffer.size();
}

qint64 CurlRun::Read(char* data, qint64 maxSize)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Gives 0 when nothing is held, which alone does not mean the end of the body; the news tells
    // that by its ended flag.
    const int n = int(std::min<qint64>(maxSize, m_buffer.size()));
    std::memcpy(data, m_buffer.constData(), size_t(n));
    m_buffer.remove(0, n);
    m_room.notify_all();
    return n;
}

void CurlRun::SetReadLimit(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_readLimit = bytes > 0 ? bytes : kDefaultReadLimit;
    m_room.notify_all();
}

void CurlRun::Detach()
{
    {
        // Notify runs under this lock too, so once it is released here no callback is in progress
        // and none will follow. The wake-up lets a transfer waiting for room in OnBody see the
        // cancel.
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancel = true;
        m_notify = nullptr;
        m_room.notify_all();
    }
    m_client->SetCancel(true);
}
