/*
 * Stands in for two managers with objects that do no real work: a logged call appends a string to
 * the object's own `calls`, in call order, and returns a fixed or test-set answer. The two logs
 * are separate, so the order of calls across the two objects is not recorded.
 */
#pragma once
// Fakes of the managers the master signaling manager reaches through its
// ports: shared control and the profile-manager data manager. Each notes its
// calls by name.
#include "manager/signal/MasterPorts.h"

#include <string>
#include <vector>

class CFakeSharedControlManager : public Control::ISharedControlManager {
public:
    bool initializeResult = true;
    bool active = false;
    std::vector<std::string> calls;

    bool Initialize() override
    {
        calls.push_back("Initialize");
        return initializeResult;
    }
    // Leaves no entry in `calls`. No method here changes `active`, so Initialize and
    // SetCleanupState do not affect this answer.
    bool IsActive() const override { return active; }
    void SetCleanupState() override { calls.push_back("SetCleanupState"); }
    void OnSignalingAvailable(bool available) override
    {
        calls.push_back(available ? "OnSignalingAvailable(1)" : "OnSignalingAvailable(0)");
    }
};

class CFakeQPRDataManager : public Control::IQPRDataManager {
public:
    std::vector<std::string> calls;
    Utils::CStringW lastServer;

    bool Initialize(void*, int) override
    {
        calls.push_back("Initialize");
        return true;
    }
    void OnMessageReceived(const Msg::CBaseMessage&) override { calls.push_back("OnMessageReceived"); }
    void StartDownload(const Utils::CStringW& proxyServer) override
    {
        calls.push_back("StartDownload");
        lastServer = proxyServer;
    }
    void StartDownload(const Utils::CStringW& address, int port, bool login) override
    {
        // Port 5060 with login true is logged as "StartDownload(5060,1)". The one-argument
        // overload logs the bare name, and both overwrite `lastServer`.
        calls.push_back("StartDownload(" + std::to_string(port) + (login ? ",1)" : ",0)"));
        lastServer = address;
    }
    void StopDownloads() override { calls.push_back("StopDownloads"); }
    void SetDownloadFlags(bool first, bool second) override
    {
        // The flags are written without a comma: true, false gives "SetDownloadFlags(10)".
        calls.push_back(std::string("SetDownloadFlags(") + (first ? "1" : "0") + (second ? "1" : "0") + ")");
    }
    void Terminate() override { calls.push_back("Terminate"); }
};
