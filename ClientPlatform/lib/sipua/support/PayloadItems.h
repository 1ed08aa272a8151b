#pragma once
// Writers of the items of a named event's payload: "key=value" pairs,
// counted pairs "key[n]value" whose value may hold any character, and the
// counted items "{n}text" of a list value. Pairs are joined by "&". A null
// text counts as empty. Each returns true.
namespace ZHSIP {

class CStr;

// "&" when the output is not empty, then the key, "=" and the value.
bool AppendPair(CStr& output, const char* key, const char* value);
// "&" when the output is not empty, then the key, "[", the value's length in
// bytes, "]" and the value.
bool AppendCountedPair(CStr& output, const char* key, const char* value);
// "{", the text's length in bytes, "}" and the text.
bool AppendCountedText(CStr& output, const char* text);

} // namespace ZHSIP
