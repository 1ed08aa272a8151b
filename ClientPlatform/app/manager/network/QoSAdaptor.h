#pragma once
// IBaseQoSAdaptor: what the code that opens media and signalling flows asks
// of QoS marking. A flow is a pair of local and remote IPv4 addresses with
// ports and a transport (1 UDP, any other value TCP); the DSCP and the tag
// count with their low 8 bits. The base accepts every request without doing
// anything.
//
// CServiceQoSAdaptor hands the requests to the local QoS service through its
// client; 802.1p tags are accepted without effect.
#include "core/base/HostAddress.h"
#include "manager/network/QoSServiceClient.h"

namespace Network {

enum eQoSTransport : int {
    QOS_TRANSPORT_UDP = 1,
    QOS_TRANSPORT_TCP = 2,
};

class IBaseQoSAdaptor {
public:
    virtual ~IBaseQoSAdaptor() = default;
    // Stop marking the flow.
    virtual bool ResetQOS(const Utils::CHostAddress& /*source*/, const Utils::CHostAddress& /*destination*/,
                          int /*transport*/) { return true; }
    // Mark the flow with the DSCP value.
    virtual bool SetQOSDSCP(const Utils::CHostAddress& /*source*/, const Utils::CHostAddress& /*destination*/,
                            int /*dscp*/, int /*transport*/) { return true; }
    virtual bool SetQOS802pTag(const Utils::CHostAddress& /*source*/, const Utils::CHostAddress& /*destination*/,
                               int /*tag*/, int /*transport*/) { return true; }
};

class CServiceQoSAdaptor : public IBaseQoSAdaptor {
public:
    // The client talks to the service port of the registry.
    CServiceQoSAdaptor() = default;
    explicit CServiceQoSAdaptor(uint16_t servicePort) : m_client(servicePort) {}

    // An address without a dotted IPv4 text goes as 255.255.255.255.
    bool ResetQOS(const Utils::CHostAddress& source, const Utils::CHostAddress& destination,
                  int transport) override;
    bool SetQOSDSCP(const Utils::CHostAddress& source, const Utils::CHostAddress& destination, int dscp,
                    int transport) override;

    const CPlomaretQoSClient& GetClient() const { return m_client; }

private:
    CPlomaretQoSClient m_client;
};

} // namespace Network
