#pragma once
// CSipMessageFraming: the framing of the bytes received from one connection.
// It finds where a message ends by its Content-Length, keeps the bytes of an
// incomplete message of a stream until the rest arrives, and hands each
// complete message, with the connection's address, to the decoder it was
// given. It holds plain bytes: no message is built here.
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/SipMessageDecoder.h"

#include <cstdint>
#include <vector>

namespace ZHSIP {

class CSipMessageFraming {
public:
    // Frames the bytes received from `source` for `decoder`, which is
    // borrowed and must outlive this object.
    CSipMessageFraming(ISipMessageDecoder& decoder, const sSipTransportInfo& source);

    // Frames the bytes (after the bytes kept from earlier calls) and hands a
    // complete message to the decoder: 1 decoded, 0 incomplete and kept, -1
    // refused (too large, bad framing, not decoded; kept bytes are dropped).
    // `next` is the offset in `bytes` of a following message on a stream,
    // or -1; it is set for a framed message the decoder refused too. Bytes
    // after a datagram's body are discarded.
    int32_t ParseSipBuffer(const char* bytes, int32_t length, int32_t maxSize, int32_t& next);
    // After a refusal of ParseSipBuffer: true when the end of the refused
    // message could not be found (too large, no or a bad Content-Length), so
    // that a stream's following bytes cannot be told apart from its body.
    bool IsFramingLost() const { return m_framingLost; }
    // Finds the end of the first message by its Content-Length: 1 complete
    // (`next` the index of a following message on a stream, or 0), 0
    // incomplete on a stream, -1 bad (a negative or an oversized
    // Content-Length, none on a stream, or an incomplete datagram). A
    // datagram without Content-Length ends with the datagram.
    int32_t ScanBuffer(const char* text, int32_t length, int32_t& next) const;

private:
    ISipMessageDecoder* m_decoder;
    sSipTransportInfo m_source;
    // The bytes of an incomplete message received on a stream (a body may
    // hold NUL bytes).
    std::vector<char> m_kept;
    bool m_framingLost = false;
};

} // namespace ZHSIP
