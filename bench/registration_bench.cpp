// Registration with a digest-challenging registrar on loopback (kamailio,
// qop=auth): the station (the signaling manager over the real signal
// interface, SIP adaptor and user agent, registering alice) beside baresip
// (registering dave), both with the same kamailio in the same run, each as
// a new registration of a running client: REGISTER, 401, REGISTER with
// credentials, 200 (neither sends credentials before it is challenged).
//
// Each iteration is one run of a first round that is not timed (baresip
// first) and 20 rounds a side, taking turns (the station first in odd
// rounds, baresip in even ones). A station round makes a new
// signaling manager for alice (not timed), sends the log-in request on the
// bus, which starts its registration as the master's log-in does, and waits
// for the log-in's completion on the bus; the manager then ends (without
// unregistering: its binding stays with kamailio). A baresip
// round deletes dave's account (not timed: its unregistration is waited
// for) and adds it anew over its control connection, and waits for its
// REGISTER_OK event on that connection (which also takes the loopback TCP
// hop, which the station's bus report does not).
//
// What a side leaves undone: baresip's SIP stack (its sockets and threads)
// runs across the rounds, and uanew only adds an account to it. The
// station's log-in, on a signaling manager of its own, starts alice's user
// agent within the timed part, as a station's log-in does: it reads the
// SIP settings, finds the local address toward the registrar, opens the
// user-agent server's socket and starts its receiver thread, and starts the
// line manager with its event-queue thread (each thread start waits for the
// new thread to run) before the first REGISTER leaves. baresip does the
// like only when it starts, which no round times. From the first REGISTER
// on, both sides make the same exchange.
//
// The wire times come from a capture of kamailio's port read with tshark
// (capturing needs the privilege to open lo), on the realtime clock the
// requests and reports are timed on:
//   - request to REGISTER: the request to the first REGISTER on the wire;
//   - 401 to REGISTER: the client's answer to the challenge, its own share
//     of the exchange;
//   - REGISTER to 200: the whole exchange, the 401 round included;
//   - 200 to reported: the 200 to the client's report of the registration;
//   - request to reported: the whole registration;
//   - registrar: kamailio's share of REGISTER to 200, from each REGISTER
//     to its answer (what the client's requests cost the registrar).
// Medians and 90th percentiles of the 20 rounds are counters in
// milliseconds; the ratios (station over baresip) are taken within the run,
// so the median of the repetitions' ratios is a within-run figure. The
// station logs errors only, as it ships.
//
//   registration_bench --benchmark_repetitions=3
#include "manager/session/tests/SessionLoopbackStation.h"

#include "StationRounds.h"

#include "testing/BaresipControl.h"
#include "testing/SipCapture.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace StationRounds;

constexpr size_t kBenchRounds = 20;
// Each side's first registration (baresip's first), not timed.
constexpr size_t kUncountedRounds = 1;
constexpr int kBenchEventMs = 30000;

// True once kamailio has answered a REGISTER with 200 after the first
// `from` entries of its trace.
bool RegistrarAnswered(const TestPeers::CKamailioPeer& kamailio, size_t from)
{
    return TestThreads::WaitUntil(
        [&] {
            const auto trace = kamailio.RegisterTrace();
            for (size_t i = from; i < trace.size(); ++i)
                if (trace[i].what == "200")
                    return true;
            return false;
        },
        CSessionLoopbackStation::kLoopLimit);
}

// One registration of alice, the station's `count`th of the run, with a
// signaling manager of its own.
bool StationRegistration(CSessionLoopbackStation& station, size_t count, SRound& round, std::string& error)
{
    if (!station.InitializeAlice(error))
        return false;
    round = {kStation, NowMicros(), 0};
    const auto login = station.LogIn(count, error);
    if (!login)
        return false;
    round.reportedMicros = station.m_bus.ArrivalMicros(login.get());
    station.StopAlice();
    return true;
}

// One new registration of dave's account, baresip's `count`th of the run.
bool BaresipRegistration(CSessionLoopbackStation& station, TestPeers::CBaresipControl& dave, size_t count,
                         SRound& round, std::string& error)
{
    const size_t from = station.m_kamailio.RegisterTrace().size();
    if (!dave.Command("uadel", station.m_dave.Aor()) || !RegistrarAnswered(station.m_kamailio, from)) {
        error = "baresip did not unregister dave";
        return false;
    }
    round = {kBaresip, NowMicros(), 0};
    if (dave.Command("uanew", station.m_dave.AccountLine()))
        round.reportedMicros = dave.AwaitEvent("REGISTER_OK", count, kBenchEventMs);
    if (round.reportedMicros <= 0) {
        error = "baresip's registration " + std::to_string(count) + " did not complete";
        return false;
    }
    return true;
}

// Everything up to the capture's end: kamailio, dave, the registrations.
bool RunRegistrations(CSessionLoopbackStation& station, TestPeers::CSipCapture& capture, std::vector<SRound>& rounds,
                      std::string& error)
{
    station.m_kamailio.ChallengeWithQopAuth();
    if (!station.Open(error) || !capture.Start(station.m_kamailio.Port(), error) || !station.m_kamailio.Start(error) ||
        !station.StartDave(error))
        return false;
    return PlayRounds(
        station, kUncountedRounds, kBenchRounds,
        [&](size_t count, SRound& round, std::string& why) { return StationRegistration(station, count, round, why); },
        [&](TestPeers::CBaresipControl& dave, size_t count, SRound& round, std::string& why) {
            return BaresipRegistration(station, dave, count, round, why);
        },
        rounds, error);
}

// The registration's figures from the wire: the client's first REGISTER
// after the request with a Call-ID new then, and its exchange; false when
// the capture lacks a message of it.
bool AddRegistration(const std::vector<SWireMessage>& wire, const SRound& round, const std::string& client,
                     CFigures& figures)
{
    const size_t start = FirstAt(wire, round.requestedMicros);
    std::set<std::string> before;
    for (size_t i = 0; i < start; ++i)
        before.insert(wire[i].callId);
    const SWireMessage* request = Find(wire, start, [&](const SWireMessage& message) {
        return message.caller == client && message.toRegistrar && message.what == "REGISTER" &&
               before.count(message.callId) == 0;
    });
    const SWireMessage* challenge =
        FindAfter(wire, request, [](const SWireMessage& message) { return message.what == "401"; });
    const SWireMessage* answer = FindAfter(
        wire, challenge, [](const SWireMessage& message) { return message.toRegistrar && message.what == "REGISTER"; });
    const SWireMessage* ok = FindAfter(
        wire, answer, [](const SWireMessage& message) { return !message.toRegistrar && message.what == "200"; });
    if (!ok)
        return false;
    figures.Add("req_register", round.side, Milliseconds(round.requestedMicros, request->micros));
    figures.Add("401_register", round.side, Milliseconds(challenge->micros, answer->micros));
    figures.Add("register_200", round.side, Milliseconds(request->micros, ok->micros));
    figures.Add("200_reported", round.side, Milliseconds(ok->micros, round.reportedMicros));
    figures.Add("registrar", round.side,
                Milliseconds(request->micros, challenge->micros) + Milliseconds(answer->micros, ok->micros));
    figures.Add("req_reported", round.side, Milliseconds(round.requestedMicros, round.reportedMicros));
    return true;
}

void BM_Registration(benchmark::State& state)
{
    for (auto _ : state)
        RunIteration(state, false, RunRegistrations, AddRegistration);
}

BENCHMARK(BM_Registration)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
