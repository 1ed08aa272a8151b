/*
 * Stands in for the adaptor by writing down the manager's commands as text and answering its
 * queries from public fields. Commands go through Note and Push into one ordered list, which a
 * test compares as a whole to check both the calls and their order. Set-up and standby calls also
 * keep their arguments. One mutex guards the recording, because calls can come from the default
 * listener's thread while the test reads.
 */
#pragma once
// A profile-manager adaptor of the tests: it records every call the data
// manager makes, and answers with what the test set.
#include "manager/qprdata/QPRDataAdaptorPort.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace QPRTest {

class CFakeAdaptor : public QPR::IQPRDataAdaptorPort {
public:
    int Initialize(const QPR::CQPRAdaptorSettings& settings) override
    {
        // Push takes the same non-recursive mutex, so the call is noted before the lock is taken
        // here; the other order would deadlock.
        Note("Initialize");
        std::lock_guard<std::mutex> lock(m_mutex);
        initialized.push_back(settings);
        return initializeResult;
    }
    void InitializeOnStandby(const QPR::CQPRCredentials& credentials) override
    {
        Note("InitializeOnStandby");
        std::lock_guard<std::mutex> lock(m_mutex);
        standbyCredentials.push_back(credentials);
    }
    void Terminate() override { Note("Terminate"); }
    void BeginSetTerminalInfo() override { Note("BeginSetTerminalInfo"); }
    void OnQPRTimerRunning(bool running) override { Note("OnQPRTimerRunning", running); }
    // The three queries (this one, HasProxyServerList and IsRequestInProgress) are not recorded,
    // so expected call lists contain commands only.
    Utils::CArray<QPR::ProxyServerInfo> GetProxyServers() override
    {
        Utils::CArray<QPR::ProxyServerInfo> list;
        for (const auto& server : proxyServers)
            list.Add({server.first.c_str(), server.second.c_str()});
        return list;
    }
    bool HasProxyServerList() override { return hasProxyServerList; }
    void SetProxyTypeChanged(bool changed) override { Note("SetProxyTypeChanged", changed); }
    void SetCacheBypass(bool bypass) override { Note("SetCacheBypass", bypass); }
    void SetContactRefreshPending(bool pending) override { Note("SetContactRefreshPending", pending); }
    void SetSignalingAvailable(bool available) override { Note("SetSignalingAvailable", available); }
    void SetContactsHistoryCleared(bool cleared) override { Note("SetContactsHistoryCleared", cleared); }
    bool IsRequestInProgress() override { return requestInProgress; }
    void CloseHttpConnection() override { Note("CloseHttpConnection"); }
    void StopQPRDownloads() override { Note("StopQPRDownloads"); }

    // The calls so far, each "Name" or "Name(true)"/"Name(false)".
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Drops the records but keeps the answers: initializeResult, the proxy list and
    // requestInProgress hold their values until a test changes them.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
        initialized.clear();
        standbyCredentials.clear();
    }

    int initializeResult = 0;
    bool hasProxyServerList = false;
    std::vector<std::pair<std::wstring, std::wstring>> proxyServers;
    std::atomic<bool> requestInProgress{false};
    std::vector<QPR::CQPRAdaptorSettings> initialized;
    std::vector<QPR::CQPRCredentials> standbyCredentials;

private:
    void Note(const std::string& call) { Push(call); }
    void Note(const std::string& call, bool value) { Push(call + (value ? "(true)" : "(false)")); }
    void Push(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

    // Mutable because Calls is const and still has to lock.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

} // namespace QPRTest
