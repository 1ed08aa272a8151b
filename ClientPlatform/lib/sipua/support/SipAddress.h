#pragma once
// CSipAddress: a SIP or SIPS address taken apart (user, host, port, URI
// parameters and URI headers), with the display name and the parameters of
// the header field that carries it. An address of another scheme keeps its
// whole text as the other URI. A new address is empty, with port 0 and
// scheme kSchemeNone. Not copyable; not thread-safe.
#include "sipua/support/NameValueList.h"
#include "sipua/support/Str.h"
#include "sipua/support/StrList.h"
#include "sipua/support/UriText.h"

#include <cstdint>

namespace ZHSIP {

// The user agent's transport codes.
constexpr int32_t kTransportNone = 0;
constexpr int32_t kTransportTcp = 313;
constexpr int32_t kTransportUdp = 414;
constexpr int32_t kTransportTls = 515;

class CSipAddress {
public:
    CSipAddress();
    virtual ~CSipAddress() = default;
    CSipAddress(const CSipAddress&) = delete;
    CSipAddress& operator=(const CSipAddress&) = delete;

    // Clears user, host, port, scheme and URI parameters, then reads the URI
    // (SplitUri). For SIP and SIPS the parameter text, cut before its first
    // "?", fills the URI parameters as they are written (names keep their
    // case), and the host is lower-cased, except that behind a "?" of a host
    // that holds "User-to-User" the text keeps its case. Other schemes keep
    // the whole text as the other URI. Returns the scheme code; a blank text
    // leaves the address empty and returns kSchemeSip.
    int32_t SetAddress(const char* uri);
    // Port and URI parameters are cleared. Both texts blank: user and host
    // are emptied, 0. A blank URI: the user is set, the host lower-cased,
    // and the current scheme returned. Otherwise the URI is split: SIP and
    // SIPS take the given user (the URI's own user and parameters are
    // dropped), the lower-cased host and the port; other schemes empty user
    // and host and keep the URI as the other URI. Returns the scheme code.
    int32_t SetUserAndUri(const char* user, const char* uri);

    // Writes the address into the output (emptied first); 1, or 0 when
    // there is nothing to write. Other schemes write the other URI. SIP and
    // SIPS: "sip:" or "sips:", the user with "@" (only when there is a
    // host) and the host; detail 1 or more adds ":" and a port above 0,
    // detail 2 or more adds ";" and the URI parameters. URI headers, header
    // parameters and the display name are left to the message code.
    int32_t Format(CStr& output, int32_t detail);

    // The non-blank "maddr" parameter, else the host: 1, or 0 when both
    // are blank.
    int32_t GetMaddr(CStr& output);
    // The code of a "transport" parameter that is exactly "tcp", "udp" or
    // "tls"; kTransportNone for any other value or none.
    int32_t GetTransport();
    // kTransportTcp, kTransportUdp and kTransportTls set the "transport"
    // parameter (SetParameter), any other code removes it
    // (RemoveParameter); returns that call's result.
    int32_t SetTransport(int32_t code);

    // Name and value are lower-cased (a null value is stored empty and
    // written as the name alone). Returns 1 when the pair was added, 0 when
    // it replaced the value of a pair of that name (or could not be added).
    int32_t SetParameter(const char* name, const char* value);
    int32_t SetHeaderParameter(const char* name, const char* value);
    // The name is lower-cased; 1 when the parameter is present, its value
    // copied out.
    int32_t GetParameter(const char* name, CStr& value);
    // As GetParameter, and the parameter is removed.
    int32_t RemoveParameter(const char* name, CStr& value);
    // 1 with the parameter at the index, 0 (outputs empty) past the end.
    int32_t GetParameterAt(int32_t index, CStr& name, CStr& value);
    int32_t GetParameterCount() const { return m_parameters.GetCount(); }

    // A copy of a non-empty text goes to the front of the URI headers.
    void AddUriHeader(const char* text);
    // Takes the first URI header out; false when there was none.
    bool PopUriHeader(CStr& output);
    int32_t GetUriHeaderCount() const { return m_uriHeaders.GetCount(); }

    void SetPort(int32_t port) { m_port = port; }
    int32_t GetPort() const { return m_port; }
    void SetUser(const char* user) { m_user.Assign(user); }
    const CStr& GetUser() const { return m_user; }
    // Stored as given.
    void SetHost(const char* host) { m_host.Assign(host); }
    const CStr& GetHost() const { return m_host; }
    void SetScheme(int32_t scheme) { m_scheme = scheme; }
    int32_t GetScheme() const { return m_scheme; }
    const CStr& GetOtherUri() const { return m_otherUri; }
    void SetDisplayName(const char* name) { m_displayName.Assign(name); }
    const CStr& GetDisplayName() const { return m_displayName; }
    // The header field's parameters, joined by "&".
    CNameValueList& GetHeaderParameters() { return m_headerParameters; }

private:
    CStr m_user;
    CStr m_host;
    int32_t m_port = 0;
    int32_t m_scheme = kSchemeNone;
    CStr m_otherUri;
    CStr m_displayName;
    CNameValueList m_parameters;
    CNameValueList m_headerParameters;
    // The most recently added first.
    CStrList m_uriHeaders;
};

} // namespace ZHSIP
