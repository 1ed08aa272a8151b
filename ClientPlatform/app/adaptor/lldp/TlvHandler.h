#pragma once
// CTlvHandlerClass: walks the type-length-value records of a byte buffer.
// A header holds the type in its top bits and the value length in the
// bits below, most significant byte first; any split whose widths sum to a
// multiple of 8 and at most 32 works (LLDP uses 7 and 9, a 2-byte header).
// A record is reported only when its header and its whole value lie inside
// the attached data, so nothing past the buffer is ever read.
#include <cstddef>
#include <cstdint>

class CTlvHandlerClass {
public:
    // False (widths unchanged) when either width is 0, or their sum is above
    // 32 or not a multiple of 8.
    bool SetWidths(unsigned typeBits, unsigned lengthBits);
    bool Attach(const uint8_t* data, size_t size);

    // Decodes the record at the current position; true when it fits.
    bool Read(unsigned& type, unsigned& length, const uint8_t*& value) const;
    // Back to the start, then Read.
    bool First(unsigned& type, unsigned& length, const uint8_t*& value);
    // Moves past the record at the current position (which must fit), then
    // reads the one there; true only when that one fits.
    bool Next(unsigned& type, unsigned& length, const uint8_t*& value);

    size_t HeaderSize() const { return m_headerSize; }

private:
    unsigned m_typeBits = 0;
    unsigned m_lengthBits = 0;
    uint32_t m_typeMask = 0;
    uint32_t m_lengthMask = 0;
    size_t m_headerSize = 0;
    const uint8_t* m_start = nullptr;
    size_t m_size = 0;
    size_t m_current = 0;
};
