#pragma once
// Where framed messages go: CSipMessage::ParseSipBuffer hands every complete
// message it finds in received bytes to the process's decoder, which the
// user agent's stack glue installs while its SIP stack runs.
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

// Installs the decoder (null removes it); the decoder is borrowed and must
// stay until it is removed.
void SetSipMessageDecoder(ISipMessageDecoder* decoder);
// Removes the decoder only while it is still the installed one: a decoder
// that goes away leaves another's installation alone.
void ClearSipMessageDecoder(ISipMessageDecoder* decoder);
// The installed decoder, or null.
ISipMessageDecoder* GetSipMessageDecoder();

} // namespace ZHSIP
