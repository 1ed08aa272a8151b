/*
 * Holds one process-wide list of named WAV devices and tells observers when it may have changed.
 * Registering and unregistering edit the list under its mutex, release it, then run the observers,
 * so an observer can read the new list through RegisteredWavDevices. Readers get a copy that later
 * changes do not touch.
 */
#include "voiceengine/audio/WavDeviceRegistry.h"

#include "voiceengine/audio/AudioDevice.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace qvoe {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<WavDeviceEntry> devices;
    // The observers are called under their own lock, never under the list's.
    std::mutex observersMutex;
    std::map<int, std::function<void()>> observers;
    int nextObserver = 1;
};

Registry& TheRegistry()
{
    // Built on the first call; C++ runs this initialisation once even if several threads arrive
    // together.
    static Registry registry;
    return registry;
}

// Runs the observers on the thread that changed the list, in id order. The mutex held here is not
// recursive, so an observer must not add or remove observers or change the list.
void TellObservers(Registry& r)
{
    std::lock_guard<std::mutex> lock(r.observersMutex);
    for (const auto& observer : r.observers)
        observer.second();
}

} // namespace

int AddWavDeviceObserver(std::function<void()> changed)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.observersMutex);
    const int id = r.nextObserver++;
    r.observers.emplace(id, std::move(changed));
    return id;
}

// Waits for a round of callbacks in progress, so the observer is not called after this returns. An
// unknown id is ignored.
void RemoveWavDeviceObserver(int id)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.observersMutex);
    r.observers.erase(id);
}

void RegisterWavDevice(const std::string& name, const std::string& inputPath, const std::string& outputPath)
{
    Registry& r = TheRegistry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it =
            std::find_if(r.devices.begin(), r.devices.end(), [&](const WavDeviceEntry& d) { return d.name == name; });
        // Registering a name again changes its files and keeps its place.
        if (it != r.devices.end()) {
            it->inputPath = inputPath;
            it->outputPath = outputPath;
        } else {
            r.devices.push_back({name, inputPath, outputPath});
        }
    }
    TellObservers(r);
}

void UnregisterWavDevice(const std::string& name)
{
    Registry& r = TheRegistry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.devices.erase(
            std::remove_if(r.devices.begin(), r.devices.end(), [&](const WavDeviceEntry& d) { return d.name == name; }),
            r.devices.end());
    }
    TellObservers(r);
}

std::vector<WavDeviceEntry> RegisteredWavDevices()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.devices;
}

} // namespace qvoe
