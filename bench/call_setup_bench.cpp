// Call set-up on loopback: the station (the session manager over the real
// signaling manager, SIP adaptor and user agent, registered as alice)
// beside baresip (registered as dave), both calling the same callee,
// baresip as carol in auto-answer, through one kamailio, in the same run.
// Both run their real audio and offer the same audio formats (G.711 µ-law
// and A-law with telephone events: the station's other codecs are switched
// off, so it offers what baresip's G.711 module does).
//
// Each iteration is one whole run: kamailio, carol, dave and the station
// start and register; each makes a first call to carol that is not timed
// (baresip first), and then 20 calls each, taking turns (the station first
// in odd rounds, baresip in even ones), so that 10 of each side's calls
// follow its own call and 10 the other side's; every call is ended before
// the next starts. Each side is timed over its whole path, from the
// request that starts the call to the report that it is up: the station
// from its create-session request on the bus to the session manager's
// established event there; baresip from its dial command on its control
// connection to its CALL_ESTABLISHED event on that connection (it also
// comes through the loopback TCP hop, which the station's bus report does
// not take). The wire times come from a capture of kamailio's port read
// with tshark (capturing needs the privilege to open lo), whose frame times
// are on the realtime clock that the requests and reports are timed on:
//   - request to INVITE: the request to the caller's INVITE on the wire;
//     also split by the call just before it (req_invite_after_own: the
//     side's own; req_invite_after_other: the other side's, after which
//     what a call's start runs through is colder). Half a side's calls
//     come after its own, so its median lies between the two;
//   - INVITE to 200: the INVITE to kamailio's 200 to the caller;
//   - 200 to ACK: the 200 to the caller's ACK of it (the station's user
//     agent sends it before the session manager sees the answer, baresip
//     after it applied the answer's SDP);
//   - 200 to established: the 200 to the caller's report of the call up,
//     the answer's effect;
//   - request to established: the whole set-up;
//   - callee: carol's share of INVITE to 200, from kamailio's INVITE to her
//     to her 200 (what the caller's offer costs her to answer).
// Medians and 90th percentiles of the 20 calls are counters in
// milliseconds; the ratios (station over baresip) are taken within the run,
// so the median of the repetitions' ratios is a within-run figure. The
// station runs its real media manager over the local audio adaptor and the
// voice engine, whose WAV device plays a file of silence as the microphone
// and records what the station plays; baresip bridges its audio within the
// process (its audio device is in the process too). Both start their audio
// when the answer comes. The station logs errors only, as it ships.
//
//   call_setup_bench --benchmark_repetitions=3
#include "manager/session/tests/SessionLoopbackStation.h"
#include "manager/session/tests/StationAudio.h"

#include "StationRounds.h"

#include "testing/BaresipControl.h"
#include "testing/SipCapture.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace StationRounds;

constexpr size_t kBenchCalls = 20;
// Each side's first call (baresip's first), not timed.
constexpr size_t kUncountedRounds = 1;
constexpr int kBenchEventMs = 30000;
// The microphone's file (played in a loop) and its rate.
constexpr int kInputSeconds = 10;
constexpr int kInputRate = 16000;

// True once carol has closed this many calls of the run.
bool CarolClosed(const CSessionLoopbackStation& station, size_t calls)
{
    return TestThreads::WaitUntil([&] { return station.CarolLogCount("session closed") >= calls; },
                                  CSessionLoopbackStation::kLoopLimit);
}

// One call from the station to carol, answered and ended from the bus, the
// station's `count`th of the run; it ends when carol has closed it.
bool StationCall(CSessionLoopbackStation& station, size_t count, SRound& round, std::string& error)
{
    const size_t closed = station.CarolLogCount("session closed") + 1;
    Msg::CCreateSessionRequest create;
    create.remoteAddress = L"carol";
    round = {kStation, NowMicros(), 0};
    const auto established = station.Send(create) ? station.Await<Msg::CEstablishedEvent>(count) : nullptr;
    if (!established) {
        error = "the station's call " + std::to_string(count) + " was not established";
        return false;
    }
    round.reportedMicros = station.m_bus.ArrivalMicros(established.get());
    Msg::CEndSessionRequest end;
    end.connectionId = established->connectionId;
    if (!station.Send(end) || !station.Await<Msg::CSessionEndedEvent>(count) || !CarolClosed(station, closed)) {
        error = "the station's call " + std::to_string(count) + " did not end";
        return false;
    }
    return true;
}

// One call from baresip as dave to carol over dave's control connection,
// ended by dave, dave's `count`th of the run; it ends when carol has closed
// it.
bool BaresipCall(CSessionLoopbackStation& station, TestPeers::CBaresipControl& dave, size_t count, SRound& round,
                 std::string& error)
{
    const size_t closed = station.CarolLogCount("session closed") + 1;
    const std::string carol = "sip:carol@127.0.0.1:" + std::to_string(station.m_kamailio.Port());
    round = {kBaresip, NowMicros(), 0};
    if (dave.Command("dial", carol))
        round.reportedMicros = dave.AwaitEvent("CALL_ESTABLISHED", count, kBenchEventMs);
    if (round.reportedMicros <= 0) {
        error = "baresip's call " + std::to_string(count) + " was not established";
        return false;
    }
    if (!dave.Command("hangup", "") || !CarolClosed(station, closed)) {
        error = "baresip's call " + std::to_string(count) + " did not end";
        return false;
    }
    return true;
}

// The station's real audio on a WAV device in `folder`: the media manager
// the station's session manager uses; false with the reason.
bool StartAudio(CSessionLoopbackStation& station, CStationAudio& audio, const std::string& folder, std::string& error)
{
    const std::string input = folder + "/alice-silence.wav";
    if (!TestAudio::WriteTestWav(input, std::vector<int16_t>(size_t{kInputRate} * kInputSeconds, 0), kInputRate)) {
        error = "the microphone's file could not be written";
        return false;
    }
    if (!OfferOnlyG711(error) || !audio.Start("bench-alice", input, folder + "/alice-heard.wav", error))
        return false;
    station.UseMediaManager(&audio.Manager());
    return true;
}

// Everything up to the capture's end: peers, the station's audio,
// registrations, the calls.
bool RunCalls(CSessionLoopbackStation& station, CStationAudio& audio, const std::string& folder,
              TestPeers::CSipCapture& capture, std::vector<SRound>& rounds, std::string& error)
{
    if (!station.Open(error) || !StartAudio(station, audio, folder, error) ||
        !capture.Start(station.m_kamailio.Port(), error) || !station.StartPeers(error) || !station.StartDave(error))
        return false;
    return station.StartAlice(error) &&
           PlayRounds(
               station, kUncountedRounds, kBenchCalls,
               [&](size_t call, SRound& round, std::string& why) { return StationCall(station, call, round, why); },
               [&](TestPeers::CBaresipControl& dave, size_t call, SRound& round, std::string& why) {
                   return BaresipCall(station, dave, call, round, why);
               },
               rounds, error);
}

// The call's figures from the wire; false when the capture lacks a message
// of it.
bool AddCall(const std::vector<SWireMessage>& wire, const SRound& round, const std::string& caller, CFigures& figures)
{
    const SWireMessage* invite = Find(wire, FirstAt(wire, round.requestedMicros), [&](const SWireMessage& message) {
        return message.caller == caller && message.toRegistrar && !message.toOrFromCallee && message.what == "INVITE";
    });
    const auto callerLeg = [](const SWireMessage& message) { return !message.toOrFromCallee; };
    const SWireMessage* ok = FindAfter(wire, invite, [&](const SWireMessage& message) {
        return callerLeg(message) && !message.toRegistrar && message.what == "200" && message.method == "INVITE";
    });
    const SWireMessage* ack = FindAfter(wire, ok, [&](const SWireMessage& message) {
        return callerLeg(message) && message.toRegistrar && message.what == "ACK";
    });
    const SWireMessage* calleeInvite = FindAfter(wire, invite, [](const SWireMessage& message) {
        return message.toOrFromCallee && !message.toRegistrar && message.what == "INVITE";
    });
    const SWireMessage* calleeOk = FindAfter(wire, calleeInvite, [](const SWireMessage& message) {
        return message.toOrFromCallee && message.toRegistrar && message.what == "200" && message.method == "INVITE";
    });
    if (!ack || !calleeOk)
        return false;
    const double requestToInvite = Milliseconds(round.requestedMicros, invite->micros);
    figures.Add("req_invite", round.side, requestToInvite);
    if (round.follows != kNoSide)
        figures.Add(round.follows == round.side ? "req_invite_after_own" : "req_invite_after_other", round.side,
                    requestToInvite);
    figures.Add("invite_200", round.side, Milliseconds(invite->micros, ok->micros));
    figures.Add("200_ack", round.side, Milliseconds(ok->micros, ack->micros));
    figures.Add("200_established", round.side, Milliseconds(ok->micros, round.reportedMicros));
    figures.Add("req_established", round.side, Milliseconds(round.requestedMicros, round.reportedMicros));
    figures.Add("callee", round.side, Milliseconds(calleeInvite->micros, calleeOk->micros));
    return true;
}

void BM_CallSetup(benchmark::State& state)
{
    for (auto _ : state) {
        // Both outlive the iteration's station, which ends its calls first.
        const TempDir folder;
        CStationAudio audio;
        RunIteration(
            state, true,
            [&](CSessionLoopbackStation& station, TestPeers::CSipCapture& capture, std::vector<SRound>& rounds,
                std::string& error) { return RunCalls(station, audio, folder.Path(), capture, rounds, error); },
            AddCall);
    }
}

BENCHMARK(BM_CallSetup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
