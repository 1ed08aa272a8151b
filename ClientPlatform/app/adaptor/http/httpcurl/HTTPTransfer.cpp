/*
 * Carries out one HTTP request on a curl handle. Run sets the options, lets the prepare hook add
 * its own, performs the transfer and turns the outcome into a result code and a filled response.
 * Meanwhile the callbacks of m_context take in headers and body, and ProgressCallback watches the
 * cancel flag. When the settings hold an HA1 in place of the password, Perform answers the
 * server's Digest challenge itself and sends the request again. The body, header list and context
 * are members because libcurl reads them by pointer during the transfer.
 */
#include "adaptor/http/httpcurl/HTTPTransfer.h"

#include "adaptor/http/httpcurl/HTTPBodyText.h"
#include "adaptor/http/httpcurl/HTTPDigest.h"
#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPRequestHeaders.h"
#include "adaptor/http/httpcurl/HTTPUrlLog.h"
#include "core/base/Format.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"

#include <string>

using Utils::CLogger;
using Utils::CStringA;
using Utils::CStringW;
using Utils::FormatW;
using Utils::LOG_CAT_HTTP;

namespace {

const wchar_t kMasked[] = L"********";

// The path and query of url as they go into the request line.
std::string RequestUri(const CStringW& url)
{
    // A path of /a with the query b=1 gives "/a?b=1"; a URL without a path, or one that cannot be
    // parsed, gives "/". The Digest answer is computed over this text, so it has to match what
    // libcurl sends in the request line.
    std::string uri = "/";
    CURLU* parsed = curl_url();
    char* path = nullptr;
    char* query = nullptr;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, Utils::WideToNarrow(url).GetString(), 0) == CURLUE_OK) {
        if (curl_url_get(parsed, CURLUPART_PATH, &path, 0) == CURLUE_OK && path && *path)
            uri = path;
        if (curl_url_get(parsed, CURLUPART_QUERY, &query, 0) == CURLUE_OK && query)
            uri += std::string("?") + query;
    }
    curl_free(path);
    curl_free(query);
    curl_url_cleanup(parsed);
    return uri;
}

// Turns 16 random bytes into 32 lower-case hexadecimal digits, the high half of each byte first:
// 0xA7 becomes "a7". The result is empty when no random bytes can be had.
std::string NewClientNonce()
{
    unsigned char bytes[16];
    if (Utils::GetRandomBytes(bytes, sizeof bytes) != 0)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 0x0F]);
    }
    return hex;
}

} // namespace

CHTTPTransfer::~CHTTPTransfer()
{
    curl_slist_free_all(m_headers);
}

// Logs the text as it stands, so callers must mask URLs and passwords before passing it.
int CHTTPTransfer::OptionFailed(CURLcode rc, const CStringW& text)
{
    CLogger* log = CLogger::GetInstance();
    log->LogInfo(LOG_CAT_HTTP, "RequestURL():curl_easy_setopt returned %d\n", static_cast<int>(rc));
    log->LogError(LOG_CAT_HTTP, L"%ls\n", text.GetString());
    return MapCurlError(rc);
}

int CHTTPTransfer::ProgressCallback(void* transfer, curl_off_t expected, curl_off_t received, curl_off_t toSend,
                                    curl_off_t sent)
{
    const auto* self = static_cast<CHTTPTransfer*>(transfer);
    // A missing hook counts as going on. The hook takes the amount done before the total in both
    // directions, while libcurl passes the total first, hence the swapped arguments.
    const bool hookGoesOn =
        !self->m_hooks || !self->m_hooks->progress || self->m_hooks->progress(received, expected, sent, toSend);
    if (!self->m_flags.cancel.load() && hookGoesOn)
        return 0;
    CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "ProgressCallback(): Cancelling an active CURL session.\n");
    // A return of 1 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Run then
    // maps like any other curl error.
    return 1;
}

int CHTTPTransfer::Run(const CStringW& url, CHTTPRequest& request, CHTTPResponse& response)
{
    // Has to come before SetOptions, because SetMethod looks at m_hooks for a HEAD request. The
    // pointer is borrowed: the request's shared_ptr keeps the hooks alive.
    m_hooks = request.m_hooks.get();
    int result = SetOptions(url, request, response);
    if (result != 0)
        return result;
    // Comes after the client's own options, so what the hook sets on the handle replaces them. A
    // Digest answer later sets the header list and the callbacks again without calling this hook.
    if (m_hooks && m_hooks->prepare && !m_hooks->prepare(m_handle)) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "RequestURL():the caller's options could not be set\n");
        return HTTP_ERROR_INTERFACE;
    }
    m_flags.busy = true;
    const CURLcode rc = Perform(url, request, response);
    m_flags.busy = false;
    // Looked at before rc, so a stop by a hook is reported as a cancellation whatever code libcurl
    // returned. The headers received so far are still parsed for the caller.
    if (m_context->StoppedByHook()) {
        m_context->ParseCollectedHeaders();
        return HTTP_ERROR_CANCELED;
    }
    if (rc != CURLE_OK) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, L"RequestURL():curl_easy_perform error rc=%d %p\nURL=%ls\nERROR=%ls \n",
                                         static_cast<int>(rc), static_cast<void*>(m_handle), MaskUrlForLog(url).GetString(),
                                         Utils::NarrowToWide(m_errorBuffer).GetString());
        return MapCurlError(rc);
    }
    return Finish(request, response);
}

int CHTTPTransfer::SetOptions(const CStringW& url, const CHTTPRequest& request, CHTTPResponse& response)
{
    CLogger* log = CLogger::GetInstance();
    CURLcode rc = curl_easy_setopt(m_handle, CURLOPT_URL, Utils::WideToNarrow(url).GetString());
    if (rc != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_URL with |%ls|!",
                                                MaskUrlForLog(url).GetString()));
    // Only the web's own protocols, also for redirects: a URL a server hands
    // over never reaches files or other protocols.
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, "http,https")) != CURLE_OK ||
        (rc = curl_easy_setopt(m_handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https")) != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_PROTOCOLS_STR!");
    int result = SetMethod(request);
    if (result != 0)
        return result;
    // Failures here are only logged: without the condition the server simply sends the full reply.
    if (request.m_lastModified.IsSet()) {
        if (curl_easy_setopt(m_handle, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE)) != CURLE_OK)
            log->LogError(LOG_CAT_HTTP, "RequestURL():Could not set CURLOPT_TIMECONDITION parameter !\n");
        if (curl_easy_setopt(m_handle, CURLOPT_TIMEVALUE, static_cast<long>(request.m_lastModified.GetTime())) != CURLE_OK)
            log->LogError(LOG_CAT_HTTP, "RequestURL():Could not set CURLOPT_TIMEVALUE parameter !\n");
    }
    if ((result = SetHeaders(request, nullptr)) != 0)
        return result;
    // CURLOPT_POSTFIELDS keeps the pointer and copies nothing, so m_body must stay unchanged until
    // the last transfer, a Digest retry included. The explicit size lets the body hold zero bytes.
    if (!m_body.empty() && ((rc = curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE_LARGE,
                                                   static_cast<curl_off_t>(m_body.size()))) != CURLE_OK ||
                            (rc = curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, m_body.data())) != CURLE_OK))
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_POSTFIELDS!");
    if ((result = SetCallbacks(request, response)) != 0)
        return result;
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_USERAGENT, Utils::WideToNarrow(m_settings.userAgent).GetString())) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_USERAGENT with |%ls|!",
                                        m_settings.userAgent.GetString()));
    // Both timeouts are in whole seconds. At 0 or below the option is not set here, so libcurl's
    // default applies: 300 seconds to connect and no limit for the whole transfer.
    if (m_settings.connectTimeout > 0 &&
        (rc = curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_settings.connectTimeout))) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_CONNECTTIMEOUT with |%d|!",
                                        m_settings.connectTimeout));
    if (m_settings.timeout > 0 &&
        (rc = curl_easy_setopt(m_handle, CURLOPT_TIMEOUT, static_cast<long>(m_settings.timeout))) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_TIMEOUT with |%d|!", m_settings.timeout));
    // Signals are unsafe in a process with many threads; the threaded
    // resolver keeps name look-ups bounded without them.
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L)) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_NOSIGNAL with |%d|!", 1));
    // libcurl calls the progress function only while this option is 0; otherwise ProgressCallback
    // would never see a cancellation.
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_NOPROGRESS, 0L)) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_NOPROGRESS with |%d|!", 0));
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_XFERINFOFUNCTION, &ProgressCallback)) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_PROGRESSFUNCTION with |%d|!", 1));
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_XFERINFODATA, this)) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_PROGRESSDATA with |%d|!", 1));
    // One mode selects the credentials of either the server or the proxy. SetProxy runs in every
    // mode, because it also sets the proxy address.
    if (m_settings.authMode == IBaseHTTPInterface::AUTH_MODE_SERVER && (result = SetServerCredentials()) != 0)
        return result;
    if ((result = SetProxy()) != 0)
        return result;
    if (curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_errorBuffer) != CURLE_OK)
        log->LogError(LOG_CAT_HTTP, "RequestURL():curl_easy_perform could not set parameter  CURLOPT_ERRORBUFFER\n");
    // The handshake callback decides on the server's chain; libcurl checks
    // the host name. An HTTP error status is no transfer failure.
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 0L)) != CURLE_OK ||
        (rc = curl_easy_setopt(m_handle, CURLOPT_FAILONERROR, 0L)) != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_SSL_VERIFYPEER!");
    return 0;
}

int CHTTPTransfer::SetMethod(const CHTTPRequest& request)
{
    // Any body selects libcurl's POST handling, whatever the method. A PROPFIND with text in
    // m_sData is sent with that text as its body, and CURLOPT_CUSTOMREQUEST below puts the name
    // PROPFIND in place of POST.
    const bool postMode = request.m_sAction == L"POST" || !request.m_sData.IsEmpty() || !request.m_sendBytes.empty();
    CURLcode rc = CURLE_OK;
    if (postMode) {
        if ((rc = curl_easy_setopt(m_handle, CURLOPT_POST, 1L)) != CURLE_OK)
            return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_POST!");
        m_body = request.m_sendBytes.empty() ? std::string(Utils::WideToUtf8(request.m_sData).GetString())
                                             : request.m_sendBytes;
        // Without a body libcurl would read one from standard input.
        if (m_body.empty() && (rc = curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE, 0L)) != CURLE_OK)
            return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_POSTFIELDS!");
    } else if (request.m_sAction == L"HEAD") {
        // The header block as the body, unless hooks take the response.
        if (!m_hooks && (rc = curl_easy_setopt(m_handle, CURLOPT_HEADER, 1L)) != CURLE_OK)
            return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_HEADER!");
        // Keeps libcurl from waiting for a body that a HEAD reply does not have, even when its
        // Content-Length declares one.
        if ((rc = curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L)) != CURLE_OK)
            return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_NOBODY!");
    } else if ((rc = curl_easy_setopt(m_handle, CURLOPT_HTTPGET, 1L)) != CURLE_OK) {
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_HTTPGET!");
    }
    // An empty method leaves libcurl's own (GET or POST).
    m_method = Utils::WideToNarrow(request.m_sAction);
    // The Digest answer covers the method's name, so m_method must hold what is really sent: an
    // empty action is recorded as GET or POST.
    if (m_method.IsEmpty())
        m_method = postMode ? "POST" : "GET";
    else if ((rc = curl_easy_setopt(m_handle, CURLOPT_CUSTOMREQUEST, m_method.GetString())) != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_CUSTOMREQUEST!");
    return 0;
}

int CHTTPTransfer::SetHeaders(const CHTTPRequest& request, const char* extraLine)
{
    // Runs for the first request and again for each Digest answer. No transfer takes place between
    // this call and the CURLOPT_HTTPHEADER below, so the handle never sends from the freed list.
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
    Utils::CArray<CStringW> lines = BuildRequestHeaderLines(request);
    // Goes one step past the last line, and that step adds extraLine: with four lines, i from 0 to
    // 3 takes them and 4 takes the extra one.
    for (unsigned i = 0; i <= lines.GetCount(); ++i) {
        const bool last = i == lines.GetCount();
        if (last && !extraLine)
            break;
        const CStringA line = last ? CStringA(extraLine) : Utils::WideToNarrow(*lines.GetAt(static_cast<int>(i)));
        // On failure curl_slist_append returns null and leaves the old list as it was. Keeping the
        // result apart lets m_headers still own that list, which the destructor frees.
        curl_slist* grown = curl_slist_append(m_headers, line.GetString());
        if (!grown) {
            CLogger::GetInstance()->LogInfo(LOG_CAT_HTTP, "RequestURL():curl_slist_append returned NULL\n");
            CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "RequestURL():Could not allocate header list!\n");
            return HTTP_ERROR_INTERFACE;
        }
        m_headers = grown;
    }
    const CURLcode rc = curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_headers);
    return rc == CURLE_OK ? 0 : OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_HTTPHEADER!");
}

int CHTTPTransfer::SetCallbacks(const CHTTPRequest& request, CHTTPResponse& response)
{
    // A new context for each attempt carries nothing over from the reply before. It also destroys
    // the old one, so both data options below have to be set again.
    m_context = std::make_unique<CHTTPTransferContext>(response, m_flags.cancel, request.m_hooks.get());
    CURLcode rc = curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &CHTTPTransferContext::WriteCallback);
    if (rc != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_WRITEFUNCTION!");
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, &CHTTPTransferContext::HeaderCallback)) != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_HEADERFUNCTION!");
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, m_context.get())) != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_WRITEDATA!");
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, m_context.get())) != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_WRITEHEADER!");
    return 0;
}

int CHTTPTransfer::SetServerCredentials()
{
    CLogger* log = CLogger::GetInstance();
    // A scheme other than these three becomes CURLAUTH_ANY, which lets libcurl choose among all
    // that the server offers, Basic included.
    const long scheme = m_settings.authScheme == IBaseHTTPInterface::AUTH_SCHEME_BASIC      ? CURLAUTH_BASIC
                        : m_settings.authScheme == IBaseHTTPInterface::AUTH_SCHEME_DIGEST   ? CURLAUTH_DIGEST
                        : m_settings.authScheme == IBaseHTTPInterface::AUTH_SCHEME_ANY_SAFE ? CURLAUTH_ANYSAFE
                                                                                            : CURLAUTH_ANY;
    CURLcode rc = curl_easy_setopt(m_handle, CURLOPT_HTTPAUTH, scheme);
    if (rc != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_HTTPAUTH!");
    // Missing credentials are no error: the request goes out without them, and a 401 reaches the
    // caller as a status.
    if (m_settings.authUserName.IsEmpty() ||
        (m_settings.authPassword.IsEmpty() && m_settings.authHA1Password.IsEmpty()))
        return 0;
    // The HA1 takes precedence when both are set. The password is then not used, not even when the
    // HA1 is turned down below.
    if (!m_settings.authHA1Password.IsEmpty()) {
        log->LogInfo(LOG_CAT_HTTP, "RequestURL(): m_sAuthPassword = || m_sAuthHA1Password = |********| \n");
        if (m_settings.authScheme == IBaseHTTPInterface::AUTH_SCHEME_BASIC) {
            log->LogError(LOG_CAT_HTTP, "RequestURL(): basic login needs the password; the HA1 cannot answer it\n");
            return 0;
        }
        if (!IsDigestHA1(Utils::WideToUtf8(m_settings.authHA1Password).GetString())) {
            log->LogError(LOG_CAT_HTTP, "RequestURL(): the HA1 password is not 32 hexadecimal digits; not used\n");
            return 0;
        }
        // libcurl computes Digest only from a password: the challenge is
        // answered here (AnswerDigest).
        m_digestFromHA1 = true;
        return 0;
    }
    log->LogInfo(LOG_CAT_HTTP, "RequestURL(): m_sAuthPassword = |********| m_sAuthHA1Password = || \n");
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_USERNAME, Utils::WideToNarrow(m_settings.authUserName).GetString())) != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_USERNAME with |%ls|!",
                                        m_settings.authUserName.GetString()));
    // The settings hold the password scrambled. The clear copies made here are wiped once libcurl
    // has its own, and before rc is looked at, so a failure leaves none behind either.
    CStringW clear = m_settings.authPassword;
    Utils::DescrambleText(clear);
    CStringA password = Utils::WideToNarrow(clear);
    clear.SecureWipe();
    rc = curl_easy_setopt(m_handle, CURLOPT_PASSWORD, password.GetString());
    password.SecureWipe();
    if (rc != CURLE_OK)
        return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_PASSWORD with |%ls|!", kMasked));
    return 0;
}

int CHTTPTransfer::SetProxy()
{
    CURLcode rc = CURLE_OK;
    if (m_settings.authMode == IBaseHTTPInterface::AUTH_MODE_PROXY) {
        const long scheme = m_settings.proxyAuthScheme == IBaseHTTPInterface::PROXY_AUTH_SCHEME_NTLM ? CURLAUTH_NTLM
                                                                                                     : CURLAUTH_BASIC;
        if ((rc = curl_easy_setopt(m_handle, CURLOPT_PROXYAUTH, scheme)) != CURLE_OK)
            return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_PROXYAUTH!");
        if (!m_settings.proxyUserName.IsEmpty() && !m_settings.proxyPassword.IsEmpty()) {
            // libcurl splits this text at its first colon, so the password may hold colons itself:
            // user "u" with password "a:b" gives "u:a:b".
            CStringA credentials = Utils::WideToNarrow(m_settings.proxyUserName);
            credentials += ":";
            CStringA password = Utils::WideToUtf8(m_settings.proxyPassword);
            credentials += password;
            password.SecureWipe();
            rc = curl_easy_setopt(m_handle, CURLOPT_PROXYUSERPWD, credentials.GetString());
            credentials.SecureWipe();
            if (rc != CURLE_OK)
                return OptionFailed(rc, FormatW(L"RequestURL():Could not set option CURLOPT_PROXYUSERPWD with |%ls|!", kMasked));
        }
    }
    // Without the use-proxy flag no proxy is used, also none named by the
    // process's environment.
    const CStringA address = m_settings.useProxy ? Utils::WideToNarrow(m_settings.proxyAddress) : CStringA("");
    if ((rc = curl_easy_setopt(m_handle, CURLOPT_PROXY, address.GetString())) != CURLE_OK)
        return OptionFailed(rc, L"RequestURL():Could not set option CURLOPT_PROXY!");
    return 0;
}

CURLcode CHTTPTransfer::Perform(const CStringW& url, const CHTTPRequest& request, CHTTPResponse& response)
{
    CURLcode rc = curl_easy_perform(m_handle);
    // At most two answers, thus three transfers: the one that brings the challenge, the first
    // answer, and another if the server calls the nonce stale. A 401 comes with CURLE_OK, because
    // CURLOPT_FAILONERROR is off.
    for (int answers = 0; rc == CURLE_OK && m_digestFromHA1 && answers < 2; ++answers) {
        if (!AnswerDigest(url, request, response, answers > 0))
            break;
        rc = curl_easy_perform(m_handle);
    }
    return rc;
}

bool CHTTPTransfer::AnswerDigest(const CStringW& url, const CHTTPRequest& request, CHTTPResponse& response,
                                 bool afterAnswer)
{
    m_context->ParseCollectedHeaders();
    const CHTTPHeaderInfo& info = response.GetHeaderInfo();
    if (info.GetStatusCode() != 401)
        return false;
    CDigestChallenge challenge;
    bool found = false;
    CHTTPHeader header;
    // A server may send several WWW-Authenticate headers, say Basic and then Digest. The search
    // ends at the first one that ParseDigestChallenge accepts.
    for (int i = 0; !found && info.GetHeaderAt(i, header); ++i) {
        CStringW upper = header.m_sName;
        upper.MakeUpper();
        found = upper == L"WWW-AUTHENTICATE" && ParseDigestChallenge(Utils::WideToUtf8(header.m_sValue).GetString(), challenge);
    }
    // After an answer, only a stale nonce earns another try: otherwise the
    // HA1 is wrong and the 401 is the result.
    if (!found || (afterAnswer && !challenge.stale))
        return false;
    CStringA ha1 = Utils::WideToUtf8(m_settings.authHA1Password);
    // The server computes the same hash from the request it receives, so the method and the URI
    // must be the ones sent.
    std::string authorization = BuildDigestAuthorization(
        challenge, Utils::WideToNarrow(m_settings.authUserName).GetString(), ha1.GetString(), m_method.GetString(),
        RequestUri(url), 1, NewClientNonce());
    ha1.SecureWipe();
    if (authorization.empty()) {
        CLogger::GetInstance()->LogError(LOG_CAT_HTTP, "RequestURL(): the digest challenge cannot be answered\n");
        return false;
    }
    const std::string line = "Authorization: " + authorization;
    // Clears the 401's headers and body so that the next reply starts empty, while the download
    // limit stays in force. info refers into this response, so the challenge has to be read out
    // before this point.
    response.Reset();
    if (SetHeaders(request, line.c_str()) != 0 || SetCallbacks(request, response) != 0)
        return false;
    return true;
}

int CHTTPTransfer::Finish(const CHTTPRequest& request, CHTTPResponse& response)
{
    m_context->ParseCollectedHeaders();
    if (request.IsKeepRaw())
        return HTTP_ERROR_NONE;
    // A reply without a body has a result code of its own, even when the exchange went well: a 304
    // to a conditional request ends here, with its status in the header info.
    if (response.m_rawBody.GetLength() == 0)
        return HTTP_ERROR_EMPTY_BODY;
    response.m_sData = DecodeBodyText(response.m_rawBody.GetData(), response.m_rawBody.GetLength());
    // The text now stands for the body, so the bytes are released rather than held twice.
    response.m_rawBody.Free();
    return HTTP_ERROR_NONE;
}
