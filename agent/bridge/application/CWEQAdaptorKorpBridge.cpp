// The bridge's operations that the device-services settings passes reach
// (WEQConfigurationModule::IKorpBridge), registered while the bridge is
// initialised.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/korp/KorpServices.h"
#include "message/SettingsMessages.h"

#include <exception>

namespace {

// Gives the settings module a way to act on the running bridge: a call comes in with settings
// types, is turned into Qt strings or plain values, and goes on to the bridge, a singleton manager
// or the core. The adapter keeps only a reference to its bridge and is itself owned by that
// bridge. The settings module gets a bare pointer, so the registration has to be withdrawn before
// the bridge is destroyed.
constexpr int kTraceCritical = 2;
constexpr int kTraceError = 3;

class KorpBridge : public WEQConfigurationModule::IKorpBridge {
public:
    explicit KorpBridge(CWEQAdaptor& bridge) : m_bridge(bridge) {}
    bool SetControlDevice(const Utils::CStringW& name) override { return m_bridge.setControlDevice(ToQString(name)); }
    bool IsDeviceSupportedAdvancedSDK(const Utils::CStringW& name) override
    {
        return m_bridge.isDeviceSupportedAdvancedSDK(ToQString(name));
    }
    void UpdateFeaturesLockState() override
    {
        // An agent state of 0 or below passes false, so only states from 1 up count here.
        CAgentFeatureManager::Instance()->updateFeaturesLockState(m_bridge.GetAgentState() > 0);
    }
    void ChangeAgentReadyMode() override { m_bridge.ChangeAgentReadyMode(); }
    void RaiseAlwaysOnTop(bool onTop) override { WEQAUserInterfaceController::Instance()->raiseOnAlwaysOnTop(onTop); }
    // The core's external-application interface switched on or off: one
    // set-settings request, logged in full and not kept as pending; its
    // answer is not awaited.
    void SetExternalAppMode(bool enabled) override
    {
        CClientPlatformAdaptor* core = CClientPlatformAdaptor::GetInstance();
        if (!core) {
            WEQ_TRACE().SetLevel(AdaptorConstants::kWarning) << "No core: the external-application interface stays as it is";
            return;
        }
        try {
            CParameter parameter;
            parameter.name = L"EnableExternalAppInterface";
            parameter.value.boolValue.Set(enabled);
            Msg::CSetSettingsRequest request;
            request.data.Add(parameter);
            core->SendRequest(&request, true);
        } catch (const std::exception& error) {
            // The failure is logged and then rethrown unchanged, so the settings pass that made
            // the call still has to deal with it.
            WEQ_TRACE().SetLevel(kTraceError) << error.what();
            throw;
        } catch (...) {
            WEQ_TRACE().SetLevel(kTraceCritical) << "Unexpected exception";
            throw;
        }
    }
    void RestoreCachedServerLists() override
    {
        m_bridge.RestoreReasonCodesDataFromCache();
        m_bridge.RestoreGreetingsDataFromCache();
        m_bridge.RestoreScreenPopsDataFromCache();
    }
    void DeleteKORPOAuthToken() override { m_bridge.DeleteKORPOAuthToken(); }
    bool HasKorpParameter(int32_t id) override { return m_bridge.HasKorpParameter(id); }

private:
    CWEQAdaptor& m_bridge;
};

} // namespace

// Registering again hands out the adapter made the first time. Unregistering withdraws the pointer
// but keeps the object in m_korpBridge, so a later registration gives the same address.
void CWEQAdaptor::RegisterKorpBridge(bool registered)
{
    if (registered && !m_korpBridge)
        m_korpBridge = std::make_unique<KorpBridge>(*this);
    WEQConfigurationModule::SetKorpBridge(registered ? m_korpBridge.get() : nullptr);
}
