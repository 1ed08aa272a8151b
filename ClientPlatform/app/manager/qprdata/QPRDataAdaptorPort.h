#pragma once
// What the profile-manager data manager needs of the profile-manager data
// adaptor: the adaptor's set-up, its flags and its proxy-server list. The
// adaptor implements QPR::IQPRDataAdaptorPort; the manager holds it without
// owning it.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace QPR {

// The credentials the adaptor logs in with, in this order.
struct CQPRCredentials {
    Utils::CStringW account;     // the SIP user account, or only its user part
    Utils::CStringW password;    // the SIP password, as the configuration holds it
    Utils::CStringW userPart;    // the account's user part
    Utils::CStringW reserved;    // always empty
    Utils::CStringW ha1Password; // the SIP password's HA1

    bool operator==(const CQPRCredentials& other) const
    {
        return account == other.account && password == other.password && userPart == other.userPart &&
               reserved == other.reserved && ha1Password == other.ha1Password;
    }
};

// Everything the adaptor is initialised with.
struct CQPRAdaptorSettings {
    CQPRCredentials credentials;
    Utils::CStringW serverAddress;
    int32_t port = 0;
    bool secure = false;
    int32_t retryAttempts = 0;
    int32_t initialRetryTime = 0;
    int32_t maxRetryTime = 0;
    Utils::CStringW logDirectory;
    Utils::CStringW userAgent;
    Utils::CStringW clientText1;
    Utils::CStringW clientText2;
    Utils::CStringW modelCode;
    Utils::CStringW localAddress;
    int32_t group = 0;
};

// One proxy server of the home capabilities.
struct ProxyServerInfo {
    Utils::CStringW address;
    Utils::CStringW serviceType;
};

class IQPRDataAdaptorPort {
public:
    virtual ~IQPRDataAdaptorPort() = default;

    // 0 on success, a result code otherwise.
    virtual int Initialize(const CQPRAdaptorSettings& settings) = 0;
    virtual void InitializeOnStandby(const CQPRCredentials& credentials) = 0;
    virtual void Terminate() = 0;
    virtual void BeginSetTerminalInfo() = 0;
    virtual void OnQPRTimerRunning(bool running) = 0;
    virtual Utils::CArray<ProxyServerInfo> GetProxyServers() = 0;
    virtual bool HasProxyServerList() = 0;
    virtual void SetProxyTypeChanged(bool changed) = 0;
    virtual void SetCacheBypass(bool bypass) = 0;
    virtual void SetContactRefreshPending(bool pending) = 0;
    virtual void SetSignalingAvailable(bool available) = 0;
    virtual void SetContactsHistoryCleared(bool cleared) = 0;
    // Whether a profile-manager SOAP call runs.
    virtual bool IsRequestInProgress() = 0;
    // Cancels the SOAP call in progress.
    virtual void CloseHttpConnection() = 0;
    // Ends every download in progress or waiting (at log-off); the next
    // Initialize lifts the stop.
    virtual void StopQPRDownloads() = 0;
};

} // namespace QPR
