#pragma once
// Reading and rewriting SIP URI texts: taking a URI apart, completing what a
// user dialled into a full URI, comparing two URIs, checking host texts and
// reading the content id of a "list=cid:" parameter.
#include <cstdint>
#include <string>

namespace ZHSIP {

class CStr;

// Scheme codes.
constexpr int32_t kSchemeNone = 0;
constexpr int32_t kSchemeSip = 1;
constexpr int32_t kSchemeSips = 2;
constexpr int32_t kSchemeHttp = 3;
constexpr int32_t kSchemeTel = 4;
constexpr int32_t kSchemeVivad = 5;
constexpr int32_t kSchemeMailto = 6;
constexpr int32_t kSchemeHttps = 7;

// Takes a URI text apart and returns its scheme code; every output is
// emptied (the port set to 0) first, and a blank text gives kSchemeNone.
// The word before the first ":" (any case) names the scheme: "sip" and
// "sips" are split further, "http", "https", "tel", "vivad" and "mailto"
// return at once with no output. Any other word, or no ":" at all, counts as
// SIP and the whole text is split, so "1234@host:5060" is a SIP address.
// Splitting: the user runs to the first "@"; the parameter text follows the
// first ";" and is cut off; the rest is cut at the first blank; a ":" ends
// the host and the number after it (TextToInt) is the port.
int32_t SplitUri(const char* text, CStr& user, CStr& host, int32_t& port, CStr& parameters);
int32_t SplitUri(const char* text, CStr& user, CStr& host, int32_t& port);
int32_t SplitUri(const char* text, CStr& user, CStr& host);

// Turns what a user dialled, or a server returned, into a full URI in place.
// A blank text gives 0. After any leading blanks, a text with a ":" among
// its first seven characters carries a scheme already: 1, unchanged. A text
// whose split gives no host: 0, unchanged. Otherwise the text is rebuilt
// behind the prefix (e.g. "sip:") and the result is 1:
//   - a bare word (no user, no port) with a default domain becomes the user
//     at the lower-cased domain, with ":" and the default port when it is
//     above 0; parameters are dropped;
//   - anything else keeps its user and "@", lower-cases the host and adds
//     ":" and its own port, else the default port when that is above 0; its
//     parameter text follows after ";" only when the default port is above 0.
int32_t CompleteUri(CStr& text, const char* defaultDomain, int32_t defaultPort, const char* prefix);

// True when both texts are SIP or SIPS addresses of the same scheme, user
// (compared exactly), host (compared without case) and port, a missing port
// being 5060 for "sip" and 5061 for "sips". URI parameters are ignored; a
// blank text or another scheme gives false.
bool CompareUris(const char* first, const char* second);
// The form CompareUris compares, for a text compared with many: scheme,
// user and "@", the lower-cased host and always a port. False for a blank
// text or another scheme.
bool ComparableSipUri(const char* text, std::string& output);

// True when the text up to its end or its first ":" (a port may follow) is
// a dotted IPv4 address of four numbers from 0 to 255, as inet_pton reads
// it; null and empty texts are refused.
bool IsIPv4Address(const char* text);

// True when every character is an ASCII letter, a digit, ":" or "." (so an
// empty text is true); false for null.
bool IsHostText(const char* text);

// When the text is longer than 9 characters and holds "list=cid:", the
// output gets the text from its ninth character on (for a text that starts
// with "list=cid:", the colon and what follows it); otherwise the output is
// left alone.
void GetListCid(const char* text, CStr& output);

} // namespace ZHSIP
