#pragma once
// CSOAPInterface: a SOAP 1.1 client (RPC style, SOAP encoding, HTTP POST)
// over its own HTTP client. It learns the target namespace and the service
// address from the service description (WSDL), or is configured with both,
// then posts each operation message in an envelope and hands the reply to
// the reply message, or reports the SOAP fault.
//
// One thread uses an instance at a time; Cancel and CloseConnection may come
// from another thread during a call or during the wait between the repeats
// of a description request.
#include "adaptor/http/httpcurl/HTTPHeaderInfo.h"
#include "adaptor/http/httpcurl/SOAPMessage.h"
#include "core/base/LogAdaptor.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class CHTTPInterface;
class CHTTPResponse;

// Result codes of the SOAP operations.
enum eSOAPResult : int {
    SOAP_RESULT_OK = 0,
    SOAP_RESULT_FAULT = 2,           // the reply is a SOAP fault
    SOAP_RESULT_BAD_DESCRIPTION = 3, // the service description is unusable
    SOAP_RESULT_BAD_REPLY = 4,       // no envelope with a body and an element in it
    SOAP_RESULT_NO_ENDPOINT = 5,     // no service address
    SOAP_RESULT_HTTP_FAILED = 6,     // the HTTP request failed: SOAPCallInfo::httpResult
};

// What a call reports besides its result: the fault, and the HTTP answer
// (without its body bytes), so that a caller can act on a 503 and its
// Retry-After itself.
struct SOAPCallInfo {
    Utils::CStringW faultcode;
    Utils::CStringW faultstring;
    Utils::CStringW detail;
    // The response's method and text fields, status code, Retry-After,
    // reason and headers.
    Utils::CStringW httpAction;
    Utils::CStringW httpData;
    CHTTPHeaderInfo httpHeaders;
    // The HTTP client's result code (HTTPErrors.h).
    int32_t httpResult = 0;

    int32_t GetStatusCode() const { return httpHeaders.GetStatusCode(); }
    int32_t GetRetryAfter() const { return httpHeaders.GetRetryAfter(); }
    void SetResponse(int32_t result, const CHTTPResponse& response);
};

class IBaseSOAPInterface {
public:
    IBaseSOAPInterface() = default;
    IBaseSOAPInterface(const IBaseSOAPInterface&) = delete;
    IBaseSOAPInterface& operator=(const IBaseSOAPInterface&) = delete;
    // Deletes the HTTP client when it owns it.
    virtual ~IBaseSOAPInterface();

    virtual Utils::CStringW GetTargetNamespace() = 0;
    virtual int LoadServiceDescription(const Utils::CStringW& url, const Utils::CStringW& userName,
                                       const Utils::CStringW& password, const Utils::CStringW& ha1Password,
                                       const Utils::CStringW& localInterface, SOAPCallInfo* info) = 0;
    virtual int Configure(const Utils::CStringW& targetNamespace, const Utils::CStringW& endpointUrl,
                          const Utils::CStringW& userName, const Utils::CStringW& password,
                          const Utils::CStringW& ha1Password, const Utils::CStringW& localInterface) = 0;
    virtual int Call(CSOAPMessage& request, CSOAPMessage* reply, SOAPCallInfo* info) = 0;
    virtual bool HasOperation(const Utils::CStringW& name) = 0;
    virtual void Cancel() = 0;
    virtual void CloseConnection() = 0;
    // The HTTP client's text for an HTTP result code.
    virtual Utils::CStringW GetErrorText(int code);

    // Every later service address has "http://" replaced by "https://".
    void SetUseHttps(bool useHttps) { m_bUseHttps = useHttps; }
    // The traces of sent and received envelopes go to this log alone (not
    // owned; null: the core log).
    void SetMessageLog(Utils::ILogAdaptor* log) { m_pMessageLog = log; }

protected:
    CHTTPInterface* m_pHTTPClient = nullptr;
    bool m_bOwnsClient = false;
    bool m_bUseHttps = false;
    Utils::ILogAdaptor* m_pMessageLog = nullptr;
};

class CSOAPInterface : public IBaseSOAPInterface {
public:
    // Waits the seconds a 503 answer asked for before the description is
    // requested again; false when the wait was cancelled.
    using RetryWait = std::function<bool(int32_t seconds)>;

    static constexpr int32_t kCallConnectTimeout = 60; // seconds
    static constexpr int32_t kCallTimeout = 600;       // seconds
    static constexpr int kMaxDescriptionRepeats = 9;
    static constexpr int32_t kMaxRetryAfter = 100; // seconds; longer asks wait kLongRetryWait
    static constexpr int32_t kLongRetryWait = 5;   // seconds

    // Creates its own HTTP client.
    CSOAPInterface();
    ~CSOAPInterface() override;

    Utils::CStringW GetTargetNamespace() override { return m_sTargetNamespace; }
    // GETs the description, repeating a 503 answer as its Retry-After asks
    // (at most 9 times); takes the target namespace and the service address
    // from it. 0, 3 when it has no body or no service address.
    int LoadServiceDescription(const Utils::CStringW& url, const Utils::CStringW& userName,
                               const Utils::CStringW& password, const Utils::CStringW& ha1Password,
                               const Utils::CStringW& localInterface, SOAPCallInfo* info) override;
    // Sets the credentials (password scrambled, as IBaseHTTPInterface holds
    // it), the local interface, the target namespace and the service
    // address. 0.
    int Configure(const Utils::CStringW& targetNamespace, const Utils::CStringW& endpointUrl,
                  const Utils::CStringW& userName, const Utils::CStringW& password, const Utils::CStringW& ha1Password,
                  const Utils::CStringW& localInterface) override;
    // Posts the request's envelope to the service address; a request without
    // a namespace gets the target namespace. 0 (the reply, when given, has
    // read the answer), 2, 4, 5 or 6 (eSOAPResult).
    int Call(CSOAPMessage& request, CSOAPMessage* reply, SOAPCallInfo* info) override;
    // Whether the description lists a message of that name (exact case).
    bool HasOperation(const Utils::CStringW& name) override;
    // Stops a running request and a wait between description repeats.
    void Cancel() override;
    void CloseConnection() override;

    void SetUserAgent(const Utils::CStringW& userAgent);
    // The largest reply (description or call) read, in bytes; a larger one
    // is a failed request, logged. 0: no bound.
    void SetMaxReplySize(int32_t bytes) { m_nMaxReplySize = bytes; }
    Utils::CStringW GetEndpointURL() const { return m_sEndpointURL; }
    const Utils::CStringA& GetServiceDescription() const { return m_sServiceDescription; }

    // Test seam: the wait between description repeats (a real sleep unless
    // set; httpcurl_tests count the waits instead), and the time-outs a call
    // sets (60 s to connect, 600 s in all).
    void SetRetryWait(RetryWait wait) { m_retryWait = std::move(wait); }
    void SetCallTimeouts(int32_t connectSeconds, int32_t seconds);

private:
    void SetCredentials(const Utils::CStringW& userName, const Utils::CStringW& password,
                        const Utils::CStringW& ha1Password, const Utils::CStringW& localInterface);
    // GET of the description into response; the HTTP result.
    int RequestDescription(const Utils::CStringW& url, CHTTPResponse& response);
    // Waits until the time is up or Cancel is called; false when cancelled.
    bool WaitUnlessCancelled(int32_t seconds);
    // Fills info from the Fault element, the markup standing inside it.
    static void ParseFault(XML::CMarkup& markup, SOAPCallInfo& info);
    // A trace of the message log, when the log level is debug.
    void Trace(const Utils::CStringW& text);
    Utils::CStringW WithScheme(const Utils::CStringW& url) const;
    // Logs a reply refused for its size.
    void LogOversizedReply(const char* caller, const CHTTPResponse& response) const;

    Utils::CStringW m_sEndpointURL;
    Utils::CStringW m_sTargetNamespace;
    Utils::CStringA m_sServiceDescription;
    int32_t m_nConnectTimeout = kCallConnectTimeout;
    int32_t m_nTimeout = kCallTimeout;
    int32_t m_nMaxReplySize;
    RetryWait m_retryWait;

    std::mutex m_cancelMutex;
    std::condition_variable m_cancelled;
    bool m_bCancelled = false;
};
