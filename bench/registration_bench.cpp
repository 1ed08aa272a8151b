// Registration with a digest-challenging registrar on loopback (kamailio,
// qop=auth): our user agent beside baresip, both registering with the same
// kamailio in the same run.
//
// Each iteration is one new registration: REGISTER, 401, REGISTER with
// credentials, 200. Its time is taken on the registrar's side of the wire,
// from kamailio's trace: from the first REGISTER of the Call-ID received to
// the 200 sent. So both clients are timed over the same span (the 401 round
// included), and neither one's start-up, nor its delivery of the result to
// its own application, is counted.
//
//   registration_bench --benchmark_repetitions=3
#include "sipua/linemgr/tests/UserAgentLoopback.h"
#include "sipua/support/SipAddress.h"

#include "core/testing/BaresipPeer.h"
#include "core/testing/KamailioPeer.h"
#include "core/testing/WaitUntil.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>

namespace {

constexpr char kBenchAgent[] = "agent";
constexpr char kBenchAgentPassword[] = "agent-pw-1707";
constexpr char kBenchCarol[] = "carol";
constexpr char kBenchCarolPassword[] = "carol-pw-2202";
constexpr auto kBenchBound = std::chrono::seconds(10);

// One kamailio for the whole run, with both subscribers.
struct SBenchRegistrar {
    SBenchRegistrar()
    {
        kamailio.AddSubscriber(kBenchAgent, kBenchAgentPassword);
        kamailio.AddSubscriber(kBenchCarol, kBenchCarolPassword);
        kamailio.ChallengeWithQopAuth();
        started = kamailio.Start(error);
    }
    TestPeers::CKamailioPeer kamailio;
    bool started = false;
    std::string error;
};

SBenchRegistrar& BenchRegistrar()
{
    static SBenchRegistrar registrar;
    return registrar;
}

// The Call-IDs that have a 200 in the trace.
std::set<std::string> RegisteredCallIds(const TestPeers::CKamailioPeer& kamailio)
{
    std::set<std::string> callIds;
    for (const auto& entry : kamailio.RegisterTrace())
        if (entry.what == "200")
            callIds.insert(entry.callId);
    return callIds;
}

// Waits for a 200 on a Call-ID not in `known`; its exchange time in
// microseconds, from the first REGISTER of the Call-ID to the first 200, or
// -1 when none came in time. The Call-ID is added to `known`.
int64_t NextExchangeMicros(const TestPeers::CKamailioPeer& kamailio, std::set<std::string>& known)
{
    std::string callId;
    const bool came = TestThreads::WaitUntil(
        [&] {
            for (const auto& id : RegisteredCallIds(kamailio))
                if (known.count(id) == 0) {
                    callId = id;
                    return true;
                }
            return false;
        },
        kBenchBound);
    if (!came)
        return -1;
    known.insert(callId);
    int64_t first = -1;
    for (const auto& entry : kamailio.RegisterTrace()) {
        if (entry.callId != callId)
            continue;
        if (entry.what == "REGISTER" && first < 0)
            first = entry.microseconds;
        if (entry.what == "200")
            return first < 0 ? -1 : entry.microseconds - first;
    }
    return -1;
}

void BM_RegisterUserAgent(benchmark::State& state)
{
    SBenchRegistrar& registrar = BenchRegistrar();
    if (!registrar.started) {
        state.SkipWithError(registrar.error.c_str());
        return;
    }
    UALoopback::CUserAgentRun agent;
    UALoopback::CEventReader events;
    std::string error;
    if (!agent.Start(error) || !events.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::set<std::string> known = RegisteredCallIds(registrar.kamailio);
    size_t responses = 0;
    for (auto _ : state) {
        // A new registration line set each time: a new Call-ID, no
        // credentials held from before.
        if (!agent.Register(0, kBenchAgent, kBenchAgentPassword, registrar.kamailio.Port(), ZHSIP::kTransportUdp, 600,
                            error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const int64_t micros = NextExchangeMicros(registrar.kamailio, known);
        if (micros < 0 || !events.WaitFor("REGISTER_RESPONSE", ++responses, kBenchBound)) {
            state.SkipWithError("no registration");
            return;
        }
        state.SetIterationTime(static_cast<double>(micros) / 1e6);
        LineMgr_DestroyRegLineSet(0);
    }
}
BENCHMARK(BM_RegisterUserAgent)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_RegisterBaresip(benchmark::State& state)
{
    SBenchRegistrar& registrar = BenchRegistrar();
    if (!registrar.started) {
        state.SkipWithError(registrar.error.c_str());
        return;
    }
    std::set<std::string> known = RegisteredCallIds(registrar.kamailio);
    for (auto _ : state) {
        // A new baresip each time: it registers once as it starts.
        TestPeers::CBaresipPeer baresip;
        baresip.RegisterWith(registrar.kamailio.Port(), kBenchCarolPassword);
        std::string error;
        if (!baresip.Start(error, kBenchCarol)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const int64_t micros = NextExchangeMicros(registrar.kamailio, known);
        if (micros < 0) {
            state.SkipWithError("no registration");
            return;
        }
        state.SetIterationTime(static_cast<double>(micros) / 1e6);
        baresip.Quit();
    }
}
BENCHMARK(BM_RegisterBaresip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
