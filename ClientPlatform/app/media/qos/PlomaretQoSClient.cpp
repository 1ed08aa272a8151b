/*
 * Builds fixed-size marking requests for a flow and sends them over a loopback UDP socket. The
 * constructor creates and binds the socket, reads the service port from the registry and connects,
 * leaving the outcome in m_connected. Each request method checks that flag, fills a stack buffer
 * through BuildQoSRequest and passes it to Send. The port is read only at construction, so a
 * changed setting takes effect only in a new object.
 */
#include "media/qos/PlomaretQoSClient.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/RegistryKey.h"
#include "core/base/TextConversion.h"
#include "core/net/SocketFactory.h"

#include <arpa/inet.h>

#include <cstring>

using Utils::CLogger;
using Utils::LOG_CAT_AUDIO;

namespace MediaQoS {

namespace {

constexpr const wchar_t* kServiceKey = L"SOFTWARE\\QELTO\\WEQQoSService";

void PutAddress(uint8_t* out, const Utils::CStringW& text)
{
    in_addr address{};
    if (inet_pton(AF_INET, Utils::WideToNarrow(text).GetString(), &address) == 1)
        std::memcpy(out, &address, 4);
    else
        std::memset(out, 0xff, 4);
}

// Shifts make the octet order independent of the host: 40000 is 0x9C40 and is written as 40 9C,
// the reverse of the network order used for addresses.
void PutPort(uint8_t* out, uint16_t port)
{
    out[0] = static_cast<uint8_t>(port);
    out[1] = static_cast<uint8_t>(port >> 8);
}

} // namespace

void BuildQoSRequest(uint8_t type, const Utils::CStringW& sourceAddress, uint16_t sourcePort,
                     const Utils::CStringW& destinationAddress, uint16_t destinationPort, uint8_t value,
                     uint8_t protocol, uint8_t (&out)[kQoSRequestSize])
{
    // Octets 1-3, 10-11 and 18-19 are not written below, and the request methods pass
    // uninitialised arrays, so this is what makes the gaps zero.
    std::memset(out, 0, sizeof out);
    out[0] = type;
    PutAddress(out + 4, sourceAddress);
    PutPort(out + 8, sourcePort);
    PutAddress(out + 12, destinationAddress);
    PutPort(out + 16, destinationPort);
    out[20] = value;
    out[21] = protocol;
}

CPlomaretQoSClient::CPlomaretQoSClient() : m_serviceAddress(L"127.0.0.1"), m_serviceAddressText(L"127.0.0.1")
{
    CLogger* log = CLogger::GetInstance();
    log->LogInfo(
        LOG_CAT_AUDIO,
        L"UI::CPlomaretQoSClient::CPlomaretQoSClient: Initializing CPlomaretQoSClient, Client Addr: %lsport: %d",
        m_clientAddress.GetString(), 0);
    m_socket = Utils::CSocketFactory::GetInstance()->CreateSocket(Utils::SOCKET_TYPE_UDP);
    // Local port 0 lets the system choose a free one. A null socket ends the test before Create is
    // called.
    const bool bound = m_socket && m_socket->Create("127.0.0.1", 0) >= 0;
    // The service port is a setting: without one, no request is sent.
    const uint32_t port = CRegistryKey::ReadDword(HKEY_CURRENT_USER, kServiceKey, L"ServicePort", 0);
    // The range is checked before the narrowing cast, which would turn 65536 into 0 and 65537 into
    // 1.
    if (port == 0 || port > 0xffff) {
        log->LogInfo(LOG_CAT_AUDIO, L"UI::CPlomaretQoSClient::CPlomaretQoSClient: No QoS service port configured");
        return;
    }
    m_servicePort = static_cast<uint16_t>(port);
    log->LogInfo(
        LOG_CAT_AUDIO,
        L"UI::CPlomaretQoSClient::CPlomaretQoSClient: Initializing CPlomaretQoSClient: Service Addr: %lsport: %d",
        m_serviceAddressText.GetString(), m_servicePort);
    // A failed bind skips Connect. m_servicePort is already set by then, so a non-zero
    // GetServicePort() does not imply IsConnected().
    m_connected = bound && m_socket->Connect("127.0.0.1", m_servicePort);
}

CPlomaretQoSClient::~CPlomaretQoSClient()
{
    if (m_connected && m_socket)
        m_socket->Close();
    m_connected = false;
}

// Uses m_socket unchecked, so callers must test m_connected first; that flag becomes true only
// with a non-null socket.
bool CPlomaretQoSClient::Send(const char* method, const char* text, const uint8_t (&request)[kQoSRequestSize])
{
    CLogger::GetInstance()->LogInfo(LOG_CAT_AUDIO, "%s: %s%ls port: %d", method, text, m_serviceAddressText.GetString(),
                                    m_servicePort);
    return m_socket->Send(request, kQoSRequestSize) >= 0;
}

bool CPlomaretQoSClient::ResetQOS(const Utils::CStringW& sourceAddress, uint16_t sourcePort,
                                  const Utils::CStringW& destinationAddress, uint16_t destinationPort)
{
    if (!m_connected)
        return false;
    uint8_t request[kQoSRequestSize];
    // A reset has no value to carry, so octet 20 is 0; the protocol octet is fixed at 17 (UDP).
    BuildQoSRequest(QOS_REQUEST_RESET, sourceAddress, sourcePort, destinationAddress, destinationPort, 0, 17, request);
    return Send("UI::CPlomaretQoSClient::ResetQOS", "ResetQOS(): SENDING a ResetQOS...: ", request);
}

bool CPlomaretQoSClient::SetQOSDSCP(const Utils::CStringW& sourceAddress, uint16_t sourcePort,
                                    const Utils::CStringW& destinationAddress, uint16_t destinationPort, uint8_t dscp,
                                    uint8_t protocol)
{
    if (!m_connected)
        return false;
    uint8_t request[kQoSRequestSize];
    BuildQoSRequest(QOS_REQUEST_SET_DSCP, sourceAddress, sourcePort, destinationAddress, destinationPort, dscp,
                    protocol, request);
    return Send("UI::CPlomaretQoSClient::SetQOSDSCP", "SetQOSDSCP(): SENDING a SetDSCP...: ", request);
}

bool CPlomaretQoSClient::SetQOS802pTag(const Utils::CStringW& sourceAddress, uint16_t sourcePort,
                                       const Utils::CStringW& destinationAddress, uint16_t destinationPort, uint8_t tag,
                                       uint8_t protocol)
{
    if (!m_connected)
        return false;
    uint8_t request[kQoSRequestSize];
    BuildQoSRequest(QOS_REQUEST_SET_8021P, sourceAddress, sourcePort, destinationAddress, destinationPort, tag,
                    protocol, request);
    return Send("UI::CPlomaretQoSClient::SetQOS802pTag", "SetQOS802pTag(): SENDING a Set802pTAG...: ", request);
}

} // namespace MediaQoS
