#pragma once
// RTP fixed header (RFC 3550 section 5.1): reading a received packet and
// writing the header of a packet to send.
#include <cstddef>
#include <cstdint>

namespace qvoe {

constexpr size_t kRtpHeaderBytes = 12;

struct RtpHeader {
    bool marker = false;
    uint8_t payloadType = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
};

// A received packet's header and where its payload lies (after CSRCs and a
// header extension, before padding).
struct RtpView {
    RtpHeader header;
    const uint8_t* payload = nullptr;
    size_t payloadBytes = 0;
};

// Reads an RTP packet; false for anything that is not version 2 or whose
// CSRC list, extension or padding runs past the end.
bool ParseRtp(const uint8_t* data, size_t size, RtpView& view);

// Writes the 12-byte header (version 2, no padding, extension or CSRC) to
// `out` and returns kRtpHeaderBytes.
size_t WriteRtpHeader(const RtpHeader& header, uint8_t* out);

// True when the packet is RTCP rather than RTP (RFC 5761 section 4: payload
// type octet 192-223), for a stream that may carry both on one port.
bool LooksLikeRtcp(const uint8_t* data, size_t size);

} // namespace qvoe
