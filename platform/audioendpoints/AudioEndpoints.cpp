#include "audioendpoints/AudioEndpoints.h"

#include "core/base/TextConversion.h"
#include "voiceengine/audio/AudioDevice.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform::audio {
namespace {

using Names = std::vector<Utils::CStringW>;

// A fresh module lists the WAV devices registered now; PortAudio keeps its
// list while the engine's own module holds it open.
Names ModuleNames(const qvoe::AudioDeviceModule& module, bool playback)
{
    Names names;
    const int count = playback ? module.PlayoutDevices() : module.RecordingDevices();
    for (int i = 0; i < count; ++i) {
        std::string name, guid;
        if (playback ? module.PlayoutDeviceName(i, name, guid) : module.RecordingDeviceName(i, name, guid))
            names.push_back(Utils::MultiByteToWideString(name.c_str(), static_cast<int>(name.size())));
    }
    return names;
}

void Diff(const Names& before, const Names& after, int flow, std::vector<EndpointEvent>& events)
{
    const auto count = [](const Names& names, const Utils::CStringW& name) {
        return std::count(names.begin(), names.end(), name);
    };
    const auto report = [&](const Names& from, const Names& to, int state) {
        Names seen;
        for (const Utils::CStringW& name : from) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                continue;
            seen.push_back(name);
            for (auto n = count(to, name); n < count(from, name); ++n)
                events.push_back({name, flow, state});
        }
    };
    report(before, after, Unplugged);
    report(after, before, Active);
}

class PollingMonitor : public IEndpointMonitor {
public:
    PollingMonitor(std::function<DeviceLists()> source, std::chrono::milliseconds period)
        : m_source(std::move(source)), m_period(period)
    {
    }
    ~PollingMonitor() override { Stop(); }

    bool Start(std::function<void(const EndpointEvent&)> callback) override
    {
        if (m_thread.joinable())
            return false;
        m_stopping = false;
        DeviceLists known = m_source();
        m_thread = std::thread([this, callback = std::move(callback), known = std::move(known)]() mutable {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_wake.wait_for(lock, m_period, [this] { return m_stopping; })) {
                lock.unlock();
                DeviceLists now = m_source();
                for (const EndpointEvent& event : DiffDeviceLists(known, now))
                    callback(event);
                known = std::move(now);
                lock.lock();
            }
        });
        return true;
    }
    void Stop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::function<DeviceLists()> m_source;
    std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

DeviceLists EngineDeviceLists()
{
    const std::unique_ptr<qvoe::AudioDeviceModule> module = qvoe::CreateAudioDeviceModule();
    return {ModuleNames(*module, true), ModuleNames(*module, false)};
}

std::vector<EndpointEvent> DiffDeviceLists(const DeviceLists& before, const DeviceLists& after)
{
    std::vector<EndpointEvent> events;
    Diff(before.playback, after.playback, Render, events);
    Diff(before.recording, after.recording, Capture, events);
    return events;
}

std::unique_ptr<IEndpointMonitor> CreateEndpointMonitor(std::function<DeviceLists()> source,
                                                        std::chrono::milliseconds period)
{
    return std::make_unique<PollingMonitor>(std::move(source), period);
}

} // namespace platform::audio
