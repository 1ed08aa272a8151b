/*
 * Receives RTP on a loopback port and, in the same loop, sends a mu-law tone when one was asked
 * for. There is no thread: tone packets leave only while Collect() runs, which shortens its waits
 * to the next packet's due time. What arrives is recorded as it came, then decrypted if keys were
 * set, counted and decoded into samples.
 */
#include "testing/h323/RtpSink.h"

#include "testing/SrtpPeer.h"
#include "voiceengine/codecs/G711.h"

#include <chrono>
#include <cmath>
#include <string>

namespace TestPeers {

namespace {
constexpr size_t kRsHeader = 12;
constexpr int kRsPcmu = 0;
constexpr int kRsPacketSamples = 160; // 20 ms at 8 kHz
constexpr double kRsToneAmplitude = 8000;
constexpr int kRsLateMs = 100;
} // namespace

CRtpSink::CRtpSink() = default;
CRtpSink::~CRtpSink() = default;

void CRtpSink::UseSrtp(const uint8_t masterKey[16], const uint8_t masterSalt[14])
{
    m_srtp = std::make_unique<SrtpPeer>(SrtpPeer::Inbound, masterKey, masterSalt, SrtpPeer::Options{});
}

// The first packet is due at once, but leaves with the next Collect(). Sequence number and
// timestamp run on from an earlier tone, and port 0 turns the tone off.
void CRtpSink::SendToneTo(uint16_t port, double frequency)
{
    m_tonePort = port;
    m_toneHz = frequency;
    m_toneNext = std::chrono::steady_clock::now();
}

void CRtpSink::SendDueTonePackets()
{
    // Far behind (a loaded machine): the packets missed are left out rather
    // than sent in a burst.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_toneNext > std::chrono::milliseconds(kRsLateMs))
        m_toneNext = now;
    // The clock is read anew for each packet. After a delay of 50 ms three packets go out, those
    // due at 0, 20 and 40 ms.
    while (m_tonePort != 0 && std::chrono::steady_clock::now() >= m_toneNext) {
        std::string packet(kRsHeader + kRsPacketSamples, '\0');
        // RTP version 2 with no padding, extension or contributing sources, so the header is
        // exactly 12 bytes. The fields after it are in network byte order.
        packet[0] = static_cast<char>(0x80);
        packet[1] = static_cast<char>(kRsPcmu);
        packet[2] = static_cast<char>(m_toneSequence >> 8);
        packet[3] = static_cast<char>(m_toneSequence);
        for (int i = 0; i < 4; ++i)
            packet[4 + i] = static_cast<char>(m_toneSamples >> (24 - 8 * i));
        packet[8] = 0x51; // the sink's own source
        for (int i = 0; i < kRsPacketSamples; ++i) {
            // Time comes from the running sample count, not from the packet's start, so the sine
            // goes on without a click from one packet to the next.
            const double t = static_cast<double>(m_toneSamples + static_cast<uint32_t>(i)) / 8000.0;
            const auto sample = static_cast<int16_t>(kRsToneAmplitude * std::sin(2 * M_PI * m_toneHz * t));
            packet[kRsHeader + static_cast<size_t>(i)] = static_cast<char>(qvoe::LinearToUlaw(sample));
        }
        m_socket.SendTo(m_tonePort, packet);
        m_datagrams.emplace_back(packet.begin(), packet.end());
        ++m_toneSequence;
        m_toneSamples += kRsPacketSamples;
        // Added to the due time rather than to the present time, so small delays do not slow the
        // stream down.
        m_toneNext += std::chrono::milliseconds(20);
    }
}

int CRtpSink::Collect(int packets, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The count runs over the sink's whole life: after 50 packets, Collect(50, ...) returns at
    // once and Collect(60, ...) waits for ten more.
    while (m_packets < packets) {
        SendDueTonePackets();
        const auto now = std::chrono::steady_clock::now();
        const auto until = m_tonePort != 0 && m_toneNext < deadline ? m_toneNext : deadline;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        if (now >= deadline)
            break;
        std::string datagram = m_socket.Receive(static_cast<int>(left > 0 ? left : 0));
        // A wait that ended without data gives too short a datagram and lands here too. Anything
        // that is not RTP version 2 is neither recorded nor counted.
        if (datagram.size() < kRsHeader || (static_cast<uint8_t>(datagram[0]) >> 6) != 2)
            continue;
        m_datagrams.emplace_back(datagram.begin(), datagram.end());
        int length = static_cast<int>(datagram.size());
        if (m_srtp) {
            // Decrypts in place and sets `length` to the shorter plain packet. The copy recorded
            // above stays encrypted.
            if (m_srtp->Unprotect(reinterpret_cast<uint8_t*>(&datagram[0]), &length) != 0) {
                ++m_undecryptable;
                continue;
            }
        }
        ++m_packets;
        // The top bit is the marker, not part of the type: 0x80 is type 0 with the marker set.
        const int payloadType = static_cast<uint8_t>(datagram[1]) & 0x7F;
        m_payloadTypes.push_back(payloadType);
        // The low four bits count the contributing sources of 4 bytes each: 0x80 gives a header of
        // 12 bytes, 0x82 one of 20.
        const size_t header = kRsHeader + 4 * (static_cast<uint8_t>(datagram[0]) & 0x0F);
        if (payloadType == kRsPcmu)
            for (size_t i = header; i < static_cast<size_t>(length); ++i)
                m_samples.push_back(qvoe::UlawToLinear(static_cast<uint8_t>(datagram[i])));
    }
    return m_packets;
}

} // namespace TestPeers
