#pragma once
// The bit fields aligned PER writes and reads: most significant bit first,
// padding to the next octet with zero bits where a field is octet-aligned.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace asn1per {

// How deep the codec follows nested values.
constexpr unsigned kMaxDepth = 1024;
constexpr uint64_t k64K = 65536;
constexpr uint64_t k16K = 16384;

// The bits of a field for the numbers 0 .. range-1.
inline unsigned BitsFor(uint64_t range)
{
    unsigned bits = 0;
    while (bits < 64 && (uint64_t{1} << bits) < range)
        ++bits;
    return bits;
}

// The fewest octets (at least one) that hold the number.
inline unsigned OctetsFor(uint64_t value)
{
    unsigned octets = 1;
    while (octets < 8 && (value >> (8 * octets)) != 0)
        ++octets;
    return octets;
}

class BitWriter {
public:
    // The low `count` bits of the value (at most 64), the highest first.
    void Bits(uint64_t value, unsigned count)
    {
        while (count > 0) {
            if (m_bits % 8 == 0)
                m_octets.push_back(0);
            const unsigned room = 8 - m_bits % 8;
            const unsigned take = count < room ? count : room;
            const unsigned part = static_cast<unsigned>(value >> (count - take)) & ((1u << take) - 1);
            m_octets.back() |= static_cast<uint8_t>(part << (room - take));
            m_bits += take;
            count -= take;
        }
    }
    void Align() { m_bits = m_octets.size() * 8; }
    void Octets(const uint8_t* data, size_t count)
    {
        Align();
        m_octets.insert(m_octets.end(), data, data + count);
        m_bits = m_octets.size() * 8;
    }
    size_t BitCount() const { return m_bits; }
    // The complete encoding: at least one octet (X.691 10.1.3).
    std::vector<uint8_t> Take()
    {
        if (m_octets.empty())
            m_octets.push_back(0);
        return std::move(m_octets);
    }

private:
    std::vector<uint8_t> m_octets;
    size_t m_bits = 0;
};

class BitReader {
public:
    BitReader(const uint8_t* data, size_t length) : m_data(data), m_bits(length * 8) {}

    bool Bits(unsigned count, uint64_t& value)
    {
        if (count > Left())
            return false;
        value = 0;
        while (count > 0) {
            const unsigned room = 8 - m_at % 8;
            const unsigned take = count < room ? count : room;
            value = (value << take) | ((m_data[m_at / 8] >> (room - take)) & ((1u << take) - 1));
            m_at += take;
            count -= take;
        }
        return true;
    }
    bool Align()
    {
        const size_t aligned = (m_at + 7) / 8 * 8;
        if (aligned > m_bits)
            return false;
        m_at = aligned;
        return true;
    }
    // Octet-aligned octets, read in place.
    bool Octets(size_t count, const uint8_t*& data)
    {
        if (!Align() || count > Left() / 8)
            return false;
        data = m_data + m_at / 8;
        m_at += count * 8;
        return true;
    }
    size_t Left() const { return m_bits - m_at; }
    size_t Position() const { return m_at; }
    // Octets begun, counting a partly read one.
    size_t OctetsUsed() const { return (m_at + 7) / 8; }

private:
    const uint8_t* m_data;
    size_t m_bits;
    size_t m_at = 0;
};

} // namespace asn1per
