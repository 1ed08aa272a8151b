#include "manager/config/Rc4.h"
#include "manager/config/StoredValueText.h"
#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Config;

namespace {

TEST(StoredValueTextTest, Rc4MatchesThePublishedCipher)
{
    // The published test vector: key "Key", plain text "Plaintext".
    uint8_t data[] = {'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
    const uint8_t expected[] = {0xbb, 0xf3, 0x16, 0xe8, 0xd9, 0x40, 0xaf, 0x0a, 0xd3};
    CRc4 cipher(reinterpret_cast<const uint8_t*>("Key"), 3);
    cipher.Apply(data, 4); // the keystream continues across calls
    cipher.Apply(data + 4, sizeof data - 4);
    EXPECT_EQ(0, std::memcmp(data, expected, sizeof data));
}

TEST(StoredValueTextTest, UnitsWrittenAsFourBase36Digits)
{
    EXPECT_EQ(UnitsToBase36Text({0x0041, 0x0000, 0xFFFF}), L"001t00001ekf");
    EXPECT_EQ(UnitsToBase36Text({}), L"");
}

TEST(StoredValueTextTest, TextReadInGroupsOfFour)
{
    struct Case {
        const wchar_t* text;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {L"001t1ekf", {0x41, 0xFFFF}},
        {L"001T1EKF", {0x41, 0xFFFF}},       // upper case accepted
        {L"001t1e", {0x41, 36 * 1 + 14}},    // a short last group
        {L"zzzz", {static_cast<uint16_t>(1679615 & 0xFFFF)}}, // low 16 bits kept
        {L"1!zz00z", {1, 35}},               // a group stops at its first non-digit
        {L"!!!!", {0}},
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base36TextToUnits(c.text), c.units) << "text " << Utils::CStringW(c.text).GetLength();
}

TEST(StoredValueTextTest, Utf16BytesRoundTrip)
{
    const Utils::CStringW text(L"A\u00e9\U0001F600z");
    const std::vector<uint8_t> bytes = TextToUtf16Bytes(text);
    ASSERT_EQ(bytes.size(), 10u); // the emoji takes a surrogate pair
    EXPECT_EQ(bytes[0], 0x41);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(Utils::Utf16BytesToWide(bytes.data(), bytes.size(), false), text);

    // A lone surrogate becomes U+FFFD; an odd last byte is ignored.
    const uint8_t lone[] = {0x00, 0xD8, 0x41, 0x00, 0x42};
    EXPECT_EQ(Utils::Utf16BytesToWide(lone, sizeof lone, false), L"\uFFFDA");
    EXPECT_EQ(UnitsToBytes(BytesToUnits({1, 2, 3})), (std::vector<uint8_t>{1, 2, 3, 0}));
}

} // namespace
