#include "audioendpoints/AudioEndpoints.h"

#include "core/base/TextConversion.h"
#include "voiceengine/audio/AudioDevice.h"

#include <pthread.h>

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

class EngineMonitor : public IEndpointMonitor {
public:
    ~EngineMonitor() override { Stop(); }

    bool Start(std::function<void(const EndpointEvent&)> callback) override
    {
        if (m_thread.joinable())
            return false;
        m_stopping = false;
        m_changed = false;
        m_observer = qvoe::AddWavDeviceObserver([this] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_changed = true;
            }
            m_wake.notify_all();
        });
        DeviceLists known = EngineDeviceLists();
        m_thread = std::thread([this, callback = std::move(callback), known = std::move(known)]() mutable {
            pthread_setname_np(pthread_self(), "tAudioEndpoints");
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [this] { return m_stopping || m_changed; });
                if (m_stopping)
                    return;
                m_changed = false;
                lock.unlock();
                DeviceLists now = EngineDeviceLists();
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
        if (m_observer != 0)
            qvoe::RemoveWavDeviceObserver(m_observer);
        m_observer = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_changed = false;
    int m_observer = 0;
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

std::unique_ptr<IEndpointMonitor> CreateEndpointMonitor()
{
    return std::make_unique<EngineMonitor>();
}

} // namespace platform::audio
