#include "agent/settings/korp/KorpServices.h"

namespace WEQConfigurationModule {

namespace {
IKorpBridge* g_bridge = nullptr;
IKorpPasswords* g_passwords = nullptr;
Media::IBaseAudioAdaptor* g_media = nullptr;
LocalSettingsMap* g_localSettings = nullptr;
IKorpLockManager* g_lockManager = nullptr;
std::string g_lockManagerFile;
IKorpStartupSettings* g_startup = nullptr;
} // namespace

void SetKorpBridge(IKorpBridge* bridge)
{
    g_bridge = bridge;
}
bool IsKorpParameter(int32_t id)
{
    return g_bridge && g_bridge->HasKorpParameter(id);
}

void SetKorpPasswords(IKorpPasswords* passwords)
{
    g_passwords = passwords;
}
void SetMediaAdaptor(Media::IBaseAudioAdaptor* media)
{
    g_media = media;
}
void SetKorpLocalSettingsMap(LocalSettingsMap* map)
{
    g_localSettings = map;
}
void SetKorpLockManager(IKorpLockManager* lockManager, const std::string& lockManagerFile)
{
    g_lockManager = lockManager;
    g_lockManagerFile = lockManagerFile;
}
void SetKorpStartupSettings(IKorpStartupSettings* startup)
{
    g_startup = startup;
}
IKorpLockManager* KorpLockManager()
{
    return g_lockManager;
}
const std::string& KorpLockManagerFile()
{
    return g_lockManagerFile;
}
IKorpStartupSettings* KorpStartupSettings()
{
    return g_startup;
}
IKorpBridge* KorpBridge()
{
    return g_bridge;
}
IKorpPasswords* KorpPasswords()
{
    return g_passwords;
}
Media::IBaseAudioAdaptor* MediaAdaptor()
{
    return g_media;
}
LocalSettingsMap* KorpLocalSettingsMap()
{
    return g_localSettings;
}

} // namespace WEQConfigurationModule
