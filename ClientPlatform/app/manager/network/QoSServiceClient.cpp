#include "manager/network/QoSServiceClient.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/RegistryKey.h"
#include "core/net/SocketFactory.h"
#include "manager/network/InterfaceTable.h"
#include "manager/network/QoSRequest.h"

namespace Network {

namespace {

const char kQoSLoopback[] = "127.0.0.1";

using Utils::Log;

} // namespace

uint16_t CPlomaretQoSClient::ReadServicePort()
{
    // A value that is missing or of another type reads as 0: no service.
    const uint32_t port = CRegistryKey::ReadDword(HKEY_CURRENT_USER, kRegistryPath, kRegistryValue, 0);
    if (port > 0xffff) {
        Log()->LogError(Utils::LOG_CAT_QOS, "CPlomaretQoSClient: ServicePort %u is no port; no QoS service is used.",
                        port);
        return 0;
    }
    return static_cast<uint16_t>(port);
}

CPlomaretQoSClient::CPlomaretQoSClient() : CPlomaretQoSClient(ReadServicePort())
{
}

CPlomaretQoSClient::CPlomaretQoSClient(uint16_t servicePort) : m_servicePort(servicePort)
{
    if (m_servicePort == 0) {
        Log()->LogDebug(Utils::LOG_CAT_QOS, "CPlomaretQoSClient::CPlomaretQoSClient() No QoS service port configured.");
        return;
    }
    Log()->LogDebug(Utils::LOG_CAT_QOS,
        "CPlomaretQoSClient::CPlomaretQoSClient() Initializing CPlomaretQoSClient: Client Addr: %s:%d", kQoSLoopback, 0);
    m_socket = Utils::CSocketFactory::GetInstance()->CreateSocket(Utils::SOCKET_TYPE_UDP);
    if (!m_socket || m_socket->Create(kQoSLoopback, 0) < 0) {
        Log()->LogError(Utils::LOG_CAT_QOS, "CPlomaretQoSClient::CPlomaretQoSClient(): CUDPSocket::Create() failed!");
        m_socket.reset();
    }
    Log()->LogDebug(Utils::LOG_CAT_QOS,
        "CPlomaretQoSClient::CPlomaretQoSClient() Initializing CPlomaretQoSClient: Service Addr: %s:%d", kQoSLoopback,
        m_servicePort);
    m_active = m_socket && m_socket->Connect(kQoSLoopback, m_servicePort);
}

bool CPlomaretQoSClient::SetQOSDSCP(uint32_t sourceAddress, uint16_t sourcePort, uint32_t destinationAddress,
                                    uint16_t destinationPort, uint8_t dscp, uint8_t protocol)
{
    if (!m_active) {
        Log()->LogDebug(Utils::LOG_CAT_QOS, "CPlomaretQoSClient::SetQOSDSCP(): QOS service is not active.");
        return false;
    }
    const QoSRequest request = BuildQoSRequest(QOS_COMMAND_SET, sourceAddress, sourcePort, destinationAddress,
                                               destinationPort, dscp, protocol);
    Log()->LogDebug(Utils::LOG_CAT_QOS,
        "CPlomaretQoSClient::SetQOSDSCP(): Sending SET to [%s:%d] (%s:%d --> %s:%d) (Bit: %d, Protocol %d)",
        kQoSLoopback, m_servicePort, DottedText(sourceAddress).c_str(), sourcePort,
        DottedText(destinationAddress).c_str(), destinationPort, dscp, protocol);
    if (m_socket->Send(request.data(), static_cast<int>(request.size())) < 0) {
        Log()->LogError(Utils::LOG_CAT_QOS, "CPlomaretQoSClient::SetQOSDSCP(): Send failed (Error: %d)",
                        m_socket->GetLastError());
        return false;
    }
    return true;
}

bool CPlomaretQoSClient::ResetQOS(uint32_t sourceAddress, uint16_t sourcePort, uint32_t destinationAddress,
                                  uint16_t destinationPort, uint8_t protocol)
{
    if (!m_active) {
        Log()->LogDebug(Utils::LOG_CAT_QOS, "CPlomaretQoSClient::ResetQOS(): QOS service is not active.");
        return false;
    }
    const QoSRequest request = BuildQoSRequest(QOS_COMMAND_RESET, sourceAddress, sourcePort, destinationAddress,
                                               destinationPort, 0, protocol);
    Log()->LogDebug(Utils::LOG_CAT_QOS,
        "CPlomaretQoSClient::ResetQOS(): Sending RESET to [%s:%d] (%s:%d --> %s:%d) (Protocol %d)", kQoSLoopback,
        m_servicePort, DottedText(sourceAddress).c_str(), sourcePort, DottedText(destinationAddress).c_str(),
        destinationPort, protocol);
    if (m_socket->Send(request.data(), static_cast<int>(request.size())) < 0) {
        Log()->LogError(Utils::LOG_CAT_QOS, "CPlomaretQoSClient::ResetQOS(): Send failed (Error: %d)",
                        m_socket->GetLastError());
        return false;
    }
    return true;
}

} // namespace Network
