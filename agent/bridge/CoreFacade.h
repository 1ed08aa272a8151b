#pragma once
// ICoreFacade: the core operations the core adaptor uses, so that its tests
// can stand in for the core. The product's one forwards to IClientPlatform.
#include "core/base/StringA.h"
#include "endpoint/IClientPlatform.h"

#include <memory>

class ICoreFacade {
public:
    virtual ~ICoreFacade() = default;

    // IClientPlatform::GetInstance: the facade's process-wide object.
    virtual void Create() = 0;
    virtual bool Init(const CStartupInfo& info) = 0;
    virtual bool Start() = 0;
    // Saves the configuration, has the core shut down and waits until it has.
    virtual void Shutdown() = 0;
    // Deletes the core's process-wide platform object, then the facade's.
    virtual void Release() = 0;
    virtual CMessageManager* GetMessageManager() = 0;
    virtual Config::IConfigurationManager* GetConfigurationManager() = 0;
    virtual void ReadConfigurationData(const Utils::CStringA& data,
                                       const IClientPlatform::ConfigDataCallback& callback) = 0;
};

// The facade over IClientPlatform.
std::unique_ptr<ICoreFacade> MakeClientPlatformFacade();
