// The agent's local values: recorded before the server's configuration
// replaces them, written back when it no longer applies. Secrets are
// recorded sealed under the user's key, or empty when the password storage
// mode keeps them out of settings files.
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpLists.h"
#include "agent/settings/korp/KorpLocalFile.h"
#include "agent/settings/korp/KorpMediaEngine.h"
#include "agent/settings/korp/KorpSettings.h"
#include "core/base/TextConversion.h"
#include "credentials/CredentialStore.h"
#include "media/BaseMediaAdaptor.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace WEQConfigurationModule {

namespace {

// Settings whose change takes effect only after a restart: never recorded.
constexpr int32_t kRebootRequired[] = {1,   24,  243, 245, 249, 250, 385, 386, 391, 396, 399, 400,
                                       401, 402, 407, 408, 454, 704, 707, 708, 718, 769, 786};
// Settings that are pushed to their user again after a restore.
constexpr int32_t kReapplied[] = {274, 301, 305, 307, 308, 310, 321, 322, 323, 456, 745, 776, 777, 780, 799, 832};
constexpr int32_t kDisableEmbeddedBrowser = 831;

template <size_t N>
bool Contains(const int32_t (&ids)[N], int32_t id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The credential type of a password kept in the credential store; -1 for
// other settings.
int PasswordType(int32_t id)
{
    constexpr int32_t kTypes[] = {741, 732, 785, 761, 815};
    const auto found = std::find(std::begin(kTypes), std::end(kTypes), id);
    return found == std::end(kTypes) ? -1 : static_cast<int>(found - std::begin(kTypes));
}

// Mode 0, or mode 1 while the credential store works, keeps secrets out.
bool SecretsExcluded()
{
    int32_t mode = 0;
    GetSetting(kPasswordStorageMode, mode);
    const bool storeFailed = KorpPasswords() && KorpPasswords()->HasLoadError();
    return mode == 0 || (mode == 1 && !storeFailed);
}

void Log(const char* function, int level, const std::string& text)
{
    WriteSettingsLog(function, level, text);
}

Utils::CStringW Seal(const Utils::CStringW& value)
{
    std::string sealed;
    if (!Credentials::SealText(Utils::WideToUtf8(value).GetString(), sealed)) {
        Log("WEQConfigurationModule::SaveKORPLocalSettings", kLogError, "Cannot seal a local secret value");
        return Utils::CStringW();
    }
    return Utils::MultiByteToWideString(sealed.c_str());
}

Utils::CStringW Open(const Utils::CStringW& value)
{
    std::string plain;
    if (!Credentials::OpenText(Utils::WideToUtf8(value).GetString(), plain)) {
        Log("WEQConfigurationModule::RestoreKORPLocalSettings", kLogError, "Cannot open a local secret value");
        return Utils::CStringW();
    }
    return Utils::MultiByteToWideString(plain.c_str());
}

void SetVolume(int32_t id, int32_t volume)
{
    Media::IBaseAudioAdaptor* media = MediaAdaptor();
    if (!media)
        return;
    if (id == 728)
        media->SetPlaybackVolume(volume);
    else if (id == 729)
        media->SetMicrophoneVolume(volume);
    else
        media->SetRingerVolume(volume);
}

void Reapply(int32_t id, const Utils::CStringW& value, const Utils::CStringW& old)
{
    Media::IBaseAudioAdaptor* media = MediaAdaptor();
    if (Contains(kReapplied, id)) {
        ApplyParameterSideEffects(id, value, old);
    } else if (id == 457) {
        trc::CWEQLogger::Instance()->SetSyslogLevel(value.ToInt());
    } else if (id == 725 && media) {
        media->SetPlaybackDeviceName(value);
    } else if (id == 726 && media) {
        media->SetMicrophoneDeviceName(value);
    } else if (id == 727 && media) {
        media->SetRingerDeviceName(value, true);
    } else if (id == 778) {
        int32_t level = 0;
        if (ParseDecimal(value, level))
            SetEngineNoiseSuppression(level);
    } else if (id == kApplicationLogLevel) {
        int32_t level = 0;
        if (ParseDecimal(value, level) && level >= 0 && level <= 8)
            ApplyLogLevel(level);
    } else if (id == kControlDeviceName && KorpBridge()) {
        KorpBridge()->SetControlDevice(value);
    } else if (id == kControlDeviceMode && KorpBridge()) {
        KorpBridge()->SetExternalAppMode(value == L"3");
    }
}

} // namespace

void SaveKORPLocalSettings(int32_t id, const Utils::CStringW& value)
{
    LocalSettingsMap* local = KorpLocalSettingsMap();
    if (!local)
        return;
    if (Contains(kRebootRequired, id)) {
        Log("WEQConfigurationModule::SaveKORPLocalSettings", kLogDebug, "Skip reboot required parameters");
        return;
    }
    if (IsSecretParameter(id))
        (*local)[id] = SecretsExcluded() || value.IsEmpty() ? Utils::CStringW() : Seal(value);
    else
        (*local)[id] = value;
}

void SaveCurrentValueAsLocal(int32_t id)
{
    const int type = PasswordType(id);
    if (type < 0) {
        Utils::CStringW value;
        GetSetting(id, value);
        SaveKORPLocalSettings(id, value);
    } else if (KorpPasswords()) {
        SaveKORPLocalSettings(id, KorpPasswords()->ReadPassword(type));
    } else {
        Log("WEQConfigurationModule::SaveCurrentValueAsLocal", kLogWarning,
            "No credential store to read password " + std::to_string(id));
    }
}

void RestoreKORPLocalSettings(const LocalSettingsMap& values)
{
    const bool excluded = SecretsExcluded();
    LocalSettingsMap volumes;
    for (const auto& [id, stored] : values) {
        if (id == kDisableEmbeddedBrowser)
            continue;
        Utils::CStringW old;
        GetSetting(id, old);
        Utils::CStringW value = stored;
        if (id == kApplicationSipServerList && value.IsEmpty())
            value = L",:;transport=";
        if (IsSecretParameter(id))
            value = excluded || value.IsEmpty() ? Utils::CStringW() : Open(value);
        const int type = PasswordType(id);
        if (type >= 0 && KorpPasswords())
            KorpPasswords()->WritePassword(type, value);
        else if (type < 0)
            SetSetting(id, value);
        if (id >= 728 && id <= 730)
            volumes[id] = value;
        else
            Reapply(id, value, old);
    }
    for (const auto& [id, value] : volumes)
        SetVolume(id, value.ToInt());
    if (KorpBridge())
        KorpBridge()->RestoreCachedServerLists();
    ClearScreenPopsFromKORP();
    std::error_code error;
    if (!KorpLocalConfigFile().empty() && std::filesystem::exists(KorpLocalConfigFile(), error) &&
        !std::filesystem::remove(KorpLocalConfigFile(), error))
        Log("WEQConfigurationModule::RestoreKORPLocalSettings", kLogError,
            "File cannot be removed: KORPLocalConfig.xml");
}

} // namespace WEQConfigurationModule
