#pragma once
// CPlomaretQoSClient: the client of the local QoS service, a separate program
// on the same machine that marks flows for us. It sends each request as one
// UDP datagram from 127.0.0.1 (any free port) to 127.0.0.1 at the service
// port and reads no reply. The service port is a setting: without one the
// client sends nothing (the sockets mark their flows themselves, so no
// service needs to listen). Whether the client is active is fixed at
// construction: without a port, or with a socket that cannot be made (never
// retried), every request fails with "QOS service is not active".
//
// Requests may come from many threads; each is one datagram on the shared
// socket, which needs no lock of its own.
#include "core/base/StringW.h"
#include "core/net/BaseSocket.h"

#include <cstdint>
#include <memory>

namespace Network {

class CPlomaretQoSClient {
public:
    static constexpr const wchar_t* kRegistryPath = L"SOFTWARE\\QELTO\\Plomaret_QoS";
    static constexpr const wchar_t* kRegistryValue = L"ServicePort";

    // The REG_DWORD "ServicePort" under HKEY_CURRENT_USER's
    // "SOFTWARE\QELTO\Plomaret_QoS"; 0 (no service) when it is missing, of
    // another type, or no port (0 or above 65,535, logged).
    static uint16_t ReadServicePort();

    // To the service port of the registry.
    CPlomaretQoSClient();
    // Port 0: no service, nothing is sent.
    explicit CPlomaretQoSClient(uint16_t servicePort);

    bool IsActive() const { return m_active; }

    // Addresses in network byte order; true when the datagram was handed to
    // the socket.
    bool SetQOSDSCP(uint32_t sourceAddress, uint16_t sourcePort, uint32_t destinationAddress,
                    uint16_t destinationPort, uint8_t dscp, uint8_t protocol);
    bool ResetQOS(uint32_t sourceAddress, uint16_t sourcePort, uint32_t destinationAddress,
                  uint16_t destinationPort, uint8_t protocol);

private:
    std::shared_ptr<Utils::CBaseSocket> m_socket;
    uint16_t m_servicePort;
    bool m_active = false;
};

} // namespace Network
