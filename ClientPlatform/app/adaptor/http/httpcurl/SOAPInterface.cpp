// CSOAPInterface: set-up, calls and their replies.
#include "adaptor/http/httpcurl/SOAPInterface.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/data/LogRedaction.h"

using Utils::CStringW;
using Utils::Log;

// Both operations call this for failed transfers too, before they return their own code, so
// httpResult, the status and the headers describe the last HTTP exchange whatever the SOAP
// outcome.
void SOAPCallInfo::SetResponse(int32_t result, const CHTTPResponse& response)
{
    httpResult = result;
    httpAction = response.m_sAction;
    httpData = response.m_sData;
    httpHeaders = response.GetHeaderInfo();
}

IBaseSOAPInterface::~IBaseSOAPInterface()
{
    // A client is deleted only when the flag says it was created for this object; CSOAPInterface
    // sets the flag in its constructor.
    if (m_bOwnsClient)
        CHTTPInterface::Destroy(m_pHTTPClient);
}

CStringW IBaseSOAPInterface::GetErrorText(int code)
{
    return m_pHTTPClient ? m_pHTTPClient->GetErrorText(code) : CStringW();
}

CSOAPInterface::CSOAPInterface() : m_nMaxReplySize(CHTTPResponse::kDefaultMaxReplySize)
{
    m_pHTTPClient = CHTTPInterface::Create();
    m_bOwnsClient = true;
    // The default wait captures this, which holds good because the base class forbids copying.
    // SetRetryWait replaces it, and a replacement then has to decide for itself when to return
    // false.
    m_retryWait = [this](int32_t seconds) { return WaitUnlessCancelled(seconds); };
}

CSOAPInterface::~CSOAPInterface() = default;

void CSOAPInterface::SetCredentials(const CStringW& userName, const CStringW& password, const CStringW& ha1Password,
                                    const CStringW& localInterface)
{
    m_pHTTPClient->SetLocalInterface(localInterface);
    m_pHTTPClient->SetAuthentication(userName, password, ha1Password);
}

int CSOAPInterface::Configure(const CStringW& targetNamespace, const CStringW& endpointUrl, const CStringW& userName,
                              const CStringW& password, const CStringW& ha1Password, const CStringW& localInterface)
{
    SetCredentials(userName, password, ha1Password, localInterface);
    m_sTargetNamespace = targetNamespace;
    // The https switch is applied here, once, and the result is stored. SetUseHttps must therefore
    // come before Configure; calling it afterwards leaves this address as it is.
    m_sEndpointURL = WithScheme(endpointUrl);
    return SOAP_RESULT_OK;
}

CStringW CSOAPInterface::WithScheme(const CStringW& url) const
{
    CStringW result = url;
    if (m_bUseHttps)
        result.Replace(L"http://", L"https://");
    return result;
}

void CSOAPInterface::SetUserAgent(const CStringW& userAgent)
{
    m_pHTTPClient->SetUserAgent(userAgent);
}

void CSOAPInterface::SetCallTimeouts(int32_t connectSeconds, int32_t seconds)
{
    m_nConnectTimeout = connectSeconds;
    m_nTimeout = seconds;
}

void CSOAPInterface::LogOversizedReply(const char* caller, const CHTTPResponse& response) const
{
    if (response.m_bBeyondMaxDownloadSize)
        Log()->LogError(Utils::LOG_CAT_QPRMESSAGE, L"%hs(): the reply is larger than %d bytes; refused", caller,
                        m_nMaxReplySize);
}

void CSOAPInterface::Cancel()
{
    {
        // The flag is set under the mutex that WaitUnlessCancelled holds while testing it.
        // Otherwise a Cancel falling between that test and the sleep would be missed, and the wait
        // would run its full time.
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_bCancelled = true;
    }
    m_cancelled.notify_all();
    // Waking the waiter does not touch a transfer in progress, so the HTTP client is told
    // separately.
    m_pHTTPClient->SetCancel(true);
}

void CSOAPInterface::CloseConnection()
{
    m_pHTTPClient->CloseConnection();
}

void CSOAPInterface::Trace(const CStringW& text)
{
    // Testing the level first spares the masking of a whole envelope when nothing would be
    // written.
    if (Log()->GetLogLevel() < Utils::LOG_DEBUG)
        return;
    // Envelopes can carry credentials and account data: secret elements are
    // masked before anything is written.
    const CStringW masked = Utils::RedactXmlForLog(text);
    if (m_pMessageLog)
        Log()->LogToAdaptor(Utils::LOG_CAT_QPRMESSAGE, m_pMessageLog, L"%s", masked.GetString());
    else
        Log()->LogInfo(Utils::LOG_CAT_QPRMESSAGE, L"%s", masked.GetString());
}

int CSOAPInterface::Call(CSOAPMessage& request, CSOAPMessage* reply, SOAPCallInfo* info)
{
    {
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        m_bCancelled = false;
    }
    // The namespace is written into the caller's message and stays there, so a message sent again
    // later no longer counts as having none.
    if (request.GetNamespace().IsEmpty())
        request.SetNamespace(m_sTargetNamespace);
    // This return comes before any request, so info keeps whatever the caller had in it.
    if (m_sEndpointURL.IsEmpty())
        return SOAP_RESULT_NO_ENDPOINT;
    const CStringW envelope = request.BuildEnvelope();
    Trace(L"Sending " + request.GetName() + L": {\n" + envelope + L"}\n\n");

    CHTTPRequest httpRequest(true, false);
    // SOAP 1.1 over HTTP requires this header; the quoted empty string says that the request
    // address itself gives the intent.
    httpRequest.GetHeaderInfo().SetHeader(L"SOAPAction", L"\"\"");
    httpRequest.GetHeaderInfo().SetHeader(L"Content-type", L"text/xml; charset=\"UTF-8\"");
    httpRequest.m_sData = envelope;
    CHTTPResponse response;
    response.m_nMaxDownloadSize = m_nMaxReplySize;
    m_pHTTPClient->SetConnectTimeout(m_nConnectTimeout);
    m_pHTTPClient->SetTimeout(m_nTimeout);
    const int result = m_pHTTPClient->RequestURLPost(m_sEndpointURL, httpRequest, response);
    LogOversizedReply("Call", response);
    // Filled before the result is judged, so that a caller also gets the HTTP details of a failed
    // request.
    if (info)
        info->SetResponse(result, response);
    // Only a failed transfer ends here. An HTTP error status is not one, so a fault sent with
    // status 500 still reaches the parser below.
    if (result != HTTP_ERROR_NONE)
        return SOAP_RESULT_HTTP_FAILED;

    const CStringW replyText =
        Utils::MultiByteToWideString(response.m_rawBody.GetData(), response.m_rawBody.GetLength());
    response.m_rawBody.Free();
    Trace(L"Received: {\n" + replyText + L"\n\n");
    XML::CMarkup markup;
    // A parse error is only logged; whether the reply is usable is decided by the search for the
    // Body element that follows.
    if (!markup.SetDoc(replyText))
        Log()->LogInfo(Utils::LOG_CAT_QPRMESSAGE, L"Call(): the reply to %s is not well formed: %s",
                       request.GetName().GetString(), markup.GetError().GetString());
    if (!FindSOAPBodyElement(markup))
        return SOAP_RESULT_BAD_REPLY;
    if (markup.GetTagName().Contains(L"Fault")) {
        if (info) {
            // ParseFault looks among the children of the current element, so the markup must enter
            // the Fault first. Without info the fault's texts are dropped and only the result code
            // tells of it.
            markup.IntoElem();
            ParseFault(markup, *info);
        }
        return SOAP_RESULT_FAULT;
    }
    // ParseResponse searches from the top again, so the position reached above does not matter to
    // it.
    if (reply)
        reply->ParseResponse(markup);
    return SOAP_RESULT_OK;
}

void CSOAPInterface::ParseFault(XML::CMarkup& markup, SOAPCallInfo& info)
{
    // FindElem searches onward from the current position. Going back before each search lets the
    // fault's children come in any order, and a missing one does not hide the others.
    markup.ResetMainPos();
    if (markup.FindElem(L"faultcode"))
        info.faultcode = markup.GetElemData();
    markup.ResetMainPos();
    if (markup.FindElem(L"faultstring"))
        info.faultstring = markup.GetElemData();
    markup.ResetMainPos();
    if (!markup.FindElem(L"detail"))
        return;
    // A detail with text of its own is taken as it is; only one without text is examined for child
    // elements.
    const CStringW text = markup.GetElemData();
    if (!text.IsEmpty()) {
        info.detail = text;
        return;
    }
    markup.IntoElem();
    if (!markup.FindElem())
        return;
    // Child elements: their markup as text, from the reply's first plain
    // "<detail>" start tag to the end tag after it.
    const CStringW document = markup.GetDoc();
    const int start = document.Find(L"<detail>");
    if (start < 0)
        return;
    // The start tag has 8 characters: found at 120, the content begins at 128, and an end tag at
    // 150 gives 22 characters before trimming.
    const int inner = start + static_cast<int>(wcslen(L"<detail>"));
    const int end = document.Find(L"</detail>", inner);
    if (end < 0)
        return;
    info.detail = document.Mid(inner, end - inner).Trim();
}
