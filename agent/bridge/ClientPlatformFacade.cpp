/*
 * Forwards the adaptor's core operations to the process-wide IClientPlatform object and hands the
 * endpoint its two managers. Create does that handover, so it belongs before Init and Start. The
 * adaptor's GetInstance builds this forwarder by itself when no adaptor exists yet.
 */
#include "adaptor/xmpp/manager/InstantMsgManager.h"
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/CoreFacade.h"
#include "endpoint/Endpoint.h"
#include "external/extapp/ExtAppEndpointBinding.h"

namespace {

// The endpoint's handle on the process's IM manager.
class CInstantMsgEndpointBinding : public IInstantMessageManager {
public:
    bool Initialize() override { return InstantMsg::CInstantMsgManager::GetInstance()->Initialize(); }
    void Release() override { InstantMsg::CInstantMsgManager::Terminate(); }
};

class CClientPlatformFacade : public ICoreFacade {
public:
    void Create() override
    {
        IClientPlatform::GetInstance();
        // The endpoint starts the interface when its setting is switched on.
        static ExtAppAPI::CExtAppEndpointBinding externalApps;
        // Both bindings are function statics because the endpoint receives their addresses: plain
        // locals would be gone once Create returns. A second Create passes the same two objects
        // again.
        CEndpoint::GetInstance()->SetExternalAppManager(&externalApps);
        static CInstantMsgEndpointBinding instantMessages;
        CEndpoint::GetInstance()->SetInstantMessageManager(&instantMessages);
    }
    bool Init(const CStartupInfo& info) override { return IClientPlatform::GetInstance()->Initialize(info); }
    bool Start() override { return IClientPlatform::GetInstance()->Start(); }
    void Shutdown() override { IClientPlatform::GetInstance()->Stop(); }
    void Release() override { IClientPlatform::ReleaseInstance(); }
    CMessageManager* GetMessageManager() override { return IClientPlatform::GetInstance()->GetMessageManager(); }
    Config::IConfigurationManager* GetConfigurationManager() override
    {
        return IClientPlatform::GetInstance()->GetConfigurationManager();
    }
    void ReadConfigurationData(const Utils::CStringA& data,
                               const IClientPlatform::ConfigDataCallback& callback) override
    {
        IClientPlatform::GetInstance()->ParseConfigData(data, callback);
    }
};

} // namespace

std::unique_ptr<ICoreFacade> MakeClientPlatformFacade()
{
    return std::make_unique<CClientPlatformFacade>();
}

CClientPlatformAdaptor* CClientPlatformAdaptor::GetInstance()
{
    // An adaptor that exists already is returned as it is, whatever core its options held; the
    // facade over IClientPlatform is used here only when none has been created.
    if (!s_instance) {
        Options options;
        options.core = MakeClientPlatformFacade();
        CreateInstance(std::move(options));
    }
    return s_instance;
}
