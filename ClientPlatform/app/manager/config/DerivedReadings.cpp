// Settings that combine several parameters: the SIP account's parts, the
// chosen skin and logo, the media-encryption options, the session bit-rate
// limit, the trusted-certificate count, emergency numbers, the video and
// portal switches and the SIP feature tags. Each reading reads its
// parameters afresh with the typed getters.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/StringTokenizer.h"
#include "core/base/TextConversion.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ResultCodes.h"

#include <atomic>

namespace Config {

namespace {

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

Utils::CStringW CConfigurationManager::GetSipUserAccount() { return GetStringValue(Param::SipUserAccount, L""); }

Utils::CStringW CConfigurationManager::GetSipUserName() { return Utils::CURI(GetSipUserAccount()).GetUser(); }

Utils::CStringW CConfigurationManager::GetLongFormUserId() { return GetStringValue(Param::LongFormUserId, L""); }

Utils::CStringW CConfigurationManager::GetShortFormUserId() { return GetStringValue(Param::ShortFormUserId, L""); }

void CConfigurationManager::GetCurrentSkin(CResourceInfo& info)
{
    Utils::CStringW skin;
    GetParameterValueFromSource(Param::CurrentSkin, eINTERNAL, skin);
    if (skin.IsEmpty())
        skin = GetStringValue(Param::CurrentSkin, L"");
    if (skin.IsEmpty())
        return;
    Utils::CArray<CResourceInfo> skins;
    GetResourceList(Param::Skins, skins);
    FindResource(skins, skin, info);
}

void CConfigurationManager::GetCurrentLogo(CResourceInfo& info)
{
    const Utils::CStringW logo = GetStringValue(Param::CurrentLogo, L"");
    if (logo.IsEmpty())
        return;
    if (logo == L"none") {
        info.location = logo;
        info.name.Empty();
        return;
    }
    Utils::CArray<CResourceInfo> logos;
    GetResourceList(Param::Logos, logos);
    FindResource(logos, logo, info);
}

Utils::CStringW CConfigurationManager::GetMediaEncryptionText()
{
    return GetBoolValue(Param::EnableSRTP, false) ? GetStringValue(Param::MediaEncryptionParameters, L"")
                                                  : Utils::CStringW();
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
    const int32_t session = GetIntValue(Param::SessionMaxBitRate, 64);
    const int32_t user = GetIntValue(Param::UserSessionMaxBitRate, 0);
    if (user == 0)
        return session;
    return user > session ? user : session;
}

int32_t CConfigurationManager::GetTrustCertCount()
{
    return Utils::CStringTokenizer(GetStringValue(Param::TrustCerts, L""), L"\n").GetCount();
}

bool CConfigurationManager::IsEmergencyPhoneNumber(const Utils::CStringW& number)
{
    const Utils::CStringW primary = GetStringValue(Param::EmergencyNumber, L"");
    const Utils::CStringTokenizer more(GetStringValue(Param::MoreEmergencyNumbers, L""), L",");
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
    return GetBoolValue(Param::EnableVideo, false) && GetBoolValue(Param::UserEnableVideo, false);
}

bool CConfigurationManager::IsVyrnPortalEnabled()
{
    return GetBoolValue(Param::EnableVyrnPortal, false) && GetBoolValue(Param::UserEnableVyrnPortal, false);
}

void CConfigurationManager::GetSipFeatureTags(Utils::CArray<Utils::CStringA>& tags)
{
    struct Tag {
        const char* name;
        int32_t number;
    };
    static const Tag kTags[] = {
        {"+qelto.gmtoffset=", Param::OffsetToGmtTime},
        {"+qelto.js-ver=", Param::JavaScriptVersion},
        {"+qelto.model=", Param::PhoneModelIdentifierComplete},
        {"+qelto.sn=", Param::PhoneSerialNumber},
        {"+qelto.firmware=", Param::ApplicationNameToExecute},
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
