#include "voiceengine/rtp/RtpPacket.h"

#include "voiceengine/rtp/NetworkOrder.h"

namespace qvoe {
namespace {

// The only RTP version in use (RFC 3550).
constexpr uint8_t kRtpVersion = 2;

} // namespace

bool ParseRtp(const uint8_t* data, size_t size, RtpView& view)
{
    if (data == nullptr || size < kRtpHeaderBytes || (data[0] >> 6) != kRtpVersion)
        return false;
    const bool padding = (data[0] & 0x20) != 0;
    const bool extension = (data[0] & 0x10) != 0;
    const size_t csrcCount = data[0] & 0x0F;

    // Every length below is checked against what is left, so no offset can
    // pass the end of the buffer.
    size_t offset = kRtpHeaderBytes + 4 * csrcCount;
    if (offset > size)
        return false;
    if (extension) {
        if (size - offset < 4)
            return false;
        const size_t extensionBytes = 4 * size_t{wire::ReadBe16(data + offset + 2)};
        offset += 4;
        if (size - offset < extensionBytes)
            return false;
        offset += extensionBytes;
    }
    size_t paddingBytes = 0;
    if (padding) {
        // The last octet counts the padding, itself included: zero is not a
        // valid count, and the padding cannot reach into the header.
        if (size == offset)
            return false;
        paddingBytes = data[size - 1];
        if (paddingBytes == 0 || paddingBytes > size - offset)
            return false;
    }

    view.header.marker = (data[1] & 0x80) != 0;
    view.header.payloadType = data[1] & 0x7F;
    view.header.sequence = wire::ReadBe16(data + 2);
    view.header.timestamp = wire::ReadBe32(data + 4);
    view.header.ssrc = wire::ReadBe32(data + 8);
    view.payload = data + offset;
    view.payloadBytes = size - offset - paddingBytes;
    return true;
}

size_t WriteRtpHeader(const RtpHeader& header, uint8_t* out)
{
    out[0] = kRtpVersion << 6;
    out[1] = static_cast<uint8_t>((header.marker ? 0x80 : 0) | (header.payloadType & 0x7F));
    wire::WriteBe16(header.sequence, out + 2);
    wire::WriteBe32(header.timestamp, out + 4);
    wire::WriteBe32(header.ssrc, out + 8);
    return kRtpHeaderBytes;
}

bool LooksLikeRtcp(const uint8_t* data, size_t size)
{
    // The smallest RTCP packet is a 4-octet header (an empty BYE).
    if (data == nullptr || size < 4 || (data[0] >> 6) != kRtpVersion)
        return false;
    return data[1] >= 192 && data[1] <= 223;
}

} // namespace qvoe
