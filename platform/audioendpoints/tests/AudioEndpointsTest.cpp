// Device arrival and removal: the comparison of two device lists, and the
// monitor over the voice engine's lists as WAV-file devices come and go.
#include "audioendpoints/AudioEndpoints.h"
#include "core/base/TextConversion.h"
#include "testing/OsThreads.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::audio;

std::string Text(const EndpointEvent& event)
{
    return std::string(Utils::WideToUtf8(event.friendlyName).GetString()) + " " + std::to_string(event.flow) + " " +
           std::to_string(event.state);
}

std::vector<std::string> Texts(const std::vector<EndpointEvent>& events)
{
    std::vector<std::string> texts;
    for (const EndpointEvent& event : events)
        texts.push_back(Text(event));
    return texts;
}

Utils::CStringW W(const char* text)
{
    return Utils::MultiByteToWideString(text);
}

TEST(AudioEndpointsTest, DiffTable)
{
    struct Case {
        const char* what;
        DeviceLists before;
        DeviceLists after;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"nothing changed", {{W("a"), W("b")}, {W("m")}}, {{W("a"), W("b")}, {W("m")}}, {}},
        {"playback arrives", {{W("a")}, {}}, {{W("a"), W("h")}, {}}, {"h 0 1"}},
        {"microphone removed", {{W("a")}, {W("m"), W("h")}}, {{W("a")}, {W("m")}}, {"h 1 8"}},
        {"both directions", {{W("a"), W("h")}, {W("m")}}, {{W("a")}, {W("m"), W("h")}}, {"h 0 8", "h 1 1"}},
        {"a second one of a name", {{W("a")}, {}}, {{W("a"), W("a")}, {}}, {"a 0 1"}},
        {"one of two gone", {{W("a"), W("a")}, {}}, {{W("a")}, {}}, {"a 0 8"}},
        {"order does not matter", {{W("a"), W("b")}, {}}, {{W("b"), W("a")}, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Texts(DiffDeviceLists(c.before, c.after)), c.events);
    }
}

TEST(AudioEndpointsTest, MonitorReportsTheEnginesVirtualDevicesComingAndGoing)
{
    std::mutex mutex;
    std::vector<std::string> events;
    const auto has = [&](const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(events.begin(), events.end(), event) != events.end();
    };
    std::unique_ptr<IEndpointMonitor> monitor = CreateEndpointMonitor();
    ASSERT_TRUE(monitor->Start([&](const EndpointEvent& event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(Text(event));
    }));
    EXPECT_FALSE(monitor->Start([](const EndpointEvent&) {}));
    // Nothing changes: the thread sleeps (a poll would look once a second).
    ASSERT_TRUE(TestThreads::WaitUntil([] { return TestThreads::CountOsThreadsNamed("tAudioEndpoints") == 1; }));
    const long wakes = TestThreads::WakeUpsOfThreadsNamed("tAudioEndpoints");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(TestThreads::WakeUpsOfThreadsNamed("tAudioEndpoints"), wakes);

    qvoe::RegisterWavDevice("wav:headset-\xc3\xa9", "", "");
    EXPECT_TRUE(
        TestThreads::WaitUntil([&] { return has("wav:headset-\xc3\xa9 0 1") && has("wav:headset-\xc3\xa9 1 1"); }));
    // The name the engine lists, byte for byte.
    const DeviceLists now = EngineDeviceLists();
    EXPECT_NE(std::find(now.recording.begin(), now.recording.end(), W("wav:headset-\xc3\xa9")), now.recording.end());

    qvoe::UnregisterWavDevice("wav:headset-\xc3\xa9");
    EXPECT_TRUE(
        TestThreads::WaitUntil([&] { return has("wav:headset-\xc3\xa9 0 8") && has("wav:headset-\xc3\xa9 1 8"); }));
    monitor->Stop();
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(events.size(), 4u);
}

} // namespace
