// Registration with a digest-challenging registrar on loopback (kamailio,
// qop=auth): our user agent beside baresip, both registering with the same
// kamailio in the same run, each as a new registration of a running client
// (baresip also as the first registration of a starting one).
//
// Each iteration is one registration: REGISTER, 401, REGISTER with
// credentials, 200 (neither client sends credentials before it is
// challenged). Its time is taken on the registrar's side of the wire, from
// kamailio's trace: from the first REGISTER of the exchange received to the
// 200 sent. Both clients are so timed over the same span, the 401 round
// included; a client's delivery of the result to its own application is not
// counted.
//
//   registration_bench --benchmark_repetitions=3
#include "sipua/linemgr/tests/UserAgentLoopback.h"
#include "sipua/support/SipAddress.h"

#include "core/testing/BaresipPeer.h"
#include "core/testing/KamailioPeer.h"
#include "core/testing/WaitUntil.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

// Waits for the first 200 the trace holds from entry `from` on for a
// Call-ID new there (a new registration); its exchange time in
// microseconds, from the Call-ID's first REGISTER to that 200. -1 when none
// came in time or the exchange had no 401 round.
int64_t ExchangeMicrosAfter(const TestPeers::CKamailioPeer& kamailio, size_t from)
{
    std::vector<TestPeers::CKamailioPeer::SRegisterTraceEntry> trace;
    size_t answer = 0;
    const auto isNew = [&](const std::string& callId) {
        for (size_t i = 0; i < from; ++i)
            if (trace[i].callId == callId)
                return false;
        return true;
    };
    const bool came = TestThreads::WaitUntil(
        [&] {
            trace = kamailio.RegisterTrace();
            for (answer = from; answer < trace.size(); ++answer)
                if (trace[answer].what == "200" && isNew(trace[answer].callId))
                    return true;
            return false;
        },
        kBenchBound);
    if (!came)
        return -1;
    int64_t first = -1;
    bool challenged = false;
    for (size_t i = from; i < answer; ++i) {
        if (trace[i].callId != trace[answer].callId)
            continue;
        if (trace[i].what == "REGISTER" && first < 0)
            first = trace[i].microseconds;
        challenged = challenged || trace[i].what == "401";
    }
    return first < 0 || !challenged ? -1 : trace[answer].microseconds - first;
}

// Runs `registerOnce` per iteration and times its exchange on kamailio's
// side; `registerOnce` false (with the reason) ends the run.
template <class F>
void TimeExchanges(benchmark::State& state, const TestPeers::CKamailioPeer& kamailio, F registerOnce)
{
    for (auto _ : state) {
        const size_t from = kamailio.RegisterTrace().size();
        std::string error;
        if (!registerOnce(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const int64_t micros = ExchangeMicrosAfter(kamailio, from);
        if (micros < 0) {
            state.SkipWithError("no challenged registration in the trace");
            return;
        }
        state.SetIterationTime(static_cast<double>(micros) / 1e6);
    }
}

// Our user agent, started once; each iteration registers a new
// registration line set (a new Call-ID, no credentials held from before)
// and waits for its REGISTER_RESPONSE before the next.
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
    const int port = registrar.kamailio.Port();
    size_t responses = 0;
    TimeExchanges(state, registrar.kamailio, [&](std::string& why) {
        LineMgr_DestroyRegLineSet(0);
        if (!agent.Register(0, kBenchAgent, kBenchAgentPassword, port, ZHSIP::kTransportUdp, 600, why))
            return false;
        if (!events.WaitFor("REGISTER_RESPONSE", ++responses, kBenchBound)) {
            why = "no REGISTER_RESPONSE";
            return false;
        }
        return true;
    });
}

// baresip, started once; each iteration replaces its account by a new one,
// which registers afresh (its old one unregisters first).
void BM_RegisterBaresip(benchmark::State& state)
{
    SBenchRegistrar& registrar = BenchRegistrar();
    if (!registrar.started) {
        state.SkipWithError(registrar.error.c_str());
        return;
    }
    TestPeers::CBaresipPeer baresip;
    baresip.RegisterWith(registrar.kamailio.Port(), kBenchCarolPassword);
    std::string error;
    const size_t from = registrar.kamailio.RegisterTrace().size();
    if (!baresip.Start(error, kBenchCarol) || ExchangeMicrosAfter(registrar.kamailio, from) < 0) {
        state.SkipWithError(error.empty() ? "baresip did not register" : error.c_str());
        return;
    }
    TimeExchanges(state, registrar.kamailio, [&](std::string& why) {
        if (!baresip.RegisterAnew()) {
            why = "baresip refused a new account";
            return false;
        }
        return true;
    });
    baresip.Quit();
}

// A new baresip each iteration: its first registration runs while it is
// still starting up.
void BM_RegisterBaresipStarting(benchmark::State& state)
{
    SBenchRegistrar& registrar = BenchRegistrar();
    if (!registrar.started) {
        state.SkipWithError(registrar.error.c_str());
        return;
    }
    std::unique_ptr<TestPeers::CBaresipPeer> baresip;
    TimeExchanges(state, registrar.kamailio, [&](std::string& why) {
        if (baresip)
            baresip->Quit();
        baresip = std::make_unique<TestPeers::CBaresipPeer>();
        baresip->RegisterWith(registrar.kamailio.Port(), kBenchCarolPassword);
        return baresip->Start(why, kBenchCarol);
    });
    if (baresip)
        baresip->Quit();
}

BENCHMARK(BM_RegisterUserAgent)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_RegisterBaresip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_RegisterBaresipStarting)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
