#pragma once
// MediaQoS::CPlomaretQoSClient: asks the local QoS service to mark a flow (a DSCP
// value or an 802.1p tag) or to remove the marking, one 22-octet UDP
// datagram per request to 127.0.0.1 at the service's port. The service never
// answers; a result only tells whether the local send succeeded.
#include "core/base/HostAddress.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>

namespace Utils {
class CBaseSocket;
}

namespace MediaQoS {

enum eQoSRequestType : uint8_t {
    QOS_REQUEST_RESET = 2,
    QOS_REQUEST_SET_DSCP = 3,
    QOS_REQUEST_SET_8021P = 4,
};

constexpr int kQoSRequestSize = 22;

// The request datagram: type, source and destination IPv4 addresses
// (network order; all ones for a text that is not dotted IPv4) and ports
// (least significant octet first), the value and the IP protocol number.
void BuildQoSRequest(uint8_t type, const Utils::CStringW& sourceAddress, uint16_t sourcePort,
                     const Utils::CStringW& destinationAddress, uint16_t destinationPort, uint8_t value,
                     uint8_t protocol, uint8_t (&out)[kQoSRequestSize]);

class CPlomaretQoSClient {
public:
    // Binds a UDP socket on 127.0.0.1 and gives it the service (127.0.0.1 at
    // the registry's "ServicePort") as its destination. Without a configured
    // port, or when bind or connect fail, the client stays not connected.
    CPlomaretQoSClient();
    virtual ~CPlomaretQoSClient();
    CPlomaretQoSClient(const CPlomaretQoSClient&) = delete;
    CPlomaretQoSClient& operator=(const CPlomaretQoSClient&) = delete;

    // Each sends one request: true when the socket accepted it; false
    // without sending when not connected.
    bool ResetQOS(const Utils::CStringW& sourceAddress, uint16_t sourcePort, const Utils::CStringW& destinationAddress,
                  uint16_t destinationPort);
    bool SetQOSDSCP(const Utils::CStringW& sourceAddress, uint16_t sourcePort,
                    const Utils::CStringW& destinationAddress, uint16_t destinationPort, uint8_t dscp,
                    uint8_t protocol);
    bool SetQOS802pTag(const Utils::CStringW& sourceAddress, uint16_t sourcePort,
                       const Utils::CStringW& destinationAddress, uint16_t destinationPort, uint8_t tag,
                       uint8_t protocol);

    bool IsConnected() const { return m_connected; }
    uint16_t GetServicePort() const { return m_servicePort; }

private:
    bool Send(const char* method, const char* text, const uint8_t (&request)[kQoSRequestSize]);

    Utils::CStringW m_clientAddress{L"127.0.0.1"};
    std::shared_ptr<Utils::CBaseSocket> m_socket;
    Utils::CHostAddress m_serviceAddress;
    Utils::CStringW m_serviceAddressText;
    Utils::CStringW m_serviceText;
    uint16_t m_servicePort = 0;
    bool m_connected = false;
};

} // namespace MediaQoS
