#pragma once
// Mouth-to-ear delay from the WAV files at the two ends of a call. The
// sender's sound source reads its input file in real time from the moment
// it opens it, and the file is a cadence (a burst at the start of every
// period, silence between, a whole number of cycles long, so it may loop):
// burst j leaves at open + j * period. Each burst of a cycle has a
// frequency of its own, and a cycle lasts longer than a call's audio, so
// a burst heard is told apart from every other burst of its call: its delay
// is never folded into the period.
//
// Where the audio is heard: a recorder that appends each packet's audio to
// its file as it arrives (baresip's), whose growth (noted by a
// CFileTimeline) says when the block that first holds a burst arrived; or
// the voice engine's WAV playout device, which plays one 10 ms block every
// 10 ms on an absolute clock and writes its blocks as it plays, a few at a
// time as the last of them is played: the file's growth by a group says
// when its last block was played, and a block k places before the group's
// last was played k periods before that.
#include "testing/FileTimeline.h"
#include "testing/TestFiles.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "voiceengine/audio/WavOutput.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace MouthToEar {

constexpr int kInputRate = 16000;
// The bursts' frequencies in the order of a cycle: 400 Hz to 3,200 Hz in
// steps of 200 Hz, which a 10 ms block tells apart.
constexpr int kCycleBursts = 15;
constexpr double kFirstBurstHz = 400.0;
constexpr double kBurstStepHz = 200.0;
constexpr int kBurstMs = 100;
constexpr int kPeriodMs = 500;

inline double BurstHz(int inCycle)
{
    return kFirstBurstHz + kBurstStepHz * inCycle;
}
// How loud the burst must be heard (it is sent at -10 dB).
constexpr double kHeardDb = -35.0;
constexpr int kBlockMs = 10;
// Silence this long before a block with the burst makes it a burst's start.
constexpr int kQuietMs = 200;

// The input file's samples: `cycles` cycles of the cadence.
inline std::vector<int16_t> BurstCadence(int cycles)
{
    const size_t period = static_cast<size_t>(kInputRate) * kPeriodMs / 1000;
    std::vector<int16_t> samples(period * kCycleBursts * static_cast<size_t>(cycles), 0);
    for (size_t j = 0; j * period < samples.size(); ++j) {
        const std::vector<int16_t> burst =
            TestAudio::MakeTone(kInputRate, BurstHz(static_cast<int>(j % kCycleBursts)), kBurstMs, 10362);
        std::copy(burst.begin(), burst.end(), samples.begin() + static_cast<std::ptrdiff_t>(j * period));
    }
    return samples;
}

// A 16-bit mono PCM WAV file read whole: its rate, the byte offset of its
// samples and the samples; false when it is no such file.
struct SRecording {
    int rate = 0;
    int64_t dataOffset = 0;
    // What the data chunk says it holds (a file being written may hold
    // less).
    uint32_t declaredBytes = 0;
    std::vector<int16_t> samples;
};

inline uint32_t LittleEndian(const std::string& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

inline bool ReadRecording(const std::string& path, SRecording& recording)
{
    const std::string bytes = TestFiles::ReadFileText(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = LittleEndian(bytes, at + 4, 4);
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            if (LittleEndian(bytes, at + 8, 2) != 1 || LittleEndian(bytes, at + 10, 2) != 1 ||
                LittleEndian(bytes, at + 22, 2) != 16)
                return false;
            recording.rate = static_cast<int>(LittleEndian(bytes, at + 12, 4));
        } else if (id == "data") {
            // A file still open for writing may say 0 or too much: read what is there.
            recording.dataOffset = static_cast<int64_t>(at + 8);
            recording.declaredBytes = size;
            const size_t count = (bytes.size() - (at + 8)) / 2;
            recording.samples.resize(count);
            std::memcpy(recording.samples.data(), bytes.data() + at + 8, count * 2);
            return recording.rate > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// A burst heard: the sample index of its first 10 ms block and its place in
// the cycle.
struct SHeard {
    size_t at = 0;
    int inCycle = 0;
};

// The burst of the cycle the block holds (the loudest one heard), -1 for
// none.
inline int BurstIn(const int16_t* block, size_t count, int rate)
{
    int found = -1;
    double loudest = TestAudio::kSilenceDb;
    for (int inCycle = 0; inCycle < kCycleBursts; ++inCycle) {
        const double level = TestAudio::ToneLevelDb(block, count, rate, BurstHz(inCycle));
        if (level > loudest && TestAudio::HasTone(block, count, rate, BurstHz(inCycle), kHeardDb)) {
            found = inCycle;
            loudest = level;
        }
    }
    return found;
}

// Each burst's first 10 ms block in the recording.
inline std::vector<SHeard> BurstStarts(const SRecording& recording)
{
    std::vector<SHeard> starts;
    const size_t block = static_cast<size_t>(recording.rate) * kBlockMs / 1000;
    int quietMs = kQuietMs;
    for (size_t at = 0; block != 0 && at + block <= recording.samples.size(); at += block) {
        const int inCycle = BurstIn(recording.samples.data() + at, block, recording.rate);
        if (inCycle >= 0) {
            if (quietMs >= kQuietMs)
                starts.push_back({at, inCycle});
            quietMs = 0;
        } else {
            quietMs += kBlockMs;
        }
    }
    return starts;
}

// The delay in microseconds of a burst heard at `arrived` from a sender
// that opened its input at `opened`: to its own departure, the latest of
// its place in the cycle before the arrival; -1 when none is.
inline int64_t DelayOf(int64_t opened, int64_t arrived, int inCycle)
{
    const int64_t period = int64_t{kPeriodMs} * 1000;
    const int64_t first = opened + inCycle * period;
    if (opened < 0 || arrived < first)
        return -1;
    const int64_t cycle = period * kCycleBursts;
    return (arrived - first) % cycle;
}

// The delays in microseconds of the bursts a recording holds: `inputName`
// is the sender's input file and `recordingName` the receiver's recording,
// both in folders the timeline watches.
inline std::vector<int64_t> Delays(const TestPeers::CFileTimeline& timeline, const std::string& inputName,
                                   const std::string& recordingName, const SRecording& recording)
{
    std::vector<int64_t> delays;
    const size_t block = static_cast<size_t>(recording.rate) * kBlockMs / 1000;
    for (const SHeard& heard : BurstStarts(recording)) {
        const int64_t arrived =
            timeline.GrownMicros(recordingName, recording.dataOffset + 2 * static_cast<int64_t>(heard.at + block));
        const int64_t delay =
            arrived < 0 ? -1 : DelayOf(timeline.LastOpenBefore(inputName, arrived), arrived, heard.inCycle);
        if (delay >= 0)
            delays.push_back(delay);
    }
    return delays;
}

// A WAV playout device writes its 10 ms blocks this many at a time, as the
// last of them is played (and what is left when its playout stops).
constexpr int64_t kPlayoutFlushBlocks = static_cast<int64_t>(qvoe::WavOutput::kFlushBlocks);

// The same for what a WAV playout device played into `playoutName`: a
// block was played when the file grew by its ten, less the blocks played
// after it among them. Bursts in the last blocks, which the stop wrote,
// are left out.
inline std::vector<int64_t> PlayoutDelays(const TestPeers::CFileTimeline& timeline, const std::string& inputName,
                                          const std::string& playoutName, const SRecording& played)
{
    std::vector<int64_t> delays;
    const size_t block = static_cast<size_t>(played.rate) * kBlockMs / 1000;
    if (block == 0)
        return delays;
    const int64_t blocks = static_cast<int64_t>(played.samples.size() / block);
    for (const SHeard& heard : BurstStarts(played)) {
        const int64_t at = static_cast<int64_t>(heard.at / block);
        const int64_t last = at / kPlayoutFlushBlocks * kPlayoutFlushBlocks + kPlayoutFlushBlocks - 1;
        if (last >= blocks)
            continue;
        const int64_t grown =
            timeline.GrownMicros(playoutName, played.dataOffset + 2 * (last + 1) * static_cast<int64_t>(block));
        if (grown < 0)
            continue;
        const int64_t arrived = grown - (last - at) * kBlockMs * 1000;
        const int64_t delay = DelayOf(timeline.LastOpenBefore(inputName, arrived), arrived, heard.inCycle);
        if (delay >= 0)
            delays.push_back(delay);
    }
    return delays;
}

} // namespace MouthToEar
