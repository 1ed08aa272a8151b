#pragma once
// The user-to-user information of a call and the parser of its text form.
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"

class CUserToUserInformation : public Data::CFieldSerializable<CUserToUserInformation> {
public:
    CUserToUserInformation() : CFieldSerializable(L"UserToUserInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CUserToUserInformation)

    Utils::CStringW XKLD;
    Utils::CStringW XKLD2;
    Utils::CStringW ZUOP;
    Utils::CStringW InKXZTime;
    Utils::CStringW CollectedDigits;
    Utils::CStringW KXZName;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"XKLD", XKLD);
        f.Field(L"XKLD2", XKLD2);
        f.Field(L"ZUOP", ZUOP);
        f.Field(L"InKXZTime", InKXZTime);
        f.Field(L"CollectedDigits", CollectedDigits);
        f.Field(L"KXZName", KXZName);
    }
};

// Parses a user-to-user text into its six fields. The data runs up to the
// first ";"; parameters may follow (";encoding=hex", ";purpose=isdn-uui",
// in any order, names and values in any letter case). A parameter naming
// another encoding than hex makes the text fail. The data is hexadecimal, two
// digits per byte (either case, no separators), and the bytes are items of
//     tag (1 byte) | length (1 byte) | value (length bytes of UTF-8)
// with the tags 1 XKLD, 2 XKLD2, 3 ZUOP, 4 InKXZTime, 5 CollectedDigits,
// 6 KXZName. Unknown tags are skipped; a repeated tag keeps its last value.
// At most kMaxUserToUserBytes bytes are accepted. An odd number of digits,
// a character that is not a hex digit, an item running past the end, a
// value that is not UTF-8 (or holds a NUL) or a longer text make the whole
// text fail: the failure is logged with the position in the text where the
// parsing stopped, and the record returned is empty. An empty text gives an
// empty record without a failure.
CUserToUserInformation ParseUserToUserData(const Utils::CStringW& text);

constexpr int kMaxUserToUserBytes = 256;

// The record's field code, copies and destructor are compiled once, in UserToUserInformation.cpp.
QELTO_EXTERN_RECORD_CODE(CUserToUserInformation)
