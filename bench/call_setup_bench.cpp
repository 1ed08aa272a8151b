// Registration and call set-up on loopback: the station (the session manager
// over the real signaling manager, SIP adaptor and user agent, registered as
// alice) beside baresip (registered as dave), both calling the same callee,
// baresip as carol in auto-answer, through one kamailio, in the same run.
//
// Each iteration is one whole run: kamailio, carol, dave and the station
// start, register (each with a 401 round: REGISTER, 401, REGISTER with
// credentials, 200), and then make 20 calls each to carol, taking turns
// (the station first in odd rounds, baresip in even ones), every call ended
// before the next starts. All the times come from one capture of
// kamailio's port read with tshark (frame times; capturing needs the
// privilege to open lo), so both callers are timed on the wire over the
// same span:
//   - registration: the caller's first REGISTER to the 200 that ends its
//     exchange, the 401 round included (one exchange per caller and run),
//     and the caller's own share of it, from the 401 to its REGISTER with
//     credentials;
//   - INVITE to 200: the caller's INVITE to kamailio's 200 to the caller;
//   - INVITE to ACK: the caller's INVITE to its ACK of that 200;
//   - 200 to ACK: the caller's own share of the set-up, what it takes to
//     handle the 200 and acknowledge it;
//   - callee: carol's share of INVITE to 200, from kamailio's INVITE to her
//     to her 200 (what the caller's offer costs her to answer).
// Medians and 90th percentiles of the 20 calls are counters in
// milliseconds; the ratios (station over baresip) are taken within the run,
// so the median of the repetitions' ratios is a within-run figure.
// What the bus or baresip's control socket take before the INVITE is not
// counted. The station's media manager is the loopback stand-in (it offers
// G.711 on a real RTP port and starts no audio); baresip bridges its audio
// within the process. The station logs at the logger's default level.
//
//   call_setup_bench --benchmark_repetitions=3
#include "manager/session/tests/SessionLoopbackStation.h"

#include "core/base/Logger.h"
#include "core/testing/SipCapture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kBenchCalls = 20;

// The value of the first header of the message with this name or compact
// form (case-insensitive), without the spaces around it; empty when none.
std::string HeaderValue(const std::string& message, const std::string& name, char compact)
{
    size_t at = message.find("\r\n");
    while (at != std::string::npos) {
        const size_t start = at + 2;
        const size_t end = message.find("\r\n", start);
        if (end == std::string::npos || end == start)
            return {};
        const std::string line = message.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string field = line.substr(0, colon);
            field.erase(field.find_last_not_of(' ') + 1);
            std::transform(field.begin(), field.end(), field.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (field == name || (field.size() == 1 && field[0] == compact)) {
                const size_t first = line.find_first_not_of(' ', colon + 1);
                return first == std::string::npos ? std::string() : line.substr(first);
            }
        }
        at = end;
    }
    return {};
}

// One SIP message of the capture as the timing needs it.
struct SWireMessage {
    double time = 0;
    bool toRegistrar = false; // sent to kamailio, else sent by it
    bool toOrFromCallee = false;
    std::string what;   // the method of a request, the status of a response
    std::string method; // CSeq's method
    std::string caller; // the user part of From
    std::string callId;
};

std::vector<SWireMessage> WireMessages(TestPeers::CSipCapture& capture, int registrarPort, int calleePort)
{
    std::vector<SWireMessage> found;
    for (const auto& message : capture.Messages()) {
        SWireMessage wire;
        wire.time = message.time;
        wire.toRegistrar = message.destinationPort == registrarPort;
        wire.toOrFromCallee = message.sourcePort == calleePort || message.destinationPort == calleePort;
        const std::string first = message.text.substr(0, message.text.find(' ', message.text.find(' ') + 1));
        wire.what = first.rfind("SIP/2.0 ", 0) == 0 ? first.substr(8) : first.substr(0, first.find(' '));
        const std::string cseq = HeaderValue(message.text, "cseq", '\0');
        wire.method = cseq.substr(cseq.find(' ') + 1);
        const std::string from = HeaderValue(message.text, "from", 'f');
        const size_t user = from.find("sip:");
        if (user != std::string::npos)
            wire.caller = from.substr(user + 4, from.find('@', user) - user - 4);
        wire.callId = HeaderValue(message.text, "call-id", 'i');
        found.push_back(wire);
    }
    return found;
}

// One caller's figures of a run, in milliseconds.
struct SCallerTimes {
    double registration = -1;
    double registrationOwn = -1; // the caller's share: the 401 to its answer
    std::vector<double> inviteTo200;
    std::vector<double> inviteToAck;
    std::vector<double> okToAck;      // the caller's own share
    std::vector<double> calleeAnswer; // kamailio's INVITE to carol to her 200
};

// The caller's registration and calls, by Call-ID (kamailio keeps it from
// one leg to the other): the caller's leg between it and kamailio, and for
// a call the callee's leg too.
SCallerTimes CallerTimes(const std::vector<SWireMessage>& wire, const std::string& caller)
{
    std::map<std::string, std::vector<const SWireMessage*>> exchanges;
    std::vector<std::string> order;
    for (const SWireMessage& message : wire) {
        if (message.caller != caller)
            continue;
        if (exchanges.find(message.callId) == exchanges.end())
            order.push_back(message.callId);
        exchanges[message.callId].push_back(&message);
    }
    SCallerTimes times;
    for (const std::string& callId : order) {
        const SWireMessage* start = nullptr;
        const SWireMessage* ok = nullptr;
        const SWireMessage* ack = nullptr;
        const SWireMessage* calleeInvite = nullptr;
        const SWireMessage* calleeOk = nullptr;
        const SWireMessage* challenge = nullptr;
        const SWireMessage* answer = nullptr;
        for (const SWireMessage* message : exchanges[callId]) {
            if (message->toOrFromCallee) {
                if (!calleeInvite && !message->toRegistrar && message->what == "INVITE")
                    calleeInvite = message;
                if (calleeInvite && !calleeOk && message->toRegistrar && message->what == "200")
                    calleeOk = message;
                continue;
            }
            if (!start && message->toRegistrar && (message->what == "INVITE" || message->what == "REGISTER"))
                start = message;
            if (!challenge && message->what == "401")
                challenge = message;
            if (challenge && !answer && message->toRegistrar && message->what == "REGISTER")
                answer = message;
            if (start && !ok && !message->toRegistrar && message->what == "200" && message->method == start->what)
                ok = message;
            if (ok && !ack && message->toRegistrar && message->what == "ACK")
                ack = message;
        }
        if (!start || !ok)
            continue;
        if (start->what == "REGISTER") {
            if (times.registration < 0 && answer) {
                times.registration = (ok->time - start->time) * 1e3;
                times.registrationOwn = (answer->time - challenge->time) * 1e3;
            }
        } else if (ack && calleeOk) {
            times.inviteTo200.push_back((ok->time - start->time) * 1e3);
            times.inviteToAck.push_back((ack->time - start->time) * 1e3);
            times.okToAck.push_back((ack->time - ok->time) * 1e3);
            times.calleeAnswer.push_back((calleeOk->time - calleeInvite->time) * 1e3);
        }
    }
    return times;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? -1 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The nearest-rank 90th percentile.
double P90(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[(values.size() * 9 + 9) / 10 - 1];
}

// True once carol has closed this many calls of the run.
bool CarolClosed(const CSessionLoopbackStation& station, size_t calls)
{
    return TestThreads::WaitUntil([&] { return station.CarolLogCount("session closed") >= calls; },
                                  CSessionLoopbackStation::kLoopLimit);
}

// One call from the station to carol, answered and ended from the bus, the
// station's `count`th of the run; it ends when carol has closed `closed`
// calls in all.
bool StationCall(CSessionLoopbackStation& station, size_t count, size_t closed, std::string& error)
{
    Msg::CCreateSessionRequest create;
    create.remoteAddress = L"carol";
    const auto established = station.Send(create) ? station.Await<Msg::CEstablishedEvent>(count) : nullptr;
    if (!established) {
        error = "the station's call " + std::to_string(count) + " was not established";
        return false;
    }
    Msg::CEndSessionRequest end;
    end.connectionId = established->connectionId;
    if (!station.Send(end) || !station.Await<Msg::CSessionEndedEvent>(count) || !CarolClosed(station, closed)) {
        error = "the station's call " + std::to_string(count) + " did not end";
        return false;
    }
    return true;
}

// One call from baresip as dave to carol, ended by dave, dave's `count`th
// of the run; it ends when carol has closed `closed` calls in all.
bool BaresipCall(CSessionLoopbackStation& station, size_t count, size_t closed, std::string& error)
{
    const std::string carol = "sip:carol@127.0.0.1:" + std::to_string(station.m_kamailio.Port());
    const auto established = [&] {
        const std::string log = station.m_dave.Log();
        size_t found = 0;
        for (size_t at = log.find("Call established"); at != std::string::npos;
             at = log.find("Call established", at + 1))
            ++found;
        return found >= count;
    };
    if (!station.m_dave.Dial(carol) || !TestThreads::WaitUntil(established, CSessionLoopbackStation::kLoopLimit)) {
        error = "baresip's call " + std::to_string(count) + " was not established";
        return false;
    }
    if (!station.m_dave.HangUp() || !CarolClosed(station, closed)) {
        error = "baresip's call " + std::to_string(count) + " did not end";
        return false;
    }
    return true;
}

// Everything up to the capture's end: peers, registrations, the calls.
bool RunCalls(CSessionLoopbackStation& station, TestPeers::CSipCapture& capture, std::string& error)
{
    if (!station.Open(error) || !capture.Start(station.m_kamailio.Port(), error) || !station.StartPeers(error) ||
        !station.StartDave(error))
        return false;
    // The loopback kit logs everything; the station runs as it ships.
    Utils::CLogger::GetInstance()->SetLocalLogLevel(Utils::LOG_ERROR);
    if (!station.StartAlice(error))
        return false;
    for (size_t call = 1; call <= kBenchCalls; ++call) {
        const size_t closed = 2 * (call - 1);
        const bool ran =
            call % 2 == 1
                ? StationCall(station, call, closed + 1, error) && BaresipCall(station, call, closed + 2, error)
                : BaresipCall(station, call, closed + 1, error) && StationCall(station, call, closed + 2, error);
        if (!ran)
            return false;
    }
    return true;
}

void SetCounters(benchmark::State& state, const char* who, const SCallerTimes& times)
{
    const std::string prefix = who;
    state.counters[prefix + "_register_ms"] = times.registration;
    state.counters[prefix + "_401reg_ms"] = times.registrationOwn;
    state.counters[prefix + "_inv200_med_ms"] = Median(times.inviteTo200);
    state.counters[prefix + "_inv200_p90_ms"] = P90(times.inviteTo200);
    state.counters[prefix + "_invack_med_ms"] = Median(times.inviteToAck);
    state.counters[prefix + "_invack_p90_ms"] = P90(times.inviteToAck);
    state.counters[prefix + "_200ack_med_ms"] = Median(times.okToAck);
    state.counters[prefix + "_callee_med_ms"] = Median(times.calleeAnswer);
}

void BM_CallSetup(benchmark::State& state)
{
    for (auto _ : state) {
        CSessionLoopbackStation station;
        TestPeers::CSipCapture capture;
        std::string error;
        const bool ran = RunCalls(station, capture, error);
        capture.Stop();
        station.Close();
        if (!ran) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto wire = WireMessages(capture, station.m_kamailio.Port(), station.m_carol.Port());
        const SCallerTimes ours = CallerTimes(wire, "alice");
        const SCallerTimes theirs = CallerTimes(wire, "dave");
        for (const SCallerTimes* times : {&ours, &theirs})
            if (times->registration < 0 || times->inviteToAck.size() != kBenchCalls) {
                error = "the capture lacks a challenged registration or a call of " +
                        std::string(times == &ours ? "the station" : "baresip") + capture.Problems();
                state.SkipWithError(error.c_str());
                return;
            }
        SetCounters(state, "station", ours);
        SetCounters(state, "baresip", theirs);
        state.counters["ratio_register"] = ours.registration / theirs.registration;
        state.counters["ratio_inv200_med"] = Median(ours.inviteTo200) / Median(theirs.inviteTo200);
        state.counters["ratio_inv200_p90"] = P90(ours.inviteTo200) / P90(theirs.inviteTo200);
        state.counters["ratio_invack_med"] = Median(ours.inviteToAck) / Median(theirs.inviteToAck);
        state.counters["ratio_invack_p90"] = P90(ours.inviteToAck) / P90(theirs.inviteToAck);
    }
}

BENCHMARK(BM_CallSetup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
