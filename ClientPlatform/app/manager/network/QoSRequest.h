#pragma once
// The local QoS service's request: one UDP datagram of 22 bytes.
//
//   offset size field
//   0      1    command: 3 SET (apply the DSCP), 2 RESET (stop marking)
//   1      3    zero
//   4      4    source IPv4 address, network byte order
//   8      2    source port, little-endian
//   10     2    zero
//   12     4    destination IPv4 address, network byte order
//   16     2    destination port, little-endian
//   18     2    zero
//   20     1    DSCP value (SET), 0 (RESET)
//   21     1    IP protocol number: 17 UDP, 6 TCP
#include <array>
#include <cstdint>

namespace Network {

enum eQoSCommand : uint8_t {
    QOS_COMMAND_RESET = 2,
    QOS_COMMAND_SET = 3,
};

enum eIpProtocol : uint8_t {
    IP_PROTOCOL_TCP = 6,
    IP_PROTOCOL_UDP = 17,
};

using QoSRequest = std::array<uint8_t, 22>;

// The addresses are given in network byte order.
QoSRequest BuildQoSRequest(uint8_t command, uint32_t sourceAddress, uint16_t sourcePort,
                           uint32_t destinationAddress, uint16_t destinationPort, uint8_t dscp,
                           uint8_t protocol);

} // namespace Network
