// Mouth-to-ear delay on loopback, both ways, measured from the WAV files at
// the ends (see MouthToEar.h): the station (alice: the session manager over
// the real signaling stack, with the media manager, the local audio adaptor
// and the voice engine, whose WAV device plays a cadence of bursts as the
// microphone and records what the station plays) beside baresip (dave,
// whose audio source is a file of the same cadence and who records what he
// decodes), both calling the same callee, baresip as carol in auto-answer,
// who sends the same cadence and records what she decodes, through one
// kamailio, in the same run. Both callers offer G.711 mu-law first (the
// station only mu-law with telephone events, dave mu-law, A-law and G.722)
// and carol answers mu-law in 20 ms packets.
//
// Each iteration is one whole run: kamailio, carol, dave and the station
// start and register, then make 6 calls each to carol, taking turns (the
// station first in odd rounds, baresip in even ones), each carrying 3 s of
// audio each way before the caller ends it. A burst's delay runs from the
// moment it left the sender's file (when the sender's sound source opened
// the file, plus the burst's place in the cadence) to the moment the 10 ms
// block that first holds it was heard:
//   - send: the caller as sender, heard in carol's recording: the caller's
//     capture from its file (the WAV device's 20 ms frames, each handed
//     over at its start as the engine's 10 ms steps; baresip's file
//     source), encoding, packets and sending, and carol's
//     receiving, jitter buffer and decoding up to her recorder (the same
//     for both callers);
//   - receive: the caller as receiver of carol's audio (carol's file
//     source, encoding and sending the same for both): the station's
//     receiving, jitter buffer, decoding and playout up to the block its
//     playout device played; baresip's receiving, jitter buffer and
//     decoding up to dave's recorder, which comes before his player's
//     buffer (so baresip's figure holds less of the path than the
//     station's).
// The jitter buffers are set alike: carol's and dave's hold 2 to 10
// packets of 20 ms (jitter_buffer_delay 2-10, baresip's default being
// 5-10), the station's adapts from its floor of two packets (40 ms) up to
// 200 ms. Medians and 90th percentiles of the run's bursts per direction
// are counters in milliseconds (send_delay, receive_delay), with their
// ratios (station over baresip) taken within the run.
//
//   mouth_to_ear_bench --benchmark_repetitions=3
#include "manager/session/tests/SessionLoopbackStation.h"
#include "manager/session/tests/StationAudio.h"

#include "MouthToEar.h"
#include "StationRounds.h"

#include "core/params/ParameterNumbers.h"
#include "testing/BaresipControl.h"
#include "testing/FileTimeline.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestWav.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace StationRounds;

constexpr size_t kBenchCalls = 6;
constexpr int kCallAudioMs = 3000;
// Longer than a run's calls (baresip ends a call when its file ends): 120 s.
constexpr int kCadenceCycles = 16;
constexpr int kBenchEventMs = 30000;
// The jitter buffers of carol and dave, in 20 ms packets.
constexpr int kJitterMinFrames = 2;
constexpr int kJitterMaxFrames = 10;
const char kStationInput[] = "alice-bursts.wav";
const char kStationHeard[] = "alice-heard.wav";
const char kBaresipInput[] = "dave-bursts.wav";
const char kCarolInput[] = "carol-bursts.wav";

class CMouthToEarRun {
public:
    // Peers, station and files; false with the reason.
    bool Start(std::string& error)
    {
        const std::vector<int16_t> cadence = MouthToEar::BurstCadence(kCadenceCycles);
        for (const char* input : {kStationInput, kBaresipInput, kCarolInput})
            if (!TestAudio::WriteTestWav(Input(input), cadence, MouthToEar::kInputRate)) {
                error = "the cadence files could not be written";
                return false;
            }
        for (const TempDir* folder : {&m_inputs, &m_carolRecords, &m_daveRecords})
            if (!m_timeline.Watch(folder->Path(), error))
                return false;
        if (!m_station.Open(error) || !OfferMuLawOnly(error))
            return false;
        m_station.m_carol.PlayAndRecord(Input(kCarolInput), MouthToEar::kInputRate, m_carolRecords.Path());
        m_station.m_dave.PlayAndRecord(Input(kBaresipInput), MouthToEar::kInputRate, m_daveRecords.Path());
        m_station.m_carol.SetJitterBuffer(kJitterMinFrames, kJitterMaxFrames);
        m_station.m_dave.SetJitterBuffer(kJitterMinFrames, kJitterMaxFrames);
        if (!m_station.StartPeers(error) || !m_station.StartDave(error))
            return false;
        if (!m_audio.Start("bench-alice", Input(kStationInput), Input(kStationHeard), error))
            return false;
        m_station.UseMediaManager(&m_audio.Manager());
        return m_station.StartAlice(error);
    }

    void Stop()
    {
        m_station.Close();
        m_audio.Stop();
        m_timeline.Stop();
    }

    // The rounds, then each side's delays into the figures.
    bool Play(CFigures& figures, std::string& error)
    {
        std::vector<SRound> rounds;
        return PlayRounds(
            m_station, 0, kBenchCalls,
            [&](size_t count, SRound& round, std::string& why) {
                round.side = kStation;
                return StationCall(count, figures, why);
            },
            [&](TestPeers::CBaresipControl& dave, size_t count, SRound& round, std::string& why) {
                round.side = kBaresip;
                return BaresipCall(dave, count, figures, why);
            },
            rounds, error);
    }

private:
    std::string Input(const char* name) const { return m_inputs.Path() + "/" + name; }

    // The station offers G.711 mu-law and telephone events only.
    static bool OfferMuLawOnly(std::string& error)
    {
        namespace P = Config::Param;
        return SwitchCodecsOff({P::EnableG711Alaw, P::EnableG729, P::EnableG722, P::EnableG726}, error);
    }

    // The recordings of what was decoded in the folder so far.
    static std::set<std::string> Recordings(const TempDir& folder)
    {
        std::set<std::string> found;
        for (const std::string& name : TestFiles::NamesIn(folder.Path()))
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "-dec.wav") == 0)
                found.insert(name);
        return found;
    }

    // The recording of a new call in the folder (not among `before`) once
    // it holds the call's audio; empty when it did not come in time.
    static std::string AwaitCallAudio(const TempDir& folder, const std::set<std::string>& before)
    {
        std::string found;
        TestThreads::WaitUntil(
            [&] {
                for (const std::string& name : Recordings(folder))
                    if (before.count(name) == 0 && TestFiles::ReadFileText(folder.Path() + "/" + name).size() >=
                                                       44 + 16u * static_cast<size_t>(kCallAudioMs)) {
                        found = name;
                        return true;
                    }
                return false;
            },
            std::chrono::milliseconds(kBenchEventMs));
        return found;
    }

    bool CarolClosed(size_t calls) const
    {
        return TestThreads::WaitUntil([&] { return m_station.CarolLogCount("session closed") >= calls; },
                                      CSessionLoopbackStation::kLoopLimit);
    }

    // The delays of the bursts in a recording (in `folder`) of what was sent
    // from `input` as the figure; false when it holds none.
    bool AddDelays(const char* figure, ESide side, const char* input, const TempDir& folder,
                   const std::string& recording, CFigures& figures, std::string& error) const
    {
        MouthToEar::SRecording heard;
        if (!MouthToEar::ReadRecording(folder.Path() + "/" + recording, heard)) {
            error = "the recording " + recording + " cannot be read";
            return false;
        }
        return AddFigure(figure, side, MouthToEar::Delays(m_timeline, input, recording, heard), recording, figures,
                         error);
    }

    static bool AddFigure(const char* figure, ESide side, const std::vector<int64_t>& delays, const std::string& where,
                          CFigures& figures, std::string& error)
    {
        if (delays.empty()) {
            error = "no burst was heard in " + where;
            return false;
        }
        for (const int64_t delay : delays)
            figures.Add(figure, side, static_cast<double>(delay) / 1e3);
        return true;
    }

    // What the station played in its call, which its WAV device writes as
    // it plays: the delays of carol's bursts in it, once the file has grown
    // after `ended` (so it holds what was played up to then).
    bool AddStationPlayout(int64_t ended, CFigures& figures, std::string& error) const
    {
        MouthToEar::SRecording played;
        if (!TestThreads::WaitUntil(
                [&] {
                    played = {};
                    return MouthToEar::ReadRecording(Input(kStationHeard), played) &&
                           played.declaredBytes == 2 * played.samples.size() &&
                           m_timeline.GrownMicros(
                               kStationHeard, played.dataOffset + static_cast<int64_t>(played.declaredBytes)) > ended;
                },
                std::chrono::milliseconds(kBenchEventMs))) {
            error = "the station's playout was not written";
            return false;
        }
        return AddFigure("receive_delay", kStation,
                         MouthToEar::PlayoutDelays(m_timeline, kCarolInput, kStationHeard, played), kStationHeard,
                         figures, error);
    }

    bool StationCall(size_t count, CFigures& figures, std::string& error)
    {
        const std::set<std::string> before = Recordings(m_carolRecords);
        const size_t closed = m_station.CarolLogCount("session closed") + 1;
        Msg::CCreateSessionRequest create;
        create.remoteAddress = L"carol";
        const auto established = m_station.Send(create) ? m_station.Await<Msg::CEstablishedEvent>(count) : nullptr;
        const std::string recording = established ? AwaitCallAudio(m_carolRecords, before) : std::string();
        if (recording.empty()) {
            error = "the station's call " + std::to_string(count) + " carried no audio to carol";
            return false;
        }
        const int64_t ended = TestPeers::CFileTimeline::NowMicros();
        Msg::CEndSessionRequest end;
        end.connectionId = established->connectionId;
        if (!m_station.Send(end) || !m_station.Await<Msg::CSessionEndedEvent>(count) || !CarolClosed(closed)) {
            error = "the station's call " + std::to_string(count) + " did not end";
            return false;
        }
        return AddDelays("send_delay", kStation, kStationInput, m_carolRecords, recording, figures, error) &&
               AddStationPlayout(ended, figures, error);
    }

    bool BaresipCall(TestPeers::CBaresipControl& dave, size_t count, CFigures& figures, std::string& error)
    {
        const std::set<std::string> before = Recordings(m_carolRecords);
        const std::set<std::string> daveBefore = Recordings(m_daveRecords);
        const size_t closed = m_station.CarolLogCount("session closed") + 1;
        const std::string carol = "sip:carol@127.0.0.1:" + std::to_string(m_station.m_kamailio.Port());
        const bool established =
            dave.Command("dial", carol) && dave.AwaitEvent("CALL_ESTABLISHED", count, kBenchEventMs) > 0;
        const std::string recording = established ? AwaitCallAudio(m_carolRecords, before) : std::string();
        const std::string heard = recording.empty() ? std::string() : AwaitCallAudio(m_daveRecords, daveBefore);
        if (heard.empty()) {
            error = "baresip's call " + std::to_string(count) + " carried no audio to carol or back";
            return false;
        }
        if (!dave.Command("hangup", "") || !CarolClosed(closed)) {
            error = "baresip's call " + std::to_string(count) + " did not end";
            return false;
        }
        return AddDelays("send_delay", kBaresip, kBaresipInput, m_carolRecords, recording, figures, error) &&
               AddDelays("receive_delay", kBaresip, kCarolInput, m_daveRecords, heard, figures, error);
    }

    TempDir m_inputs;
    TempDir m_carolRecords;
    TempDir m_daveRecords;
    TestPeers::CFileTimeline m_timeline;
    CSessionLoopbackStation m_station;
    CStationAudio m_audio;
};

void BM_MouthToEar(benchmark::State& state)
{
    for (auto _ : state) {
        CMouthToEarRun run;
        CFigures figures;
        std::string error;
        const bool ran = run.Start(error) && run.Play(figures, error);
        run.Stop();
        if (!ran) {
            state.SkipWithError(error.c_str());
            return;
        }
        figures.SetCounters(state);
    }
}

BENCHMARK(BM_MouthToEar)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
