#include "core/data/UserToUserInformation.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SExpected {
    const wchar_t* XKLD;
    const wchar_t* XKLD2;
    const wchar_t* ZUOP;
    const wchar_t* InKXZTime;
    const wchar_t* CollectedDigits;
    const wchar_t* KXZName;
};

std::wstring Oversized()
{
    // Two items of 130 value bytes each: 264 bytes in all.
    std::wstring item = L"0582";
    for (int i = 0; i < 130; ++i)
        item += L"31";
    return item + item;
}

} // namespace

TEST(UserToUser, Parse)
{
    const SExpected empty{L"", L"", L"", L"", L"", L""};
    const std::pair<std::wstring, SExpected> cases[] = {
        {L"", empty},
        {L"0103414243" L"0200" L"030131" L"0403313233" L"0503393939" L"0602c3a9",
         {L"ABC", L"", L"1", L"123", L"999", L"\u00e9"}},
        {L"0103414243;encoding=hex", {L"ABC", L"", L"", L"", L"", L""}},
        {L"060141;encoding=hex;purpose=isdn-uui", {L"", L"", L"", L"", L"", L"A"}},
        // Parameters in any order and letter case.
        {L"060141;Encoding=Hex", {L"", L"", L"", L"", L"", L"A"}},
        {L"060141;purpose=isdn-uui;ENCODING=HEX", {L"", L"", L"", L"", L"", L"A"}},
        {L"060141; encoding = hex ;content=isdn-uui", {L"", L"", L"", L"", L"", L"A"}},
        {L"060141;purpose=isdn-uui", {L"", L"", L"", L"", L"", L"A"}},
        {L"0a0178" L"050131" L"050132", {L"", L"", L"", L"", L"2", L""}},  // unknown tag skipped, last wins
        {L"05016a" L"03014A", {L"", L"", L"J", L"", L"j", L""}},            // either case of hex digits
        // Malformed: the record stays empty.
        {L"01034142", empty},        // item past the end
        {L"010341424", empty},       // odd number of digits
        {L"0103414G43", empty},      // not a hex digit
        {L"01", empty},              // tag without length
        {L"0102c328", empty},        // not UTF-8
        {L"0103410043", empty},      // NUL inside a value
        {L"ABC;encoding=hex", empty},
        {L"060141;encoding=text", empty},   // data in an encoding not read here
        {Oversized(), empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.first.begin(), c.first.end()));
        const CUserToUserInformation uui = ParseUserToUserData(Utils::CStringW(c.first.c_str()));
        EXPECT_EQ(uui.XKLD, c.second.XKLD);
        EXPECT_EQ(uui.XKLD2, c.second.XKLD2);
        EXPECT_EQ(uui.ZUOP, c.second.ZUOP);
        EXPECT_EQ(uui.InKXZTime, c.second.InKXZTime);
        EXPECT_EQ(uui.CollectedDigits, c.second.CollectedDigits);
        EXPECT_EQ(uui.KXZName, c.second.KXZName);
        EXPECT_EQ(uui.GetElementName(), L"UserToUserInformation");
    }
}

TEST(UserToUser, DebugLineHidesTheData)
{
    LogCapture log;
    const CUserToUserInformation uui = ParseUserToUserData(Utils::CStringW(L"0503393837;purpose=isdn-uui"));
    EXPECT_EQ(uui.CollectedDigits, L"987");
    EXPECT_TRUE(log.Contains("ParseUserToUserData(uui= [data of 10 characters];purpose=isdn-uui)")) << log.Text();
    EXPECT_FALSE(log.Contains("0503393837")) << log.Text();
}
