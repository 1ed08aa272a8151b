/*
 * Takes a server's text apart from its end: the transport is cut off first, then the port, and
 * what is left is the address. The transport has to be settled before the port because it selects
 * the default port. The setters share that rule through portGiven.
 */
#include "manager/config/SipConfigParameter.h"

#include <cwchar>

namespace Config {

namespace {

const wchar_t* const kTransportMark = L";transport=";

// The text's first occurrence of the mark, ignoring ASCII letter case.
int FindIgnoringCase(const Utils::CStringW& text, const wchar_t* mark)
{
    // Only the copy is lowered; the index found in it is then applied to the original text, so
    // both must have the same length.
    Utils::CStringW lower(text);
    lower.MakeLower();
    return lower.Find(mark);
}

int32_t TransportFromText(const Utils::CStringW& text)
{
    for (int32_t transport = SIP_TRANSPORT_UDP; transport <= SIP_TRANSPORT_AUTO; ++transport) {
        if (text == SipTransportToText(transport))
            return transport;
    }
    return -1;
}

} // namespace

CSipConfigParameter::CSipConfigParameter(const Utils::CStringW& text) { SetFromText(text); }

bool CSipConfigParameter::SetFromText(const Utils::CStringW& text)
{
    bool read = true;
    Utils::CStringW rest(text);
    // Resetting these first keeps a second call on the same object from inheriting parts of the
    // earlier text.
    transport = SIP_TRANSPORT_TLS;
    transportGiven = false;
    const int mark = FindIgnoringCase(rest, kTransportMark);
    // For "sip1:5070;transport=TCP" the mark is at 9, the name becomes "tcp" and the rest
    // "sip1:5070"; the colon at 4 then gives port 5070 and address "sip1".
    if (mark >= 0) {
        Utils::CStringW name = rest.Mid(mark + static_cast<int>(wcslen(kTransportMark)));
        name.Trim().MakeLower();
        const int32_t named = TransportFromText(name);
        if (named >= 0) {
            transport = named;
            transportGiven = true;
        } else {
            read = false;
        }
        rest = rest.Left(mark);
    }
    portGiven = false;
    port = transport == SIP_TRANSPORT_TLS ? kDefaultSipTlsPort : kDefaultSipPort;
    const int colon = rest.Find(L':');
    if (colon >= 0) {
        Utils::CStringW number = rest.Mid(colon + 1);
        const int32_t value = number.Trim().ToInt();
        if (value >= 1 && value <= kMaxSipPort) {
            port = value;
            portGiven = true;
        } else {
            read = false;
        }
        rest = rest.Left(colon);
    }
    address = rest.Trim();
    return read;
}

bool CSipConfigParameter::SetAddress(const Utils::CStringW& text)
{
    address = text;
    return true;
}

bool CSipConfigParameter::SetPort(int32_t value)
{
    if (value < 0 || value > kMaxSipPort)
        return false;
    port = value;
    portGiven = true;
    return true;
}

bool CSipConfigParameter::SetTransport(int32_t value)
{
    if (value < SIP_TRANSPORT_UDP || value > SIP_TRANSPORT_TLS)
        return false;
    transport = value;
    transportGiven = true;
    // After SetPort(5070) a change to UDP keeps 5070; without a given port it moves from 5061 to
    // 5060.
    if (!portGiven)
        port = value == SIP_TRANSPORT_TLS ? kDefaultSipTlsPort : kDefaultSipPort;
    return true;
}

Utils::CStringW SipTransportToText(int32_t transport)
{
    switch (transport) {
    case SIP_TRANSPORT_UDP:
        return L"udp";
    case SIP_TRANSPORT_TCP:
        return L"tcp";
    case SIP_TRANSPORT_TLS:
        return L"tls";
    case SIP_TRANSPORT_AUTO:
        return L"auto";
    default:
        return Utils::CStringW();
    }
}

} // namespace Config
