// The parameters without a plain setting: passwords into the credential
// store, values of one signaling or login mode, volumes in percent, the
// headset integration mode and the automatic start of the program.
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpCertificates.h"
#include "agent/settings/korp/KorpLists.h"
#include "agent/settings/korp/KorpSettings.h"
#include "autostart/Autostart.h"
#include "core/base/TextConversion.h"
#include "media/BaseMediaAdaptor.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace WEQConfigurationModule {

namespace {

constexpr int32_t kH323 = 1;
constexpr int32_t kLockedDownUIEnabled = 696;
constexpr int32_t kShufflingEnabled = 392;
constexpr int32_t kSipPasswordHa1 = 712;

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

void Log(const char* function, int level, const std::string& text)
{
    WriteSettingsLog(function, level, text);
}

void StoreAsLocalThenWrite(int32_t id, const Utils::CStringW& value)
{
    SaveCurrentValueAsLocal(id);
    SetSetting(id, value);
}

// 10, 11, 12 apply in H.323 signaling only.
void ZqSupport(int32_t number, const std::string& name, const Utils::CStringW& value)
{
    if (GetSignaling() != kH323) {
        Log("WEQConfigurationModule::HandleUnmappedKORPParameters", kLogInfo,
            "KORP Parameter " + name + " can be set only in H323 signaling mode");
        return;
    }
    const int32_t id = number == 10 ? 744 : number == 11 ? 825 : 827;
    StoreAsLocalThenWrite(id, value);
    ApplyParameterSideEffects(id, value, Utils::CStringW());
}

void Password(int32_t number, const Utils::CStringW& value)
{
    const int32_t id = number == 15 ? 741 : number == 17 ? 732 : 761;
    const int type = number == 15 ? 0 : number == 17 ? 1 : 3;
    SaveCurrentValueAsLocal(id);
    if (KorpPasswords())
        KorpPasswords()->WritePassword(type, value);
    else
        Log("WEQConfigurationModule::HandleUnmappedKORPParameters", kLogWarning,
            "No credential store to write password " + std::to_string(id));
}

void AutoStart(const Utils::CStringW& value)
{
    bool locked = false;
    GetSetting(kLockedDownUIEnabled, locked);
    int32_t number = 0;
    if (!locked && ParseDecimal(value, number))
        SetApplicationAutoStart(number != 0);
}

void HeadsetIntegration(const Utils::CStringW& value)
{
    const int32_t mode =
        MapTextToValue(value, {L"Disabled", L"Basic", L"Advanced", L"External App"}, {0, 1, 2, 3}, true);
    if (mode < 0) {
        Log("WEQConfigurationModule::HandleUnmappedKORPParameters", kLogDebug,
            R"(Invalid Headset Integration value. Expected: "Disabled", "Basic", "Advanced" or "External App")");
        return;
    }
    if (mode == 2) {
        Utils::CStringW device;
        GetSetting(kControlDeviceName, device);
        if (!KorpBridge() || !KorpBridge()->IsDeviceSupportedAdvancedSDK(device)) {
            Log("WEQConfigurationModule::HandleUnmappedKORPParameters", kLogDebug,
                "Current control device doesn't support Advanced Headset Integration mode. The parameter will not "
                "be applied.");
            return;
        }
    }
    SaveCurrentValueAsLocal(kControlDeviceMode);
    SetSetting(kControlDeviceMode, mode);
}

bool IsGrouped(int32_t number)
{
    return (number >= 96 && number <= 103) || (number >= 108 && number <= 113) || number == 119 || number == 120 ||
           number == 147;
}

// Writes the integer of the value as the local value's replacement.
void StoreInteger(int32_t id, const Utils::CStringW& value)
{
    SaveCurrentValueAsLocal(id);
    SetSetting(id, value.ToInt());
}

void QualityOfService(int32_t number, const Utils::CStringW& value)
{
    constexpr int32_t kEnableDscpForSignaling = 710;
    constexpr int32_t kEnableLayer2ForSignaling = 711;
    constexpr int32_t kDscpForSignaling = 205;
    constexpr int32_t kLayer2ForSignaling = 203;
    const std::map<int32_t, int32_t> plain = {{96, 766},  {97, 204},  {98, kEnableDscpForSignaling},
                                              {100, 767}, {101, 202}, {102, kEnableLayer2ForSignaling}};
    bool enabled = false;
    if (number == 98 || number == 99) {
        if (number == 98)
            StoreInteger(kEnableDscpForSignaling, value);
        GetSetting(kEnableDscpForSignaling, enabled);
        if (number == 99 || !enabled)
            StoreInteger(kDscpForSignaling, enabled ? value : Utils::CStringW(L"0"));
    } else if (number == 102 || number == 103) {
        if (number == 102)
            StoreInteger(kEnableLayer2ForSignaling, value);
        GetSetting(kEnableLayer2ForSignaling, enabled);
        if (number == 103 || !enabled)
            StoreInteger(kLayer2ForSignaling, enabled ? value : Utils::CStringW(L"0"));
    } else {
        StoreInteger(plain.at(number), value);
    }
}

std::string ProgramPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

} // namespace

void HandleUnmappedKORPParameters(const Utils::CArray<CParameter>& parameters)
{
    std::map<int32_t, CParameter> grouped;
    std::map<int32_t, CParameter> remoteHost;
    std::map<int32_t, CParameter> identity;
    for (unsigned i = 0; i < parameters.GetSize(); ++i) {
        const CParameter& parameter = *parameters.GetAt(static_cast<int>(i));
        const std::string name = Utf8(parameter.name);
        const Utils::CStringW& value = parameter.value.stringValue.Get();
        const int32_t number = GetParameterId(parameter.name);
        if (IsGrouped(number)) {
            grouped[number] = parameter;
            continue;
        }
        switch (number) {
        case -1:
            Log("WEQConfigurationModule::HandleUnmappedKORPParameters", kLogInfo,
                "KORP Parameter " + name + " is not supported on Tumk ");
            break;
        case 2:
            SetEulaAcceptDate(value);
            break;
        case 10:
        case 11:
        case 12:
            ZqSupport(number, name, value);
            break;
        case 15:
        case 17:
        case 25:
            Password(number, value);
            break;
        case 47:
            AutoStart(value);
            break;
        case 73:
            SetAudioDeviceVolume(728, value);
            break;
        case 75:
            SetAudioDeviceVolume(730, value);
            break;
        case 77:
            SetAudioDeviceVolume(729, value);
            break;
        case 81:
            HeadsetIntegration(value);
            break;
        case 124:
            SetTrustCertificatesFromKORP(value);
            break;
        case 125:
        case 126:
        case 127:
            remoteHost[number] = parameter;
            break;
        case 129:
        case 130:
            identity[number] = parameter;
            break;
        case 122:
            SetScreenPopsFromString(value);
            break;
        case 142:
            if (GetLoginMode() == 3)
                StoreAsLocalThenWrite(kShufflingEnabled, value);
            break;
        case 143:
            StoreAsLocalThenWrite(kSipPasswordHa1, GetSignaling() == kH323 ? Utils::CStringW() : value);
            break;
        default:
            break;
        }
    }
    if (!grouped.empty())
        ApplyGroupedKORPParameters(grouped);
    if (!remoteHost.empty())
        SetCertsRemoteHostSettings(remoteHost);
    if (!identity.empty())
        SetIdentityCertParametersFromKORP(identity);
}

void ApplyGroupedKORPParameters(const std::map<int32_t, CParameter>& grouped)
{
    constexpr int32_t kEnableLocalQos = 689;
    bool localQos = false;
    GetSetting(kEnableLocalQos, localQos);
    for (const auto& [number, parameter] : grouped) {
        const Utils::CStringW& value = parameter.value.stringValue.Get();
        if (number >= 96 && number <= 103) {
            if (localQos)
                QualityOfService(number, value);
        } else if (number == 108 || number == 110 || number == 112) {
            SetReasonCodesFromString(value, (number - 108) / 2);
        } else if (number == 109 || number == 111 || number == 113) {
            SetDefaultReasonCode(value, (number - 109) / 2);
        } else if (number == 119) {
            SetGreetingsFilesFromString(value);
        } else if (number == 120) {
            SetGreetingsFromString(value);
        } else if (number == 147) {
            SetLockManagerUrl(value);
        }
    }
    if (KorpLists())
        KorpLists()->SaveReasonCodes();
}

void SetAudioDeviceVolume(int32_t id, const Utils::CStringW& percent)
{
    int32_t volume = 0;
    if (!ParseDecimal(percent, volume)) {
        Log("WEQConfigurationModule::SetAudioDeviceVolume", kLogError, "The volume value must be a number");
        return;
    }
    volume = static_cast<int32_t>(static_cast<int64_t>(volume) * 255 / 100);
    int32_t minimum = -1;
    int32_t maximum = -1;
    GetRange(id, minimum, maximum);
    // Without a range from the manager the engine's own scale bounds it.
    minimum = minimum < 0 ? 0 : minimum;
    maximum = maximum < 0 ? 255 : maximum;
    const int32_t bound = volume < minimum ? minimum : volume > maximum ? maximum : volume;
    if (bound != volume) {
        Log("WEQConfigurationModule::SetAudioDeviceVolume", kLogWarning,
            "Audio Output Volume = " + std::to_string(volume) + ", set it to " + std::to_string(bound));
        volume = bound;
    }
    SaveCurrentValueAsLocal(id);
    SetSetting(id, volume);
    if (Media::IBaseAudioAdaptor* media = MediaAdaptor()) {
        if (id == 728)
            media->SetPlaybackVolume(volume);
        else if (id == 729)
            media->SetMicrophoneVolume(volume);
        else
            media->SetRingerVolume(volume);
    }
}

void SetLockManagerUrl(const Utils::CStringW& url)
{
    IKorpLockManager* lockManager = KorpLockManager();
    if (!lockManager) {
        Log("WEQConfigurationModule::SetLockManagerUrl", kLogWarning, "No lock manager to take the lock rules");
        return;
    }
    if (!url.IsEmpty()) {
        if (std::wstring(url.GetString()).find_first_of(L" \t\r\n") == std::wstring::npos)
            lockManager->DownloadLockManagerFile(ResolveKorpUrl(url));
        return;
    }
    std::error_code ignored;
    if (!KorpLockManagerFile().empty())
        std::filesystem::remove(KorpLockManagerFile(), ignored);
    lockManager->ReloadLockRules();
}

void onKORPLockManagerFileChanged(const std::string& path)
{
    Log("WEQConfigurationModule::onKORPLockManagerFileChanged", kLogDebug, "Downloaded LockManager file: " + path);
    if (KorpLockManager())
        KorpLockManager()->ReloadLockRules();
}

void SetEulaAcceptDate(const Utils::CStringW& date)
{
    // "yyyy-MM" as a number that orders the dates; -1 when not a date.
    const auto monthOf = [](const Utils::CStringW& text) {
        const std::wstring value(text.GetString());
        int32_t year = 0;
        int32_t month = 0;
        if (value.size() != 7 || value[4] != L'-' || !ParseDecimal(value.substr(0, 4).c_str(), year) ||
            !ParseDecimal(value.substr(5).c_str(), month) || year < 0 || month < 1 || month > 12)
            return -1;
        return year * 12 + month;
    };
    const int32_t offered = monthOf(date);
    IKorpStartupSettings* startup = KorpStartupSettings();
    if (offered < 0 || !startup)
        return;
    const int32_t stored = monthOf(startup->EulaAcceptance());
    if (stored >= 0 && offered > stored) {
        startup->SetEulaAcceptance(date);
        Log("WEQConfigurationModule::HandleUnmappedKORPParameters", kLogInfo,
            "New EULA accept date is set by the KORP configuration: " + Utf8(date));
    } else {
        Log("WEQConfigurationModule::HandleUnmappedKORPParameters", kLogInfo,
            "New EULA accept date from KORP ignored: " + Utf8(date));
    }
}

bool IsApplicationAutoStartEnabled()
{
    return Autostart::IsEnabled(ProgramPath());
}

void SetApplicationAutoStart(bool enable)
{
    if (enable == IsApplicationAutoStartEnabled())
        return;
    const bool done = enable ? Autostart::Enable(ProgramPath()) : Autostart::Disable();
    if (!done)
        Log("WEQConfigurationModule::SetApplicationAutoStart", kLogError,
            std::string("Cannot ") + (enable ? "write" : "remove") + " the autostart entry " + Autostart::EntryPath());
}

} // namespace WEQConfigurationModule
