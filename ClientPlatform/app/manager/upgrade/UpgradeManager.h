#pragma once
// Upgrade::CUpgradeManager: the software upgrade step of the core's start.
// It asks the upgrade adaptor whether an application or a kernel upgrade is
// offered, has it download and apply them in a fixed order, keeps the core
// from shutting down meanwhile (allowed shutdown priority 1, back to 100
// after a failure), announces each step with an upgrade-state event and,
// after an applied upgrade, asks the core to shut down so that the new
// software runs. It also turns the adaptor's progress records into the
// upgrade-status event and the three status parameters.
//
// Threads: the check runs once, on the endpoint's start thread; progress
// records arrive on the adaptor's threads and only post and set parameters.
#include "manager/config/UpgradeAdaptor.h"

#include <cstdint>
#include <functional>

namespace Config {
class IConfigurationManager;
}

namespace Upgrade {

class CUpgradeManager : public Config::IUpgradeObserver {
public:
    // How long the check waits for the shutdown it asked for.
    static constexpr uint32_t kResetWaitMs = 600000;
    using Wait = std::function<void(uint32_t milliseconds)>;

    static CUpgradeManager& GetInstance();

    // Parameters go to the configuration manager; wait stands for the pause
    // after the shutdown request (tests pass one that returns at once).
    explicit CUpgradeManager(Config::IConfigurationManager& configuration, Wait wait = Wait());
    ~CUpgradeManager() override;
    CUpgradeManager(const CUpgradeManager&) = delete;
    CUpgradeManager& operator=(const CUpgradeManager&) = delete;

    // Moves the observer registration from the old adaptor to the new one.
    void SetUpgradeAdaptor(Config::IUpgradeAdaptor* adaptor);
    // False without an adaptor or when a step fails; true otherwise.
    bool CheckForUpgrade();
    // Posts the upgrade-state event: 1 while an upgrade step runs, else 0.
    void SendUpgradeState(int32_t value);

    void OnUpgradeStatus(const Config::CUpgradeStatusInfo& status) override;

private:
    void AllowShutdownPriority(int32_t priority);
    void ResetToNewSoftware();
    void RemoveStagingFolders();

    Config::IConfigurationManager& m_configuration;
    Wait m_wait;
    Config::IUpgradeAdaptor* m_adaptor = nullptr;
};

} // namespace Upgrade
