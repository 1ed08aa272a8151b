#include "adaptor/signal/zhsip/CallAddress.h"

#include "core/base/HostAddress.h"
#include "core/base/URI.h"

namespace CallAddress {

namespace {

// ASCII letters in lower case, as the strings' MakeLower has them.
wchar_t LowerAscii(wchar_t character)
{
    return character >= L'A' && character <= L'Z' ? static_cast<wchar_t>(character + (L'a' - L'A')) : character;
}

} // namespace

bool BeginsWith(const Utils::CStringW& text, const wchar_t* prefix)
{
    // Compared in place: a call's address is checked against several
    // schemes, and copies in lower case would cost a heap block each.
    const wchar_t* rest = text.GetString();
    const wchar_t* const end = rest + text.GetLength();
    for (; *prefix != L'\0'; ++prefix, ++rest) {
        if (rest == end || LowerAscii(*rest) != LowerAscii(*prefix))
            return false;
    }
    return true;
}

bool BeginsWith(const Utils::CStringW& text, const Utils::CStringW& prefix)
{
    return BeginsWith(text, prefix.GetString());
}

Utils::CStringW WithAnyScheme(const Utils::CStringW& address, const Utils::CStringW& prefix)
{
    const bool hasScheme =
        BeginsWith(address, L"sip:") || BeginsWith(address, L"sips:") || BeginsWith(address, L"tel:");
    return hasScheme ? address : prefix + address;
}

Utils::CStringW WithHost(const Utils::CStringW& address, const Utils::CStringW& host)
{
    return address.Find(L'@') >= 0 ? address : address + L"@" + host;
}

bool FarEnd(const Utils::CStringW& address, Utils::CStringW& host, int32_t& port)
{
    // Host and port: after the user part when there is one, else after the
    // scheme; up to the parameters or headers.
    Utils::CStringW hostPort = Utils::CURI(address).GetHostPortParams();
    for (const wchar_t end : {L';', L'?', L'>'}) {
        const int at = hostPort.Find(end);
        if (at >= 0)
            hostPort = hostPort.Left(at);
    }
    Utils::CHostAddress parsed;
    if (!parsed.Parse(hostPort))
        return false;
    host = parsed.GetHost();
    port = parsed.GetPort();
    return !host.IsEmpty();
}

Utils::CStringW Loggable(const Utils::CStringW& address)
{
    return Utils::LoggableUri(address);
}

} // namespace CallAddress
