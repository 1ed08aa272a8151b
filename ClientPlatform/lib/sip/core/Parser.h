#pragma once
// The grammar pieces that several headers share, on top of the scanner:
// numbers, booleans, methods, schemes, user info, hosts, line ends. Syntax
// problems are reported through logMissing; the caller decides whether its
// header or message fails.
#include "sip/core/Scanner.h"
#include "sip/core/String8.h"
#include "sip/core/Tokens.h"

#include <cstdint>
#include <utility>

namespace com { namespace qelto { namespace sip {

class RStoreBase;
class URI;

class Parser : public Scanner {
public:
    using Scanner::Scanner;

    // White space, then decimal digits as an unsigned 32-bit value (0 when
    // none; wraps).
    uint32_t ParseInteger();
    // White space, an optional '-', decimal digits (wraps).
    int64_t ParseInteger64();
    // White space, then decimal digits as a value that stops growing at
    // `limit` (a longer number gives `limit`, never a wrapped value).
    // Answers the number of digits read.
    int32_t ParseDecimal(uint64_t limit, uint64_t& value);
    // Hex digits of either case (wraps).
    uint32_t ParseHex();
    // An optional '-', ParseInteger, then '.' and the fraction's digits.
    double ParseFloat();
    // A number is true when not 0; a name is false for no, false, n, f (any
    // case) and true otherwise, also when there is none.
    bool ParseBool();
    // White space, then CR LF (consumed). A line end with nothing before it
    // and no fold after it, the usual case, is taken inline.
    int ParseCRLF() {
        if (mChar == '\r' && mPosition + 2 < mSize && mText[mPosition + 1] == '\n' && mText[mPosition + 2] != ' ' &&
            mText[mPosition + 2] != '\t') {
            moveTo(mPosition + 2);
            return 1;
        }
        return parseCRLF();
    }
    // Spaces and tabs, an optional CR, then LF (consumed); the scanner stays
    // after the spaces otherwise.
    int ParseLF();
    // word["@"word]; true whenever there is a text.
    bool ParseCallId(SubStr& callId);
    // A quoted string's content, or tokens separated by white space.
    bool ParseDisplayName(SubStr& name);
    bool ParseProductName(SubStr& name) { return ParseDisplayName(name); }
    // Domain labels separated by '.'; the token is the domain.
    bool ParseDomain();
    // After white space, the text before the first of < ( ) > CR LF,
    // without trailing white space.
    bool ParseEmailSafe(SubStr& text);
    // A digit or '+', then digits; a space or '-' only before a digit.
    bool ParsePhone();
    // The scheme and its ':'.
    Scheme ParseScheme();
    // A known method, case-sensitive; UNKNOWN (and the name skipped)
    // otherwise.
    Method ParseMethod();
    Method ParseMethodNoCase();
    // ParseMethod and the single space after it.
    Method RequestMethod();
    // The Request-URI of a request line.
    int RequestURI(URI& uri);
    // White space, '<', the URI, '>': 1; 0 without '<' or without '>'.
    int ParseAddressDelimited(URI& uri);
    // The same, answering the URI's own parse result.
    int ParseQuotedAbsoluteURI(URI& uri);
    // user[":"password]"@": 1; otherwise both are cleared and the scanner
    // goes back to where it started (0).
    int ParseUserInfo(SubStr& user, SubStr& password);
    // [scheme ":"] [userinfo "@"] host, the host either a bracketed IPv6
    // reference (without its brackets) or letters, digits, '-' and '.'.
    int ParseUserHost(SubStr& user, SubStr& password, SubStr& host, Scheme& scheme);
    // A double-quoted text copied into the store without its quotes; empty
    // for an unquoted text.
    rstring ParseString(RStoreBase& store);
    // From the current position: (start, position of the last character
    // before the next CR or LF outside double quotes), or (-1, -1) when
    // there is none or a quoted string is not closed.
    std::pair<int32_t, int32_t> nextContinuator();

private:
    // ParseCRLF beyond its inline case.
    int parseCRLF();
    Method parseMethod(bool noCase);
    // From a '"' at `position`: the position after the closing one, or -1.
    int32_t skipQuotes(int32_t position) const;
};

}}} // namespace com::qelto::sip
