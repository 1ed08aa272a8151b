#pragma once
// How the master signaling manager reaches the managers it drives that live
// outside this library: the desk-phone shared-control manager, the
// profile-manager data manager and the dialing-rules manager. Each interface
// holds only the operations the master calls; every call runs on "tMSM"
// (Initialize and Terminate on the caller's thread).
#include "core/base/StringW.h"

namespace Msg {
class CBaseMessage;
}

namespace Control {

class ISharedControlManager {
public:
    virtual ~ISharedControlManager() = default;

    virtual bool Initialize() = 0;
    // Whether desk-phone shared control is in force.
    virtual bool IsActive() const = 0;
    // Moves to the clean-up state (log-off, termination).
    virtual void SetCleanupState() = 0;
    // The signaling service became available (true) or went away (false).
    virtual void OnSignalingAvailable(bool available) = 0;
};

class IQPRDataManager {
public:
    virtual ~IQPRDataManager() = default;

    // With the data adaptor and the master's listener id.
    virtual bool Initialize(void* dataAdaptor, int listenerId) = 0;
    virtual void OnMessageReceived(const Msg::CBaseMessage& message) = 0;
    // Downloads the profile-manager data from the proxy server.
    virtual void StartDownload(const Utils::CStringW& proxyServer) = 0;
    // --- second form, used by the login (MasterLogin.cpp) ---
    // Downloads from the address and port; `login` ties the download to the
    // login in progress.
    virtual void StartDownload(const Utils::CStringW& address, int port, bool login) = 0;
    // --- end of the login's block ---
    virtual void StopDownloads() = 0;
    // The two download flags of the adaptor.
    virtual void SetDownloadFlags(bool first, bool second) = 0;
    virtual void Terminate() = 0;
};

class IDialingRulesMgr {
public:
    virtual ~IDialingRulesMgr() = default;

    virtual void OnMessageReceived(const Msg::CBaseMessage& message) = 0;
};

} // namespace Control
