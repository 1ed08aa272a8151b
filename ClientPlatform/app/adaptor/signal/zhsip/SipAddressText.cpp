#include "adaptor/signal/zhsip/SipAddressText.h"

#include "core/base/TextConversion.h"
#include "sipua/support/Str.h"
#include "sipua/support/UriText.h"

#include <cstdio>
#include <string>

namespace {

// The longest formatted address, as the fixed buffer of the user agent's
// callers held it.
constexpr size_t kAddressTextLimit = 2047;

struct SAddressParts {
    ZHSIP::CStr user;
    ZHSIP::CStr host;
    int32_t port = 0;
    ZHSIP::CStr parameters;
};

void SplitAddressText(const char* address, SAddressParts& parts)
{
    ZHSIP::SplitUri(address != nullptr ? address : "", parts.user, parts.host, parts.port, parts.parameters);
}

// user "@" host, or host alone; then ":" port and ";" parameters when given.
Utils::CStringW JoinAddressParts(const SAddressParts& parts, bool withPort, bool withParams)
{
    std::string text;
    if (*parts.user.GetText() != '\0') {
        text += parts.user.GetText();
        text += '@';
    }
    text += parts.host.GetText();
    if (withPort) {
        text += ':';
        text += std::to_string(parts.port);
    }
    if (withParams) {
        text += ';';
        text += parts.parameters.GetText();
    }
    if (text.size() > kAddressTextLimit)
        text.resize(kAddressTextLimit);
    return CStrToWide(text.c_str());
}

int AddressHexValue(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    if (ch >= L'a' && ch <= L'f')
        return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F')
        return ch - L'A' + 10;
    return -1;
}

} // namespace

Utils::CStringW CStrToWide(const char* text)
{
    return Utils::NarrowToWide(text);
}

Utils::CStringW FormatAddress(const char* address, bool dropPort)
{
    SAddressParts parts;
    SplitAddressText(address, parts);
    if (*parts.host.GetText() == '\0')
        return Utils::CStringW();
    return JoinAddressParts(parts, parts.port != 0 && !dropPort, false);
}

Utils::CStringW FormatAddressWithParams(const Utils::CStringW& address, bool withParams)
{
    const Utils::CStringA narrowed = Utils::WideToNarrow(address);
    SAddressParts parts;
    SplitAddressText(narrowed.GetString(), parts);
    if (*parts.host.GetText() == '\0')
        return Utils::CStringW();
    return JoinAddressParts(parts, parts.port != 0, withParams && *parts.parameters.GetText() != '\0');
}

Utils::CStringW PercentDecode(const Utils::CStringW& text)
{
    Utils::CStringW result;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const wchar_t ch = text.GetAt(i);
        if (ch != L'%' || i + 2 >= length) {
            result.AppendChar(ch);
            continue;
        }
        int code = 0;
        for (int j = 1; j <= 2; ++j) {
            const int digit = AddressHexValue(text.GetAt(i + j));
            if (digit < 0)
                break;
            code = code * 16 + digit;
        }
        result.AppendChar(static_cast<wchar_t>(code));
        i += 2;
    }
    return result;
}

Utils::CStringW UriScheme(const Utils::CStringW& uri)
{
    Utils::CStringW lower = uri;
    lower.MakeLower();
    for (const wchar_t* scheme : {L"sip", L"sips", L"tel", L"https", L"http"}) {
        if (lower.StartsWith(Utils::CStringW(scheme) + L":"))
            return scheme;
    }
    return Utils::CStringW();
}

Utils::CStringW SchemeOfPrefix(const Utils::CStringW& text, const Utils::CStringW& prefix)
{
    Utils::CStringW trimmed = text;
    trimmed.Trim();
    if (!trimmed.StartsWith(prefix))
        return Utils::CStringW();
    return trimmed.Left(prefix.GetLength() - 1);
}
