#include "core/data/UserToUserInformation.h"

#include "core/base/HexDigit.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/StringA.h"
#include "core/base/TextConversion.h"
#include "core/data/TagName.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {


// The item's bytes as text; false when they are not UTF-8 or hold a NUL.
bool DecodeValue(const unsigned char* bytes, int count, Utils::CStringW& out)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    out = Utils::MultiByteToWideString(text, count);
    const Utils::CStringA back = Utils::WideToUtf8(out);
    return back.GetLength() == count && std::memcmp(back.GetString(), text, static_cast<size_t>(count)) == 0;
}

Utils::CStringW* FieldOfTag(CUserToUserInformation& uui, int tag)
{
    switch (tag) {
    case 1: return &uui.XKLD;
    case 2: return &uui.XKLD2;
    case 3: return &uui.ZUOP;
    case 4: return &uui.InKXZTime;
    case 5: return &uui.CollectedDigits;
    case 6: return &uui.KXZName;
    default: return nullptr;
    }
}

// Fills the record from the hex text; returns -1 on success, else the
// position in the text where parsing stopped.
int Parse(const Utils::CStringW& hex, CUserToUserInformation& uui)
{
    const int length = hex.GetLength();
    if (length > 2 * kMaxUserToUserBytes)
        return 2 * kMaxUserToUserBytes;
    if (length % 2 != 0)
        return length - 1;
    std::vector<unsigned char> bytes;
    for (int i = 0; i < length; i += 2) {
        const int high = Utils::HexDigitValue(hex.GetAt(i));
        const int low = Utils::HexDigitValue(hex.GetAt(i + 1));
        if (high < 0 || low < 0)
            return high < 0 ? i : i + 1;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    const int count = static_cast<int>(bytes.size());
    for (int at = 0; at < count;) {
        if (at + 2 > count || at + 2 + bytes[at + 1] > count)
            return 2 * at;
        const int tag = bytes[at];
        const int size = bytes[at + 1];
        Utils::CStringW value;
        if (!DecodeValue(bytes.data() + at + 2, size, value))
            return 2 * (at + 2);
        if (Utils::CStringW* field = FieldOfTag(uui, tag))
            *field = value;
        at += 2 + size;
    }
    return -1;
}

// The parameter lower-cased, without blanks.
std::wstring ParameterForm(const std::wstring& text)
{
    std::wstring lower;
    for (const wchar_t c : text) {
        if (c != L' ' && c != L'\t')
            lower += Data::LowerAscii(c);
    }
    return lower;
}

// The parameters after the data, ";name=value" each, in any order, names and
// values in any letter case. Returns -1 when none of them names an encoding
// other than hex, else the position of the one that does.
int OtherEncodingAt(const std::wstring& text, size_t from)
{
    for (size_t at = from; at < text.size();) {
        const size_t end = std::min(text.find(L';', at + 1), text.size());
        const std::wstring parameter = ParameterForm(text.substr(at + 1, end - at - 1));
        const size_t equals = parameter.find(L'=');
        if (equals != std::wstring::npos && parameter.compare(0, equals, L"encoding") == 0 &&
            parameter.compare(equals + 1, std::wstring::npos, L"hex") != 0)
            return static_cast<int>(at);
        at = end;
    }
    return -1;
}

} // namespace

CUserToUserInformation ParseUserToUserData(const Utils::CStringW& text)
{
    const std::wstring whole(text.GetString(), static_cast<size_t>(text.GetLength()));
    const size_t cut = std::min(whole.find(L';'), whole.size());
    // The data may carry collected digits: the line shows its size only.
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_CORE,
                                            L"ParseUserToUserData(uui= [data of %d characters]%ls).\n",
                                            static_cast<int>(cut), whole.c_str() + cut);

    CUserToUserInformation uui;
    int failedAt = OtherEncodingAt(whole, cut);
    if (failedAt < 0)
        failedAt = Parse(text.Left(static_cast<int>(cut)), uui);
    if (failedAt < 0)
        return uui;
    Utils::CLogger::GetInstance()->LogWarning(
        Utils::LOG_CAT_CORE, L"ParseUserToUserData: Unable to parse User to User data:\t(%d)\n", failedAt);
    return CUserToUserInformation();
}

QELTO_RECORD_CODE(CUserToUserInformation)
