#include "manager/h323/security/Block128.h"

#include <cstdio>
#include <cstring>

namespace H323 {

void Block128::Load(const uint8_t bytes[16])
{
    for (int i = 0; i < 4; ++i)
        m_words[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 | uint32_t(bytes[4 * i + 2]) << 8 |
                     uint32_t(bytes[4 * i + 3]);
}

const uint8_t* Block128::Serialise()
{
    for (int i = 0; i < 4; ++i) {
        m_bytes[4 * i] = uint8_t(m_words[i] >> 24);
        m_bytes[4 * i + 1] = uint8_t(m_words[i] >> 16);
        m_bytes[4 * i + 2] = uint8_t(m_words[i] >> 8);
        m_bytes[4 * i + 3] = uint8_t(m_words[i]);
    }
    return m_bytes;
}

void Block128::Zero()
{
    *this = Block128();
}

void Block128::Increment()
{
    for (int i = 3; i >= 0; --i)
        if (++m_words[i] != 0)
            return;
}

void Block128::ShiftRight(int n)
{
    Shift(n, false);
}

void Block128::ShiftLeft(int n)
{
    Shift(n, true);
}

void Block128::Shift(int n, bool left)
{
    if (n < 0)
        return;
    if (n >= 128) {
        Zero();
        return;
    }
    // Word k of the result takes word k + step (left) or k - step (right)
    // and the bits shifted in from its neighbour further along.
    const int step = left ? n / 32 : -(n / 32), bits = n % 32, next = left ? 1 : -1;
    uint32_t out[4] = {};
    for (int k = 0; k < 4; ++k) {
        const int from = k + step;
        if (from < 0 || from > 3)
            continue;
        out[k] = left ? m_words[from] << bits : m_words[from] >> bits;
        const int neighbour = from + next;
        if (bits != 0 && neighbour >= 0 && neighbour <= 3)
            out[k] |= left ? m_words[neighbour] >> (32 - bits) : m_words[neighbour] << (32 - bits);
    }
    std::memcpy(m_words, out, sizeof out);
}

Block128 Block128::ShiftedLeft(int n) const
{
    Block128 copy;
    std::memcpy(copy.m_words, m_words, sizeof m_words);
    copy.ShiftLeft(n);
    return copy;
}

Block128& Block128::operator^=(const Block128& other)
{
    for (int i = 0; i < 4; ++i)
        m_words[i] ^= other.m_words[i];
    return *this;
}

Block128 Block128::operator^(const Block128& other) const
{
    Block128 result;
    std::memcpy(result.m_words, m_words, sizeof m_words);
    result ^= other;
    return result;
}

void Block128::ClearLow16()
{
    m_words[3] &= 0xFFFF0000u;
}

void Block128::AddToTop(uint32_t v)
{
    m_words[0] += v << 16;
}

const char* Block128::Hex()
{
    std::snprintf(m_text, sizeof m_text, "%08x%08x%08x%08x", m_words[0], m_words[1], m_words[2], m_words[3]);
    return m_text;
}

} // namespace H323
