#pragma once
// IClientPlatform: the facade through which the application reaches the
// core. It holds no state: every operation forwards to a process-wide
// object of the core (the core platform CClientPlatform, the configuration
// manager, the message manager).
//
// The application uses it in this order: GetInstance; fill a CStartupInfo;
// Initialize; Start (then wait for the start-up status "started"); at the
// end Stop and ReleaseInstance.
//
// Threads: GetInstance takes no lock, its first call comes from the
// application's initialisation before any other thread uses it.
// ReleaseInstance destroys the core platform under that object's own
// process-wide lock.
#include "core/base/StringA.h"
#include "endpoint/StartupInfo.h"

#include <functional>

class CConfigData;
class CMessageManager;
namespace Config {
class IConfigurationManager;
}

class IClientPlatform {
public:
    // The outcome of ParseConfigData: the parsed values and whether the text
    // could be parsed.
    using ConfigDataCallback = std::function<void(CConfigData& data, bool parsed)>;

    // The facade, made on first call.
    static IClientPlatform* GetInstance();
    // Destroys the core platform, then the facade.
    static void ReleaseInstance();

    virtual ~IClientPlatform() = default;

    Config::IConfigurationManager* GetConfigurationManager();
    CMessageManager* GetMessageManager();

    // Hands the record to the core platform and initialises the endpoint;
    // true when it initialised. The core writes "SUCCESS: Endpoint
    // initialized\r\n" or "ERROR: Endpoint initialization failed, unable to
    // continue!\r\n" to the standard output.
    bool Initialize(const CStartupInfo& info);
    // Starts the core thread "ClientPlatform"; true.
    bool Start();
    // Has the device-services configuration text parsed (the text is copied
    // first); the callback hears the outcome once, on the caller's thread.
    void ParseConfigData(const Utils::CStringA& text, const ConfigDataCallback& callback);
    // Saves the configuration through all its data adaptors, waiting for
    // them, then stops the core and waits (bounded) for its thread; true.
    bool Stop();

private:
    IClientPlatform() = default;
};
