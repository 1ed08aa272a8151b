/*
 * Builds the device lists of one engine and runs at most one device per direction. The constructor
 * fills both lists; a selection picks the entry that the next start opens as a DeviceSide. One
 * mutex guards the selections, the running sides and the retired ones, while the lists are read
 * without it because nothing changes them after construction. A side stopped from inside its own
 * transport call cannot wait for its own thread, so it is parked in m_retired and freed by a later
 * start or stop on another thread, or by the destructor.
 */
#include "voiceengine/audio/AudioDevice.h"

#include "voiceengine/audio/PacedSides.h"
#include "voiceengine/audio/PortAudioDevices.h"
#include "voiceengine/audio/WavDeviceRegistry.h"

#include <algorithm>
#include <mutex>

namespace qvoe {
namespace {

constexpr int kDefaultCommunicationDevice = -1;
constexpr int kDefaultDevice = -2;

// One entry of a device list: a PortAudio device, "null" or a WAV device.
struct Device {
    std::string name;
    std::string guid;
    PaDeviceIndex portAudio = paNoDevice; // paNoDevice: null or WAV
    std::string path;                     // a WAV device's file; empty for null
};

// One direction of the module: its list, selection and running side.
struct Direction {
    bool input;
    std::vector<Device> devices;
    // The entry that both -1 and -2 stand for at Start. Fill leaves it on a real entry in every
    // case, since "null" is always listed.
    int defaultIndex = 0;
    int selected = kDefaultCommunicationDevice;
    // Null while the direction is stopped; Running tests just this pointer.
    std::unique_ptr<DeviceSide> running;
};

class DeviceModule final : public AudioDeviceModule {
public:
    DeviceModule();
    ~DeviceModule() override;

    int PlayoutDevices() const override { return Count(m_playout); }
    int RecordingDevices() const override { return Count(m_recording); }
    bool PlayoutDeviceName(int index, std::string& name, std::string& guid) const override
    {
        return Name(m_playout, index, name, guid);
    }
    bool RecordingDeviceName(int index, std::string& name, std::string& guid) const override
    {
        return Name(m_recording, index, name, guid);
    }
    int SetPlayoutDevice(int index) override { return Select(m_playout, index); }
    int SetRecordingDevice(int index) override { return Select(m_recording, index); }
    int StartPlayout(AudioTransport& transport) override { return Start(m_playout, transport); }
    int StopPlayout() override { return Stop(m_playout); }
    bool Playing() const override { return Running(m_playout); }
    int StartRecording(AudioTransport& transport) override { return Start(m_recording, transport); }
    int StopRecording() override { return Stop(m_recording); }
    bool Recording() const override { return Running(m_recording); }

private:
    void Fill(Direction& d, PaDeviceIndex portAudioDefault);
    int Count(const Direction& d) const;
    bool Name(const Direction& d, int index, std::string& name, std::string& guid) const;
    int Select(Direction& d, int index);
    int Start(Direction& d, AudioTransport& transport);
    int Stop(Direction& d);
    bool Running(const Direction& d) const;
    std::unique_ptr<DeviceSide> Open(const Direction& d, const Device& device) const;
    // Lock held: frees sides that were stopped from their own thread, once
    // the caller is another thread.
    std::vector<std::unique_ptr<DeviceSide>> TakeRetired();

    // Declared first, so that it outlives every side.
    std::shared_ptr<PortAudioSystem> m_portAudio;
    mutable std::mutex m_mutex;
    Direction m_playout{false, {}, 0, kDefaultCommunicationDevice, nullptr};
    Direction m_recording{true, {}, 0, kDefaultCommunicationDevice, nullptr};
    std::vector<std::unique_ptr<DeviceSide>> m_retired;
};

DeviceModule::DeviceModule() : m_portAudio(std::make_shared<PortAudioSystem>())
{
    Fill(m_playout, m_portAudio->DefaultOutput());
    Fill(m_recording, m_portAudio->DefaultInput());
}

DeviceModule::~DeviceModule()
{
    Stop(m_playout);
    Stop(m_recording);
    m_retired.clear();
}

// With two matching PortAudio devices, the second being the system's default, the default index is
// 1, "null" gets 2 and WAV devices follow from 3. Without a system default the default index is 2,
// the entry of "null".
void DeviceModule::Fill(Direction& d, PaDeviceIndex portAudioDefault)
{
    d.defaultIndex = -1;
    for (const PortAudioDevice& p : m_portAudio->Devices()) {
        if (!(d.input ? p.input : p.output))
            continue;
        if (p.index == portAudioDefault)
            d.defaultIndex = static_cast<int>(d.devices.size());
        d.devices.push_back({p.name, p.guid, p.index, {}});
    }
    // Without a system default the default is "null".
    if (d.defaultIndex < 0)
        d.defaultIndex = static_cast<int>(d.devices.size());
    d.devices.push_back({"null", "null", paNoDevice, {}});
    for (const WavDeviceEntry& w : RegisteredWavDevices())
        d.devices.push_back({w.name, "wavfile:" + w.name, paNoDevice, d.input ? w.inputPath : w.outputPath});
}

int DeviceModule::Count(const Direction& d) const
{
    return static_cast<int>(d.devices.size());
}

bool DeviceModule::Name(const Direction& d, int index, std::string& name, std::string& guid) const
{
    if (index < 0 || index >= Count(d))
        return false;
    name = d.devices[static_cast<size_t>(index)].name;
    guid = d.devices[static_cast<size_t>(index)].guid;
    return true;
}

// A rejected index leaves the earlier selection in place. A running side keeps its device until
// the direction is stopped and started again.
int DeviceModule::Select(Direction& d, int index)
{
    if (index < kDefaultDevice || index >= Count(d))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    d.selected = index;
    return 0;
}

int DeviceModule::Start(Direction& d, AudioTransport& transport)
{
    // Declared before the lock, so that it is destroyed after the lock is released: freeing a side
    // can wait for its thread, and that thread may be waiting for this mutex in Playing() or
    // Recording().
    std::vector<std::unique_ptr<DeviceSide>> retired;
    std::lock_guard<std::mutex> lock(m_mutex);
    retired = TakeRetired();
    // The running side keeps the transport it was started with; the one passed here is not used.
    if (d.running)
        return 0;
    const int index = d.selected < 0 ? d.defaultIndex : d.selected;
    std::unique_ptr<DeviceSide> side = Open(d, d.devices[static_cast<size_t>(index)]);
    // On failure d.running stays empty, so the direction still counts as stopped and a later start
    // tries again.
    if (side->Start(transport) != 0)
        return -1;
    d.running = std::move(side);
    return 0;
}

int DeviceModule::Stop(Direction& d)
{
    std::unique_ptr<DeviceSide> side;
    std::vector<std::unique_ptr<DeviceSide>> retired;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the side out under the lock makes Running false at once, before the thread has
        // ended. A second Stop at the same time finds nothing to stop and returns 0.
        side = std::move(d.running);
        retired = TakeRetired();
        if (side && side->OnOwnThread()) {
            // Stopped from inside its own transport: the thread is asked to
            // end, and the side is freed later from another thread.
            side->Stop();
            m_retired.push_back(std::move(side));
            return 0;
        }
    }
    // Outside the lock: the side's thread may be inside the transport,
    // asking whether the device runs.
    return !side || side->Stop() ? 0 : -1;
}

bool DeviceModule::Running(const Direction& d) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return d.running != nullptr;
}

// "null" has an empty path, so it runs on the same paced sides as a WAV device registered without
// a file.
std::unique_ptr<DeviceSide> DeviceModule::Open(const Direction& d, const Device& device) const
{
    if (device.portAudio != paNoDevice)
        return std::make_unique<PortAudioSide>(m_portAudio, device.portAudio, d.input);
    if (d.input)
        return std::make_unique<PacedRecordingSide>(device.path);
    return std::make_unique<PacedPlayoutSide>(device.path);
}

// A side whose thread is the caller stays parked, because freeing it here would make that thread
// wait for itself. The caller must let the returned sides go only after unlocking.
std::vector<std::unique_ptr<DeviceSide>> DeviceModule::TakeRetired()
{
    std::vector<std::unique_ptr<DeviceSide>> taken;
    for (auto& side : m_retired) {
        if (side && !side->OnOwnThread())
            taken.push_back(std::move(side));
    }
    // Sides moved out above left null pointers behind; erasing them keeps just the sides that are
    // still parked.
    m_retired.erase(std::remove(m_retired.begin(), m_retired.end(), nullptr), m_retired.end());
    return taken;
}

} // namespace

std::unique_ptr<AudioDeviceModule> CreateAudioDeviceModule()
{
    return std::make_unique<DeviceModule>();
}

} // namespace qvoe
