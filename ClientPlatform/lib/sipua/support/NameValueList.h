#pragma once
// ZHSIP::CNameValueList: an ordered list of named values, read from and
// written to texts of pairs such as "name=value&name=value".
//
// Two separator characters frame the pairs: the pair separator ("&" by
// default, ";" for SIP address parameters) and the name/value separator
// ("="). Names are compared exactly and occur at most once. The parser also
// reads counted values, "name[n]" followed by exactly n bytes, which may hold
// either separator. Not thread-safe.
#include "sipua/support/LinkedList.h"
#include "sipua/support/ResultCode.h"

namespace ZHSIP {

class CStr;

// Failures of the name/value list: module 9, sub-module 0.
constexpr uint32_t kNameValueModule = 9;
constexpr uint32_t kNameValueIndexOutOfRange = MakeFailureCode(kNameValueModule, 0, 0);
constexpr uint32_t kNameValueNameBlankOrAbsent = MakeFailureCode(kNameValueModule, 0, 1);
constexpr uint32_t kNameValueBlankText = MakeFailureCode(kNameValueModule, 0, 4);
constexpr uint32_t kNameValueNamePresent = MakeFailureCode(kNameValueModule, 0, 5);

class CNameValueList : public CLinkedList {
public:
    CNameValueList() = default;
    // Destroys every pair.
    ~CNameValueList() override;

    void SetSeparators(char nameValueSeparator, char pairSeparator);

    // Appends a pair with copies of both texts (a null value is empty).
    // Fails for a blank name, or one already present.
    uint32_t Add(const char* name, const char* value);
    // Gives the named pair the value; fails for a blank or absent name.
    uint32_t SetValue(const char* name, const char* value);
    // Copies the named pair's value out. A blank name fails and leaves the
    // output alone; otherwise the output is emptied first and an absent
    // name fails.
    uint32_t Get(const char* name, CStr& value);
    // As Get, and the pair is removed.
    uint32_t Extract(const char* name, CStr& value);
    // Copies of the pair at the index; both outputs are emptied first and an
    // index outside the list fails.
    uint32_t GetAt(int32_t index, CStr& name, CStr& value);
    void RemoveAll();

    // The pairs in order, joined by the pair separator: each is the name,
    // followed by the name/value separator and the value when the value is
    // not blank.
    uint32_t ToText(CStr& output);

    // Reads the text pair by pair and adds each pair:
    //   name=value   the value runs to the next pair separator or the end;
    //   name[n]...   the value is exactly the next n bytes (fewer when the
    //                text ends first) and the byte after them, the pair
    //                separator, is passed over;
    //   name         the value is empty.
    // The value of "uuiInfo" has every "%26" turned into "&". Reading stops
    // at the end of the text or at the first pair that cannot be added (an
    // empty name after a trailing pair separator too); the result is that of
    // the last Add, and the pairs added before a failure stay. A blank text
    // fails.
    uint32_t Parse(const char* text);

private:
    struct SPair;

    // The named pair, or null.
    SPair* FindPair(const char* name);

    char m_nameValueSeparator = '=';
    char m_pairSeparator = '&';
};

} // namespace ZHSIP
