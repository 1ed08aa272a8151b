/*
 * These tests check the conversion of a typed dial string into station digits: what is kept,
 * dropped or translated, and which characters make the whole string unusable.
 */
#include "manager/h323/StationDigits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DialStringToStationDigits, ConvertsTheDialString)
{
    // In "1-800-FLOWERS" the hyphens go and the letters map to keypad digits, giving 1800 and
    // 3569377. A plus is dropped before the first digit but becomes "~w" after one.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"+1 (555)", L"1555"},
        {L" ++ 12,34", L"12~p34"},
        {L"1-800-FLOWERS", L"18003569377"},
        {L"call me", L"225563"},
        {L"9%12+34#*", L"9~m12~w34#*"},
        {L"555.12.34", L"5551234"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.out), H323::DialStringToStationDigits(Utils::CStringW(c.in)).GetString()) << c.in;
}

TEST(DialStringToStationDigits, AnUndialableCharacterEmptiesTheWholeResult)
{
    // Each character sits between valid digits, so returning just "12" or "1234" would fail.
    for (const wchar_t c : std::wstring(L"!\"$&'/:;<>?@\\^`|~")) {
        const std::wstring text = std::wstring(L"12") + c + L"34";
        EXPECT_EQ(L"", std::wstring(H323::DialStringToStationDigits(Utils::CStringW(text.c_str())).GetString()))
            << text.c_str();
    }
}

} // namespace
