#include "manager/network/QoSRequest.h"

#include <cstring>

namespace Network {

namespace {

void PutLittleEndian16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value & 0xff);
    out[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

QoSRequest BuildQoSRequest(uint8_t command, uint32_t sourceAddress, uint16_t sourcePort,
                           uint32_t destinationAddress, uint16_t destinationPort, uint8_t dscp,
                           uint8_t protocol)
{
    QoSRequest request{};
    request[0] = command;
    std::memcpy(&request[4], &sourceAddress, 4);
    PutLittleEndian16(&request[8], sourcePort);
    std::memcpy(&request[12], &destinationAddress, 4);
    PutLittleEndian16(&request[16], destinationPort);
    request[20] = dscp;
    request[21] = protocol;
    return request;
}

} // namespace Network
