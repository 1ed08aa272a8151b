// SRTCP transmit and receive of one RTCP compound packet.
#include "media/srtp/SRTPBytes.h"
#include "media/srtp/SRTPContext.h"
#include "media/srtp/SRTPError.h"

#include <cstring>

namespace WEQMedia {

namespace {

constexpr int kClearPrefix = 8; // header and sender SSRC
constexpr int kIndexWord = 4;   // E flag and SRTCP index
constexpr uint32_t kEncryptedFlag = 0x80000000u;
constexpr uint32_t kIndexMask = 0x7fffffffu;

RTPPacketData RTCPData(uint32_t ssrc, uint32_t index, const uint8_t* bytes, int length)
{
    return RTPPacketData(ssrc, static_cast<uint16_t>(index & 0xffff), index >> 16, bytes, length);
}

} // namespace

void CSRTPContext::EncryptRTCP(const uint8_t* input, uint8_t* output, int n, int* outputLength)
{
    if (n < kClearPrefix)
        throw srtp_error("RTCP packet shorter than its header");
    const uint32_t ssrc = Read32(input + 4);
    const uint32_t index = m_nextRtcpIndex;
    std::memcpy(output, input, kClearPrefix);
    m_cipher->Encrypt(output + kClearPrefix, RTCPData(ssrc, index, input + kClearPrefix, n - kClearPrefix));
    Write32(output + n, (m_encryptionMode != MEDIA_ENCRYPT_NONE ? kEncryptedFlag : 0) | index);
    m_authenticator->AuthCompute(output, RTCPData(ssrc, index, output, n + kIndexWord));
    m_nextRtcpIndex = (index + 1) & kIndexMask;
    *outputLength = n + kIndexWord + m_tagLength;
}

void CSRTPContext::DecryptRTCP(const uint8_t* input, uint8_t* output, int n, int* outputLength)
{
    // Too short for header, index word and tag: dropped before anything is read.
    if (n < kClearPrefix + kIndexWord + m_tagLength)
        throw srtp_error();
    const uint32_t word = Read32(input + n - m_tagLength - kIndexWord);
    const bool encrypted = (word & kEncryptedFlag) != 0;
    const uint32_t index = word & kIndexMask;
    const uint32_t ssrc = Read32(input + 4);
    // Each sender SSRC has its own window, stored once authenticated.
    StreamState stream = StreamOf(ssrc);
    CheckReplay(stream.replay, index, false);
    AuthVerify(output, RTCPData(ssrc, index, input, n));
    const int plain = n - m_tagLength - kIndexWord;
    std::memcpy(output, input, static_cast<size_t>(encrypted ? kClearPrefix : plain));
    if (encrypted)
        m_cipher->Decrypt(output + kClearPrefix, RTCPData(ssrc, index, input + kClearPrefix, plain - kClearPrefix));
    CheckReplay(stream.replay, index, true);
    StoreStream(stream);
    *outputLength = plain;
}

} // namespace WEQMedia
