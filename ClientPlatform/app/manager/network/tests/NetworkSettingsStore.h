#pragma once
// The network parameters in memory, for the tests: every parameter starts
// from its default and goes back to it when restored.
#include "manager/network/NetworkSettings.h"

#include <map>
#include <mutex>

namespace Network {

class CNetworkSettings : public INetworkSettings {
public:
    // Every parameter of eNetworkParameter at its default.
    CNetworkSettings();

    bool GetText(int id, Utils::CStringW& value) override;
    bool SetText(int id, const Utils::CStringW& value) override;
    bool RestoreDefault(int id) override;

    // The parameter's default; false for a parameter this store does not hold.
    static bool GetDefault(int id, Utils::CStringW& value);

private:
    std::mutex m_lock;
    std::map<int, Utils::CStringW> m_values;
};

} // namespace Network
