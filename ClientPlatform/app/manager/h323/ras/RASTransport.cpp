// The RAS client's UDP socket over the RAS ports of the signalling band,
// its receiver thread and closer thread, and the sending of RAS messages.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/QoSInfo.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/RASCoding.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

namespace H323 {

using com::qelto::sip::ZHSyncLockGuard;

namespace {

// Owns the RAS client's UDP socket from binding to teardown and moves messages through it.
// initializeRASSocket binds a port, publishes the local address, port and MAC for later messages,
// and starts a receiver whose datagrams reach processIncomingMsg once their source is known.
// Closing runs on a thread of its own and reports through m_closeDone, which the next
// initialization waits for before it opens a new socket. Sending encodes a message for
// m_currentGatekeeper and opens the socket again if none is left; resends and rebuilds are thin
// layers over sendRASMsg.
constexpr int kTransportCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kReceiverPriority = 120;
constexpr int kCloserPriority = 140;
constexpr uint32_t kUdpProtocol = 17;

Utils::CLogger* TransportLog()
{
    return Utils::Log();
}

uint32_t TransportIpv4Of(const Utils::CStringW& text)
{
    // The result is in network byte order: it is compared with sin_addr.s_addr and passed through
    // ntohl where host order is wanted.
    return ras::Ipv4Of(ras::NarrowText(text.GetString(), 64));
}

// The hardware address of the interface holding the IPv4 address.
std::vector<uint8_t> DetermineMACAddress(uint32_t ipNetworkOrder)
{
    // Stays empty when the interface list cannot be read or no link-layer entry matches;
    // initializeRASSocket stores even an empty result and goes on.
    std::vector<uint8_t> mac;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        TransportLog()->LogError(kTransportCategory,
                                 "ERROR: RAS : determineMACAddress(): Getting Adapters Information returned error %d. "
                                 "Error message= %s.\n",
                                 errno, std::strerror(errno));
        return mac;
    }
    // getifaddrs gives an interface separate entries for its IPv4 address and its link-layer
    // address, so the first pass finds the name by IP and the second finds the hardware address by
    // that name. Entries may have a null ifa_addr, hence the test before the family is read.
    std::string name;
    for (ifaddrs* entry = list; entry != nullptr && name.empty(); entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET &&
            reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == ipNetworkOrder)
            name = entry->ifa_name;
    for (ifaddrs* entry = list; entry != nullptr && !name.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET || name != entry->ifa_name)
            continue;
        const auto* link = reinterpret_cast<sockaddr_ll*>(entry->ifa_addr);
        // Copies sll_halen bytes, 6 on Ethernet, out of the list, because freeifaddrs below
        // releases the memory that link points into.
        mac.assign(link->sll_addr, link->sll_addr + link->sll_halen);
        TransportLog()->LogDebug(kTransportCategory, "RAS : Adapter Name: %s\n", name.c_str());
        break;
    }
    freeifaddrs(list);
    if (mac.empty())
        TransportLog()->LogError(kTransportCategory,
                                 "ERROR: RAS : determineMACAddress(): MAC address could not be determined for IP "
                                 "Address %s.\n",
                                 DottedText(ipNetworkOrder).c_str());
    return mac;
}

} // namespace

// Returns true with a socket bound and its receiver started, or at once when the existing socket
// already sits on the right local address. Returns false without an agent, when the previous close
// does not finish in time, without a port range, or when no port in the range can be bound.
bool CRASControl::initializeRASSocket()
{
    TransportLog()->LogDebug(kTransportCategory, "RAS : initializeRASSocket().\n");
    CGKAgent* agent = m_host != nullptr ? m_host->GatekeeperAgent() : nullptr;
    if (agent == nullptr) {
        TransportLog()->LogError(kTransportCategory,
                                 "ERROR: RAS : processingPendingRead: CGKAgent pointer is not valid.\n");
        return false;
    }
    const CGKAddress current = agent->CopyCurrentAddress();
    // The local address is picked for the route to the current gatekeeper, so a change of network
    // or of gatekeeper can make it differ from the socket's address and force a new socket.
    const Utils::CStringW local = m_host->LocalAddressTowards(current.addressText, current.port);
    if (m_socket && m_receiver && m_socket->GetLocalAddress() == local)
        return true;

    closeRASSocket();
    int timeouts = 0;
    // The closer thread still uses m_receiver, which is started again below, so nothing may be
    // opened until it signals. Three timeouts of 500 ms give up after about 1.5 seconds. With no
    // receiver yet, closeRASSocket starts no thread, and the wait passes only if the event is
    // already set.
    while (m_closeDone.Wait(500) == Utils::CEvent::WAIT_TIMEOUT) {
        TransportLog()->LogInfo(kTransportCategory, "initializeRASSocket: socket close timeout. continue to wait\n");
        if (++timeouts == 3) {
            TransportLog()->LogError(kTransportCategory,
                                     "initializeRASSocket: failed to clean up previous RAS socket\n");
            return false;
        }
    }
    TransportLog()->LogDebug(kTransportCategory, "initializeRASSocket: cleaned up previous RAS socket\n");

    TransportLog()->LogDebug(kTransportCategory, "RAS: creating UDP Socket\n");
    auto socket = std::make_shared<Utils::CUDPSocket>();
    uint16_t first = 0;
    uint16_t last = 0;
    if (!m_host->RasPortRange(first, last)) {
        TransportLog()->LogError(kTransportCategory, "RAS: initializeRASSocket: config data ptr null\n");
        return false;
    }
    const std::string localText = ras::NarrowText(local.GetString(), 64);
    int bound = -1;
    // Takes the first port that binds; both ends of the range are tried, so first equal to last
    // means one attempt. The counter is an int because a uint16_t would wrap from 65535 to 0 and
    // never pass a last of 65535.
    for (int port = first; port <= last && bound < 0; ++port) {
        if (socket->Create(localText.c_str(), port) >= 0)
            bound = port;
        else
            TransportLog()->LogError(kTransportCategory, "ERROR: RAS : Create local RAS socket at port %d failed.\n",
                                     port);
    }
    if (bound < 0) {
        TransportLog()->LogError(kTransportCategory, "ERROR: RAS : Create local RAS socket failed.\n");
        return false;
    }
    TransportLog()->LogInfo(kTransportCategory, "RAS: initializeRASSocket: LocalIPAddress = %ls:%d\n",
                            local.GetString(), bound);
    const uint32_t localIp = TransportIpv4Of(local);
    // The address goes to the agent's entry, to this client's copy of the gatekeeper and to the
    // prepared values; the three must agree, so change them together.
    agent->GetCurrentAddress().localAddress = localIp;
    m_currentGatekeeper.localAddress = localIp;
    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    prepared.rasIp = localIp;
    prepared.callSignalIp = localIp;
    prepared.macAddress = DetermineMACAddress(localIp);

    m_socket = socket;
    // The receiver object is created once and reused for later sockets, which is why the previous
    // close must have ended it before Start is called again.
    if (!m_receiver)
        m_receiver = std::make_unique<Utils::CSocketReceiver>();
    m_receiver->SetName(L"RASControlSocket");
    m_receiver->SetSocket(m_socket);
    m_receiver->SetObserver(this);
    m_receiver->SetPriority(kReceiverPriority);
    m_receiver->Start();
    m_localRasPort = uint16_t(bound);
    prepared.rasPort = m_localRasPort;
    // Clears the signal of the close that came before, so that a later initialization waits for
    // the close of this socket and does not take the old signal for it.
    m_closeDone.Reset();
    TransportLog()->LogInfo(kTransportCategory, "RAS : RAS signaling channel local port number: %u.\n",
                            unsigned(m_localRasPort));
    return true;
}

// Needs an open socket, since the flow is described by its local address and port. The return
// value is that of marking the socket; the outcome of recording the flow is not reported.
bool CRASControl::applyQoSSettings(const QoSInfo& qos)
{
    TransportLog()->LogInfo(kTransportCategory, "RAS : applyQoSSettings\n");
    if (!m_socket) {
        TransportLog()->LogError(kTransportCategory, "ERROR: RAS : applyQoSSettings: m_pSocket is NULL.\n");
        return false;
    }
    // Falls back to parsing the address text when the numeric address is 0. The record takes
    // addresses in host order, hence ntohl, while both ports are already in host order.
    const uint32_t server = m_currentGatekeeper.ipAddress != 0 ? m_currentGatekeeper.ipAddress
                                                               : TransportIpv4Of(m_currentGatekeeper.addressText);
    m_host->RecordSignallingFlowQoS(ntohl(TransportIpv4Of(m_socket->GetLocalAddress())), m_localRasPort, ntohl(server),
                                    m_currentGatekeeper.port, kUdpProtocol, qos);
    // The socket is marked too: the record reaches the network only through
    // the local QoS service, and only while a call's media is open.
    return m_socket->SetQoS(qos.priority, qos.dscp);
}

// Returns without waiting for the close; a caller that needs it finished must wait on m_closeDone,
// as initializeRASSocket does.
void CRASControl::closeRASSocket()
{
    TransportLog()->LogDebug(kTransportCategory, "closeRASSocket entered\n");
    if (!m_receiver)
        return;
    // m_closingSocket holds one socket only, so an earlier closer gets up to 5 seconds to finish
    // before the member is filled again.
    if (m_closeThread.IsRunning())
        m_closeThread.End(5000);
    // The closing thread gets the socket; m_socket stays this thread's, so a
    // socket opened at once is never reset by the close still running.
    m_closingSocket = std::move(m_socket);
    // Must come before Start: a quick closer could otherwise set the event first, and this reset
    // would wipe out its signal.
    m_closeDone.Reset();
    if (m_closeThread.Start(L"tCloseRASControlSocket", &CRASControl::CloseRASControlSocket, this, kCloserPriority, 0) !=
        0)
        TransportLog()->LogError(kTransportCategory, "ERROR: closeRASSocket: could not start CloseSocket thread!\n");
}

// Thread entry of the closer; the argument is the CRASControl that started it, which must outlive
// the thread.
int CRASControl::CloseRASControlSocket(void* argument)
{
    TransportLog()->LogDebug(kTransportCategory, "CloseRASControlSocket entered\n");
    auto* self = static_cast<CRASControl*>(argument);
    if (self == nullptr) {
        TransportLog()->LogError(kTransportCategory, "CloseRASControlSocket NULL controller pointer\n");
        return 0;
    }
    // Moving the socket into a local empties m_closingSocket and drops this reference when the
    // block ends. With no socket to close, the receiver is left alone and the event below is still
    // set.
    if (std::shared_ptr<Utils::CUDPSocket> socket = std::move(self->m_closingSocket)) {
        socket->Close();
        self->m_receiver->End(5000);
    }
    // Set last, because the waiting side takes it to mean that the socket is closed and the call
    // to end the receiver has returned.
    self->m_closeDone.Set();
    TransportLog()->LogDebug(kTransportCategory, "CloseRASControlSocket returning\n");
    return 0;
}

void CRASControl::OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>&)
{
    // Only reports: m_socket and the RAS state stay as they are. The error reads 0 when there is
    // no receiver to ask.
    const int error = m_receiver ? m_receiver->GetLastError() : 0;
    TransportLog()->LogError(kTransportCategory, "ERROR: RAS: OnSocketClosed: %d. Error message= %s.n", error,
                             std::strerror(error));
}

// Returns 0 or 2 when the message was encoded and handed to the socket, 1 when the caller should
// rebuild it and try again, 3 without a session or a socket, and otherwise the error of the build.
int CRASControl::sendRASMsg(asn1per::Value& message)
{
    TransportLog()->LogDebug(kTransportCategory, "RAS : sendRASMsg(QxH225RASMsg *= 0x%x).\n",
                             unsigned(reinterpret_cast<uintptr_t>(&message)));
    if (!m_session) {
        TransportLog()->LogError(kTransportCategory, "ERROR: RAS : RASOutgoingMsg m_pCurSession is NULL.\n");
        return 3;
    }
    ras::RASOutgoingMsg outgoing(m_rasContext, *m_coding, message);
    const int result = outgoing.Build(m_session.get());
    // Both 0 and 2 count as a usable encoding and are sent; callers likewise accept either as
    // success.
    if (result != 0 && result != 2) {
        TransportLog()->LogError(kTransportCategory, "ERROR: RAS : RASOutgoingMsg Validation failed, error=%d\n",
                                 result);
        return result;
    }
    // closeRASSocket leaves m_socket null, so the first send after a close opens the socket again
    // here.
    if (!m_socket) {
        TransportLog()->LogError(kTransportCategory, "ERROR: sendRASMsg: socket is null\n");
        if (!initializeRASSocket()) {
            TransportLog()->LogError(kTransportCategory,
                                     "sendRASMsg: Oops !! Failed to re-initialize a closed RAS Socket\n");
            return 3;
        }
    }
    const std::string address = ras::NarrowText(m_currentGatekeeper.addressText.GetString(), 255);
    // The local shared pointer keeps the socket object alive through the send even if m_socket is
    // moved away meanwhile.
    std::shared_ptr<Utils::CUDPSocket> socket = m_socket;
    // A failed send is logged, but the value returned is still that of the build.
    if (socket->SendTo(address.c_str(), m_currentGatekeeper.port, outgoing.Bytes(), int(outgoing.Length())) < 0)
        TransportLog()->LogError(kTransportCategory,
                                 "ERROR: RAS : Socket send failed: (rc=%d)(%d). Error message= %s.\n", result,
                                 socket->GetLastError(), std::strerror(socket->GetLastError()));
    TransportLog()->LogDebug(kTransportCategory, "RAS : UDP message sent to %s:%d (length= %d):\n\n", address.c_str(),
                             int(m_currentGatekeeper.port), int(outgoing.Length()));
    return result;
}

// Requests are looked up by the address of their message object, so the caller must pass the very
// object that was recorded in m_requestServers, not a copy. Requests without an entry go to the
// current gatekeeper.
int CRASControl::resendRASMsg(asn1per::Value& message)
{
    const auto server = m_requestServers.find(&message);
    if (server == m_requestServers.end())
        return sendRASMsg(message);
    const CGKAddress current = m_currentGatekeeper;
    // sendRASMsg takes its destination from m_currentGatekeeper, so the recorded server is swapped
    // in for this one send and the registered one put back afterwards.
    m_currentGatekeeper = server->second;
    const int result = sendRASMsg(message);
    m_currentGatekeeper = current;
    return result;
}

// Sends once and, while the result is 1, rebuilds and sends again. The count starts at 1 for the
// first send, so a limit of 3 would allow two rebuilds. A failed rebuild, or a result still 1 at
// the end, becomes 31, so callers never see 1.
int CRASControl::sendWithRebuilds(ras::RASMsg& message)
{
    int result = sendRASMsg(message.Message());
    for (int tries = 1; result == 1 && tries < kMaxRebuilds; ++tries) {
        if (message.Rebuild() != 0)
            return 31;
        result = sendRASMsg(message.Message());
    }
    return result == 1 ? 31 : result;
}

void CRASControl::OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>&, char* data, int length,
                                       const char* sourceAddress, uint16_t sourcePort)
{
    // The port arrives in network order; the log shows it both raw and converted, and the
    // comparison with the server list needs the converted one.
    const uint16_t port = ntohs(sourcePort);
    TransportLog()->LogDebug(kTransportCategory,
                             "RAS: OnSocketDataReceived: datalen: %d, fromAddress: %s, port: %d(%d)\n", length,
                             sourceAddress, int(sourcePort), int(port));
    if (m_host == nullptr)
        return;
    // Held through processIncomingMsg, so a message is handled in full before another thread
    // holding the signal lock can go on. Code that waits for a reply must not hold this lock, or
    // the reply cannot be handled.
    ZHSyncLockGuard lock(m_host->SignalLock());
    CGKAgent* agent = m_host->GatekeeperAgent();
    if (agent == nullptr)
        return;
    CGKAddress source;
    source.addressText = Utils::NarrowToWide(sourceAddress);
    source.ipAddress = TransportIpv4Of(source.addressText);
    source.port = port;
    // Datagrams are dropped before any decoding unless the agent lists the sender. The test covers
    // the whole server list, not just the current gatekeeper, because an admission may be answered
    // from other addresses.
    if (agent->FindAddress(source, false, true) == nullptr) {
        TransportLog()->LogError(kTransportCategory,
                                 "ERROR: RAS : processingPendingRead: %s is not in the server list. Discarding the "
                                 "message...\n",
                                 sourceAddress);
        return;
    }
    processIncomingMsg(reinterpret_cast<const uint8_t*>(data), length, source);
}

} // namespace H323
