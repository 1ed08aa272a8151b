#include "voiceengine/audio/WavDeviceRegistry.h"

#include "voiceengine/audio/AudioDevice.h"

#include <algorithm>
#include <mutex>

namespace qvoe {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<WavDeviceEntry> devices;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void RegisterWavDevice(const std::string& name, const std::string& inputPath, const std::string& outputPath)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = std::find_if(r.devices.begin(), r.devices.end(), [&](const WavDeviceEntry& d) { return d.name == name; });
    // Registering a name again changes its files and keeps its place.
    if (it != r.devices.end()) {
        it->inputPath = inputPath;
        it->outputPath = outputPath;
    } else {
        r.devices.push_back({name, inputPath, outputPath});
    }
}

void UnregisterWavDevice(const std::string& name)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.devices.erase(
        std::remove_if(r.devices.begin(), r.devices.end(), [&](const WavDeviceEntry& d) { return d.name == name; }),
        r.devices.end());
}

std::vector<WavDeviceEntry> RegisteredWavDevices()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.devices;
}

} // namespace qvoe
