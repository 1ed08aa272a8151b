#pragma once
// Where framed messages go: CSipMessageFraming hands every complete message
// it finds in received bytes to the decoder it was given; the user agent's
// stack glue is the one that runs the SIP stack.
#include "sip/core/NetAddress.h"

#include <cstdint>

namespace ZHSIP {

class ISipMessageDecoder {
public:
    virtual ~ISipMessageDecoder() = default;
    // Decodes one whole message received from `source`: 1 when the stack
    // took it, 0 otherwise.
    virtual int32_t decodeMessage(const char* data, uint32_t length, const com::qelto::sip::NetAddress& source) = 0;
};

} // namespace ZHSIP
