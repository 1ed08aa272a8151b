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

uint32_t CSRTPContext::EstimateRoc(const StreamState& stream, uint16_t sequence)
{
    const uint16_t distance = static_cast<uint16_t>(sequence - stream.highestSequence);
    if (distance >= 0x8000 && sequence > stream.highestSequence)
        return stream.rolloverCounter - 1;
    if (distance < 0x8000 && sequence < stream.highestSequence)
        return stream.rolloverCounter + 1;
    return stream.rolloverCounter;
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
    // A stream sent before goes on with its own ROC, so that no index is
    // protected twice under one key; a new SSRC starts at ROC 0.
    StreamState stream = StreamOf(ssrc);
    const uint32_t roc = FindStream(ssrc) ? EstimateRoc(stream, sequence) : 0;
    m_cipher->Encrypt(output + header, RTPPacketData(ssrc, sequence, roc, input + header, n - header));
    m_authenticator->AuthCompute(output, RTPPacketData(ssrc, sequence, roc, output, n));
    stream.highestSequence = sequence;
    stream.rolloverCounter = roc;
    StoreStream(stream);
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
    // Each SSRC is checked against its own stream state; one not seen yet
    // starts at ROC 0 with an empty window.
    const bool known = FindStream(ssrc) != nullptr;
    StreamState stream = StreamOf(ssrc);
    const uint32_t roc = known ? EstimateRoc(stream, sequence) : 0;
    const uint32_t index = (roc & 0xffff) << 16 | sequence;
    CheckReplay(stream.replay, index, false);
    AuthVerify(output, RTPPacketData(ssrc, sequence, roc, input, n));
    std::memcpy(output, input, static_cast<size_t>(header));
    m_cipher->Decrypt(output + header, RTPPacketData(ssrc, sequence, roc, input + header, n - m_tagLength - header));
    CheckReplay(stream.replay, index, true);

    if (ssrc != m_LastSSRC)
        SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CSRTPContext::Decrypt", "m_LastSSRC = %u rtpData.m_nSSRC = %u",
                  m_LastSSRC, ssrc);
    if (!known)
        SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CSRTPContext::Decrypt", "Reset the Last Index and ROC = %d", 0);
    if (roc >= stream.rolloverCounter) {
        stream.rolloverCounter = roc;
        stream.highestSequence = sequence;
    }
    StoreStream(stream);
    *outputLength = n - m_tagLength;
}

} // namespace WEQMedia
