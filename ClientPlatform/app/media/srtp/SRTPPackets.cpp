// SRTP transmit and receive of one RTP packet.
#include "media/srtp/SRTPBytes.h"
#include "media/srtp/SRTPContext.h"
#include "media/srtp/SRTPError.h"
#include "media/srtp/SRTPTrace.h"

#include "core/base/Logger.h"

#include <cstring>

namespace WEQMedia {

namespace {

constexpr int kFixedHeader = 12;

// The length of the header that stays in clear: the fixed header, the CSRC
// list and a header extension; -1 when the packet cannot hold it.
int HeaderLength(const uint8_t* packet, int length)
{
    if (length < kFixedHeader)
        return -1;
    int header = kFixedHeader + 4 * (packet[0] & 0x0f);
    if (packet[0] & 0x10) {
        if (length < header + 4)
            return -1;
        header += 4 + 4 * Read16(packet + header + 2);
    }
    return header <= length ? header : -1;
}

} // namespace

uint32_t CSRTPContext::EstimateRoc(uint16_t sequence) const
{
    const uint16_t distance = static_cast<uint16_t>(sequence - m_highestSequence);
    if (distance >= 0x8000 && sequence > m_highestSequence)
        return m_rolloverCounter - 1;
    if (distance < 0x8000 && sequence < m_highestSequence)
        return m_rolloverCounter + 1;
    return m_rolloverCounter;
}

void CSRTPContext::Encrypt(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength)
{
    *outputLength = 0;
    if (!IsInitialized())
        throw srtp_error();
    if (m_protocol == SRTP_PROTOCOL_SRTCP)
        EncryptRTCP(input, output, inputLength, outputLength);
    else
        EncryptRTP(input, output, inputLength, outputLength);
}

void CSRTPContext::Decrypt(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength)
{
    *outputLength = 0;
    if (!IsInitialized())
        throw srtp_error();
    if (m_protocol == SRTP_PROTOCOL_SRTCP)
        DecryptRTCP(input, output, inputLength, outputLength);
    else
        DecryptRTP(input, output, inputLength, outputLength);
}

void CSRTPContext::EncryptRTP(const uint8_t* input, uint8_t* output, int n, int* outputLength)
{
    const int header = HeaderLength(input, n);
    if (header < 0)
        throw srtp_error("RTP packet shorter than its header");
    std::memcpy(output, input, static_cast<size_t>(header));
    const uint16_t sequence = Read16(input + 2);
    const uint32_t ssrc = Read32(input + 8);
    uint32_t roc = EstimateRoc(sequence);
    if (ssrc != m_LastSSRC) {
        m_LastSSRC = ssrc;
        roc = 0;
    }
    m_cipher->Encrypt(output + header, RTPPacketData(ssrc, sequence, roc, input + header, n - header));
    m_authenticator->AuthCompute(output, RTPPacketData(ssrc, sequence, roc, output, n));
    m_highestSequence = sequence;
    m_rolloverCounter = roc;
    *outputLength = n + m_tagLength;
}

void CSRTPContext::DecryptRTP(const uint8_t* input, uint8_t* output, int n, int* outputLength)
{
    // Too short for header and tag: dropped before anything is read.
    const int header = HeaderLength(input, n - m_tagLength);
    if (header < 0)
        throw srtp_error();
    const uint16_t sequence = Read16(input + 2);
    const uint32_t ssrc = Read32(input + 8);
    // A new SSRC is checked against a fresh stream state, which replaces
    // the context's only once the packet has been authenticated: a forged
    // packet cannot reset a running stream.
    const bool newStream = ssrc != m_LastSSRC;
    const uint32_t roc = newStream ? 0 : EstimateRoc(sequence);
    ReplayState replay = newStream ? ReplayState{0, 0} : ReplayState{m_highestIndex, m_replayWindow};
    const uint32_t index = (roc & 0xffff) << 16 | sequence;
    CheckReplay(replay, index, false);
    AuthVerify(output, RTPPacketData(ssrc, sequence, roc, input, n));
    std::memcpy(output, input, static_cast<size_t>(header));
    m_cipher->Decrypt(output + header, RTPPacketData(ssrc, sequence, roc, input + header, n - m_tagLength - header));
    CheckReplay(replay, index, true);

    uint32_t currentRoc = m_rolloverCounter;
    if (newStream) {
        SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CSRTPContext::Decrypt", "m_LastSSRC = %u rtpData.m_nSSRC = %u",
                  m_LastSSRC, ssrc);
        m_LastSSRC = ssrc;
        currentRoc = 0;
        SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CSRTPContext::Decrypt", "Reset the Last Index and ROC = %d", 0);
    }
    m_highestIndex = replay.highest;
    m_replayWindow = replay.window;
    if (roc >= currentRoc) {
        m_rolloverCounter = roc;
        m_highestSequence = sequence;
    }
    *outputLength = n - m_tagLength;
}

} // namespace WEQMedia
