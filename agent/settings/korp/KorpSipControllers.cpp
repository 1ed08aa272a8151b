// The SIP controller list of the device-services server, narrowed to the
// secure (TLS) or the plain entries that its SIPSECURE parameter asks for.
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/korp/KorpSettings.h"
#include "core/base/TextConversion.h"

#include <cwctype>
#include <string>

namespace WEQConfigurationModule {

namespace {

constexpr int32_t kSipControllerList = 6;
constexpr int32_t kSipSecure = 13;

void SipListLog(int level, const std::string& text)
{
    WriteSettingsLog("WEQConfigurationModule::checkForAdditionalSipControllerListSettings", level, text);
}

std::string Utf8(const std::wstring& text)
{
    return Utils::WideToUtf8(Utils::CStringW(text.c_str())).GetString();
}

bool MentionsTls(std::wstring entry)
{
    for (wchar_t& c : entry)
        c = static_cast<wchar_t>(std::towlower(c));
    return entry.find(L"transport=tls") != std::wstring::npos;
}

} // namespace

void checkForAdditionalSipControllerListSettings(Utils::CArray<CParameter>& parameters)
{
    std::wstring secure;
    bool secureFound = false;
    CParameter* list = nullptr;
    for (unsigned i = 0; i < parameters.GetSize() && !(secureFound && list); ++i) {
        CParameter& parameter = *parameters.GetAt(static_cast<int>(i));
        const int32_t number = GetParameterId(parameter.name);
        const std::wstring value = parameter.value.stringValue.Get().GetString();
        if (number < 0) {
            // The value of a name this client does not know may be a secret.
            SipListLog(kLogDebug,
                       "KORP Parameter " + Utf8(parameter.name.GetString()) + " has an invalid value: <hidden>");
        } else if (number == kSipSecure && (value == L"1" || value == L"0")) {
            secure = value;
            secureFound = true;
        } else if (number == kSipControllerList) {
            list = &parameter;
        }
    }
    if (!secureFound || !list)
        return;
    const std::wstring delivered = list->value.stringValue.Get().GetString();
    const bool wantTls = secure == L"1";
    std::wstring result;
    size_t start = 0;
    while (true) {
        const size_t comma = delivered.find(L',', start);
        const std::wstring entry = delivered.substr(start, comma == std::wstring::npos ? comma : comma - start);
        if (MentionsTls(entry) == wantTls)
            result += entry + L",";
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    SipListLog(kLogDebug, "SIPSECURE is <" + Utf8(secure) + "> SIP_CONTROLLER_LIST converted from <" + Utf8(delivered) +
                              "> to <" + Utf8(result) + ">");
    list->value.stringValue.Set(Utils::CStringW(result.c_str()));
}

} // namespace WEQConfigurationModule
