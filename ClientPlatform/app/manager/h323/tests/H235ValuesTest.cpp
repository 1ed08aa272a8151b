/*
 * Checks the 160-bit value type, the big-endian 32-bit accessors and the decryption of data with a
 * key made from a password. The value tests load bytes with Loaded, shift or clear them, and
 * compare all twenty through AllBytes. The decryption tests first use a spy cipher to see which
 * blocks are handed over in what order, then run real DES against a known answer.
 */
#include "manager/h323/H235Values.h"
#include "manager/h323/PasswordKeyCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using H323::Value160;

// Load gets only a pointer and takes the byte count from the value, so length is set first. The
// zero padding gives it a full-size source even when start is short; start may hold at most
// Value160::kBytes bytes.
Value160 Loaded(uint32_t length, const std::vector<uint8_t>& start)
{
    uint8_t source[Value160::kBytes] = {};
    std::memcpy(source, start.data(), start.size());
    Value160 value;
    value.length = length;
    value.Load(source);
    return value;
}

// Reads the whole array and not the pointer ToBytes returns, which skips the leading zeros of a
// short value, so the padding is compared too.
std::vector<uint8_t> AllBytes(Value160& value)
{
    value.ToBytes();
    return std::vector<uint8_t>(value.bytes, value.bytes + Value160::kBytes);
}

TEST(Value160, LoadPlacesTheSignificantBytesAtTheLowEnd)
{
    Value160 short3 = Loaded(3, {1, 2, 3});
    std::vector<uint8_t> expected(20, 0);
    expected[17] = 1;
    expected[18] = 2;
    expected[19] = 3;
    EXPECT_EQ(expected, AllBytes(short3));
    const uint8_t* tail = short3.ToBytes();
    EXPECT_EQ(short3.bytes + 17, tail);

    std::vector<uint8_t> full(20);
    for (int i = 0; i < 20; ++i)
        full[i] = static_cast<uint8_t>(0xA0 + i);
    Value160 whole = Loaded(20, full);
    EXPECT_EQ(full, AllBytes(whole));

    // A null source sets the value to zero instead of keeping the bytes loaded above.
    whole.Load(nullptr);
    EXPECT_EQ(std::vector<uint8_t>(20, 0), AllBytes(whole));
}

TEST(Value160, ShiftRightMovesBitsAcrossWords)
{
    std::vector<uint8_t> full(20);
    for (int i = 0; i < 20; ++i)
        full[i] = static_cast<uint8_t>(i + 1);
    const struct {
        int bits;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0, full},
        {-3, full},
        {8,
         [&] {
             std::vector<uint8_t> v(full.begin(), full.end() - 1);
             v.insert(v.begin(), 0);
             return v;
         }()},
        {36,
         [&] {
             // Four whole bytes and a nibble: byte i takes (b[i-4] << 4 | b[i-5] ... ) >> 4.
             std::vector<uint8_t> v(20, 0);
             // i = 5 gives full[0] << 4 | full[1] >> 4 = 0x10, and i = 19 gives 0xF0 | 0x01 =
             // 0xF1. At i = 4 there is no byte further left, so a 0 takes its place.
             for (int i = 4; i < 20; ++i)
                 v[i] = static_cast<uint8_t>(((i - 4 > 0 ? full[i - 5] : 0) << 4) | (full[i - 4] >> 4));
             return v;
         }()},
        {160, std::vector<uint8_t>(20, 0)},
        {500, std::vector<uint8_t>(20, 0)},
    };
    for (const auto& c : cases) {
        Value160 value = Loaded(20, full);
        value.ShiftRight(c.bits);
        EXPECT_EQ(c.expected, AllBytes(value)) << c.bits;
    }
}

TEST(NetworkLong, ReadsAndWritesBigEndian)
{
    uint8_t bytes[4];
    H323::WriteNetworkLong(bytes, 0x01020304u);
    EXPECT_EQ(0x01, bytes[0]);
    EXPECT_EQ(0x04, bytes[3]);
    EXPECT_EQ(0x01020304u, H323::ReadNetworkLong(bytes));
    // Byte 80 lies beyond the new length of 12: Init has to clear more than the part in use, or
    // octets of an earlier, longer content would remain.
    H323::OctetBuffer buffer;
    buffer.bytes[80] = 7;
    buffer.Init(12);
    EXPECT_EQ(12u, buffer.length);
    EXPECT_EQ(0, buffer.bytes[80]);
}

// Records the blocks handed to it and marks each decrypted block by adding
// its call number to every byte.
class SpyCipher : public H323::IPasswordKeyCipher {
public:
    // The interface methods are const, so the spy records into mutable members. The fixed key 0x11
    // lets DecryptBlock check that it is given the filtered key.
    void FilterPassword(const char* password, uint8_t key[9], int keyMode) const override
    {
        filtered = password;
        mode = keyMode;
        std::memset(key, 0x11, 9);
    }
    void DecryptBlock(uint8_t block[8], const uint8_t key[8]) const override
    {
        seen.emplace_back(block, block + 8);
        EXPECT_EQ(0x11, key[0]);
        ++calls;
        // The first call adds 0x10 and the second 0x20, so a byte that went through both has grown
        // by 0x30.
        for (int i = 0; i < 8; ++i)
            block[i] = static_cast<uint8_t>(block[i] + 0x10 * calls);
    }
    mutable std::string filtered;
    mutable int mode = -1;
    mutable int calls = 0;
    mutable std::vector<std::vector<uint8_t>> seen;
};

TEST(DecryptWithPasswordKey, StealsTheTailFromTheLastWholeBlock)
{
    std::vector<uint8_t> data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    SpyCipher spy;
    // The first call turns 0-7 into 0x10-0x17. Then 8-11 change places with 0x10-0x13, and the
    // second call adds 0x20 to the mixed block: 8 becomes 0x28 and 0x14 becomes 0x34. The data
    // keeps its twelve bytes without padding.
    H323::DecryptWithPasswordKey(data.data(), "secret", data.size(), 2, spy);
    EXPECT_EQ("secret", spy.filtered);
    EXPECT_EQ(2, spy.mode);
    ASSERT_EQ(2, spy.calls);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}), spy.seen[0]);
    // Bytes 8-11 go to the front of the first block, its decrypted bytes 0-3 to the tail.
    EXPECT_EQ((std::vector<uint8_t>{8, 9, 10, 11, 0x14, 0x15, 0x16, 0x17}), spy.seen[1]);
    EXPECT_EQ((std::vector<uint8_t>{0x28, 0x29, 0x2A, 0x2B, 0x34, 0x35, 0x36, 0x37, 0x10, 0x11, 0x12, 0x13}), data);
}

TEST(DecryptWithPasswordKey, ShortDataAndWholeBlocks)
{
    std::vector<uint8_t> shortData = {1, 2, 3, 4, 5, 6, 7};
    SpyCipher spy;
    H323::DecryptWithPasswordKey(shortData.data(), "pw", shortData.size(), 2, spy);
    EXPECT_EQ(0, spy.calls);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}), shortData);

    std::vector<uint8_t> blocks(16, 0);
    // The seven bytes above never reached the spy, so its count still starts at zero here. Sixteen
    // bytes leave no tail, hence two calls and no exchange.
    H323::DecryptWithPasswordKey(blocks.data(), "pw", blocks.size(), 2, spy);
    EXPECT_EQ(2, spy.calls);
    EXPECT_EQ(0x10, blocks[0]);
    EXPECT_EQ(0x20, blocks[8]);
}

TEST(DecryptWithPasswordKey, DesKnownAnswer)
{
    // Key mode 2 doubles each password byte: these give the key
    // 12 34 56 78 9A BC DE F0, the DES test key 13 34 57 79 9B BC DF F1
    // without its parity bits. Its ciphertext of 01 23 45 67 89 AB CD EF is
    // 85 E8 13 54 0F 0A B4 05.
    const char password[] = "\x09\x1A\x2B\x3C\x4D\x5E\x6F\x78";
    uint8_t key[9];
    H323::DesPasswordKeyCipher().FilterPassword(password, key, 2);
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0}),
              std::vector<uint8_t>(key, key + 9));

    std::vector<uint8_t> data = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    H323::DecryptWithPasswordKey(data.data(), password, data.size(), 2);
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}), data);
}

TEST(DesPasswordKeyCipher, OlderKeyModes)
{
    uint8_t key[9];
    H323::DesPasswordKeyCipher cipher;
    cipher.FilterPassword("ABCDEFGH", key, 1);
    // Mode 1 folds the password onto seven bytes: 'A' ^ 'H' first.
    EXPECT_EQ((std::vector<uint8_t>{'A' ^ 'H', 'B', 'C', 'D', 'E', 'F', 'G', 0, 0}),
              std::vector<uint8_t>(key, key + 9));
    // The first three key bytes come from the three characters, with 'a' as the number 2. Bytes 3
    // to 6 repeat the raw password from its start, so there 'a' stays a letter.
    cipher.FilterPassword("1a2", key, 0);
    // Mode 0: digits kept, letters as their key's value, then the password
    // cycled up to seven bytes.
    EXPECT_EQ((std::vector<uint8_t>{'1', 2, '2', '1', 'a', '2', '1', 0, 0}), std::vector<uint8_t>(key, key + 9));
}

} // namespace
