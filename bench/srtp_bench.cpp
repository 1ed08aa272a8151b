// SRTP protect plus unprotect of one RTP packet (AES_CM_128_HMAC_SHA1_80),
// this client's contexts beside libsrtp2, for 160- and 1,200-byte payloads.
// Each iteration of either side copies the clear packet with the next
// sequence number, protects it on a sending session, unprotects it on a
// receiving session (tag check, replay check, decryption) and checks the
// result length. libsrtp2 works in place; our contexts write to a second
// buffer, which is the engine's interface.
#include "testing/SrtpPeer.h"
#include "media/srtp/SRTPContext.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const uint8_t kKey[16] = {0xE1, 0xF9, 0x7A, 0x0D, 0x3E, 0x01, 0x8B, 0xE0,
                          0xD6, 0x4F, 0xA3, 0x2C, 0x06, 0xDE, 0x41, 0x39};
const uint8_t kSalt[14] = {0x0E, 0xC6, 0x75, 0xAD, 0x49, 0x8A, 0xFE, 0xEB, 0xB6, 0x96, 0x0B, 0x3A, 0xAB, 0xE6};

std::vector<uint8_t> Packet(int payload)
{
    std::vector<uint8_t> packet = {0x80, 0, 0, 0, 0, 0, 0, 0, 0xCA, 0xFE, 0xBA, 0xBE};
    for (int i = 0; i < payload; ++i)
        packet.push_back(static_cast<uint8_t>(i));
    return packet;
}

void SetSequence(uint8_t* packet, uint16_t sequence)
{
    packet[2] = static_cast<uint8_t>(sequence >> 8);
    packet[3] = static_cast<uint8_t>(sequence);
}

void BM_Qelto(benchmark::State& state)
{
    const std::vector<uint8_t> plain = Packet(static_cast<int>(state.range(0)));
    const int n = static_cast<int>(plain.size());
    WEQMedia::SRTPCryptoParams params;
    params.suite = WEQMedia::eCS_AES_CM_128_HMAC_SHA1_80;
    std::memcpy(params.masterKey, kKey, sizeof kKey);
    std::memcpy(params.masterSalt, kSalt, sizeof kSalt);
    WEQMedia::CSRTPContext tx, rx;
    tx.Initialize(params, WEQMedia::SRTP_PROTOCOL_SRTP);
    rx.Initialize(params, WEQMedia::SRTP_PROTOCOL_SRTP);
    std::vector<uint8_t> clear(plain.size() + 16), wire(plain.size() + 16), back(plain.size() + 16);
    uint16_t sequence = 0;
    for (auto _ : state) {
        std::memcpy(clear.data(), plain.data(), plain.size());
        SetSequence(clear.data(), sequence++);
        int wireLength = 0, backLength = 0;
        tx.Encrypt(clear.data(), wire.data(), n, &wireLength);
        rx.Decrypt(wire.data(), back.data(), wireLength, &backLength);
        if (backLength != n)
            state.SkipWithError("unprotect failed");
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void BM_Libsrtp2(benchmark::State& state)
{
    const std::vector<uint8_t> plain = Packet(static_cast<int>(state.range(0)));
    const int n = static_cast<int>(plain.size());
    SrtpPeer tx(SrtpPeer::Outbound, kKey, kSalt, {});
    SrtpPeer rx(SrtpPeer::Inbound, kKey, kSalt, {});
    std::vector<uint8_t> buffer(plain.size() + SRTP_MAX_TRAILER_LEN);
    uint16_t sequence = 0;
    for (auto _ : state) {
        std::memcpy(buffer.data(), plain.data(), plain.size());
        SetSequence(buffer.data(), sequence++);
        int length = n;
        if (tx.Protect(buffer.data(), &length) != 0 || rx.Unprotect(buffer.data(), &length) != 0 || length != n)
            state.SkipWithError("unprotect failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

} // namespace

BENCHMARK(BM_Qelto)->Arg(160)->Arg(1200);
BENCHMARK(BM_Libsrtp2)->Arg(160)->Arg(1200);
