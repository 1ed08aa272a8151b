/*
 * Keeps a SIP address as separate parts and turns URI text into those parts and back. SetAddress
 * and SetUserAndUri fill the parts and record a scheme code, and Format later uses that code to
 * choose between the parts and the stored text of another scheme. Parameter names are lower-cased
 * both on writing and on lookup, so callers may pass them in mixed case. URI headers form a stack
 * beside the parts, and Format does not write them.
 */
#include "sipua/support/SipAddress.h"

#include "sipua/support/Text.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

const char kTransportName[] = "transport";

// Adds the lower-cased pair, or gives an existing pair of that name the
// lower-cased value: 1 when added, else 0.
int32_t SetLowerCasePair(CNameValueList& list, const char* name, const char* value)
{
    // The inputs are const and ToLower works in place, so both texts are copied first. A null
    // value becomes an empty string, whose GetText() still gives a usable "".
    CStr lowerName(name);
    ToLower(lowerName);
    CStr lowerValue(value);
    ToLower(lowerValue);
    // A failed Add is taken to mean that the name is present already, so the old value is replaced
    // and no second pair appears.
    if (IsSuccess(list.Add(lowerName.GetText(), lowerValue.GetText())))
        return 1;
    list.SetValue(lowerName.GetText(), lowerValue.GetText());
    return 0;
}

// Lower-cases the host; a host that carries a User-to-User header behind a
// "?" keeps that part as it is.
void LowerHost(CStr& host)
{
    // With the host "Example.COM?User-to-User=AbC" the result is "example.com?User-to-User=AbC".
    // The search for "User-to-User" is case-sensitive; without a match the whole host is
    // lower-cased.
    const char* text = host.GetText();
    const char* question = std::strchr(text, '?');
    if (question == nullptr || std::strstr(text, "User-to-User") == nullptr) {
        ToLower(host);
        return;
    }
    CStr lowered;
    lowered.AssignN(text, static_cast<int32_t>(question - text));
    ToLower(lowered);
    // The pointer still leads into the host's own array, so the tail must be copied before the
    // host is assigned.
    lowered.Append(question);
    host = lowered;
}

} // namespace

CSipAddress::CSipAddress()
{
    // The separators must be in place before Parse or ToText runs: URI parameters are split at ";"
    // and header parameters at "&".
    m_parameters.SetSeparators('=', ';');
    m_headerParameters.SetSeparators('=', '&');
}

int32_t CSipAddress::SetAddress(const char* uri)
{
    m_parameters.RemoveAll();
    m_port = 0;
    m_user.Assign(nullptr);
    m_host.Assign(nullptr);
    m_scheme = kSchemeNone;
    if (IsBlank(uri))
        return kSchemeSip;

    CStr parameters;
    m_scheme = SplitUri(uri, m_user, m_host, m_port, parameters);
    if (m_scheme == kSchemeSip || m_scheme == kSchemeSips) {
        if (!IsBlank(parameters.GetText())) {
            // The URI headers behind "?" are not kept.
            const std::string text = parameters.GetText();
            // Without a "?" find gives npos, and substr then keeps the whole text. From
            // "transport=tcp?Subject=Hi" only "transport=tcp" reaches Parse.
            m_parameters.Parse(text.substr(0, text.find('?')).c_str());
        }
        LowerHost(m_host);
    } else if (m_scheme != kSchemeNone) {
        m_otherUri.Assign(uri);
    }
    return m_scheme;
}

int32_t CSipAddress::SetUserAndUri(const char* user, const char* uri)
{
    m_port = 0;
    m_parameters.RemoveAll();
    if (IsBlank(user) && IsBlank(uri)) {
        m_user.Assign(nullptr);
        m_host.Assign(nullptr);
        return 0;
    }
    // Only the user changes here: host and scheme stay from earlier calls, while the port and the
    // parameters are gone already.
    if (IsBlank(uri)) {
        m_user.Assign(user);
        ToLower(m_host);
        return m_scheme;
    }

    // SplitUri needs somewhere to put the URI's own user, which must not overwrite the one given
    // by the caller.
    CStr ignoredUser;
    m_scheme = SplitUri(uri, ignoredUser, m_host, m_port);
    if (m_scheme == kSchemeSip || m_scheme == kSchemeSips) {
        m_user.Assign(user);
        ToLower(m_host);
        return m_scheme;
    }
    m_user.Assign(nullptr);
    m_host.Assign(nullptr);
    if (m_scheme != kSchemeNone)
        m_otherUri.Assign(uri);
    return m_scheme;
}

int32_t CSipAddress::Format(CStr& output, int32_t detail)
{
    output.Assign(nullptr);
    // kSchemeNone also takes this branch, so the parts are written only once the scheme is SIP or
    // SIPS.
    if (m_scheme != kSchemeSip && m_scheme != kSchemeSips) {
        output = m_otherUri;
        return IsBlank(m_otherUri.GetText()) ? 0 : 1;
    }
    const bool hasUser = !IsBlank(m_user.GetText());
    const bool hasHost = !IsBlank(m_host.GetText());
    if (!hasUser && !hasHost)
        return 0;

    output.Assign(m_scheme == kSchemeSips ? "sips:" : "sip:");
    if (hasUser) {
        output.Append(m_user.GetText());
        if (hasHost)
            output.AppendChar('@');
    }
    if (hasHost)
        output.Append(m_host.GetText());
    if (detail >= 1 && m_port > 0) {
        output.AppendChar(':');
        output.AppendInt(m_port);
    }
    if (detail >= 2) {
        CStr parameters;
        m_parameters.ToText(parameters);
        if (!IsBlank(parameters.GetText())) {
            output.AppendChar(';');
            output.Append(parameters.GetText());
        }
    }
    return 1;
}

int32_t CSipAddress::GetMaddr(CStr& output)
{
    // A local string receives the lookup, so a blank "maddr" never reaches the output and the host
    // takes its place.
    CStr maddr;
    if (IsSuccess(m_parameters.Get("maddr", maddr)) && !IsBlank(maddr.GetText())) {
        output = maddr;
        return 1;
    }
    output = m_host;
    return IsBlank(m_host.GetText()) ? 0 : 1;
}

int32_t CSipAddress::GetTransport()
{
    CStr value;
    if (GetParameter(kTransportName, value) == 0)
        return kTransportNone;
    // The comparison is case-sensitive. Values stored through SetParameter match because they were
    // lower-cased there.
    if (std::strcmp(value.GetText(), "tcp") == 0)
        return kTransportTcp;
    if (std::strcmp(value.GetText(), "udp") == 0)
        return kTransportUdp;
    if (std::strcmp(value.GetText(), "tls") == 0)
        return kTransportTls;
    return kTransportNone;
}

int32_t CSipAddress::SetTransport(int32_t code)
{
    switch (code) {
    case kTransportTcp:
        return SetParameter(kTransportName, "tcp");
    case kTransportUdp:
        return SetParameter(kTransportName, "udp");
    case kTransportTls:
        return SetParameter(kTransportName, "tls");
    default: {
        // RemoveParameter has to hand the old value to someone; it is dropped here, and only the 1
        // or 0 is passed on.
        CStr removed;
        return RemoveParameter(kTransportName, removed);
    }
    }
}

int32_t CSipAddress::SetParameter(const char* name, const char* value)
{
    return SetLowerCasePair(m_parameters, name, value);
}

int32_t CSipAddress::SetHeaderParameter(const char* name, const char* value)
{
    return SetLowerCasePair(m_headerParameters, name, value);
}

int32_t CSipAddress::GetParameter(const char* name, CStr& value)
{
    CStr lowerName(name);
    ToLower(lowerName);
    return IsSuccess(m_parameters.Get(lowerName.GetText(), value)) ? 1 : 0;
}

int32_t CSipAddress::RemoveParameter(const char* name, CStr& value)
{
    CStr lowerName(name);
    ToLower(lowerName);
    return IsSuccess(m_parameters.Extract(lowerName.GetText(), value)) ? 1 : 0;
}

int32_t CSipAddress::GetParameterAt(int32_t index, CStr& name, CStr& value)
{
    return IsSuccess(m_parameters.GetAt(index, name, value)) ? 1 : 0;
}

void CSipAddress::AddUriHeader(const char* text)
{
    // Headers come out in reverse order: after adding "a" and then "b", PopUriHeader gives "b"
    // first.
    m_uriHeaders.PushFront(CStr(text));
}

bool CSipAddress::PopUriHeader(CStr& output)
{
    m_uriHeaders.PopFront(output);
    // PushFront refuses empty texts, so an empty output can only mean that the list had nothing
    // left.
    return !output.IsEmpty();
}

} // namespace ZHSIP
