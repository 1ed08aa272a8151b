#pragma once
// The shared-control manager's view of the master signaling manager: the
// active per-server manager's signal interface, its shared-control contacts
// and its registration; and the manager's setup read from the configuration.
#include "manager/sharedcntrl/SharedControlManager.h"
#include "manager/sharedcntrl/SharedControlPorts.h"

namespace Config {
class CConfigurationManager;
}

namespace Control {

class CMasterSignalingManager;

class CMasterSCSignaling : public ISCSignalingSource {
public:
    explicit CMasterSCSignaling(CMasterSignalingManager& master) : m_master(master) {}
    bool GetActive(bool skipMarked, CSCActiveSignaling& active) override;

private:
    CMasterSignalingManager& m_master;
};

// Desk-phone mode is LoginMode 2. The own address of record is the SIP user
// account, completed with the SIP domain when it has no host.
CSharedControlSetup MakeSharedControlSetup(Config::CConfigurationManager& config, ISCSignalingSource& signaling);

} // namespace Control
