#pragma once
// IBaseHTTPInterface: the settings of an HTTP client with their accessors,
// and default answers for the transfer operations (the base performs no
// transfer: RequestURL answers 18, "not implemented"). CHTTPInterface adds
// the transfers over libcurl.
//
// The virtual operations keep their fixed order; callers reach every client
// through this interface. Setters take no lock and are meant for the time
// between requests, apart from SetAuthentication and SetProxyCredentials,
// which close the connection first, and SetCancel, which any thread may call
// during a transfer.
#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "core/base/StringW.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The flags a transfer and the threads that watch it share. A transfer keeps
// them alive to its end, even when its client is destroyed meanwhile.
struct CHTTPTransferFlags {
    std::atomic<bool> cancel{false};  // set by SetCancel; cleared when a request starts
    std::atomic<bool> busy{false};    // true only while libcurl performs a transfer
};

class IBaseHTTPInterface {
public:
    // Server authentication schemes (auth scheme); any other value lets
    // libcurl choose. ANY_SAFE lets it choose among the schemes that never
    // send the password in clear (no Basic).
    enum eAuthScheme : int32_t { AUTH_SCHEME_BASIC = 1, AUTH_SCHEME_DIGEST = 2, AUTH_SCHEME_ANY_SAFE = 3 };
    // Proxy authentication schemes; any other value is basic.
    enum eProxyAuthScheme : int32_t { PROXY_AUTH_SCHEME_NTLM = 1 };
    // Which credentials a request sends; any other value sends none.
    enum eAuthMode : int32_t { AUTH_MODE_SERVER = 1, AUTH_MODE_PROXY = 2 };

    IBaseHTTPInterface() = default;
    IBaseHTTPInterface(const IBaseHTTPInterface&) = delete;
    IBaseHTTPInterface& operator=(const IBaseHTTPInterface&) = delete;

    virtual ~IBaseHTTPInterface();
    // GET of url with Accept-Language from the language in use; the body as
    // text, empty on any failure.
    virtual Utils::CStringW GetURLText(const Utils::CStringW& url);
    virtual void SetCancel(bool cancel);
    virtual Utils::CStringW GetUserAgent();
    virtual void SetUserAgent(const Utils::CStringW& userAgent);
    virtual void GetAuthentication(Utils::CStringW& userName, Utils::CStringW& password,
                                   Utils::CStringW& ha1Password);
    // Closes the connection, then stores the three texts; the password in
    // its scrambled form (Utils::ScrambleText), as the caller holds it.
    virtual void SetAuthentication(const Utils::CStringW& userName, const Utils::CStringW& password,
                                   const Utils::CStringW& ha1Password);
    // Closes the connection, then stores both (the password in clear).
    virtual void SetProxyCredentials(const Utils::CStringW& userName, const Utils::CStringW& password);
    virtual void GetProxyCredentials(Utils::CStringW& userName, Utils::CStringW& password);
    // address: host, a colon and the port.
    virtual void SetProxy(bool useProxy, const Utils::CStringW& address);
    // Seconds; 0 or less leaves libcurl's own connect time-out.
    virtual void SetConnectTimeout(int32_t seconds);
    // Seconds for the whole transfer; 0 or less: no limit.
    virtual void SetTimeout(int32_t seconds);
    virtual int32_t GetAuthScheme();
    virtual void SetAuthScheme(int32_t scheme);
    virtual int32_t GetProxyAuthScheme();
    virtual void SetProxyAuthScheme(int32_t scheme);
    virtual void SetAuthMode(int32_t mode);
    virtual int32_t GetAuthMode();
    // The base holds no connection: 0.
    virtual int CloseConnection();
    // Outgoing interface or local address (libcurl's CURLOPT_INTERFACE),
    // used when no identity certificate is in use.
    virtual void SetLocalInterface(const Utils::CStringW& localInterface);
    // Interface kept: whoever makes a client may say whom it works for.
    virtual void SetOwner(void* owner);
    virtual Utils::CStringW GetErrorText(int code);
    // Unused; 0.
    virtual int ReservedOperation(int a, int b);
    // The base clears the response and answers 18 (not implemented).
    virtual int RequestURL(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                           bool verifyServer, bool allowEmptyTrustStore);

    bool IsBusy() const { return m_flags->busy.load(); }

protected:
    std::shared_ptr<CHTTPTransferFlags> m_flags = std::make_shared<CHTTPTransferFlags>();
    Utils::CStringW m_sLocalInterface;
    Utils::CStringW m_sUserAgent;
    int32_t m_nConnectTimeout = 0;
    int32_t m_nTimeout = 0;
    int32_t m_nAuthScheme = 0;
    Utils::CStringW m_sAuthUserName;
    Utils::CStringW m_sAuthPassword;     // scrambled
    Utils::CStringW m_sAuthHA1Password;  // 32 hexadecimal digits, or empty
    bool m_bUseProxy = false;
    Utils::CStringW m_sProxyAddress;
    int32_t m_nProxyAuthScheme = 0;
    Utils::CStringW m_sProxyUserName;
    Utils::CStringW m_sProxyPassword;    // in clear
    int32_t m_nAuthMode = AUTH_MODE_SERVER;
};
