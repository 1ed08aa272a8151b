// Aligned-PER encode and decode of the station's messages (the full and
// the keep-alive RRQ, an ARQ, a Setup with fast-start channels): our codec
// beside Erlang's asn1 "per" codec on the same values (the same modules
// compiled by Erlang at build time). Erlang runs in its own virtual
// machine, so its side is one benchmark a message that has Erlang time
// 20,000 encodes and decodes of the same octets itself (timer:tc, after a
// warm-up) and reports them as counters in nanoseconds an operation,
// beside ours.
// Also long lists, their time and the most memory they take on each side
// (the heap our decoding holds at most, the peak resident size of Erlang's
// virtual machine): a hostile Setup, a security-capability list of
// 2,790,000 elements of three bits (1 MB in fragments of 64K elements),
// which Erlang decodes in full and we refuse; and two lists that fill one
// TPKT, a Setup's 174,000 security capabilities and a Facility's 130,000
// empty conferences.
#include "asn1per/World.h"
#include "asn1per/testing/SamplePdus.h"
#include "testing/ErlangPer.h"
#include "testing/TreePaths.h"
#include "testing/heap_count/HeapCount.h"

#include <benchmark/benchmark.h>

#include <iterator>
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

// A Setup whose security-capability list holds `elements` elements of
// three bits (a CHOICE whose alternative is a NULL).
std::vector<uint8_t> SecurityListSetup(int elements)
{
    asn1per::Value pdu = asn1per::samples::Setup(2);
    asn1per::Value& setup = pdu.Set("h323-uu-pdu").Set("h323-message-body").items.front();
    asn1per::Value& list = setup.Set("h245SecurityCapability");
    for (int i = 0; i < elements; ++i)
        list.Append().Select("noSecurity");
    asn1per::World world;
    std::vector<uint8_t> octets;
    world.Encode(pdu, octets);
    return octets;
}

// A Facility listing `conferences` conferences with nothing known of them
// (four bits each: the extension bit and three absent components).
std::vector<uint8_t> ConferenceListFacility(int conferences)
{
    asn1per::Value pdu = asn1per::samples::Setup(2);
    asn1per::Value& facility = pdu.Set("h323-uu-pdu").Set("h323-message-body").Select("facility");
    asn1per::samples::SetArcs(facility.Set("protocolIdentifier"), {0, 0, 8, 2250, 0, 4});
    facility.Set("reason").Select("undefinedReason");
    facility.Set("callIdentifier").Set("guid").octets.assign(16, 0x42);
    asn1per::Value& list = facility.Set("conferences");
    for (int i = 0; i < conferences; ++i)
        list.Append();
    asn1per::World world;
    std::vector<uint8_t> octets;
    world.Encode(pdu, octets);
    return octets;
}

// Long lists: the hostile one (2,790,000 security capabilities in 1 MB, in
// fragments of 64K elements), and two that fill a TPKT: 174,000 security
// capabilities (65,262 octets) and 130,000 empty conferences.
struct SList {
    const char* name;
    std::vector<uint8_t> (*build)();
    int repetitions; // Erlang's decodings, of which it gives the mean
};

const SList kLists[] = {
    {"HugeListSetup", [] { return SecurityListSetup(2790000); }, 1},
    {"TpktListSetup", [] { return SecurityListSetup(174000); }, 20},
    {"ConferenceListFacility", [] { return ConferenceListFacility(130000); }, 20},
};

const std::vector<uint8_t>& ListOctets(const SList& list)
{
    static std::vector<std::vector<uint8_t>> built(std::size(kLists));
    std::vector<uint8_t>& octets = built[static_cast<size_t>(&list - kLists)];
    if (octets.empty())
        octets = list.build();
    return octets;
}

void OursDecodeList(benchmark::State& state, const SList* list)
{
    asn1per::World world;
    const std::vector<uint8_t>& octets = ListOctets(*list);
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

void ErlangDecodeList(benchmark::State& state, const SList* list)
{
    TestPeers::CErlangPer erlang(TestTree::BuildPath(QELTO_ERLANG_PER));
    std::string error;
    if (!erlang.Available(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string hex = TestPeers::CErlangPer::Hex(ListOctets(*list));
    for (auto _ : state) {
        const std::vector<std::string> answers = erlang.Ask(
            {"decodetime H323-UserInformation " + hex + " " + std::to_string(list->repetitions)}, error);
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
    for (const SList& list : kLists) {
        const std::string name = list.name;
        benchmark::RegisterBenchmark(("BM_OursDecode/" + name).c_str(), OursDecodeList, &list)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Erlang/" + name).c_str(), ErlangDecodeList, &list)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
