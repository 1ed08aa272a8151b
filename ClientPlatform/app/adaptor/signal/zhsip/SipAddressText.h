#pragma once
// The user agent's 8-bit address texts as the wide texts of the signal
// events: widening, address formatting (user, "@", host, and port and
// parameters on request), percent-decoding and URI scheme tests. Stateless.
#include "core/base/StringW.h"

// Each byte widened to one character; null gives empty.
Utils::CStringW CStrToWide(const char* text);

// The address split as the user agent splits it: "user@host" or "host",
// with ":" and the port unless the port is 0 or dropPort is set. URI
// parameters are never part of it. Empty when the split gives no host (so
// for "http", "https", "tel", "vivad" and "mailto" URIs); a text without a
// scheme is read as a SIP address. The result is cut to 2047 characters.
Utils::CStringW FormatAddress(const char* address, bool dropPort);

// As FormatAddress of the narrowed text (characters above 255 dropped),
// always with the port when there is one, and with ";" and the URI
// parameters when withParams is set and there are any.
Utils::CStringW FormatAddressWithParams(const Utils::CStringW& address, bool withParams);

// Every "%" with at least two characters after it becomes the character
// whose code those two read as hexadecimal (reading stops at the first
// character that is not a hexadecimal digit; none gives the code 0), and
// the walk goes on after them. Anything else, a "%" among the last two
// characters too, is copied.
Utils::CStringW PercentDecode(const Utils::CStringW& text);

// "sip", "sips", "tel", "https" or "http" when the URI begins with that
// scheme and ":" (in any case); otherwise empty.
Utils::CStringW UriScheme(const Utils::CStringW& uri);

// The prefix without its last character when the text, trimmed of blanks
// and control characters, begins with the prefix; otherwise empty.
Utils::CStringW SchemeOfPrefix(const Utils::CStringW& text, const Utils::CStringW& prefix);
