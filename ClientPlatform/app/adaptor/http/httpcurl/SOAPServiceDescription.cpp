// CSOAPInterface: the service description (WSDL), its 503 repeats, and what
// is read from it.
#include "adaptor/http/httpcurl/SOAPInterface.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <chrono>

using Utils::CStringA;
using Utils::CStringW;

namespace {

constexpr int32_t kStatusUnavailable = 503;

// The text between `marker` (which ends in a double quote) and the next
// double quote; false when the marker or the closing quote is missing.
bool QuotedValueAfter(const CStringA& text, const char* marker, CStringW& value)
{
    // With the marker targetNamespace=" (17 characters) found at 10, the value starts at 27; a
    // closing quote at 32 gives the 5 characters between. On failure value is left untouched.
    const int found = text.Find(marker);
    if (found < 0)
        return false;
    const int start = found + static_cast<int>(strlen(marker));
    const int end = text.Find('"', start);
    if (end < 0)
        return false;
    value = Utils::NarrowToWide(text.Mid(start, end - start));
    return true;
}

} // namespace

int CSOAPInterface::RequestDescription(const CStringW& url, CHTTPResponse& response)
{
    CHTTPRequest request(true, false);
    response.m_nMaxDownloadSize = m_nMaxReplySize;
    const int result = m_pHTTPClient->RequestURLCached(url, request, response, true, true);
    LogOversizedReply("LoadServiceDescription", response);
    return result;
}

bool CSOAPInterface::WaitUnlessCancelled(int32_t seconds)
{
    std::unique_lock<std::mutex> lock(m_cancelMutex);
    // wait_for returns the flag's value: true after Cancel, false when the time runs out, hence
    // the negation. The flag is tested before sleeping, so an earlier Cancel ends the wait at
    // once, and a spurious wake-up does not end it.
    return !m_cancelled.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_bCancelled; });
}

int CSOAPInterface::LoadServiceDescription(const CStringW& url, const CStringW& userName, const CStringW& password,
                                           const CStringW& ha1Password, const CStringW& localInterface,
                                           SOAPCallInfo* info)
{
    {
        // Forgets a Cancel meant for an earlier operation, which would end the first wait below.
        // The lock must be released again before the loop, as the default wait takes the same
        // mutex.
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_bCancelled = false;
    }
    SetCredentials(userName, password, ha1Password, localInterface);
    CHTTPResponse response;
    int result = RequestDescription(url, response);
    // The first request is not counted as a repeat, so a server that keeps answering 503 is asked
    // 10 times at most.
    for (int repeats = 0; result == HTTP_ERROR_NONE && response.GetStatusCode() == kStatusUnavailable &&
                          repeats < kMaxDescriptionRepeats;
         ++repeats) {
        // Without a positive Retry-After there is nothing to wait for, and the 503 answer is
        // handled as the final one.
        const int32_t retryAfter = response.GetRetryAfter();
        if (retryAfter <= 0)
            break;
        // An ask of 100 s is honoured in full; one of 101 s becomes a wait of 5 s.
        const int32_t wait = retryAfter <= kMaxRetryAfter ? retryAfter : kLongRetryWait;
        Utils::Log()->LogInfo(Utils::LOG_CAT_QPRMESSAGE,
                              L"LoadServiceDescription(): service unavailable, asking again in %d s", wait);
        // A cancelled wait leaves the last 503 in response, so info still reports it.
        if (!m_retryWait(wait))
            break;
        response.Reset();
        result = RequestDescription(url, response);
    }
    // Must precede the Reset below, which discards the answer.
    if (info)
        info->SetResponse(result, response);
    // A failed transfer may have left part of a body: it is no description.
    if (result != HTTP_ERROR_NONE || response.m_rawBody.GetData() == nullptr)
        return SOAP_RESULT_BAD_DESCRIPTION;
    // Kept even if no service address is found afterwards, so HasOperation searches this text also
    // after a result of 3.
    m_sServiceDescription = CStringA(response.m_rawBody.GetData(), response.m_rawBody.GetLength());
    response.Reset();
    // A description without this attribute is no error; the namespace set earlier then remains.
    QuotedValueAfter(m_sServiceDescription, "targetNamespace=\"", m_sTargetNamespace);
    CStringW address;
    if (!QuotedValueAfter(m_sServiceDescription, "soap:address location=\"", address))
        return SOAP_RESULT_BAD_DESCRIPTION;
    m_sEndpointURL = WithScheme(address);
    return SOAP_RESULT_OK;
}

bool CSOAPInterface::HasOperation(const CStringW& name)
{
    // The closing quote makes the match exact: a search for "getItem" does not find a message
    // named "getItemList".
    CStringA wanted("message name=\"");
    wanted += Utils::WideToNarrow(name);
    wanted += "\"";
    return m_sServiceDescription.Find(wanted) >= 0;
}
