#pragma once
// Readers of one payload key into an event member, as the event classes use
// them. Keys and words are compared exactly.
#include <cstdint>

namespace ZHSIP {

class CNameValueList;
class CStr;

// The key's value; empty when the key is missing.
void ReadText(CNameValueList& payload, const char* key, CStr& member);
// The key's value percent-decoded; empty when the key is missing.
void ReadUnescaped(CNameValueList& payload, const char* key, CStr& member);
// The key's value with every "~" after its first character turned into "&",
// then percent-decoded; empty when the key is missing.
void ReadHistoryInfo(CNameValueList& payload, const char* key, CStr& member);
// The decimal value at the start of the key's value (blanks and tabs
// skipped, "-" allowed, 0 without digits); -1 when the key is missing.
int32_t ReadNumber(CNameValueList& payload, const char* key);

// Whether the key's value is exactly, contains, or begins with the word; a
// missing key has none of them.
bool ValueIs(CNameValueList& payload, const char* key, const char* word);
bool ValueContains(CNameValueList& payload, const char* key, const char* word);
bool ValueBegins(CNameValueList& payload, const char* key, const char* word);

} // namespace ZHSIP
