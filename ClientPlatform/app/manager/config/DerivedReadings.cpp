// Settings that combine several parameters: the SIP account's parts, the
// chosen skin and logo, the media-encryption options, the session bit-rate
// limit, the trusted-certificate count, emergency numbers, the video and
// portal switches and the SIP feature tags. Each reading reads its
// parameters afresh with the typed getters.
#include "manager/config/ConfigurationManager.h"

#include "core/base/Logger.h"
#include "core/base/StringTokenizer.h"
#include "core/base/TextConversion.h"
#include "core/base/URI.h"
#include "manager/config/ResultCodes.h"

#include <atomic>

namespace Config {

namespace {

constexpr int32_t kPhoneModelIdentifierComplete = 5;
constexpr int32_t kPhoneSerialNumber = 7;
constexpr int32_t kEnableVideo = 35;
constexpr int32_t kSkins = 126;
constexpr int32_t kCurrentSkin = 127;
constexpr int32_t kLogos = 128;
constexpr int32_t kCurrentLogo = 145;
constexpr int32_t kOffsetToGmtTime = 161;
constexpr int32_t kApplicationNameToExecute = 234;
constexpr int32_t kJavaScriptVersion = 238;
constexpr int32_t kEmergencyNumber = 311;
constexpr int32_t kMoreEmergencyNumbers = 312;
constexpr int32_t kEnableSRTP = 385;
constexpr int32_t kMediaEncryptionParameters = 386;
constexpr int32_t kTrustCerts = 396;
constexpr int32_t kSessionMaxBitRate = 415;
constexpr int32_t kUserSessionMaxBitRate = 416;
constexpr int32_t kSipUserAccount = 474;
constexpr int32_t kLongFormUserId = 481;
constexpr int32_t kShortFormUserId = 482;
constexpr int32_t kUserEnableVideo = 604;
constexpr int32_t kEnableVyrnPortal = 673;
constexpr int32_t kUserEnableVyrnPortal = 674;

// Only the first additional emergency numbers are compared.
constexpr int kComparedEmergencyNumbers = 9;
constexpr int kMaxEmergencyDialLength = 15;

// Set by the first emergency-number check: the settings are checked for
// invalid numbers once per process.
std::atomic<bool> g_emergencyNumbersChecked{false};

// The first entry of the list whose name equals the text.
bool FindResource(const Utils::CArray<CResourceInfo>& list, const Utils::CStringW& name, CResourceInfo& info)
{
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        const CResourceInfo& item = *list.GetAt(static_cast<int>(i));
        if (item.name == name) {
            info.location = item.location;
            info.name = name;
            return true;
        }
    }
    return false;
}

} // namespace

Utils::CStringW CConfigurationManager::GetSipUserAccount() { return GetStringValue(kSipUserAccount, L""); }

Utils::CStringW CConfigurationManager::GetSipUserName() { return Utils::CURI(GetSipUserAccount()).GetUser(); }

Utils::CStringW CConfigurationManager::GetLongFormUserId() { return GetStringValue(kLongFormUserId, L""); }

Utils::CStringW CConfigurationManager::GetShortFormUserId() { return GetStringValue(kShortFormUserId, L""); }

void CConfigurationManager::GetCurrentSkin(CResourceInfo& info)
{
    Utils::CStringW skin;
    GetParameterValueFromSource(kCurrentSkin, eINTERNAL, skin);
    if (skin.IsEmpty())
        skin = GetStringValue(kCurrentSkin, L"");
    if (skin.IsEmpty())
        return;
    Utils::CArray<CResourceInfo> skins;
    GetResourceList(kSkins, skins);
    FindResource(skins, skin, info);
}

void CConfigurationManager::GetCurrentLogo(CResourceInfo& info)
{
    const Utils::CStringW logo = GetStringValue(kCurrentLogo, L"");
    if (logo.IsEmpty())
        return;
    if (logo == L"none") {
        info.location = logo;
        info.name.Empty();
        return;
    }
    Utils::CArray<CResourceInfo> logos;
    GetResourceList(kLogos, logos);
    FindResource(logos, logo, info);
}

Utils::CStringW CConfigurationManager::GetMediaEncryptionText()
{
    return GetBoolValue(kEnableSRTP, false) ? GetStringValue(kMediaEncryptionParameters, L"") : Utils::CStringW();
}

int CConfigurationManager::GetMediaEncryptionOptions(Utils::CArray<int32_t>& options)
{
    const Utils::CStringTokenizer items(GetMediaEncryptionText(), L",");
    for (int i = 0; i < items.GetCount(); ++i) {
        const int32_t option = items.GetToken(i).ToInt();
        bool held = false;
        for (unsigned k = 0; k < options.GetCount() && !held; ++k)
            held = *options.GetAt(static_cast<int>(k)) == option;
        if (!held)
            options.Add(option);
    }
    return CONFIG_SUCCESS;
}

bool CConfigurationManager::IsSrtpRequested()
{
    const Utils::CStringTokenizer items(GetMediaEncryptionText(), L",");
    for (int i = 0; i < items.GetCount(); ++i) {
        if (IsSrtpEncryptionOption(items.GetToken(i).ToInt()))
            return true;
    }
    return false;
}

bool CConfigurationManager::IsUnencryptedMediaAllowed()
{
    const Utils::CStringTokenizer items(GetMediaEncryptionText(), L",");
    for (int i = 0; i < items.GetCount(); ++i) {
        if (IsNoEncryptionOption(items.GetToken(i).ToInt()))
            return true;
    }
    return false;
}

int32_t CConfigurationManager::GetSessionMaxBitRate()
{
    const int32_t session = GetIntValue(kSessionMaxBitRate, 64);
    const int32_t user = GetIntValue(kUserSessionMaxBitRate, 0);
    if (user == 0)
        return session;
    return user > session ? user : session;
}

int32_t CConfigurationManager::GetTrustCertCount()
{
    return Utils::CStringTokenizer(GetStringValue(kTrustCerts, L""), L"\n").GetCount();
}

bool CConfigurationManager::IsEmergencyPhoneNumber(const Utils::CStringW& number)
{
    const Utils::CStringW primary = GetStringValue(kEmergencyNumber, L"");
    const Utils::CStringTokenizer more(GetStringValue(kMoreEmergencyNumbers, L""), L",");
    const int compared = more.GetCount() < kComparedEmergencyNumbers ? more.GetCount() : kComparedEmergencyNumbers;
    if (!g_emergencyNumbersChecked.exchange(true)) {
        for (int i = 0; i < compared; ++i) {
            if (!Utils::IsValidDialString(more.GetToken(i))) {
                Utils::CLogger::GetInstance()->LogWarning(
                    Utils::LOG_CAT_CONFIG,
                    L"CConfigurationManager::IsEmergencyPhoneNumber, invalid additional emergency number %ls exists in the settings file. \n",
                    more.GetToken(i).GetString());
            }
        }
    }
    if (number == primary)
        return true;
    if (number.GetLength() > kMaxEmergencyDialLength || !Utils::IsValidDialString(number))
        return false;
    for (int i = 0; i < compared; ++i) {
        if (number == more.GetToken(i))
            return true;
    }
    return false;
}

bool CConfigurationManager::IsVideoEnabled()
{
    return GetBoolValue(kEnableVideo, false) && GetBoolValue(kUserEnableVideo, false);
}

bool CConfigurationManager::IsVyrnPortalEnabled()
{
    return GetBoolValue(kEnableVyrnPortal, false) && GetBoolValue(kUserEnableVyrnPortal, false);
}

void CConfigurationManager::GetSipFeatureTags(Utils::CArray<Utils::CStringA>& tags)
{
    struct Tag {
        const char* name;
        int32_t number;
    };
    static const Tag kTags[] = {
        {"+qelto.gmtoffset=", kOffsetToGmtTime},
        {"+qelto.js-ver=", kJavaScriptVersion},
        {"+qelto.model=", kPhoneModelIdentifierComplete},
        {"+qelto.sn=", kPhoneSerialNumber},
        {"+qelto.firmware=", kApplicationNameToExecute},
    };
    for (const Tag& tag : kTags) {
        Utils::CStringA value = Utils::WideToUtf8(GetStringValue(tag.number, L""));
        // The value goes between double quotes into a SIP header: quotes,
        // backslashes and line breaks would end the parameter or the header.
        for (char unsafe : {'"', '\\', '\r', '\n'})
            value.Remove(unsafe);
        if (value.IsEmpty() || value == " ")
            value = "n/a";
        tags.Add(Utils::CStringA(tag.name) + "\"" + value + "\"");
    }
}

} // namespace Config
