// libFuzzer target for SRTP and SRTCP receive: any datagram must be refused
// or unprotected without a read or write outside its buffers. The first
// byte picks the suite, the options and the protocol; the rest is the
// datagram. It is received as it stands (with authentication off it reaches
// decryption), then protected by a sending context and received again,
// which must give back the same bytes.
#include "media/srtp/SRTPContext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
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

// Runs one step with an output buffer of exactly the size the step may use.
bool Step(WEQMedia::CSRTPContext& context, bool transmit, const std::vector<uint8_t>& input,
          std::vector<uint8_t>& output)
{
    output.assign(input.size() + (transmit ? 14 : 0), 0);
    int length = -1;
    try {
        if (transmit)
            context.Encrypt(input.data(), output.data(), static_cast<int>(input.size()), &length);
        else
            context.Decrypt(input.data(), output.data(), static_cast<int>(input.size()), &length);
    } catch (const std::exception&) {
        return false;
    }
    if (length < 0 || static_cast<size_t>(length) > output.size()) {
        std::fprintf(stderr, "srtp_receive_fuzz: output length %d out of range\n", length);
        std::abort();
    }
    output.resize(static_cast<size_t>(length));
    return true;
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
    std::vector<uint8_t> output;
    Step(receiver, false, datagram, output);

    WEQMedia::CSRTPContext sender, peer;
    sender.Initialize(params, protocol);
    peer.Initialize(params, protocol);
    std::vector<uint8_t> wire, back;
    if (Step(sender, true, datagram, wire) && Step(peer, false, wire, back) && back != datagram) {
        std::fprintf(stderr, "srtp_receive_fuzz: round trip changed the packet\n");
        std::abort();
    }
    return 0;
}
