// Mouth-to-ear delay on loopback, measured from the WAV files at both ends
// (see MouthToEar.h): the station (alice: the session manager over the real
// signaling stack, with the media manager, the local audio adaptor and the
// voice engine, whose WAV device plays a cadence of 1 kHz bursts as the
// microphone) beside baresip (dave, whose audio source is a file of the
// same cadence), both calling the same callee, baresip as carol in
// auto-answer, who records the audio she decodes as it arrives, through one
// kamailio, in the same run. Both callers offer G.711 mu-law first (the
// station only mu-law with telephone events, dave mu-law, A-law and G.722)
// and carol answers mu-law in 20 ms packets.
//
// Each iteration is one whole run: kamailio, carol, dave and the station
// start and register, then make 6 calls each to carol, taking turns (the
// station first in odd rounds, baresip in even ones), each carrying 3 s of
// audio to carol before the caller ends it. A burst's delay runs from the
// moment it left the caller's file (when the caller's sound source opened
// the file, plus the burst's place in the cadence) to the moment the 10 ms
// block that first holds it reached carol's recording. Both sides' figures
// hold the same whole path: the caller's capture from its file (the WAV
// device and the engine's 10 ms steps; baresip's file source), encoding,
// packets and sending, and carol's receiving, jitter buffer (baresip's
// default of 5 to 10 frames) and decoding up to her recorder; carol's
// playout comes after it. Only the station as sender is timed: its own
// jitter buffer, decoder and playout are not. A burst's delay is taken
// modulo the 500 ms cadence. Medians and 90th percentiles of the run's bursts are
// counters in milliseconds, with their ratios (station over baresip) taken
// within the run.
//
//   mouth_to_ear_bench --benchmark_repetitions=3
#include "manager/session/tests/SessionLoopbackStation.h"
#include "manager/session/tests/StationAudio.h"

#include "MouthToEar.h"
#include "StationRounds.h"

#include "core/params/ParameterNumbers.h"
#include "core/testing/BaresipControl.h"
#include "core/testing/FileTimeline.h"
#include "core/testing/TempDir.h"
#include "core/testing/TestFiles.h"
#include "core/testing/TestWav.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace StationRounds;

constexpr size_t kBenchCalls = 6;
constexpr int kCallAudioMs = 3000;
// Longer than a run's calls: baresip ends a call when its file ends.
constexpr int kCadenceSeconds = 120;
constexpr int kBenchEventMs = 30000;
const char kStationInput[] = "alice-bursts.wav";
const char kBaresipInput[] = "dave-bursts.wav";
const char kCarolInput[] = "carol-silence.wav";

class CMouthToEarRun {
public:
    // Peers, station and files; false with the reason.
    bool Start(std::string& error)
    {
        const std::vector<int16_t> cadence = MouthToEar::BurstCadence(kCadenceSeconds);
        if (!TestAudio::WriteTestWav(Input(kStationInput), cadence, MouthToEar::kInputRate) ||
            !TestAudio::WriteTestWav(Input(kBaresipInput), cadence, MouthToEar::kInputRate) ||
            !TestAudio::WriteTestWav(Input(kCarolInput), std::vector<int16_t>(cadence.size(), 0),
                                     MouthToEar::kInputRate)) {
            error = "the cadence files could not be written";
            return false;
        }
        if (!m_timeline.Watch(m_inputs.Path(), error) || !m_timeline.Watch(m_carolRecords.Path(), error))
            return false;
        if (!m_station.Open(error) || !OfferMuLawOnly(error))
            return false;
        m_station.m_carol.PlayAndRecord(Input(kCarolInput), MouthToEar::kInputRate, m_carolRecords.Path());
        m_station.m_dave.PlayAndRecord(Input(kBaresipInput), MouthToEar::kInputRate, m_daveRecords.Path());
        if (!m_station.StartPeers(error) || !m_station.StartDave(error))
            return false;
        if (!m_audio.Start("bench-alice", Input(kStationInput), m_inputs.Path() + "/alice-heard.wav", error))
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
            m_station, kBenchCalls,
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

    // Carol's recordings so far.
    std::set<std::string> CarolRecordings() const
    {
        std::set<std::string> found;
        for (const std::string& name : TestFiles::NamesIn(m_carolRecords.Path()))
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "-dec.wav") == 0)
                found.insert(name);
        return found;
    }

    // The recording of carol's new call (not among `before`) once it holds
    // the call's audio; empty when it did not come in time.
    std::string AwaitCallAudio(const std::set<std::string>& before) const
    {
        std::string found;
        TestThreads::WaitUntil(
            [&] {
                for (const std::string& name : CarolRecordings())
                    if (before.count(name) == 0 && TestFiles::ReadFileText(m_carolRecords.Path() + "/" + name).size() >=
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

    // The delays of the bursts in carol's recording of a call; false when
    // it holds none.
    bool AddDelays(ESide side, const char* input, const std::string& recording, CFigures& figures,
                   std::string& error) const
    {
        MouthToEar::SRecording heard;
        if (!MouthToEar::ReadRecording(m_carolRecords.Path() + "/" + recording, heard)) {
            error = "carol's recording " + recording + " cannot be read";
            return false;
        }
        const std::vector<int64_t> delays = MouthToEar::Delays(m_timeline, input, recording, heard);
        if (delays.empty()) {
            error = "carol heard no burst in " + recording;
            return false;
        }
        for (const int64_t delay : delays)
            figures.Add("delay", side, static_cast<double>(delay) / 1e3);
        return true;
    }

    bool StationCall(size_t count, CFigures& figures, std::string& error)
    {
        const std::set<std::string> before = CarolRecordings();
        const size_t closed = m_station.CarolLogCount("session closed") + 1;
        Msg::CCreateSessionRequest create;
        create.remoteAddress = L"carol";
        const auto established = m_station.Send(create) ? m_station.Await<Msg::CEstablishedEvent>(count) : nullptr;
        const std::string recording = established ? AwaitCallAudio(before) : std::string();
        if (recording.empty()) {
            error = "the station's call " + std::to_string(count) + " carried no audio to carol";
            return false;
        }
        Msg::CEndSessionRequest end;
        end.connectionId = established->connectionId;
        if (!m_station.Send(end) || !m_station.Await<Msg::CSessionEndedEvent>(count) || !CarolClosed(closed)) {
            error = "the station's call " + std::to_string(count) + " did not end";
            return false;
        }
        return AddDelays(kStation, kStationInput, recording, figures, error);
    }

    bool BaresipCall(TestPeers::CBaresipControl& dave, size_t count, CFigures& figures, std::string& error)
    {
        const std::set<std::string> before = CarolRecordings();
        const size_t closed = m_station.CarolLogCount("session closed") + 1;
        const std::string carol = "sip:carol@127.0.0.1:" + std::to_string(m_station.m_kamailio.Port());
        const bool established =
            dave.Command("dial", carol) && dave.AwaitEvent("CALL_ESTABLISHED", count, kBenchEventMs) > 0;
        const std::string recording = established ? AwaitCallAudio(before) : std::string();
        if (recording.empty()) {
            error = "baresip's call " + std::to_string(count) + " carried no audio to carol";
            return false;
        }
        if (!dave.Command("hangup", "") || !CarolClosed(closed)) {
            error = "baresip's call " + std::to_string(count) + " did not end";
            return false;
        }
        return AddDelays(kBaresip, kBaresipInput, recording, figures, error);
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
