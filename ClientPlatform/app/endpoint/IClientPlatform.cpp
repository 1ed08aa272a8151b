// The application's facade of the core: every operation forwards.
#include "endpoint/IClientPlatform.h"

#include "endpoint/ClientPlatform.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"

namespace {

IClientPlatform* s_facade = nullptr;

} // namespace

IClientPlatform* IClientPlatform::GetInstance()
{
    if (!s_facade)
        s_facade = new IClientPlatform();
    return s_facade;
}

void IClientPlatform::ReleaseInstance()
{
    CClientPlatform::ReleaseInstance();
    delete s_facade;
    s_facade = nullptr;
}

Config::IConfigurationManager* IClientPlatform::GetConfigurationManager()
{
    return Config::CConfigurationManager::GetInstance();
}

CMessageManager* IClientPlatform::GetMessageManager()
{
    return ::GetMessageManager();
}

bool IClientPlatform::Initialize(const CStartupInfo& info)
{
    return CClientPlatform::GetInstance()->Initialize(info);
}

bool IClientPlatform::Start()
{
    return CClientPlatform::GetInstance()->Start();
}

void IClientPlatform::ParseConfigData(const Utils::CStringA& text, const ConfigDataCallback& callback)
{
    const Utils::CStringA copy = text;
    CClientPlatform::GetInstance()->SetKORPConfigData(copy, callback);
}

bool IClientPlatform::Stop()
{
    // Not once the core ends its managers: the configuration manager saves
    // what is due at its own end, and is deleted then.
    CClientPlatform* platform = CClientPlatform::GetInstance();
    platform->SaveConfigurationUnlessEnding();
    return platform->Stop();
}
