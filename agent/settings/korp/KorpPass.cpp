// The applying pass over the server's parameter list and the side effects
// of a written setting.
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpCertificates.h"
#include "agent/settings/korp/KorpLists.h"
#include "agent/settings/korp/KorpMediaEngine.h"
#include "agent/settings/korp/KorpSettings.h"
#include "core/base/TextConversion.h"
#include "manager/dialingrules/DialingRulesMgr.h"

#include <algorithm>
#include <string>

namespace WEQConfigurationModule {

namespace {

// Whether this pass wrote the login mode: reset as each pass starts.
bool g_loginModeChanged = false;
// Whether any pass of this run wrote it: a later pass without it (a refresh
// of other values) does not unlock the sign-in mode.
bool g_loginModeSetByConfiguration = false;

constexpr int32_t kRestartOnChange[] = {24, 385, 391, 399, 400, 401, 402, 407, 704, 707, 718, 769};
constexpr int32_t kDialingRulesText[] = {305, 307, 308, 310, 321, 322, 323};
constexpr int32_t kEnableExternalAppInterface = 717;
constexpr int32_t kExternalAppMode = 3;
constexpr int32_t kUseDirectSound = 832;

template <size_t N>
bool Contains(const int32_t (&ids)[N], int32_t id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

bool StoredBool(int32_t id)
{
    bool value = false;
    GetSetting(id, value);
    return value;
}

bool TextBool(const Utils::CStringW& text)
{
    int32_t number = 0;
    return ParseDecimal(text, number) && number != 0;
}

Utils::CStringW StoredText(int32_t id)
{
    Utils::CStringW value;
    GetSetting(id, value);
    return value;
}

void Log(int level, const std::string& text)
{
    WriteSettingsLog("WEQConfigurationModule::SetKORPSettings", level, text);
}

// Step 6 and 7: the external-application headset mode needs the interface.
void CheckExternalAppMode()
{
    const bool interfaceOn = StoredBool(kEnableExternalAppInterface);
    int32_t mode = 0;
    GetSetting(kControlDeviceMode, mode);
    if (mode == kExternalAppMode && !interfaceOn) {
        LocalSettingsMap* local = KorpLocalSettingsMap();
        if (!local || local->find(kControlDeviceMode) == local->end())
            SaveCurrentValueAsLocal(kControlDeviceMode);
        SetSetting(kControlDeviceMode, 0);
    }
    if (IKorpBridge* bridge = KorpBridge())
        bridge->SetExternalAppMode(interfaceOn && mode == kExternalAppMode);
    else
        Log(kLogWarning, "No platform bridge to set the external application mode");
}

} // namespace

bool IsLoginModeChanged()
{
    return g_loginModeChanged;
}

bool IsLoginModeSetByConfiguration()
{
    return g_loginModeSetByConfiguration;
}

void SetKORPSettings(const Utils::CArray<CParameter>& delivered)
{
    Utils::CArray<CParameter> parameters = delivered;
    checkForAdditionalSipControllerListSettings(parameters);
    g_loginModeChanged = false;
    ResetPendingGreetings();
    Utils::CArray<CParameter> unmapped;
    for (unsigned i = 0; i < parameters.GetSize(); ++i) {
        const CParameter& parameter = *parameters.GetAt(static_cast<int>(i));
        const std::string name = Utf8(parameter.name);
        Log(kLogDebug, "KORP Parameter " + name);
        const int32_t id = GetMappedSettingId(GetParameterId(parameter.name));
        if (id < 0) {
            unmapped.Add(parameter);
            continue;
        }
        Utils::CStringW value = parameter.value.stringValue.Get();
        if (!PreprocessParameterValue(id, value) || !ValidateParameterValue(id, value)) {
            // A secret's value stays out of the log: the line names it only.
            Log(kLogInfo, IsLogHidden(id) ? "KORP Parameter " + name + " has an invalid value"
                                          : "KORP Parameter " + name + " has an invalid value: " + Utf8(value));
            continue;
        }
        const Utils::CStringW oldValue = StoredText(id);
        SetSetting(id, value);
        SaveKORPLocalSettings(id, oldValue);
        ApplyParameterSideEffects(id, value, oldValue);
    }
    if (unmapped.GetSize() > 0)
        HandleUnmappedKORPParameters(unmapped);
    CheckExternalAppMode();
    SetKorpLocalSettingsMap(nullptr);
}

void ApplyParameterSideEffects(int32_t id, const Utils::CStringW& newValue, const Utils::CStringW& oldValue)
{
    if (Contains(kRestartOnChange, id)) {
        if (StoredText(id) != oldValue)
            SetRestartRequired();
        return;
    }
    IKorpBridge* bridge = KorpBridge();
    if (Contains(kDialingRulesText, id) || id == 301) {
        if (Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance()) {
            if (id == 301)
                rules->SetIntegerParameter(id, newValue.ToInt());
            else
                rules->SetStringParameter(id, newValue);
        }
        return;
    }
    switch (id) {
    case 169:
        g_loginModeChanged = true;
        g_loginModeSetByConfiguration = true;
        if (newValue == L"3") {
            SaveCurrentValueAsLocal(46);
            SetSetting(46, false);
        }
        break;
    case 708: {
        int32_t mode = 0;
        GetSetting(id, mode);
        if (Utils::CStringW(mode) != oldValue)
            ApplyTrustCertTypeChange(mode);
        break;
    }
    case 274:
        trc::CWEQLogger::Instance()->SetSyslogServer(Utf8(newValue).c_str());
        break;
    case 456:
        trc::CWEQLogger::Instance()->SetSyslogEnabled(StoredBool(id));
        break;
    case 745:
        if (StoredBool(id) != TextBool(oldValue)) {
            if (bridge) {
                bridge->UpdateFeaturesLockState();
                bridge->ChangeAgentReadyMode();
            } else
                Log(kLogWarning, "No platform bridge to change the agent's ready mode");
        }
        break;
    case 776:
        SetEngineAutoGain(StoredBool(id));
        break;
    case 777:
        SetEngineEchoCancellation(StoredBool(id));
        break;
    case 747:
        SetEngineMediaLog(StoredBool(id));
        break;
    case kUseDirectSound: {
        int32_t choice = -1;
        GetSetting(id, choice);
        SetEngineSoundInterface(choice);
        break;
    }
    case 780:
        if (StoredBool(id) != TextBool(oldValue) && bridge)
            bridge->RaiseAlwaysOnTop(StoredBool(id));
        break;
    case kApplicationSipServerList:
        ClearCachedSipServerList(oldValue, newValue);
        CopyWEQSIPServerToSIPServerSettings();
        break;
    default:
        break;
    }
}

} // namespace WEQConfigurationModule
