#pragma once
// The process-wide security values of the call-signalling messages: the
// 12-byte ICV template that outgoing messages carry in their clear token
// until the integrity check value is written over it, and the expected
// sequence number of incoming messages with the window that accepts it.
#include <cstdint>
#include <mutex>

namespace H323 {

class CSignallingSecurity {
public:
    static constexpr int kTemplateSize = 12;

    static CSignallingSecurity& Instance();

    // A copy of the current template.
    void GetTemplate(uint8_t out[kTemplateSize]);
    // The template's first four bytes, read big-endian, grow by 0x1000000.
    void AdvanceTemplate();

    void SetExpectedSequence(uint32_t expected);
    uint32_t ExpectedSequence();
    // A received sequence number: refused (false) below the expected value;
    // accepted at or above it (`gap` set when more than one above); the
    // expected value then becomes the received value + 1.
    bool AcceptSequence(uint32_t received, bool& gap, uint32_t& expected);

private:
    std::mutex m_lock;
    uint8_t m_template[kTemplateSize] = {0x51, 0x31, 0x49, 0x43, 0x56, 0x2D, 0x54, 0x45, 0x4D, 0x50, 0x4C, 0x54};
    uint32_t m_expected = 0;
};

} // namespace H323
