#pragma once
// What the registration and call set-up benchmarks share: the SIP messages
// of a capture of kamailio's port as they are timed, with the capture's
// frame times on the system's realtime clock, the clock the benchmarks read
// when they send a request and when a report of its effect arrives; and the
// figures of the two sides (the station and baresip), each side's median
// and 90th percentile with the ratio of the two taken within the run.
#include "manager/session/tests/SessionLoopbackStation.h"

#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BaresipControl.h"
#include "testing/SipCapture.h"
#include "manager/config/ConfigurationManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace StationRounds {

// The realtime clock, in microseconds since 1970.
inline int64_t NowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Switches the station's codecs with these parameters off; false with the
// reason.
inline bool SwitchCodecsOff(std::initializer_list<int> parameters, std::string& error)
{
    Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    for (const int parameter : parameters)
        if (configuration.SetIntParameter(parameter, 0) != 0) {
            error = "the codec settings could not be made";
            return false;
        }
    return true;
}

// The station offers G.711 (mu-law, A-law) and telephone events only, as
// baresip's G.711 module does.
inline bool OfferOnlyG711(std::string& error)
{
    namespace P = Config::Param;
    return SwitchCodecsOff({P::EnableG729, P::EnableG722, P::EnableG726}, error);
}

// One SIP message of the capture as the timing needs it.
struct SWireMessage {
    int64_t micros = 0;       // when it was captured, on the realtime clock
    bool toRegistrar = false; // sent to kamailio, else sent by it
    bool toOrFromCallee = false;
    std::string what;   // the method of a request, the status of a response
    std::string method; // CSeq's method
    std::string caller; // the user part of From
    std::string callId;
};

// The value of a header in its full or compact form.
inline std::string HeaderOf(const TestPeers::CSipCapture::SMessage& message, const char* name, const char* compact)
{
    const std::string value = message.Header(name);
    return value.empty() && compact != nullptr ? message.Header(compact) : value;
}

// The capture's messages; the callee port tells the callee's leg of a call
// (0: none).
inline std::vector<SWireMessage> WireMessages(TestPeers::CSipCapture& capture, int registrarPort, int calleePort)
{
    std::vector<SWireMessage> found;
    for (const auto& message : capture.Messages()) {
        SWireMessage wire;
        wire.micros = message.epochMicros;
        wire.toRegistrar = message.destinationPort == registrarPort;
        wire.toOrFromCallee =
            calleePort != 0 && (message.sourcePort == calleePort || message.destinationPort == calleePort);
        const std::string first = message.text.substr(0, message.text.find(' ', message.text.find(' ') + 1));
        wire.what = first.rfind("SIP/2.0 ", 0) == 0 ? first.substr(8) : first.substr(0, first.find(' '));
        const std::string cseq = HeaderOf(message, "CSeq", nullptr);
        wire.method = cseq.substr(cseq.find(' ') + 1);
        const std::string from = HeaderOf(message, "From", "f");
        const size_t user = from.find("sip:");
        if (user != std::string::npos)
            wire.caller = from.substr(user + 4, from.find('@', user) - user - 4);
        wire.callId = HeaderOf(message, "Call-ID", "i");
        found.push_back(wire);
    }
    return found;
}

// The first message from index `from` on that `match` takes; null when none.
inline const SWireMessage* Find(const std::vector<SWireMessage>& wire, size_t from,
                                const std::function<bool(const SWireMessage&)>& match)
{
    for (size_t i = from; i < wire.size(); ++i)
        if (match(wire[i]))
            return &wire[i];
    return nullptr;
}

// The first message after this one, of the same Call-ID, that `match`
// takes; null when none (or no message was given).
inline const SWireMessage* FindAfter(const std::vector<SWireMessage>& wire, const SWireMessage* after,
                                     const std::function<bool(const SWireMessage&)>& match)
{
    if (after == nullptr)
        return nullptr;
    return Find(wire, static_cast<size_t>(after - wire.data()) + 1,
                [&](const SWireMessage& message) { return message.callId == after->callId && match(message); });
}

// The index of the first message captured at or after the time.
inline size_t FirstAt(const std::vector<SWireMessage>& wire, int64_t micros)
{
    size_t i = 0;
    while (i < wire.size() && wire[i].micros < micros)
        ++i;
    return i;
}

inline double Milliseconds(int64_t from, int64_t to)
{
    return static_cast<double>(to - from) / 1e3;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? -1 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The nearest-rank 90th percentile.
inline double P90(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[(values.size() * 9 + 9) / 10 - 1];
}

// The two sides of a run.
enum ESide { kStation = 0, kBaresip = 1 };

// Each figure's values of the run, per side, in milliseconds.
class CFigures {
public:
    void Add(const std::string& figure, ESide side, double milliseconds)
    {
        m_values[figure][side].push_back(milliseconds);
    }

    // Per figure: station_<figure>_med_ms and _p90_ms, the same for
    // baresip, and ratio_<figure>_med and _p90 (station over baresip).
    void SetCounters(benchmark::State& state) const
    {
        for (const auto& [figure, sides] : m_values) {
            const double medians[2] = {Median(sides[kStation]), Median(sides[kBaresip])};
            const double p90s[2] = {P90(sides[kStation]), P90(sides[kBaresip])};
            for (const ESide side : {kStation, kBaresip}) {
                const std::string prefix = std::string(side == kStation ? "station_" : "baresip_") + figure;
                state.counters[prefix + "_med_ms"] = medians[side];
                state.counters[prefix + "_p90_ms"] = p90s[side];
            }
            state.counters["ratio_" + figure + "_med"] = medians[kStation] / medians[kBaresip];
            state.counters["ratio_" + figure + "_p90"] = p90s[kStation] / p90s[kBaresip];
        }
    }

private:
    std::map<std::string, std::array<std::vector<double>, 2>> m_values;
};

// One round of a side: when its request went out and when the report of
// its effect arrived, on the realtime clock; and whose call came just before
// it (kNoSide for the run's first).
constexpr int kNoSide = -1;
struct SRound {
    ESide side = kStation;
    int64_t requestedMicros = 0;
    int64_t reportedMicros = 0;
    int follows = kNoSide;
};

// Once the peers and the station run: dave's control connection, the
// station's log level as it ships (the loopback kit logs everything), and
// `uncounted` rounds (baresip first), then `rounds` rounds a side, taking
// turns (the station first in the odd ones, baresip in the even ones); only
// those are in `played`. With one uncounted round, it takes each side's
// first call and every side's counted calls follow its own call and the
// other side's equally often; without, the station's first call follows
// none, and half the station's calls but one follow its own. Each side's
// call (baresip's with dave's control connection first, then the round's
// number among all rounds, its record, the reason of a failure) is true
// when its round ran. False at the first round that did not.
template <class Station, class Baresip>
bool PlayRounds(CSessionLoopbackStation& kit, size_t uncounted, size_t rounds, Station station, Baresip baresip,
                std::vector<SRound>& played, std::string& error)
{
    TestPeers::CBaresipControl dave(kit.m_dave.ControlPort());
    if (!dave.Connect()) {
        error = "no control connection to baresip as dave";
        return false;
    }
    Utils::CLogger::GetInstance()->SetLocalLogLevel(Utils::LOG_ERROR);
    int previous = kNoSide;
    for (size_t count = 1; count <= uncounted + rounds; ++count) {
        SRound ours;
        SRound theirs;
        const bool counted = count > uncounted;
        const bool stationFirst = counted && (count - uncounted) % 2 == 1;
        const bool ran = stationFirst ? station(count, ours, error) && baresip(dave, count, theirs, error)
                                      : baresip(dave, count, theirs, error) && station(count, ours, error);
        if (!ran)
            return false;
        ours.follows = stationFirst ? previous : kBaresip;
        theirs.follows = stationFirst ? kStation : previous;
        previous = stationFirst ? kBaresip : kStation;
        if (!counted)
            continue;
        played.push_back(ours);
        played.push_back(theirs);
    }
    return true;
}

// One iteration of a benchmark: `run` (the station, the capture, the rounds'
// records, the reason of a failure) starts the peers and the station and
// plays the rounds; after the capture's end, `add` (the wire, a round, the
// caller's user name, the figures) adds each round's figures, false when
// the capture lacks a message of it. The callee's leg is told apart when
// the run has one.
template <class Run, class Add>
void RunIteration(benchmark::State& state, bool calleeLeg, Run run, Add add)
{
    CSessionLoopbackStation station;
    TestPeers::CSipCapture capture;
    std::vector<SRound> rounds;
    std::string error;
    const bool ran = run(station, capture, rounds, error);
    capture.Stop();
    station.Close();
    if (!ran) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto wire = WireMessages(capture, station.m_kamailio.Port(), calleeLeg ? station.m_carol.Port() : 0);
    CFigures figures;
    for (const SRound& round : rounds)
        if (!add(wire, round, round.side == kStation ? "alice" : "dave", figures)) {
            error = std::string("the capture lacks a message of a round of ") +
                    (round.side == kStation ? "the station" : "baresip") + capture.Problems();
            state.SkipWithError(error.c_str());
            return;
        }
    figures.SetCounters(state);
}

} // namespace StationRounds
