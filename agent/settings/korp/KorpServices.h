#pragma once
// What the device-services passes reach in other parts of the program,
// registered at start-up by their owners. With none registered a step that
// needs one writes one log line and is left out.
#include "core/base/StringW.h"

#include <cstdint>
#include <map>
#include <string>

namespace Media {
class IBaseAudioAdaptor;
}

namespace WEQConfigurationModule {

// The platform bridge: the control devices, the agent's ready mode, the
// main window and the external-application interface.
class IKorpBridge {
public:
    virtual ~IKorpBridge() = default;
    // True when the name is one of the bridge's control devices and the
    // bridge switched to it.
    virtual bool SetControlDevice(const Utils::CStringW& name) = 0;
    virtual bool IsDeviceSupportedAdvancedSDK(const Utils::CStringW& name) = 0;
    // Re-evaluates the feature locks by whether the agent is signed in.
    virtual void UpdateFeaturesLockState() = 0;
    virtual void ChangeAgentReadyMode() = 0;
    virtual void RaiseAlwaysOnTop(bool onTop) = 0;
    virtual void SetExternalAppMode(bool enabled) = 0;
    // The cached reason codes, screen pops and greetings, where cached.
    virtual void RestoreCachedServerLists() = 0;
    // Asks the device-services client to forget its saved OAuth token.
    virtual void DeleteKORPOAuthToken() = 0;
    // Whether the device-services server provided the setting.
    virtual bool HasKorpParameter(int32_t id) = 0;
};

// The credential store by credential type (0 station, 1 agent, 2 control
// manager, 3 directory, 4 device services).
class IKorpPasswords {
public:
    virtual ~IKorpPasswords() = default;
    virtual Utils::CStringW ReadPassword(int type) = 0;
    virtual void WritePassword(int type, const Utils::CStringW& password) = 0;
    // True when the store failed to load.
    virtual bool HasLoadError() = 0;
};

// The lock manager: the rules file "LockManager.xml" in the data folder,
// downloaded by the device-services client.
class IKorpLockManager {
public:
    virtual ~IKorpLockManager() = default;
    virtual void DownloadLockManagerFile(const Utils::CStringW& url) = 0;
    // Reads the rules again (from their fallback when the file is gone)
    // and tells the user interface.
    virtual void ReloadLockRules() = 0;
};

// The start-up settings file's "EulaAcceptance" ("yyyy-MM"; empty for none).
class IKorpStartupSettings {
public:
    virtual ~IKorpStartupSettings() = default;
    virtual Utils::CStringW EulaAcceptance() = 0;
    virtual void SetEulaAcceptance(const Utils::CStringW& date) = 0;
};

// Setting id to local value, ascending by id: the device-services client's
// record of the values the server's configuration replaced.
using LocalSettingsMap = std::map<int32_t, Utils::CStringW>;

void SetKorpBridge(IKorpBridge* bridge);
// True only when the bridge holds a device-services client and the server
// provided the setting (the sign-in window keeps such settings read-only).
bool IsKorpParameter(int32_t id);
void SetKorpPasswords(IKorpPasswords* passwords);
// The program's audio adaptor (KorpProgramServices registers it); a test
// registers an engine of its own.
void SetMediaAdaptor(Media::IBaseAudioAdaptor* media);
// Lent by the device-services client for one applying pass (null: none).
void SetKorpLocalSettingsMap(LocalSettingsMap* map);
void SetKorpLockManager(IKorpLockManager* lockManager, const std::string& lockManagerFile);
void SetKorpStartupSettings(IKorpStartupSettings* startup);

IKorpBridge* KorpBridge();
IKorpPasswords* KorpPasswords();
Media::IBaseAudioAdaptor* MediaAdaptor();
LocalSettingsMap* KorpLocalSettingsMap();
IKorpLockManager* KorpLockManager();
const std::string& KorpLockManagerFile();
IKorpStartupSettings* KorpStartupSettings();

} // namespace WEQConfigurationModule
