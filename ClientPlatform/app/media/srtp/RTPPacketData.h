#pragma once
// The per-packet record a cipher or an authenticator works on: the stream's
// SSRC, the packet's place in the stream (sequence number and roll-over
// counter; for SRTCP the SRTCP index split at bit 16) and the bytes.
#include <cstdint>

namespace WEQMedia {

struct RTPPacketData {
    RTPPacketData(uint32_t ssrc, uint16_t sequence, uint32_t roc, const uint8_t* bytes, int32_t length)
        : m_nSSRC(ssrc), m_nSequenceNumber(sequence), m_nRolloverCounter(roc), m_pData(bytes), m_nDataLength(length)
    {
    }
    virtual ~RTPPacketData() = default;

    // The 48-bit packet index: roll-over counter * 2^16 + sequence number.
    uint64_t Index() const { return (static_cast<uint64_t>(m_nRolloverCounter) << 16) | m_nSequenceNumber; }

    uint32_t m_nSSRC;
    uint16_t m_nSequenceNumber;
    uint32_t m_nRolloverCounter;
    const uint8_t* m_pData;
    int32_t m_nDataLength;
};

} // namespace WEQMedia
