#include "manager/h323/H323ResultTexts.h"

#include <algorithm>
#include <iterator>

namespace H323 {

namespace {

struct SCodeText {
    int code;
    const wchar_t* text;
};

#define QELTO_H323_RESPONSE(code, text) {code, text},
#define QELTO_H323_SHARED(code, text)
#define QELTO_H323_REGISTRATION(code, text)
constexpr SCodeText kResponseTexts[] = {
#include "manager/h323/defs/ResultTexts.def"
};
#undef QELTO_H323_RESPONSE
#undef QELTO_H323_SHARED
#define QELTO_H323_RESPONSE(code, text)
#define QELTO_H323_SHARED(code, text) {code, text},
constexpr SCodeText kSharedTexts[] = {
#include "manager/h323/defs/ResultTexts.def"
};
#undef QELTO_H323_SHARED
#undef QELTO_H323_REGISTRATION
#define QELTO_H323_SHARED(code, text)
#define QELTO_H323_REGISTRATION(code, text) {code, text},
constexpr SCodeText kRegistrationTexts[] = {
#include "manager/h323/defs/ResultTexts.def"
};
#undef QELTO_H323_RESPONSE
#undef QELTO_H323_SHARED
#undef QELTO_H323_REGISTRATION

// The tables are in code order (the def file's order), so a lookup is a
// binary search that leaves them as they are.
template <size_t N>
Utils::CStringW Find(const SCodeText (&table)[N], int code, const wchar_t* missing)
{
    const auto* it = std::lower_bound(std::begin(table), std::end(table), code,
                                      [](const SCodeText& row, int value) { return row.code < value; });
    return Utils::CStringW(it != std::end(table) && it->code == code ? it->text : missing);
}

} // namespace

Utils::CStringW GetH323ResultText(int code)
{
    return Find(kResponseTexts, code, L"Error");
}

CH323ResultTexts* CH323ResultTexts::GetInstance()
{
    static CH323ResultTexts instance;
    return &instance;
}

Utils::CStringW CH323ResultTexts::GetSharedResultText(int code) const
{
    return Find(kSharedTexts, code, L"");
}

Utils::CStringW CH323ResultTexts::GetRegistrationFailureText(int code) const
{
    return Find(kRegistrationTexts, code, L"");
}

} // namespace H323
