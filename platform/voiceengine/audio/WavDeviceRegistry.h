#pragma once
// The process-wide list of WAV-file devices that RegisterWavDevice fills;
// every device module takes a copy when it is created.
#include <string>
#include <vector>

namespace qvoe {

struct WavDeviceEntry {
    std::string name;
    std::string inputPath;  // played in a loop as the microphone; empty: silence
    std::string outputPath; // where playout is written; empty: discarded
};

// The registered devices in the order they were first registered.
std::vector<WavDeviceEntry> RegisteredWavDevices();

} // namespace qvoe
