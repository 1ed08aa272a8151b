/*
 * Installs one adaptor in the process-wide QoS manager on first use and turns the calls it
 * receives into text lines for a test to collect. The overrides all go through Note, which appends
 * under a mutex, and Take hands the lines over. The list is shared by the whole process, so a test
 * that wants only its own flows calls Take once beforehand.
 */
#pragma once
// Test helper: the process's QoS manager with an adaptor that records the
// flows announced to it, as "set|reset|tag local -> remote value transport"
// lines (reset with value -1). The manager keeps the adaptor for the rest
// of the program.
#include "core/base/TextConversion.h"
#include "manager/network/QoSManager.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TestPeers {

class CRecordingQoSAdaptor : public Network::IBaseQoSAdaptor {
public:
    bool SetQOSDSCP(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int dscp,
                    int transport) override
    {
        Note("set", source, destination, dscp, transport);
        return true;
    }
    bool ResetQOS(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int transport) override
    {
        Note("reset", source, destination, -1, transport);
        return true;
    }
    bool SetQOS802pTag(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int tag,
                       int transport) override
    {
        Note("tag", source, destination, tag, transport);
        return true;
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The result is move-constructed before the lock is released, which leaves m_flows empty:
        // a second Take with no call between returns nothing.
        return std::move(m_flows);
    }

private:
    void Note(const char* what, const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int value,
              int transport)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A DSCP of 46 on transport 1 becomes "set <source> -> <destination> 46 1".
        m_flows.push_back(std::string(what) + " " + Utils::WideToUtf8(source.ToString()).GetString() + " -> " +
                          Utils::WideToUtf8(destination.ToString()).GetString() + " " + std::to_string(value) + " " +
                          std::to_string(transport));
    }

    std::mutex m_mutex;
    std::vector<std::string> m_flows;
};

inline CRecordingQoSAdaptor& RecordingQoS()
{
    // The initializer runs once, even when threads race to the first call.
    static CRecordingQoSAdaptor* adaptor = [] {
        auto recording = std::make_unique<CRecordingQoSAdaptor>();
        // Taken before the move below, which gives the ownership away.
        CRecordingQoSAdaptor* kept = recording.get();
        Network::CQoSManager::GetInstance().Initialize(std::move(recording));
        Network::CQoSManager::GetInstance().Stop();
        return kept;
    }();
    return *adaptor;
}

} // namespace TestPeers
