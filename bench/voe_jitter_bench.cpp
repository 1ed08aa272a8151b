// The voice engine's jitter buffer beside libre's (jbuf) on one received
// stream: 3,000 packets of 20 ms (8 kHz, 160-byte payloads) with up to 40 ms
// of random arrival jitter (which reorders about one packet in five), 2%
// loss and a few duplicates, in arrival order. Each iteration of either side
// makes a buffer, puts every packet in at its arrival time, copying its
// payload into memory of its own (one of the slots made with ours, a libre
// memory object for libre's, as a receive path copying out of the socket
// buffer does), takes frames out on the playout clock (ours copying each
// payload out to the caller) until the stream is over, and frees
// what it took. per_packet is the cost of one packet's insert and playout.
//
// libre's buffer does less of the job: it holds a fixed number of packets
// (min 2, which is our initial 40 ms; max 64, our capacity) and takes no
// arrival or playout time, so it measures no jitter, adapts no delay and
// corrects no clock drift; a missing packet yields no frame (the next packet
// comes instead and the caller must find the gap); it reports duplicates
// and late packets by its return codes only. Ours also hands out lost and
// stretch frames (taken once per frame length, so a few more calls) and
// keeps the statistics.
#include "voiceengine/rtp/JitterBuffer.h"

#include <benchmark/benchmark.h>

#include <re.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr int kPackets = 3000;
constexpr size_t kPayloadBytes = 160;

struct Arrival {
    uint16_t sequence;
    uint32_t timestamp;
    double atMs;
};

const std::vector<Arrival>& Stream()
{
    static const std::vector<Arrival> stream = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> jitter(0, 40);
        std::uniform_real_distribution<double> chance(0, 1);
        std::vector<Arrival> packets;
        for (int i = 0; i < kPackets; ++i) {
            if (chance(random) < 0.02)
                continue;
            const Arrival a{static_cast<uint16_t>(40000 + i), static_cast<uint32_t>(i) * 160,
                            i * 20.0 + jitter(random)};
            packets.push_back(a);
            if (chance(random) < 0.005)
                packets.push_back(Arrival{a.sequence, a.timestamp, a.atMs + 3});
        }
        std::stable_sort(packets.begin(), packets.end(),
                         [](const Arrival& x, const Arrival& y) { return x.atMs < y.atMs; });
        return packets;
    }();
    return stream;
}

const uint8_t* Payload()
{
    static const std::vector<uint8_t> payload = [] {
        std::vector<uint8_t> bytes(kPayloadBytes);
        for (size_t i = 0; i < kPayloadBytes; ++i)
            bytes[i] = static_cast<uint8_t>(i);
        return bytes;
    }();
    return payload.data();
}

void BM_Qelto(benchmark::State& state)
{
    const std::vector<Arrival>& stream = Stream();
    const uint8_t* payload = Payload();
    const double endMs = stream.back().atMs + 300;
    qvoe::JitterBufferStats stats;
    for (auto _ : state) {
        qvoe::JitterBuffer buffer(kRate);
        qvoe::JitterPayload out;
        size_t next = 0;
        for (double clock = 0; clock < endMs;) {
            for (; next < stream.size() && stream[next].atMs <= clock; ++next)
                buffer.Insert(stream[next].sequence, stream[next].timestamp, payload, kPayloadBytes,
                              static_cast<int64_t>(stream[next].atMs));
            const qvoe::JitterBuffer::Frame frame = buffer.Next(static_cast<int64_t>(clock), out);
            benchmark::DoNotOptimize(out.data());
            clock += std::max(1, frame.samples) * 1000.0 / kRate;
        }
        stats = buffer.Stats();
    }
    state.counters["per_packet"] =
        benchmark::Counter(static_cast<double>(stream.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lost_frames"] = static_cast<double>(stats.lostFrames);
    state.counters["late"] = static_cast<double>(stats.late);
    state.counters["stretches"] = static_cast<double>(stats.driftStretches);
}

void BM_Libre(benchmark::State& state)
{
    const std::vector<Arrival>& stream = Stream();
    const uint8_t* payload = Payload();
    const double endMs = stream.back().atMs + 300;
    double refused = 0;
    for (auto _ : state) {
        struct jbuf* buffer = nullptr;
        if (jbuf_alloc(&buffer, 2, 64) != 0) {
            state.SkipWithError("jbuf_alloc failed");
            return;
        }
        refused = 0;
        size_t next = 0;
        for (double clock = 0; clock < endMs; clock += 20) {
            for (; next < stream.size() && stream[next].atMs <= clock; ++next) {
                struct rtp_header header;
                std::memset(&header, 0, sizeof header);
                header.ver = 2;
                header.seq = stream[next].sequence;
                header.ts = stream[next].timestamp;
                void* copy = mem_alloc(kPayloadBytes, nullptr);
                std::memcpy(copy, payload, kPayloadBytes);
                if (jbuf_put(buffer, &header, copy) != 0)
                    ++refused;
                mem_deref(copy);
            }
            struct rtp_header header;
            void* frame = nullptr;
            // A frame comes with 0 (or, with more waiting, EAGAIN); ENOENT
            // while fewer than min packets are held.
            jbuf_get(buffer, &header, &frame);
            if (frame != nullptr) {
                benchmark::DoNotOptimize(frame);
                mem_deref(frame);
            }
        }
        mem_deref(buffer);
    }
    state.counters["per_packet"] =
        benchmark::Counter(static_cast<double>(stream.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["refused"] = refused;
}

BENCHMARK(BM_Qelto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libre)->Unit(benchmark::kMicrosecond);

} // namespace
