// The adaptor's device lists and selections by name, volumes and voice
// processing settings, over the real engine with WAV devices.
#include "testing/LogCapture.h"
#include "media/BaseAudioObserver.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/tests/AdaptorOnWavDevices.h"
#include "media/wrtc/tests/CallSessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WEQMedia;
using adaptortest::AdaptorOnWavDevices;

namespace {

// Runs the adaptor's device and sound settings against a fixture with two WAV devices and an
// observer that records each change as "play " or "rec " plus the name, in one list, so the order
// across both kinds counts too. What a setter did is judged from outside: by the getters, the log,
// the recorded changes and the engine's own interfaces. The fixture registers the observer on
// construction and removes it on destruction. Name matching for other audio layers is checked
// without the fixture, on a list made by hand.
class CDeviceObserver : public Media::IBaseAudioObserver {
public:
    void OnPlaybackDeviceChanged(const Utils::CStringW& name) override { changes.push_back(L"play " + name); }
    void OnRecordingDeviceChanged(const Utils::CStringW& name) override { changes.push_back(L"rec " + name); }
    std::vector<Utils::CStringW> changes;
};

// Copies the names into standard types, so that lists can be compared whole and cut with
// iterators.
std::vector<std::wstring> Names(const Utils::CArray<Utils::CStringW>& list)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < list.GetSize(); ++i)
        names.emplace_back(list.GetAt(static_cast<int>(i))->GetString());
    return names;
}

class AudioDevicesTest : public ::testing::Test {
protected:
    AudioDevicesTest() : m_wav(2), m_adaptor(*m_wav.adaptor) { m_adaptor.SetAudioObserver(&m_observer); }
    // Members are destroyed in reverse order, the observer before the adaptor's holder. Without
    // this call the adaptor would be left pointing at a destroyed observer.
    ~AudioDevicesTest() override { m_adaptor.RemoveAudioObserver(&m_observer); }

    // Has to stay declared before m_adaptor, which is bound to the adaptor this member holds.
    AdaptorOnWavDevices m_wav;
    CWRTCAudioAdaptor& m_adaptor;
    CDeviceObserver m_observer;
};

} // namespace

TEST_F(AudioDevicesTest, ListsEndWithNullAndTheWavDevices)
{
    Utils::CArray<Utils::CStringW> playback, microphones, ringers;
    playback.Add(L"stale");
    ASSERT_TRUE(m_adaptor.GetPlaybackDevices(playback));
    ASSERT_TRUE(m_adaptor.GetMicrophoneDevices(microphones, true));
    ASSERT_TRUE(m_adaptor.GetRingerDevices(ringers));
    // Emptied first; the machine's own devices (if any) come before "null".
    const std::vector<std::wstring> tail = {L"null", L"wav:out-0", L"wav:out-1"};
    for (const auto& list : {Names(playback), Names(microphones), Names(ringers)}) {
        // Guards the step back by three from end(), which would be undefined on a shorter list.
        ASSERT_GE(list.size(), tail.size());
        EXPECT_EQ(std::vector<std::wstring>(list.end() - 3, list.end()), tail);
    }
    // A leftover "stale" entry would sit at the front, where the tail comparison cannot see it. It
    // would make the list one longer than the engine's count, which this catches.
    int count = 0;
    EXPECT_EQ(m_adaptor.GetNumOfPlayoutDevices(count), 0);
    EXPECT_EQ(count, static_cast<int>(playback.GetSize()));
}

TEST_F(AudioDevicesTest, SelectionStoresTheNameAndNotifiesOnlyChanges)
{
    LogCapture log;
    const Utils::CStringW device = AdaptorOnWavDevices::WideDeviceName(0);
    EXPECT_TRUE(m_adaptor.SetPlaybackDeviceName(device));
    EXPECT_TRUE(m_adaptor.SetPlaybackDeviceName(device));
    EXPECT_TRUE(m_adaptor.SetMicrophoneDeviceName(L"null"));
    EXPECT_EQ(m_adaptor.GetPlaybackDeviceName(), device);
    EXPECT_EQ(m_adaptor.GetMicrophoneDeviceName(), Utils::CStringW(L"null"));
    // Re-selecting the stored name reports nothing; the ringer never reports.
    EXPECT_TRUE(m_adaptor.SetRingerDeviceName(AdaptorOnWavDevices::WideDeviceName(1), true));
    EXPECT_EQ(m_adaptor.GetRingerDeviceName(), AdaptorOnWavDevices::WideDeviceName(1));
    // Compares the whole list, so an extra, missing or reordered report fails as well.
    EXPECT_EQ(m_observer.changes, (std::vector<Utils::CStringW>{L"play " + device, L"rec null"}));

    // An empty name is the default device, and is stored.
    EXPECT_TRUE(m_adaptor.SetMicrophoneDeviceName(L""));
    EXPECT_TRUE(log.Contains("Device name is empty. Returning default index."));
    EXPECT_EQ(m_adaptor.GetMicrophoneDeviceName(), Utils::CStringW());
}

TEST_F(AudioDevicesTest, UnknownNamesFailAndChangeNothing)
{
    // Puts a known name in both places, so that a failed selection that still overwrote it would
    // show. The reports this may cause are cleared before the real check.
    ASSERT_TRUE(m_adaptor.SetPlaybackDeviceName(L"null"));
    ASSERT_TRUE(m_adaptor.SetMicrophoneDeviceName(L"null"));
    m_observer.changes.clear();
    LogCapture log;
    // Names match exactly on this audio layer.
    for (const wchar_t* name : {L"no such device", L"wav:out", L"NULL"}) {
        EXPECT_FALSE(m_adaptor.SetPlaybackDeviceName(name)) << name;
        EXPECT_FALSE(m_adaptor.SetMicrophoneDeviceName(name)) << name;
        EXPECT_FALSE(m_adaptor.SetRingerDeviceName(name, true)) << name;
    }
    EXPECT_TRUE(log.Contains("Can not find audio device: no such device"));
    EXPECT_EQ(m_adaptor.GetPlaybackDeviceName(), Utils::CStringW(L"null"));
    EXPECT_EQ(m_adaptor.GetMicrophoneDeviceName(), Utils::CStringW(L"null"));
    EXPECT_TRUE(m_observer.changes.empty());
    // Without a separate ringer device the name is only stored.
    EXPECT_TRUE(m_adaptor.SetRingerDeviceName(L"no such device", false));
    EXPECT_EQ(m_adaptor.GetRingerDeviceName(), Utils::CStringW(L"no such device"));
}

TEST_F(AudioDevicesTest, DefaultsSelectTheDefaultDevice)
{
    // The non-empty start value shows that the call itself overwrites the name; the same is done
    // before the other two calls.
    Utils::CStringW name = L"before";
    EXPECT_TRUE(m_adaptor.SetPlayDeviceToDefault(name));
    EXPECT_EQ(name, Utils::CStringW());
    name = L"before";
    EXPECT_TRUE(m_adaptor.SetRecDeviceToDefault(name));
    EXPECT_EQ(name, Utils::CStringW());
    name = L"before";
    EXPECT_TRUE(m_adaptor.SetRingDeviceToDefault(name));
    EXPECT_EQ(name, Utils::CStringW());
}

TEST(AudioDeviceMatchTest, AlsaMatchesPartsAndCountsFromOne)
{
    Utils::CArray<Utils::CStringW> devices;
    devices.Add(L"HDA Intel PCH: ALC3246 Analog (hw:0,0)");
    devices.Add(L"USB Headset");
    // The same name gives different results by layer. "USB Headset" is the second entry: index 1
    // on layer 0, but 2 on layer 3, which counts from one. "HDA Intel PCH" is just part of the
    // first entry, so layer 3 finds it as 1 while layers 1 and 2 give -1. Case counts on layer 0,
    // and an unknown name is -1 on layer 3 too, not 0.
    const struct {
        const wchar_t* name;
        int layer;
        int index;
    } cases[] = {
        {L"HDA Intel PCH", 3, 1}, {L"HDA Intel PCH", 1, -1}, {L"HDA Intel PCH", 2, -1}, {L"USB Headset", 0, 1},
        {L"USB Headset", 3, 2},   {L"usb headset", 0, -1},   {L"Speakers", 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWRTCAudioAdaptor::MatchDeviceName(devices, c.name, c.layer), c.index)
            << std::wstring(c.name).size() << " layer " << c.layer;
}

TEST_F(AudioDevicesTest, VolumesOutsideTheRangeChangeNothing)
{
    LogCapture log;
    m_adaptor.SetPlaybackVolume(100);
    m_adaptor.SetRingerVolume(50);
    // 256 is the first value above the range and -1 the first below it; 255 is the top, and also
    // the divisor of the scale. The 100 and 50 set before must survive all three.
    for (const int bad : {256, -1, 1000}) {
        m_adaptor.SetPlaybackVolume(bad);
        m_adaptor.SetRingerVolume(bad);
        m_adaptor.SetMicrophoneVolume(bad);
    }
    EXPECT_TRUE(log.Contains("Incorrect volume level"));
    EXPECT_EQ(m_adaptor.GetPlaybackVolume(), 100);
    EXPECT_EQ(m_adaptor.GetRingerVolume(), 50);
    EXPECT_FLOAT_EQ(m_adaptor.GetVolumeScale(true), 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(m_adaptor.GetVolumeScale(false), 50.0f / 255.0f);
}

TEST_F(AudioDevicesTest, PlaybackVolumeScalesEveryCall)
{
    // The first call has no channel yet: its failure must not keep the
    // volume from the others.
    auto pool = CIPSessionsPool::Instance();
    std::vector<std::shared_ptr<CIPCall>> calls;
    for (const int32_t id : {1, 2, 3}) {
        calltest::SessionPlan plan;
        plan.id = id;
        calls.push_back(CIPCall::Create(calltest::MakeSession(plan)));
        // Only calls 2 and 3 get a channel, and call 1 enters the pool first, ahead of them.
        if (id != 1)
            calls.back()->AllocateLocalResources(Utils::CHostAddress(), 30000, 30100);
        pool->Add(calls.back());
    }
    auto volume = GetInterface<qvoe::VoEVolumeControl>();
    // Both ends and a value between: 0 gives a scaling of 0, 51 gives 51 / 255 = 0.2, and 255
    // gives 1.
    for (const int level : {0, 51, 255}) {
        m_adaptor.SetPlaybackVolume(level);
        for (size_t i = 1; i < calls.size(); ++i) {
            // No level gives a negative scaling, so a value the engine left unfilled cannot pass.
            float scaling = -1.0f;
            ASSERT_EQ(volume->GetChannelOutputVolumeScaling(calls[i]->GetChannelId(), scaling), 0);
            EXPECT_FLOAT_EQ(scaling, static_cast<float>(level) / 255.0f) << level;
        }
    }
    // The pool is a shared instance, so the calls are taken out again before later tests use the
    // same ids.
    for (const int32_t id : {1, 2, 3})
        pool->Remove(id);
}

TEST_F(AudioDevicesTest, VoiceProcessingSwitchesAndTheMicrophone)
{
    // Pairs each mode number with the engine's setting. Numbers past either end of the table, such
    // as 6, 7 and -1, become kNsUnchanged and are not treated as errors.
    const struct {
        int mode;
        qvoe::NsModes engine;
    } nsModes[] = {{0, qvoe::kNsDefault},   {2, qvoe::kNsLowSuppression}, {5, qvoe::kNsVeryHighSuppression},
                   {6, qvoe::kNsUnchanged}, {7, qvoe::kNsUnchanged},      {-1, qvoe::kNsUnchanged}};
    for (const auto& c : nsModes)
        EXPECT_EQ(CWRTCAudioAdaptor::ConvertNsMode(c.mode), c.engine) << c.mode;

    LogCapture log;
    // Mode numbers without an engine counterpart, such as noise suppression 7, must not throw. The
    // log shows the number as it was passed, and the switch as 1 or 0.
    EXPECT_NO_THROW(m_adaptor.SetAutoGainControl(9, true));
    EXPECT_NO_THROW(m_adaptor.SetEchoCancelation(9, true));
    EXPECT_NO_THROW(m_adaptor.SetNoiseSupression(5, true));
    EXPECT_NO_THROW(m_adaptor.SetNoiseSupression(7, false));
    EXPECT_TRUE(log.Contains("Automatic gain control mode 9 Enabled 1"));
    EXPECT_TRUE(log.Contains("Noise suppression mode 7 Enabled 0"));

    // The microphone test keeps the (null) microphone running.
    ASSERT_TRUE(m_adaptor.SetMicrophoneDeviceName(L"null"));
    m_adaptor.StartMichrophoneTest();
    EXPECT_GE(m_adaptor.GetSpeechInputLevel(), 0);
    m_adaptor.StopMichrophoneTest();
    // The capture has been open since before the first switch, so this one check covers the
    // processing settings as well as the microphone test.
    EXPECT_FALSE(log.Contains("failed with error"));
}
