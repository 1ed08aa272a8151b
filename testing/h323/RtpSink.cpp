#include "testing/h323/RtpSink.h"

#include "testing/SrtpPeer.h"
#include "voiceengine/codecs/G711.h"

#include <chrono>
#include <string>

namespace TestPeers {

namespace {
constexpr size_t kRsHeader = 12;
constexpr int kRsPcmu = 0;
} // namespace

CRtpSink::CRtpSink() = default;
CRtpSink::~CRtpSink() = default;

void CRtpSink::UseSrtp(const uint8_t masterKey[16], const uint8_t masterSalt[14])
{
    m_srtp = std::make_unique<SrtpPeer>(SrtpPeer::Inbound, masterKey, masterSalt, SrtpPeer::Options{});
}

int CRtpSink::Collect(int packets, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (m_packets < packets) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        std::string datagram = m_socket.Receive(static_cast<int>(left));
        if (datagram.size() < kRsHeader || (static_cast<uint8_t>(datagram[0]) >> 6) != 2)
            continue;
        int length = static_cast<int>(datagram.size());
        if (m_srtp) {
            if (m_srtp->Unprotect(reinterpret_cast<uint8_t*>(&datagram[0]), &length) != 0) {
                ++m_undecryptable;
                continue;
            }
        }
        ++m_packets;
        const int payloadType = static_cast<uint8_t>(datagram[1]) & 0x7F;
        m_payloadTypes.push_back(payloadType);
        const size_t header = kRsHeader + 4 * (static_cast<uint8_t>(datagram[0]) & 0x0F);
        if (payloadType == kRsPcmu)
            for (size_t i = header; i < static_cast<size_t>(length); ++i)
                m_samples.push_back(qvoe::UlawToLinear(static_cast<uint8_t>(datagram[i])));
    }
    return m_packets;
}

} // namespace TestPeers
