#pragma once
// Test helper: input audio for the tests: a sine tone as 16-bit samples,
// and a 16-bit mono WAV file of samples, for peers and devices that play a
// file. (The tests read what was recorded with the code under test's own
// file reader, or as they need: this only writes.)
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace TestAudio {

// `ms` milliseconds of a sine of the frequency at the rate, of peak
// `amplitude` (a sample value: 32767 is full scale, 3277 is -20 dB).
inline std::vector<int16_t> MakeTone(int rate, double frequency, int ms, int16_t amplitude)
{
    const double pi = std::acos(-1.0);
    std::vector<int16_t> samples(rate > 0 && ms > 0 ? static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000 : 0);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * pi * frequency * i / rate)));
    return samples;
}

// Writes the samples as a 16-bit mono PCM WAV file at the rate; true once
// the whole file is written.
inline bool WriteTestWav(const std::string& path, const std::vector<int16_t>& samples, int rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string bytes;
    const auto text = [&bytes](const char* four) { bytes.append(four, 4); };
    const auto little = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    text("RIFF");
    little(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    little(16, 4);
    little(1, 2); // PCM
    little(1, 2); // mono
    little(static_cast<uint32_t>(rate), 4);
    little(static_cast<uint32_t>(rate) * 2, 4); // bytes per second
    little(2, 2);                               // bytes per frame
    little(16, 2);                              // bits per sample
    text("data");
    little(dataBytes, 4);
    for (const int16_t sample : samples)
        little(static_cast<uint16_t>(sample), 2);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace TestAudio
