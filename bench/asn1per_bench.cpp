// RRQ encode and decode in aligned PER: our codec beside Erlang's asn1
// "per" codec on the same value (the same modules compiled by Erlang at
// build time). Erlang runs in its own virtual machine, so its side is one
// benchmark that has Erlang time 20,000 encodes and decodes of the same
// octets itself (timer:tc, after a warm-up) and reports them as counters
// in nanoseconds an operation, beside ours.
#include "asn1per/World.h"
#include "asn1per/testing/SamplePdus.h"
#include "testing/ErlangPer.h"
#include "testing/TreePaths.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

std::vector<uint8_t> RrqOctets()
{
    asn1per::World world;
    std::vector<uint8_t> octets;
    world.Encode(asn1per::samples::Rrq(), octets);
    return octets;
}

void BM_OursEncodeRrq(benchmark::State& state)
{
    asn1per::World world;
    const asn1per::Value rrq = asn1per::samples::Rrq();
    std::vector<uint8_t> octets;
    for (auto _ : state) {
        if (world.Encode(rrq, octets) != 0)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(octets.data());
    }
    state.counters["octets"] = static_cast<double>(octets.size());
}
BENCHMARK(BM_OursEncodeRrq);

void BM_OursDecodeRrq(benchmark::State& state)
{
    asn1per::World world;
    const std::vector<uint8_t> octets = RrqOctets();
    const asn1per::TypeInfo& type = *world.Pdu("H323-MESSAGES", "RasMessage");
    for (auto _ : state) {
        asn1per::Value value;
        size_t left = octets.size();
        if (world.Decode(type, octets.data(), left, value) != 0)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(value.number);
    }
}
BENCHMARK(BM_OursDecodeRrq);

void BM_ErlangRrq(benchmark::State& state)
{
    TestPeers::CErlangPer erlang(TestTree::BuildPath(QELTO_ERLANG_PER));
    std::string error;
    if (!erlang.Available(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const std::vector<std::string> answers =
            erlang.Ask({"time RasMessage " + TestPeers::CErlangPer::Hex(RrqOctets()) + " 20000"}, error);
        double encodeNs = 0;
        double decodeNs = 0;
        std::string ok;
        if (answers.size() != 1 || !(std::istringstream(answers[0]) >> ok >> encodeNs >> decodeNs) || ok != "ok") {
            state.SkipWithError(("Erlang's timing failed: " + error).c_str());
            return;
        }
        state.counters["encode_ns"] = encodeNs;
        state.counters["decode_ns"] = decodeNs;
    }
}
BENCHMARK(BM_ErlangRrq)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
