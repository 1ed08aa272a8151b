#include "manager/sharedcntrl/SharedControlSignaling.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/MasterSignalingManager.h"
#include "manager/signal/SignalingManager.h"

namespace Control {

namespace {

constexpr int32_t kDeskPhoneLoginMode = 2;

} // namespace

bool CMasterSCSignaling::GetActive(bool skipMarked, CSCActiveSignaling& active)
{
    const std::shared_ptr<CSignalingManager> manager = m_master.GetActiveSignalingManager(skipMarked);
    if (!manager)
        return false;
    active.signal = manager->GetSignalInterface();
    active.localContactUri = manager->GetSCLocalContact();
    active.remoteUri = manager->GetSCRemoteContact();
    active.registered = manager->IsRegistered();
    return true;
}

CSharedControlSetup MakeSharedControlSetup(Config::CConfigurationManager& config, ISCSignalingSource& signaling)
{
    CSharedControlSetup setup;
    setup.signaling = &signaling;
    setup.deskPhoneMode = config.GetIntValue(Config::Param::LoginMode, 1) == kDeskPhoneLoginMode;
    Utils::CStringW account = config.GetSipUserAccount();
    if (!account.IsEmpty() && account.Find(L'@') < 0) {
        account += L"@";
        account += config.GetStringValue(Config::Param::SipDomain, L"");
    }
    setup.ownAddressOfRecord = account;
    return setup;
}

} // namespace Control
