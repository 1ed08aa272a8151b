// Encode and decode cost of one 20 ms packet for each of the voice engine's
// codecs, beside the codecs baresip uses where it has the same codec.
//
// Our side takes and gives 16 kHz samples, the engine's rate: for G.711 and
// G.729 that includes our conversion to 8 kHz and back. The G.711 peer is
// librem's (g711_pcm2ulaw and the like), given the same whole job through
// librem's own resampler (auresamp, which baresip runs when rates differ),
// so both sides convert 16 kHz to 8 kHz before encoding and back after
// decoding; the peer leaves undone only the concealment history our decoder
// keeps. The G.722 peer is spandsp called directly: the same library we
// call, so that pair shows only the cost of our wrapper (length checks and
// the concealment history). baresip's G.729 is not in Debian: G.729 (bcg729)
// runs on our side alone.
//
// Input is a 1 kHz tone of one second, taken 20 ms at a time; decoders read
// the packets their own encoder made of it.
#include "voiceengine/codecs/AudioCodec.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// After the C++ headers: spandsp's and libre's headers define macros that
// the standard ones would trip over.
#include <re.h>
#include <rem.h>
// telephony.h first: g722.h uses its declaration macros.
#include <spandsp/telephony.h>

#include <spandsp/g722.h>

namespace {

constexpr size_t kPacket = 2 * qvoe::kSamplesPer10Ms; // 20 ms at 16 kHz
constexpr size_t kPackets = 50;

const std::vector<int16_t>& Input()
{
    static const std::vector<int16_t> tone = [] {
        std::vector<int16_t> pcm(kPacket * kPackets);
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(8000 * std::sin(2 * 3.14159265358979 * 1000 * i / 16000.0)));
        return pcm;
    }();
    return tone;
}

qvoe::CodecInst Row(int64_t index)
{
    qvoe::CodecInst codec = qvoe::CodecTable()[static_cast<size_t>(index)];
    codec.pacsize = codec.plfreq / 50;
    return codec;
}

// Arguments: the row of CodecTable (0 PCMU, 1 PCMA, 2 G722, 4 G729).
void BM_QeltoEncode(benchmark::State& state)
{
    const qvoe::CodecInst codec = Row(state.range(0));
    auto encoder = qvoe::CreateEncoder(codec);
    uint8_t out[qvoe::kMaxPayloadBytes];
    size_t packet = 0;
    for (auto _ : state) {
        const int bytes = encoder->Encode(Input().data() + packet * kPacket, kPacket, out, sizeof(out));
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
        packet = (packet + 1) % kPackets;
    }
    state.SetLabel(codec.plname);
}

void BM_QeltoDecode(benchmark::State& state)
{
    const qvoe::CodecInst codec = Row(state.range(0));
    auto encoder = qvoe::CreateEncoder(codec);
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t p = 0; p < kPackets; ++p) {
        uint8_t out[qvoe::kMaxPayloadBytes];
        const int bytes = encoder->Encode(Input().data() + p * kPacket, kPacket, out, sizeof(out));
        payloads.emplace_back(out, out + bytes);
    }
    auto decoder = qvoe::CreateDecoder(codec);
    int16_t pcm[qvoe::kMaxDecodedSamples];
    size_t packet = 0;
    for (auto _ : state) {
        const auto& payload = payloads[packet];
        const int samples = decoder->Decode(payload.data(), payload.size(), pcm, qvoe::kMaxDecodedSamples);
        benchmark::DoNotOptimize(samples);
        benchmark::ClobberMemory();
        packet = (packet + 1) % kPackets;
    }
    state.SetLabel(codec.plname);
}

// Argument: 0 µ-law, 1 A-law.
void BM_LibremG711Encode(benchmark::State& state)
{
    const bool ulaw = state.range(0) == 0;
    struct auresamp down;
    auresamp_init(&down);
    auresamp_setup(&down, 16000, 1, 8000, 1);
    // auresamp wants room for as many samples as it is given.
    int16_t narrow[kPacket];
    uint8_t out[kPacket / 2];
    size_t packet = 0;
    for (auto _ : state) {
        size_t count = kPacket;
        if (auresamp(&down, narrow, &count, Input().data() + packet * kPacket, kPacket) != 0 || count != kPacket / 2) {
            state.SkipWithError("auresamp failed");
            break;
        }
        for (size_t i = 0; i < count; ++i)
            out[i] = ulaw ? g711_pcm2ulaw(narrow[i]) : g711_pcm2alaw(narrow[i]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        packet = (packet + 1) % kPackets;
    }
    state.SetLabel(ulaw ? "PCMU" : "PCMA");
}

void BM_LibremG711Decode(benchmark::State& state)
{
    const bool ulaw = state.range(0) == 0;
    struct auresamp down;
    auresamp_init(&down);
    auresamp_setup(&down, 16000, 1, 8000, 1);
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t p = 0; p < kPackets; ++p) {
        int16_t narrow[kPacket];
        size_t count = kPacket;
        if (auresamp(&down, narrow, &count, Input().data() + p * kPacket, kPacket) != 0) {
            state.SkipWithError("auresamp failed");
            return;
        }
        std::vector<uint8_t> payload(count);
        for (size_t i = 0; i < count; ++i)
            payload[i] = ulaw ? g711_pcm2ulaw(narrow[i]) : g711_pcm2alaw(narrow[i]);
        payloads.push_back(payload);
    }
    struct auresamp up;
    auresamp_init(&up);
    auresamp_setup(&up, 8000, 1, 16000, 1);
    int16_t narrow[kPacket / 2];
    int16_t pcm[kPacket];
    size_t packet = 0;
    for (auto _ : state) {
        const auto& payload = payloads[packet];
        for (size_t i = 0; i < payload.size(); ++i)
            narrow[i] = ulaw ? g711_ulaw2pcm(payload[i]) : g711_alaw2pcm(payload[i]);
        size_t count = kPacket;
        if (auresamp(&up, pcm, &count, narrow, payload.size()) != 0 || count != kPacket) {
            state.SkipWithError("auresamp failed");
            break;
        }
        benchmark::DoNotOptimize(pcm);
        benchmark::ClobberMemory();
        packet = (packet + 1) % kPackets;
    }
    state.SetLabel(ulaw ? "PCMU" : "PCMA");
}

void BM_SpandspG722Encode(benchmark::State& state)
{
    g722_encode_state_t* encoder = g722_encode_init(nullptr, 64000, 0);
    uint8_t out[kPacket / 2];
    size_t packet = 0;
    for (auto _ : state) {
        const int bytes = g722_encode(encoder, out, Input().data() + packet * kPacket, kPacket);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
        packet = (packet + 1) % kPackets;
    }
    g722_encode_free(encoder);
    state.SetLabel("G722");
}

void BM_SpandspG722Decode(benchmark::State& state)
{
    g722_encode_state_t* encoder = g722_encode_init(nullptr, 64000, 0);
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t p = 0; p < kPackets; ++p) {
        uint8_t out[kPacket / 2];
        const int bytes = g722_encode(encoder, out, Input().data() + p * kPacket, kPacket);
        payloads.emplace_back(out, out + bytes);
    }
    g722_encode_free(encoder);
    g722_decode_state_t* decoder = g722_decode_init(nullptr, 64000, 0);
    int16_t pcm[kPacket];
    size_t packet = 0;
    for (auto _ : state) {
        const auto& payload = payloads[packet];
        const int samples = g722_decode(decoder, pcm, payload.data(), static_cast<int>(payload.size()));
        benchmark::DoNotOptimize(samples);
        benchmark::ClobberMemory();
        packet = (packet + 1) % kPackets;
    }
    g722_decode_free(decoder);
    state.SetLabel("G722");
}

} // namespace

BENCHMARK(BM_QeltoEncode)->Arg(0)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_QeltoDecode)->Arg(0)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_LibremG711Encode)->Arg(0)->Arg(1);
BENCHMARK(BM_LibremG711Decode)->Arg(0)->Arg(1);
BENCHMARK(BM_SpandspG722Encode);
BENCHMARK(BM_SpandspG722Decode);
