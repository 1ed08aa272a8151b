// The audio-device monitor's worker: routes switched back 150 ms after a
// configured device returns, fallbacks to the default device, and the
// messages about lost devices; over a recording media adaptor, and once over
// the voice engine's WAV-file devices coming and going.
#include "agent/bridge/application/MonitorDevice.h"
#include "AdaptorTesting.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"

#include <QSignalSpy>

#include <atomic>
#include <functional>

namespace {

using namespace AdaptorTesting;
using ControlTest::Call;
using ControlTest::Calls;

constexpr int32_t kPlayback = 725;
constexpr int32_t kMicrophone = 726;
constexpr int32_t kRinger = 727;
constexpr int32_t kHeadsetName = 789;

class FakeMonitorAudio : public IMonitorAudio {
public:
    FakeMonitorAudio(QStringList playback, QStringList microphones, Calls& calls)
        : m_playback(std::move(playback)), m_microphones(std::move(microphones)), m_calls(calls)
    {
    }
    QStringList playbackDevices() override { return m_playback; }
    QStringList ringerDevices() override { return m_playback; }
    QStringList microphoneDevices() override { return m_microphones; }
    bool setPlaybackDevice(const QString& name) override { return Record(Call("setPlaybackDevice", {name})); }
    bool setRingerDevice(const QString& name) override { return Record(Call("setRingerDevice", {name})); }
    bool setMicrophoneDevice(const QString& name) override { return Record(Call("setMicrophoneDevice", {name})); }
    bool setPlaybackToDefault() override { return Record("setPlaybackToDefault"); }
    bool setRingerToDefault() override { return Record("setRingerToDefault"); }
    bool setMicrophoneToDefault() override { return Record("setMicrophoneToDefault"); }
    bool isWaveAudioLayer() override { return false; }

private:
    bool Record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        return true;
    }

    QStringList m_playback;
    QStringList m_microphones;
    Calls& m_calls;
    std::mutex m_mutex;
};

class MonitorDeviceTest : public AdaptorTest {
protected:
    static void Set(int32_t id, const char* value) { WEQConfigurationModule::SetSetting(id, ToCString(value)); }
    std::unique_ptr<MonitorDeviceWorker> Worker(QStringList playback, QStringList microphones,
                                                std::unique_ptr<platform::audio::IEndpointMonitor> monitor = nullptr)
    {
        return std::make_unique<MonitorDeviceWorker>(
            std::make_unique<FakeMonitorAudio>(std::move(playback), std::move(microphones), calls), std::move(monitor));
    }
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    Calls calls;
};

TEST_F(MonitorDeviceTest, ConfiguredMicrophoneOfTheEngineArrivesWithAnInstancePrefix)
{
    const platform::audio::DeviceLists engine = platform::audio::EngineDeviceLists();
    QStringList playback, microphones;
    for (const Utils::CStringW& name : engine.playback)
        playback << ToQString(name);
    for (const Utils::CStringW& name : engine.recording)
        microphones << ToQString(name);
    Set(kPlayback, "null");
    Set(kRinger, "null");
    Set(kMicrophone, "Headset Mic (Acme)");
    Set(kHeadsetName, "Acme Control");
    auto worker = Worker(playback, microphones, platform::audio::CreateEndpointMonitor());
    QSignalSpy available(worker.get(), &MonitorDeviceWorker::inputDeviceAvailable);
    qvoe::RegisterWavDevice("Headset Mic (2- Acme)", "", "");
    ASSERT_TRUE(available.wait(5000));
    EXPECT_TRUE(available.at(0).at(0).toBool());
    EXPECT_EQ(AdaptorConstants::TextSetting(kMicrophone), "Headset Mic (2- Acme)");
    EXPECT_EQ(calls, Calls{Call("setMicrophoneDevice", {"Headset Mic (2- Acme)"})});

    // It goes again: the microphone route falls back to the default.
    available.clear();
    qvoe::UnregisterWavDevice("Headset Mic (2- Acme)");
    ASSERT_TRUE(available.wait(5000));
    EXPECT_FALSE(available.at(0).at(0).toBool());
    EXPECT_TRUE(available.wait(5000));
    EXPECT_TRUE(Called("setMicrophoneToDefault"));
}

TEST_F(MonitorDeviceTest, DeviceBackWithinTheDelayNeedsNoFallback)
{
    Set(kPlayback, "Headset");
    Set(kRinger, "Speakers");
    Set(kHeadsetName, "Acme Control");
    auto worker = Worker({"Speakers", "Headset"}, {"Mic"});
    QSignalSpy lost(worker.get(), &MonitorDeviceWorker::disconnectAudioDevices);
    worker->onDeviceRemoved("Headset", 0);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toStringList(), QStringList{"Speaker is not available\nHeadset"});
    worker->onDeviceArrived("Headset", 0);
    // The route's switch back comes after the fallback's turn.
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return Called(Call("setPlaybackDevice", {"Headset"}));
        },
        std::chrono::seconds(5)));
    EXPECT_FALSE(Called("setPlaybackToDefault"));
    EXPECT_FALSE(Called("setRingerToDefault"));
}

TEST_F(MonitorDeviceTest, LastPlaybackDeviceGoneGivesBothMessagesAtOnce)
{
    Set(kPlayback, "Speakers");
    Set(kRinger, "Speakers");
    Set(kHeadsetName, "Acme Control");
    auto worker = Worker({"Speakers"}, {"Mic"});
    QSignalSpy lost(worker.get(), &MonitorDeviceWorker::disconnectAudioDevices);
    QSignalSpy control(worker.get(), &MonitorDeviceWorker::disconnectControlDevice);
    worker->onDeviceRemoved("Speakers", 0);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toStringList(),
              (QStringList{"No audio-output devices found.", "No ringer-output devices found."}));
    EXPECT_EQ(control.count(), 0);
}

TEST_F(MonitorDeviceTest, DuplicateArrivalIsListedTwiceAndTheControlHeadsetLossIsReported)
{
    Set(kPlayback, "Speakers");
    Set(kRinger, "Speakers");
    Set(kHeadsetName, "Acme");
    auto worker = Worker({"Speakers", "Acme Headset"}, {"Mic"});
    QSignalSpy lost(worker.get(), &MonitorDeviceWorker::disconnectAudioDevices);
    QSignalSpy unavailable(worker.get(), &MonitorDeviceWorker::setControlDeviceAvailability);
    QSignalSpy control(worker.get(), &MonitorDeviceWorker::disconnectControlDevice);
    worker->onDeviceArrived("Acme Headset", 0);
    worker->onDeviceRemoved("Acme Headset", 0);
    worker->onDeviceRemoved("Acme Headset", 0);
    worker->onDeviceRemoved("Acme Headset", 0);
    EXPECT_EQ(lost.count(), 0); // Speakers stay; the headset was no route's device
    EXPECT_EQ(unavailable.count(), 3);
    EXPECT_EQ(control.count(), 3);
    worker->onDeviceRemoved("Speakers", 0);
    ASSERT_EQ(lost.count(), 1);
}

// Stands for the endpoint monitor: the test fires its events.
class FakeEndpointMonitor : public platform::audio::IEndpointMonitor {
public:
    explicit FakeEndpointMonitor(std::function<void(const platform::audio::EndpointEvent&)>& fire,
                                 std::atomic<bool>& stopped)
        : m_fire(fire), m_stopped(stopped)
    {
    }
    bool Start(std::function<void(const platform::audio::EndpointEvent&)> callback) override
    {
        m_fire = std::move(callback);
        return true;
    }
    void Stop() override { m_stopped = true; }

private:
    std::function<void(const platform::audio::EndpointEvent&)>& m_fire;
    std::atomic<bool>& m_stopped;
};

TEST_F(MonitorDeviceTest, BridgeRelaysTheWorkersReportsAndStopsIt)
{
    CWEQAdaptor* bridge = Initialised();
    Set(kPlayback, "Speakers");
    Set(kRinger, "Speakers");
    Set(kMicrophone, "Mic");
    std::function<void(const platform::audio::EndpointEvent&)> fire;
    std::atomic<bool> stopped{false};
    QSignalSpy messages(hub, &WEQAUserInterfaceController::showAudioErrorMessages);
    QSignalSpy input(hub, &WEQAUserInterfaceController::changeInputDeviceAvailability);
    bridge->startMonitorDevice(std::make_unique<FakeMonitorAudio>(QStringList{"Speakers"}, QStringList{"Mic"}, calls),
                               std::make_unique<FakeEndpointMonitor>(fire, stopped));
    ASSERT_TRUE(fire);
    fire({ToCString("Speakers"), platform::audio::Render, platform::audio::Unplugged});
    fire({ToCString("Mic"), platform::audio::Capture, platform::audio::Unplugged});
    ASSERT_TRUE(input.wait(5000));
    EXPECT_FALSE(input.at(0).at(0).toBool());
    ASSERT_GE(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toStringList(),
              (QStringList{"No audio-output devices found.", "No ringer-output devices found."}));
    emit bridge->stopMonitorDevice();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return stopped.load(); }, std::chrono::seconds(5)));
}

TEST_F(MonitorDeviceTest, NormalizedNames)
{
    EXPECT_EQ(MonitorDeviceWorker::NormalizedName("Headset (2- Acme)"), "Headset (Acme)");
    EXPECT_EQ(MonitorDeviceWorker::NormalizedName("Headset 2- Acme"), "Headset 2- Acme");
    EXPECT_EQ(MonitorDeviceWorker::NormalizedName("Mic (12- USB 3- x)"), "Mic (USB x)");
}

} // namespace
