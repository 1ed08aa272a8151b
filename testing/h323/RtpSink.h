#pragma once
// The test gatekeeper's RTP sink: a UDP port on loopback that takes the
// station's RTP, counts the packets, removes SRTP with the keys the
// gatekeeper sent (libsrtp2, an independent implementation) and decodes
// G.711 mu-law payloads into samples for a tone detector.
#include "testing/UdpReceiver.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class SrtpPeer;

namespace TestPeers {

class CRtpSink {
public:
    CRtpSink();
    ~CRtpSink();
    CRtpSink(const CRtpSink&) = delete;
    CRtpSink& operator=(const CRtpSink&) = delete;

    uint16_t Port() const { return m_socket.Port(); }
    // SRTP with these keys (AES_CM_128_HMAC_SHA1_80) from now on.
    void UseSrtp(const uint8_t masterKey[16], const uint8_t masterSalt[14]);

    // While it collects, a G.711 mu-law tone of the frequency goes to the
    // loopback port in RTP, a packet every 20 ms, from the sink's port.
    void SendToneTo(uint16_t port, double frequency);

    // Receives until `packets` RTP packets arrived or `milliseconds` passed;
    // the count so far.
    int Collect(int packets, int milliseconds);

    int Packets() const { return m_packets; }
    int Undecryptable() const { return m_undecryptable; }
    const std::vector<int> PayloadTypes() const { return m_payloadTypes; }
    const std::vector<int16_t>& Samples() const { return m_samples; }
    // Every RTP datagram received and sent, as it went (for tshark).
    const std::vector<std::vector<uint8_t>>& Datagrams() const { return m_datagrams; }

private:
    void SendDueTonePackets();

    UdpReceiver m_socket;
    uint16_t m_tonePort = 0;
    double m_toneHz = 0;
    uint16_t m_toneSequence = 0;
    uint32_t m_toneSamples = 0;
    std::chrono::steady_clock::time_point m_toneNext;
    std::unique_ptr<SrtpPeer> m_srtp;
    int m_packets = 0;
    int m_undecryptable = 0;
    std::vector<int> m_payloadTypes;
    std::vector<int16_t> m_samples;
    std::vector<std::vector<uint8_t>> m_datagrams;
};

} // namespace TestPeers
