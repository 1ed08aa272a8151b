// Calls under packet loss: our user agent answers sipp's UAC scenario
// (INVITE, 100/180, 200, ACK, a pause, BYE, 200) on loopback UDP while
// sipp drops 5% of the messages it sends and receives (-lost 5), so that
// every retransmission path of both sides is taken: lost INVITEs, 200s,
// ACKs, BYEs and the BYEs' 200s.
//
// The scenario is the test kit's copy of sipp's built-in one
// (peers/sipp_uac_by_transaction.xml), which matches each response to its
// own transaction. The built-in scenario takes any 200 received after its
// BYE as the BYE's answer: when the BYE is lost while our 200 to the INVITE
// is still being re-sent (its ACK late or lost), sipp stops re-sending the
// BYE and counts the call complete, and the line it leaves connected here
// would be reported as left after the drain.
//
// One iteration is one run of kCalls calls at kRate calls a second. It
// reports the calls sipp completed over those it attempted, and after the
// drain (every line ended, every transaction's last timer fired) checks
// that the user agent holds no line, transaction context or transaction:
// a run that leaves any is an error. The target is 99.9% of the calls
// completed at 300 calls a second on two cores, in a release build:
//
//   scripts/build.sh release call_loss_bench
//   taskset -c 0,1 build/release/bench/call_loss_bench --benchmark_repetitions=3
#include "sipua/linemgr/tests/UserAgentLoopback.h"

#include "testing/SippPeer.h"
#include "testing/WaitUntil.h"
#include "sip/txn/Transaction.h"
#include "sip/txn/TransactionContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

namespace {

constexpr int kCalls = 9000;
constexpr int kRate = 300;      // calls a second
constexpr int kLossPercent = 5; // of the messages sipp sends and receives
constexpr int kPauseMs = 1000;  // between the ACK and the BYE
constexpr int kRunBoundMs = 180000;
// Long enough for a line whose ACK never came to end: timer H, then its
// BYE's timer F (64 T1 each, whole seconds in the user agent), and slack.
constexpr auto kDrainBound = std::chrono::seconds(120);

// A cumulative value of sipp's statistics screen ("Successful call | 0 | 8995").
long SippCounter(const std::string& log, const std::string& name)
{
    const std::regex row(name + R"(\s*\|\s*\d+\s*\|\s*(\d+))");
    long value = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), row); it != std::sregex_iterator(); ++it)
        value = std::stol((*it)[1]);
    return value;
}

void BM_CallsUnderLoss(benchmark::State& state)
{
    for (auto _ : state) {
        const int32_t contextsBefore = com::qelto::sip::TransactionContext::getObjectCount();
        const int32_t transactionsBefore = com::qelto::sip::Transaction::getObjectCount();
        UALoopback::CUserAgentRun agent;
        UALoopback::CCallAnswerer answerer;
        std::string error;
        if (!agent.Start(error) || !answerer.Start(error) || !agent.AddLineSet(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // sipp's request-URI names the agent with the port.
        const std::string withPort = std::string(UALoopback::kLineSetName) + ":" + std::to_string(agent.Port());
        LineMgr_AddAlternateLineSetName(UALoopback::kLineSetName, withPort.c_str(), 0);

        TestPeers::CSippPeer sipp;
        const auto start = std::chrono::steady_clock::now();
        if (!sipp.StartKitScenario("sipp_uac_by_transaction.xml", "127.0.0.1:" + std::to_string(agent.Port()), error,
                                   {"-s", "agent", "-m", std::to_string(kCalls), "-r", std::to_string(kRate), "-d",
                                    std::to_string(kPauseMs), "-lost", std::to_string(kLossPercent), "-timeout",
                                    std::to_string(kRunBoundMs / 1000)})) {
            state.SkipWithError(error.c_str());
            return;
        }
        sipp.Wait(kRunBoundMs + 10000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string log = sipp.Log();
        const long completed = SippCounter(log, "Successful call");
        const long failed = SippCounter(log, "Failed call");
        const long attempted = completed + failed;
        // Where sipp's failed calls failed: its scenario screen.
        const size_t screen = log.rfind("Scenario Screen");
        if (failed > 0 && screen != std::string::npos)
            std::fprintf(stderr, "%s\n", log.substr(screen, log.find("Statistics Screen", screen) - screen).c_str());

        // The drain: every line ended, every transaction gone.
        const auto lines = answerer.Lines();
        const bool drained = TestThreads::WaitUntil(
            [&] {
                if (com::qelto::sip::TransactionContext::getObjectCount() != contextsBefore ||
                    com::qelto::sip::Transaction::getObjectCount() != transactionsBefore)
                    return false;
                for (int32_t line : lines)
                    if (!UALoopback::LineGone(line))
                        return false;
                return true;
            },
            kDrainBound);
        long linesLeft = 0;
        for (int32_t line : lines)
            linesLeft += UALoopback::LineGone(line) ? 0 : 1;
        const long contextsLeft = com::qelto::sip::TransactionContext::getObjectCount() - contextsBefore;
        const long transactionsLeft = com::qelto::sip::Transaction::getObjectCount() - transactionsBefore;
        state.SetIterationTime(seconds);
        state.counters["attempted"] = static_cast<double>(attempted);
        state.counters["completed"] = static_cast<double>(completed);
        state.counters["completed_pct"] = attempted > 0 ? 100.0 * static_cast<double>(completed) / attempted : 0.0;
        state.counters["answered"] = static_cast<double>(answerer.Count("INCOMING_CALL"));
        state.counters["lines_left"] = static_cast<double>(linesLeft);
        state.counters["contexts_left"] = static_cast<double>(contextsLeft);
        state.counters["transactions_left"] = static_cast<double>(transactionsLeft);
        if (attempted <= 0) {
            state.SkipWithError(("sipp reported no calls: " + log.substr(0, 2000)).c_str());
            return;
        }
        if (!drained) {
            const std::string left = "after the drain the user agent still holds " + std::to_string(linesLeft) +
                                     " lines, " + std::to_string(contextsLeft) + " transaction contexts and " +
                                     std::to_string(transactionsLeft) + " transactions (" + std::to_string(completed) +
                                     " of " + std::to_string(attempted) + " calls completed, " +
                                     std::to_string(answerer.Count("INCOMING_CALL")) + " calls offered)";
            state.SkipWithError(left.c_str());
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_CallsUnderLoss)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
