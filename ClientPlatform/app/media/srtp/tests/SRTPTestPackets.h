#pragma once
// The SRTP tests' key material and packets.
#include "media/srtp/SRTPContext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace srtptest {

// RFC 3711 B.3's master key and salt.
inline const uint8_t kMasterKey[16] = {0xE1, 0xF9, 0x7A, 0x0D, 0x3E, 0x01, 0x8B, 0xE0,
                                       0xD6, 0x4F, 0xA3, 0x2C, 0x06, 0xDE, 0x41, 0x39};
inline const uint8_t kMasterSalt[14] = {0x0E, 0xC6, 0x75, 0xAD, 0x49, 0x8A, 0xFE,
                                        0xEB, 0xB6, 0x96, 0x0B, 0x3A, 0xAB, 0xE6};

inline std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline WEQMedia::SRTPCryptoParams Params(int32_t suite, int32_t options = 0)
{
    WEQMedia::SRTPCryptoParams params;
    params.suite = suite;
    params.options = options;
    std::memcpy(params.masterKey, kMasterKey, sizeof params.masterKey);
    std::memcpy(params.masterSalt, kMasterSalt, sizeof params.masterSalt);
    return params;
}

// An RTP packet: version 2, payload type 0, the given CSRC count and an
// optional header extension of extensionWords words, payload bytes counting
// up from the sequence number. Room for a trailer follows.
inline std::vector<uint8_t> RtpPacket(uint16_t sequence, uint32_t ssrc, int payload, int csrcs = 0,
                                      int extensionWords = -1)
{
    std::vector<uint8_t> packet = {static_cast<uint8_t>(0x80 | (extensionWords >= 0 ? 0x10 : 0) | csrcs),
                                   0,
                                   static_cast<uint8_t>(sequence >> 8),
                                   static_cast<uint8_t>(sequence),
                                   0,
                                   0,
                                   0x12,
                                   0x34,
                                   static_cast<uint8_t>(ssrc >> 24),
                                   static_cast<uint8_t>(ssrc >> 16),
                                   static_cast<uint8_t>(ssrc >> 8),
                                   static_cast<uint8_t>(ssrc)};
    for (int i = 0; i < csrcs * 4; ++i)
        packet.push_back(static_cast<uint8_t>(0xC0 + i));
    if (extensionWords >= 0) {
        packet.insert(packet.end(), {0xBE, 0xDE, 0, static_cast<uint8_t>(extensionWords)});
        for (int i = 0; i < extensionWords * 4; ++i)
            packet.push_back(static_cast<uint8_t>(0xE0 + i));
    }
    for (int i = 0; i < payload; ++i)
        packet.push_back(static_cast<uint8_t>(sequence + i));
    return packet;
}

// An RTCP receiver report with one report block (32 bytes) from ssrc.
inline std::vector<uint8_t> RtcpPacket(uint32_t ssrc)
{
    std::vector<uint8_t> packet = {0x81,
                                   201,
                                   0,
                                   7,
                                   static_cast<uint8_t>(ssrc >> 24),
                                   static_cast<uint8_t>(ssrc >> 16),
                                   static_cast<uint8_t>(ssrc >> 8),
                                   static_cast<uint8_t>(ssrc)};
    for (int i = 0; i < 24; ++i)
        packet.push_back(static_cast<uint8_t>(0x40 + i));
    return packet;
}

// Runs a context's transmit or receive step with an output buffer of exactly
// the size the step may use (the input, plus 14 bytes on transmit); the
// output, or empty when the packet was refused (srtp_error). An output
// length outside the buffer aborts.
inline std::vector<uint8_t> Transform(WEQMedia::CSRTPContext& context, const std::vector<uint8_t>& input, bool transmit)
{
    std::vector<uint8_t> output(input.size() + (transmit ? 14 : 0));
    int length = -1;
    try {
        if (transmit)
            context.Encrypt(input.data(), output.data(), static_cast<int>(input.size()), &length);
        else
            context.Decrypt(input.data(), output.data(), static_cast<int>(input.size()), &length);
    } catch (const std::exception&) {
        return {};
    }
    if (length < 0 || static_cast<size_t>(length) > output.size())
        std::abort();
    output.resize(static_cast<size_t>(length));
    return output;
}

} // namespace srtptest
