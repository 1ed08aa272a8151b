/*
 * These tests fix the exact wording returned for numeric result codes by three lookups: response
 * reasons, shared results and registration failures. They also fix the fallback, which differs: an
 * unlisted response reason reads "Error", while the other two lookups give an empty text.
 */
#include "manager/h323/H323ResultTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using H323::CH323ResultTexts;
using H323::GetH323ResultText;

// Converting to std::wstring makes the expectations compare characters rather than pointers.
std::wstring Text(const Utils::CStringW& text)
{
    return text.GetString();
}

TEST(H323ResultTexts, ResponseReasonsAreExactAndUnlistedCodesReadError)
{
    // The table mixes listed codes with codes that fall back, both inside the range (3) and
    // outside it (-1 and 99999). Codes 39 and 43 share one text.
    const struct {
        int code;
        const wchar_t* text;
    } cases[] = {
        {0, L"success"},
        {3, L"Error"},
        {39, L"unregistration failed"},
        {43, L"unregistration failed"},
        {530, L"no available call appearance"},
        {5000, L"invalid remote data manager respsonse"},
        {21004, L"Problem creating shared control connection with remote endpoint"},
        {-1, L"Error"},
        {99999, L"Error"},
    };
    // The code is streamed into the failure message, so a failing row can be told from the others.
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Text(GetH323ResultText(c.code))) << c.code;
}

TEST(H323ResultTexts, LowerLayerTextsKeepTheirSpacesAndUnlistedCodesStayUnlisted)
{
    CH323ResultTexts* texts = CH323ResultTexts::GetInstance();
    EXPECT_EQ(L"Success", Text(texts->GetSharedResultText(0)));
    EXPECT_EQ(L"Highest value for shared return codes.", Text(texts->GetSharedResultText(256)));
    EXPECT_EQ(L"Unknown", Text(texts->GetRegistrationFailureText(63)));
    // The double space in this text, like the trailing space in the text for 67, is part of the
    // expected value; trimming or collapsing spaces would fail here.
    EXPECT_EQ(L"Station button info cannot be saved to  NOBI's Registry area or to druner file.",
              Text(texts->GetRegistrationFailureText(52)));
    EXPECT_EQ(L"Processing took place when in invalid state ", Text(texts->GetRegistrationFailureText(67)));
    EXPECT_EQ(L"Far-end closed the socket", Text(texts->GetRegistrationFailureText(75)));
    // Missing codes read as empty, every time: the lookup adds nothing.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(L"", Text(texts->GetSharedResultText(9)));
        EXPECT_EQ(L"", Text(texts->GetRegistrationFailureText(0)));
        EXPECT_EQ(L"", Text(texts->GetRegistrationFailureText(76)));
    }
}

} // namespace
