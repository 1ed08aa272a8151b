// The server's wording of a value turned into the stored form, and the
// range and pattern checks of the converted value.
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/ConfigManagerAccess.h"
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpMediaEngine.h"
#include "agent/settings/korp/KorpSettings.h"
#include "core/base/TextConversion.h"
#include "manager/config/ResultCodes.h"
#include "media/BaseMediaAdaptor.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

namespace WEQConfigurationModule {

namespace {

struct SWord {
    const wchar_t* text;
    int32_t value;
};

// The number of the word in the table, written back as decimal text.
template <size_t N>
bool MapWord(Utils::CStringW& value, const SWord (&words)[N], bool caseSensitive)
{
    std::vector<Utils::CStringW> names;
    std::vector<int32_t> numbers;
    for (const SWord& word : words) {
        names.emplace_back(word.text);
        numbers.push_back(word.value);
    }
    const int32_t number = MapTextToValue(value, names, numbers, caseSensitive);
    if (number < 0)
        return false;
    value = Utils::CStringW(number);
    return true;
}

constexpr SWord kLogLevels[] = {{L"Error", 3}, {L"Info", 6}, {L"Debug", 7}};
constexpr SWord kValidation[] = {{L"Disabled", 0}, {L"Informational", 1}, {L"Enforced", 2}};
constexpr SWord kIdentityCert[] = {{L"Not Used", 0}, {L"Use Local", 1}, {L"Remote", 2}, {L"Certificate Authority", 3}};
constexpr SWord kTrustCert[] = {{L"Not Used", 0}, {L"Use Local", 1}, {L"Remote", 2}};
constexpr SWord kLoginModes[] = {{L"My Computer", 1}, {L"Deskphone", 2}, {L"Other Phone", 3}};
constexpr SWord kSecureMode[] = {{L"HTTP", 0}, {L"HTTPS", 1}};
constexpr SWord kBind[] = {{L"Simple", 0}, {L"GSS Bind", 1}};
constexpr SWord kDtmf[] = {{L"out-of-band", 0}, {L"in-band", 1}, {L"rtp-payload", 2}};
constexpr SWord kNoise[] = {{L"Disabled", 0}, {L"Conference", 1}, {L"Low", 2},
                            {L"Moderate", 3}, {L"High", 4},       {L"Very High", 5}};
constexpr SWord kStorageModes[] = {
    {L"Security Storage only", 0}, {L"Security Storage if available", 1}, {L"Non-secure storage only", 2}};
constexpr SWord kCallButton[] = {{L"Disabled", 0}, {L"Answer", 1}, {L"Hold", 2}, {L"Drop", 3}};

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

std::string g_translations;

// The first language tag of the translations equal to the value in any
// case, written back as the file names it.
bool Language(Utils::CStringW& value)
{
    std::error_code error;
    std::vector<std::string> tags;
    for (const auto& entry : std::filesystem::directory_iterator(g_translations, error)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, match, std::regex(R"(^Agent_(.*)\.qm$)")))
            tags.push_back(match[1]);
    }
    std::sort(tags.begin(), tags.end());
    // The tag itself or its language's English name, in any case.
    const QString wanted = QString::fromUtf8(Utf8(value).c_str());
    for (const std::string& tag : tags) {
        const QString text = QString::fromStdString(tag);
        const QString language = QLocale::languageToString(QLocale(text).language());
        if (text.compare(wanted, Qt::CaseInsensitive) == 0 || language.compare(wanted, Qt::CaseInsensitive) == 0) {
            value = Utils::MultiByteToWideString(tag.c_str());
            return true;
        }
    }
    return false;
}

// The click-to-dial expression, escaped to stand between double quotes.
Utils::CStringW Quoted(const Utils::CStringW& value)
{
    QString text = QString::fromUtf8(Utf8(value).c_str());
    WEQUtils::QuoteArgument(text);
    return Utils::MultiByteToWideString(text.toUtf8().constData());
}

// A device name handed to the media engine; the warning names the device.
bool SetDevice(int32_t id, const Utils::CStringW& name)
{
    Media::IBaseAudioAdaptor* media = MediaAdaptor();
    bool done = false;
    if (media && id == 725)
        done = media->SetPlaybackDeviceName(name);
    else if (media && id == 726)
        done = media->SetMicrophoneDeviceName(name);
    else if (media)
        done = media->SetRingerDeviceName(name, true);
    if (!done) {
        const char* what = id == 725   ? "Cannot set playback device "
                           : id == 726 ? "Cannot set microphone device "
                                       : "Cannot set ringer output device ";
        WriteSettingsLog("WEQConfigurationModule::PreprocessParameterValue", kLogWarning, what + Utf8(name));
    }
    return done;
}

// 735 and 745 hold the inverse of the server's switch.
bool Invert(Utils::CStringW& value)
{
    int32_t number = 0;
    if (!ParseDecimal(value, number))
        return false;
    value = number != 0 ? L"0" : L"1";
    return true;
}

bool EchoCancellation(Utils::CStringW& value)
{
    const bool on = value == L"aec" || value == L"aecm" || value == L"1";
    const Utils::CStringW received = value;
    value = on ? L"1" : L"0";
    SetEngineEchoCancellation(on);
    WriteSettingsLog("WEQConfigurationModule::PreprocessParameterValue", kLogInfo,
                     " ECHO_CANCELLATION " + Utf8(received) + " = " + Utf8(value));
    return true;
}

bool StorageMode(Utils::CStringW& value)
{
    if (!MapWord(value, kStorageModes, false))
        return false;
    int32_t stored = -1;
    GetSetting(kPasswordStorageMode, stored);
    if (value == Utils::CStringW(stored))
        return false;
    SetSetting(787, false);
    SetRestartRequired();
    return true;
}

const std::string kHostName =
    R"(^(([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\-]*[a-zA-Z0-9])\.)*([A-Za-z0-9]|[A-Za-z0-9][A-Za-z0-9\-]*[A-Za-z0-9])$)";
const std::string kIpv4 =
    R"(^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$)";
const std::string kDialString = R"(^(\+){0,1}([a-zA-Z\d\#\*\-\(\)\,]{1,25})$)";
const std::string kCountryCode = R"(^(\+?\d{1,3}|\d{1,3})$|^$)";
const std::string kLengthList = R"(\d{1,2}(,\d{1,2}){0,})";
const std::string kEncryptionList = R"(^[\d](,[\d]){0,8}$)";
const std::string kNotEmpty = ".+";

// The pattern of the setting; empty for none.
std::string PatternOf(int32_t id)
{
    switch (id) {
    case 260:
        return kHostName;
    case 274:
        return kIpv4 + "|" + kHostName;
    case 275:
    case 757:
        return kIpv4 + "|" + kHostName + "|^$";
    case 170:
    case 773:
        return kDialString;
    case 307:
    case 308:
    case 310:
    case 322:
        return kDialString + "|^$";
    case 305:
        return kCountryCode;
    case 321:
    case 323:
        return kLengthList;
    case 386:
        return kEncryptionList;
    case 399:
    case 400:
    case 401:
    case 407:
        return kNotEmpty;
    default:
        return {};
    }
}

} // namespace

void SetTranslationsFolder(const std::string& folder)
{
    g_translations = folder;
}

bool PreprocessParameterValue(int32_t id, Utils::CStringW& value)
{
    switch (id) {
    case 1: {
        int32_t number = 0;
        if (!ParseDecimal(value, number) || (number != 0 && number != 1))
            return false;
        value = number == 0 ? L"2" : L"1";
        return true;
    }
    case 46:
        if (GetLoginMode() == 3)
            value = L"0";
        return true;
    case 169:
        return MapWord(value, kLoginModes, true);
    case 344:
        return MapWord(value, kSecureMode, false);
    case 457:
        if (!MapWord(value, kLogLevels, true))
            return false;
        trc::CWEQLogger::Instance()->SetSyslogLevel(value.ToInt());
        return true;
    case 702:
    case 703:
        return MapWord(value, kValidation, false);
    case 704:
        return MapWord(value, kIdentityCert, false);
    case 708:
        return MapWord(value, kTrustCert, false);
    case 725:
    case 726:
    case 727:
        return SetDevice(id, value);
    case 735:
    case 745:
        return Invert(value);
    case 746:
        if (!MapWord(value, kLogLevels, true))
            return false;
        ApplyLogLevel(value.ToInt());
        return true;
    case 762:
        return MapWord(value, kBind, true);
    case kUserInterfaceLanguage:
        return Language(value);
    case 771:
        return MapWord(value, kDtmf, true);
    case 777:
        return EchoCancellation(value);
    case 778:
        if (!MapWord(value, kNoise, true))
            return false;
        SetEngineNoiseSuppression(value.ToInt());
        return true;
    case 786:
        return StorageMode(value);
    case 790:
        value = Quoted(value);
        return true;
    case kControlDeviceName:
        if (!KorpBridge()) {
            WriteSettingsLog("WEQConfigurationModule::PreprocessParameterValue", kLogWarning,
                             "No platform bridge to set the control device");
            return false;
        }
        return KorpBridge()->SetControlDevice(value);
    case 796:
        return MapWord(value, kCallButton, true);
    default:
        return true;
    }
}

bool ValidateParameterValue(int32_t id, const Utils::CStringW& value)
{
    bool valid = true;
    int32_t minimum = -1;
    int32_t maximum = -1;
    if (ConfigManager().GetParameterRange(id, minimum, maximum) == Config::CONFIG_SUCCESS) {
        int32_t number = 0;
        valid = ParseDecimal(value, number) && number >= minimum && number <= maximum;
    }
    int32_t number = 0;
    if (id == 1)
        valid = valid && ParseDecimal(value, number);
    if (id == 402)
        valid = valid && ParseDecimal(value, number) && (number == 1024 || number == 2048);
    const std::string pattern = PatternOf(id);
    if (pattern.empty())
        return valid;
    return valid && std::regex_match(Utf8(value), std::regex(pattern));
}

void ApplyLogLevel(int level)
{
    SetCPLogLevel(static_cast<unsigned>(level));
    trc::CWEQLogger::Instance()->SetLogLevel(level);
    SetEngineLogLevel(level);
    trc::CWEQLogger::Instance()->SetCoreLogLevel(4);
}

} // namespace WEQConfigurationModule
