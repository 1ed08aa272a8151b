#include "sipua/msg/TransportCodes.h"

#include "sipua/support/SipAddress.h"

namespace ZHSIP {

using com::qelto::sip::Transport;

Transport StackTransport(int32_t transport)
{
    if (transport == kTransportTcp)
        return Transport::TCP;
    if (transport == kTransportTls)
        return Transport::TLS;
    return Transport::UDP;
}

int32_t UserAgentTransport(Transport transport)
{
    switch (transport.getType()) {
    case Transport::UDP:
        return kTransportUdp;
    case Transport::TCP:
        return kTransportTcp;
    case Transport::TLS:
        return kTransportTls;
    default:
        return kTransportNone;
    }
}

} // namespace ZHSIP
