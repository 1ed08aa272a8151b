#pragma once
// A 128-bit unsigned value, most significant word first: the counter block
// of the counter-mode encrypter.
#include <cstdint>

namespace H323 {

class Block128 {
public:
    Block128() = default;
    explicit Block128(uint32_t value) : m_words{0, 0, 0, value} {}

    // From 16 bytes, big-endian.
    void Load(const uint8_t bytes[16]);
    // The value big-endian into a 16-byte area (valid until the next call).
    const uint8_t* Serialise();
    void Zero();
    // Adds 1 with carry across all 128 bits.
    void Increment();
    // Logical shifts; n >= 128 gives 0, n < 0 leaves the value.
    void ShiftRight(int n);
    void ShiftLeft(int n);
    Block128 ShiftedLeft(int n) const;
    Block128& operator^=(const Block128& other);
    Block128 operator^(const Block128& other) const;
    void ClearLow16();
    // Adds v * 65536 to the most significant word.
    void AddToTop(uint32_t v);
    // 32 lower-case hex digits (valid until the next call).
    const char* Hex();

    uint32_t Word(int i) const { return m_words[i]; }

private:
    void Shift(int n, bool left);

    uint32_t m_words[4] = {};
    uint8_t m_bytes[16] = {};
    char m_text[40] = {};
};

} // namespace H323
