#pragma once
// Mouth-to-ear delay from the WAV files at the two ends of a call. The
// caller's sound source reads its input file in real time from the moment
// it opens it, and the file is a pure cadence (a burst at the start of every
// period, silence between, a whole number of periods long, so it may loop):
// the bursts leave at open + k * period. The callee's recorder appends each
// packet's audio to its file as it arrives, so the file's growth (noted by
// a CFileTimeline) says when the block that first holds a burst arrived.
// A burst's delay is that arrival minus the latest departure before it.
#include "core/testing/FileTimeline.h"
#include "core/testing/TestFiles.h"
#include "core/testing/TestWav.h"
#include "core/testing/ToneDetector.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace MouthToEar {

constexpr int kInputRate = 16000;
constexpr double kBurstHz = 1000.0;
constexpr int kBurstMs = 100;
constexpr int kPeriodMs = 500;
// How loud the burst must be heard (it is sent at -10 dB).
constexpr double kHeardDb = -35.0;
constexpr int kBlockMs = 10;
// Silence this long before a block with the burst makes it a burst's start.
constexpr int kQuietMs = 200;

// The input file's samples: `seconds` of the cadence.
inline std::vector<int16_t> BurstCadence(int seconds)
{
    const std::vector<int16_t> burst = TestAudio::MakeTone(kInputRate, kBurstHz, kBurstMs, 10362);
    std::vector<int16_t> samples(static_cast<size_t>(kInputRate) * static_cast<size_t>(seconds), 0);
    const size_t period = static_cast<size_t>(kInputRate) * kPeriodMs / 1000;
    for (size_t at = 0; at + burst.size() <= samples.size(); at += period)
        std::copy(burst.begin(), burst.end(), samples.begin() + static_cast<std::ptrdiff_t>(at));
    return samples;
}

// A 16-bit mono PCM WAV file read whole: its rate, the byte offset of its
// samples and the samples; false when it is no such file.
struct SRecording {
    int rate = 0;
    int64_t dataOffset = 0;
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
            const size_t count = (bytes.size() - (at + 8)) / 2;
            recording.samples.resize(count);
            std::memcpy(recording.samples.data(), bytes.data() + at + 8, count * 2);
            return recording.rate > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// The sample index of each burst's first 10 ms block in the recording.
inline std::vector<size_t> BurstStarts(const SRecording& recording)
{
    std::vector<size_t> starts;
    const size_t block = static_cast<size_t>(recording.rate) * kBlockMs / 1000;
    int quietMs = kQuietMs;
    for (size_t at = 0; block != 0 && at + block <= recording.samples.size(); at += block) {
        if (TestAudio::HasTone(recording.samples.data() + at, block, recording.rate, kBurstHz, kHeardDb)) {
            if (quietMs >= kQuietMs)
                starts.push_back(at);
            quietMs = 0;
        } else {
            quietMs += kBlockMs;
        }
    }
    return starts;
}

// The delays in microseconds of the bursts the callee's recording holds:
// `inputName` is the caller's input file and `recordingName` the callee's
// recording, both in folders the timeline watches.
inline std::vector<int64_t> Delays(const TestPeers::CFileTimeline& timeline, const std::string& inputName,
                                   const std::string& recordingName, const SRecording& recording)
{
    std::vector<int64_t> delays;
    const size_t block = static_cast<size_t>(recording.rate) * kBlockMs / 1000;
    for (const size_t start : BurstStarts(recording)) {
        const int64_t arrived =
            timeline.GrownMicros(recordingName, recording.dataOffset + 2 * static_cast<int64_t>(start + block));
        const int64_t opened = arrived < 0 ? -1 : timeline.LastOpenBefore(inputName, arrived);
        if (opened < 0)
            continue;
        const int64_t period = int64_t{kPeriodMs} * 1000;
        delays.push_back((arrived - opened) % period);
    }
    return delays;
}

} // namespace MouthToEar
