// The bridge's operations that the device-services settings passes reach
// (WEQConfigurationModule::IKorpBridge), registered while the bridge is
// initialised.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/korp/KorpServices.h"

namespace {

class KorpBridge : public WEQConfigurationModule::IKorpBridge {
public:
    explicit KorpBridge(CWEQAdaptor& bridge) : m_bridge(bridge) {}
    bool SetControlDevice(const Utils::CStringW& name) override { return m_bridge.setControlDevice(ToQString(name)); }
    bool IsDeviceSupportedAdvancedSDK(const Utils::CStringW& name) override
    {
        return m_bridge.isDeviceSupportedAdvancedSDK(ToQString(name));
    }
    void ChangeAgentReadyMode() override { WEQ_TRACE_NOT_AVAILABLE("agent ready mode"); }
    void RaiseAlwaysOnTop(bool onTop) override { WEQAUserInterfaceController::Instance()->raiseOnAlwaysOnTop(onTop); }
    void SetExternalAppMode(bool /*enabled*/) override
    {
        WEQ_TRACE_NOT_AVAILABLE("external-application interface of the core");
    }
    void RestoreCachedServerLists() override
    {
        m_bridge.RestoreReasonCodesDataFromCache();
        m_bridge.RestoreGreetingsDataFromCache();
        WEQ_TRACE_NOT_AVAILABLE("screen-pop list restore");
    }
    void DeleteKORPOAuthToken() override { m_bridge.DeleteKORPOAuthToken(); }

private:
    CWEQAdaptor& m_bridge;
};

} // namespace

void CWEQAdaptor::RegisterKorpBridge(bool registered)
{
    if (registered && !m_korpBridge)
        m_korpBridge = std::make_unique<KorpBridge>(*this);
    WEQConfigurationModule::SetKorpBridge(registered ? m_korpBridge.get() : nullptr);
}
