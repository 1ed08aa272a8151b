#pragma once
// Utils::CURI: the parts of an address text such as "sip:alice@example.com".
// Known schemes are sip, sips, tel, http and https, matched without regard to
// case.
#include "core/base/StringA.h"
#include "core/base/StringW.h"

namespace Utils {

class CURI {
public:
    CURI() = default;
    explicit CURI(const CStringW& text) : m_text(text) {}
    // user "@" host with the host lower-cased, or the user alone when the
    // host is empty.
    CURI(const CStringW& user, const CStringW& host);

    const CStringW& ToString() const { return m_text; }

    // The text before the first ":" when it is a known scheme, else empty.
    CStringW GetScheme() const;
    // The text before the first "@" (the whole text without one), without a
    // leading known scheme and its ":".
    CStringW GetUser() const;
    // The text after the first "@" up to the next "/"; empty without "@".
    CStringW GetHost() const;
    // The host up to its first ";".
    CStringW GetHostNoParams() const;
    // The text after the user part and its "@"; without a user part, the
    // address without its scheme.
    CStringW GetHostPortParams() const;
    // The text after a known scheme and its ":", or the whole text.
    CStringW GetAddressNoScheme() const;
    // The address between "<" and ">" of a text with a display part
    // ("Alice" <sip:alice@host>), else the trimmed text.
    CStringW GetUriNoDisplay() const;
    // True when the text contains "@".
    bool HasUser() const { return m_text.Find(L'@') >= 0; }
    // True when the host, without port and parameters, is a dotted IPv4
    // address.
    bool IsHostIPv4() const;

private:
    // The length of a leading known scheme (without its ":"), -1 when none.
    static int SchemeLength(const CStringW& text);

    CStringW m_text;
};

// The address up to its agent password parameter ("qelto-zq-agent-password"),
// all of it without one: the form in which a feature URI may be logged.
CStringW LoggableUri(const CStringW& address);
CStringA LoggableUri(const CStringA& address);

} // namespace Utils
