// Aligned-PER encode and decode of the station's messages (the full and
// the keep-alive RRQ, an ARQ, a Setup with fast-start channels): our codec
// beside Erlang's asn1 "per" codec on the same values (the same modules
// compiled by Erlang at build time). Erlang runs in its own virtual
// machine, so its side is one benchmark a message that has Erlang time
// 20,000 encodes and decodes of the same octets itself (timer:tc, after a
// warm-up) and reports them as counters in nanoseconds an operation,
// beside ours.
// Also a hostile Setup: a security-capability list of 2,790,000 elements of
// three bits (1 MB in fragments of 64K elements), its time and the most
// memory it takes on each side: the heap our decoding holds at most, and
// the peak resident size of Erlang's virtual machine, which decodes it in
// full.
#include "asn1per/World.h"
#include "asn1per/testing/SamplePdus.h"
#include "testing/ErlangPer.h"
#include "testing/TreePaths.h"
#include "testing/heap_count/HeapCount.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

struct SMessage {
    const char* name;
    asn1per::Value (*build)();
    const char* pdu; // of H323-MESSAGES, as Erlang names it too
};

const SMessage kMessages[] = {
    {"Rrq", asn1per::samples::Rrq, "RasMessage"},
    {"KeepAliveRrq", asn1per::samples::KeepAliveRrq, "RasMessage"},
    {"Arq", asn1per::samples::Arq, "RasMessage"},
    {"SetupFastStart", [] { return asn1per::samples::Setup(2); }, "H323-UserInformation"},
};

std::vector<uint8_t> Octets(const SMessage& message)
{
    asn1per::World world;
    std::vector<uint8_t> octets;
    world.Encode(message.build(), octets);
    return octets;
}

void OursEncode(benchmark::State& state, const SMessage* message)
{
    asn1per::World world;
    const asn1per::Value value = message->build();
    std::vector<uint8_t> octets;
    for (auto _ : state) {
        if (world.Encode(value, octets) != 0)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(octets.data());
    }
    state.counters["octets"] = static_cast<double>(octets.size());
}

void OursDecode(benchmark::State& state, const SMessage* message)
{
    asn1per::World world;
    const std::vector<uint8_t> octets = Octets(*message);
    const asn1per::TypeInfo& type = *world.Pdu("H323-MESSAGES", message->pdu);
    for (auto _ : state) {
        asn1per::Value value;
        size_t left = octets.size();
        if (world.Decode(type, octets.data(), left, value) != 0)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(value.number);
    }
}

void Erlang(benchmark::State& state, const SMessage* message)
{
    TestPeers::CErlangPer erlang(TestTree::BuildPath(QELTO_ERLANG_PER));
    std::string error;
    if (!erlang.Available(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const std::vector<std::string> answers = erlang.Ask(
            {std::string("time ") + message->pdu + " " + TestPeers::CErlangPer::Hex(Octets(*message)) + " 20000"},
            error);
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

constexpr int kHugeListElements = 2790000;

std::vector<uint8_t> HugeListSetup()
{
    asn1per::Value pdu = asn1per::samples::Setup(2);
    asn1per::Value& setup = pdu.Set("h323-uu-pdu").Set("h323-message-body").items.front();
    asn1per::Value& list = setup.Set("h245SecurityCapability");
    for (int i = 0; i < kHugeListElements; ++i)
        list.Append().Select("noSecurity");
    asn1per::World world;
    std::vector<uint8_t> octets;
    world.Encode(pdu, octets);
    return octets;
}

const std::vector<uint8_t>& HugeListOctets()
{
    static const std::vector<uint8_t> octets = HugeListSetup();
    return octets;
}

void OursDecodeHugeList(benchmark::State& state)
{
    asn1per::World world;
    const std::vector<uint8_t>& octets = HugeListOctets();
    const asn1per::TypeInfo& type = *world.Pdu("H323-MESSAGES", "H323-UserInformation");
    size_t peak = 0;
    int status = 0;
    for (auto _ : state) {
        asn1per::Value value;
        size_t left = octets.size();
        const size_t before = TestHeap::Held();
        TestHeap::ResetPeak();
        status = world.Decode(type, octets.data(), left, value);
        peak = std::max(peak, TestHeap::Peak() - before);
        benchmark::DoNotOptimize(value.number);
    }
    state.counters["octets"] = static_cast<double>(octets.size());
    state.counters["status"] = status;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}

void ErlangDecodeHugeList(benchmark::State& state)
{
    TestPeers::CErlangPer erlang(TestTree::BuildPath(QELTO_ERLANG_PER));
    std::string error;
    if (!erlang.Available(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string hex = TestPeers::CErlangPer::Hex(HugeListOctets());
    for (auto _ : state) {
        const std::vector<std::string> answers = erlang.Ask({"decodetime H323-UserInformation " + hex + " 1"}, error);
        double decodeNs = 0;
        double peakKib = 0;
        std::string ok;
        if (answers.size() != 1 || !(std::istringstream(answers[0]) >> ok >> decodeNs >> peakKib) || ok != "ok") {
            state.SkipWithError(("Erlang's timing failed: " + error).c_str());
            return;
        }
        state.counters["decode_ms"] = decodeNs / 1e6;
        state.counters["peak_rss_MB"] = peakKib * 1024 / 1e6;
    }
}

const bool kRegistered = [] {
    for (const SMessage& message : kMessages) {
        const std::string name = message.name;
        benchmark::RegisterBenchmark(("BM_OursEncode/" + name).c_str(), OursEncode, &message);
        benchmark::RegisterBenchmark(("BM_OursDecode/" + name).c_str(), OursDecode, &message);
        benchmark::RegisterBenchmark(("BM_Erlang/" + name).c_str(), Erlang, &message)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_OursDecode/HugeListSetup", OursDecodeHugeList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Erlang/HugeListSetup", ErlangDecodeHugeList)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
