#pragma once
// The test gatekeeper's H.245 side, tunnelled in the Facility messages of
// its call-signalling side: on each Facility from the station it answers
// the station's terminalCapabilitySet with terminalCapabilitySetAck and its
// masterSlaveDetermination with masterSlaveDeterminationAck (the station
// slave), and answers a video proposal (a fastStart element of channel 40)
// with an acceptance naming its RTP and RTCP ports, or refuses it with a
// nullData structure. It sends its own capability set (H.263 QCIF, RFC
// 2190) and logicalChannelActive/Inactive indications. What the station
// sent is kept, decoded.
#include "asn1per/Value.h"
#include "testing/h323/GatekeeperCallSignalling.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace TestPeers {

class CGatekeeperH245 {
public:
    // Installs the answering step on the call-signalling side.
    explicit CGatekeeperH245(CGatekeeperCallSignalling& signalling);

    // Accept (the default) or refuse the station's video proposals;
    // accepted media goes to 127.0.0.1 at the port and port + 1.
    void AcceptVideo(bool accept, uint16_t rtpPort = 5004);

    bool SendCapabilitySet();
    // For the far end's channel of that number.
    bool SendLCIndication(uint16_t channel, bool active);

    // The gatekeeper's own proposal of its H.263 channel (a fastStart list
    // of one structure), its RTCP port on 127.0.0.1.
    static asn1per::Value VideoProposal(uint16_t channel, uint16_t sessionId, uint16_t rtcpPort);

    // The station's tunnelled messages as "request terminalCapabilitySet",
    // "indication miscellaneousIndication logicalChannelInactive 40", ...;
    // its video structures as "fastStart 40 videoData".
    std::vector<std::string> Seen();
    // The station's tunnelled messages and fast-start elements, encoded.
    std::vector<std::vector<uint8_t>> Messages();
    std::vector<std::vector<uint8_t>> Structures();

private:
    void OnFacility(CGatekeeperCallSignalling& peer, const CGatekeeperCallSignalling::SMessage& message);
    void Answer(const asn1per::Value& message, std::vector<std::vector<uint8_t>>& answers);
    bool AnswerStructure(const std::vector<uint8_t>& element, std::vector<std::vector<uint8_t>>& answers);

    CGatekeeperCallSignalling& m_signalling;
    std::mutex m_lock;
    bool m_accept = true;
    uint16_t m_rtpPort = 5004;
    std::vector<std::string> m_seen;
    std::vector<std::vector<uint8_t>> m_messages;
    std::vector<std::vector<uint8_t>> m_structures;
};

} // namespace TestPeers
