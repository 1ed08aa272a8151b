#include "manager/h323/H235Values.h"

#include "manager/h323/PasswordKeyCipher.h"

#include <cstring>

namespace H323 {

void Value160::Load(const uint8_t* source)
{
    if (source == nullptr) {
        std::memset(words, 0, sizeof(words));
        return;
    }
    for (int i = 0; i < 5; ++i)
        words[i] = ReadNetworkLong(source + 4 * i);
    ShiftRight((kBytes - static_cast<int>(length)) * 8);
}

void Value160::ShiftRight(int bits)
{
    if (bits <= 0)
        return;
    if (bits >= 160) {
        std::memset(words, 0, sizeof(words));
        return;
    }
    const int wordShift = bits / 32;
    const int bitShift = bits % 32;
    for (int i = 4; i >= 0; --i) {
        const int from = i - wordShift;
        uint32_t value = 0;
        if (from >= 0) {
            value = words[from] >> bitShift;
            if (bitShift != 0 && from > 0)
                value |= words[from - 1] << (32 - bitShift);
        }
        words[i] = value;
    }
}

const uint8_t* Value160::ToBytes()
{
    for (int i = 0; i < 5; ++i)
        WriteNetworkLong(bytes + 4 * i, words[i]);
    const uint32_t significant = length > kBytes ? kBytes : length;
    return bytes + (kBytes - significant);
}

void OctetBuffer::Init(uint32_t newLength)
{
    length = newLength;
    std::memset(bytes, 0, sizeof(bytes));
}

uint32_t ReadNetworkLong(const uint8_t* b)
{
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

void WriteNetworkLong(uint8_t* d, uint32_t value)
{
    d[0] = static_cast<uint8_t>(value >> 24);
    d[1] = static_cast<uint8_t>(value >> 16);
    d[2] = static_cast<uint8_t>(value >> 8);
    d[3] = static_cast<uint8_t>(value);
}

void DecryptWithPasswordKey(uint8_t* data, const char* password, size_t length, int keyMode,
                            const IPasswordKeyCipher& cipher)
{
    if (data == nullptr || password == nullptr || length < 8)
        return;
    uint8_t key[9] = {};
    cipher.FilterPassword(password, key, keyMode);
    const size_t whole = length / 8 * 8;
    for (size_t offset = 0; offset < whole; offset += 8)
        cipher.DecryptBlock(data + offset, key);
    const size_t tail = length - whole;
    if (tail == 0)
        return;
    uint8_t* lastBlock = data + whole - 8;
    for (size_t i = 0; i < tail; ++i) {
        const uint8_t kept = lastBlock[i];
        lastBlock[i] = data[whole + i];
        data[whole + i] = kept;
    }
    cipher.DecryptBlock(lastBlock, key);
}

void DecryptWithPasswordKey(uint8_t* data, const char* password, size_t length, int keyMode)
{
    DecryptWithPasswordKey(data, password, length, keyMode, DesPasswordKeyCipher());
}

} // namespace H323
