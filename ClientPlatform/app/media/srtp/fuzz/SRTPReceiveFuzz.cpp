// libFuzzer target for SRTP and SRTCP receive: any datagram must be refused
// or unprotected without a read or write outside its buffers. The first
// byte picks the suite, the options and the protocol; the rest is the
// datagram. It is received as it stands (with authentication off it reaches
// decryption), then protected by a sending context and received again,
// which must give back the same bytes.
#include "media/srtp/SRTPContext.h"
#include "media/srtp/tests/SRTPTestPackets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

WEQMedia::SRTPCryptoParams Params(uint8_t selector)
{
    WEQMedia::SRTPCryptoParams params;
    params.suite = selector & 3; // 0 and 3: no suite
    params.options = (selector >> 2) & 7;
    for (size_t i = 0; i < sizeof params.masterKey; ++i)
        params.masterKey[i] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t i = 0; i < sizeof params.masterSalt; ++i)
        params.masterSalt[i] = static_cast<uint8_t>(i * 5 + 3);
    return params;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int protocol = (data[0] & 0x20) ? WEQMedia::SRTP_PROTOCOL_SRTCP : WEQMedia::SRTP_PROTOCOL_SRTP;
    const WEQMedia::SRTPCryptoParams params = Params(data[0]);
    const std::vector<uint8_t> datagram(data + 1, data + size);

    WEQMedia::CSRTPContext receiver;
    receiver.Initialize(params, protocol);
    srtptest::Transform(receiver, datagram, false);

    WEQMedia::CSRTPContext sender, peer;
    sender.Initialize(params, protocol);
    peer.Initialize(params, protocol);
    const std::vector<uint8_t> wire = srtptest::Transform(sender, datagram, true);
    if (!wire.empty() && srtptest::Transform(peer, wire, false) != datagram) {
        std::fprintf(stderr, "srtp_receive_fuzz: round trip changed the packet\n");
        std::abort();
    }
    return 0;
}
