#pragma once
// The user agent's protocol codes (kTransportUdp 414, kTransportTcp 313,
// kTransportTls 515) against the stack's Transport values.
#include "sip/core/Tokens.h"

#include <cstdint>

namespace ZHSIP {

// TCP and TLS by their codes; UDP for every other code.
com::qelto::sip::Transport StackTransport(int32_t transport);
// kTransportNone for a transport other than UDP, TCP and TLS.
int32_t UserAgentTransport(com::qelto::sip::Transport transport);

} // namespace ZHSIP
