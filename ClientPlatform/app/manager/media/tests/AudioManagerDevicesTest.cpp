// The audio manager's devices and volumes: the device lists, selection with
// its unmute rule, the events of the adaptor's reports and the device and
// volume requests with their statuses.
#include "AudioManagerFixture.h"

#include "message/AudioMessages.h"
#include "message/MediaSessionMessages.h"

#include <string>

namespace audiomanagertest {
namespace {

// The tests run the real manager over a fake adaptor and judge it by what it leaves behind: the
// adaptor's state and recorded calls, and the messages captured on the bus. Request gives every
// message the same three ids, and Response expects exactly one answer of a class carrying two of
// them back. A test that sends several requests of one class therefore clears the bus in between.
// Initialize attaches the adaptor and empties its call record, so a request sent before it shows
// the manager without an adaptor.
class AudioDevicesTest : public AudioManagerTest {
protected:
    // A request from client 7, request 42, sender listener 3.
    template <class T>
    static T Request()
    {
        // The three ids differ, so an answer that mixes up client, request and sender fails the
        // checks in Response.
        T request;
        request.clientId = 7;
        request.requestId = 42;
        request.senderId = 3;
        return request;
    }
    // The one response of the class the manager sent, addressed to the
    // requester.
    template <class T>
    std::shared_ptr<const T> Response()
    {
        const auto responses = bus.Of<T>();
        EXPECT_EQ(responses.size(), 1u);
        // The size check above does not stop the test, so an empty capture would be indexed below.
        // A default message lets the caller carry on with its own checks.
        if (responses.empty())
            return std::make_shared<T>();
        EXPECT_EQ(responses[0]->clientId, 7u);
        EXPECT_EQ(responses[0]->requestId, 42u);
        return responses[0];
    }
};

TEST_F(AudioDevicesTest, DeviceListsMarkTheActiveDeviceByItsFirst31Characters)
{
    const Utils::CStringW prefix = L"USB Headset Model 1234 Analog S"; // 31 characters
    struct Case {
        const char* name;
        Utils::CStringW active, preferred;
        std::vector<bool> active_flags;
    };
    const Case cases[] = {
        {"shared prefix", prefix + L"tereo", prefix + L"tereo", {true, true, false}},
        {"no active device", L"", L"", {false, false, false}},
        {"another preferred", L"Speaker", prefix, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The adaptor outlives each pass. Without this the devices would pile up and the second
        // pass would find six instead of three.
        adaptor.playbackDevices.DeleteAll();
        adaptor.playbackDevices.Add(prefix + L"tereo");
        adaptor.playbackDevices.Add(prefix + L"urround");
        adaptor.playbackDevices.Add(L"Speaker");
        adaptor.playbackName = c.active;
        adaptor.preferredPlaybackName = c.preferred;
        Initialize();
        const Utils::CArray<CDeviceStatus>& list = manager.GetPlaybackDeviceStatus();
        ASSERT_EQ(list.GetCount(), 3u);
        for (int i = 0; i < 3; ++i) {
            const CDeviceStatus& device = *list.GetAt(i);
            EXPECT_EQ(device.type, L"playback");
            // "Stereo" and "Surround" differ only from the 32nd character on, so with the first
            // name active both devices are marked.
            EXPECT_EQ(device.active, c.active_flags[i]) << i;
            EXPECT_EQ(device.volume.IsSet(), c.active_flags[i]) << i;
            // Preferred needs an active device as well as equal names. In the last case the
            // preferred text matches the start of the first two devices, yet Speaker is the active
            // one, so none is preferred.
            EXPECT_EQ(device.preferred, c.active_flags[i] && c.preferred == c.active) << i;
        }
        // Ends the pass so that the next Initialize starts over with the new names. TearDown
        // terminates once more, so a repeated Terminate has to be harmless.
        manager.Terminate();
    }
}

TEST_F(AudioDevicesTest, ANewPlaybackDeviceUnmutesAMutedAdaptor)
{
    adaptor.playbackName = L"A";
    Initialize();
    adaptor.adaptorMuted = true;
    // A is already the playback device, so selecting it succeeds and leaves the mute alone. Only
    // the move to B lifts it, which gives the single mute event counted below.
    EXPECT_TRUE(manager.SelectDevice(L"A", Media::AUDIO_DEVICE_PLAYBACK));
    EXPECT_TRUE(adaptor.adaptorMuted);
    EXPECT_TRUE(manager.SelectDevice(L"B", Media::AUDIO_DEVICE_PLAYBACK));
    EXPECT_FALSE(adaptor.adaptorMuted);
    const auto mutes = bus.Of<Msg::CMuteStateEvent>();
    ASSERT_EQ(mutes.size(), 1u);
    EXPECT_FALSE(mutes[0]->audioMuted.Get());
    // The adaptor's report of the change becomes an event.
    const auto renamed = bus.Of<Msg::CAudioDeviceNameChangedEvent>();
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0]->deviceName, L"B");
    EXPECT_EQ(renamed[0]->deviceType, Media::AUDIO_DEVICE_PLAYBACK);
}

TEST_F(AudioDevicesTest, ARingerSelectionKeepsTheRingerDeviceSeparate)
{
    Initialize();
    EXPECT_TRUE(manager.SelectDevice(L"Ringer", Media::AUDIO_DEVICE_RINGER));
    // Initialize emptied the record, so this also shows that the selection set the ringer name
    // just once.
    EXPECT_EQ(adaptor.CallsOf("SetRingerDeviceName"), std::vector<std::string>{"SetRingerDeviceName separate=1"});
}

TEST_F(AudioDevicesTest, VolumeEventsNameTheDeviceOfTheirKind)
{
    adaptor.ringerName = L"Bell";
    Initialize();
    // This call leaves no event in a setup where only the ringer was given a name; the one event
    // found below is the ringer's.
    manager.GenerateVolumeUpdatedEvent(L"speaker", 10);
    // The report carries only the number 77, so the manager has to add the device type and the
    // name "Bell" itself.
    adaptor.Observer()->OnRingerVolumeChanged(77);
    const auto events = bus.Of<Msg::CVolumeUpdatedEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->deviceType, L"ringer");
    EXPECT_EQ(events[0]->deviceName, L"Bell");
    EXPECT_EQ(events[0]->volume, 77);
}

TEST_F(AudioDevicesTest, VolumeRequests)
{
    struct GetCase {
        int32_t type;
        int volume;
        int32_t expected;
        uint32_t status;
    };
    Initialize();
    // Types 0 and 2 both answer with the playback volume. Type 3 answers 0 with a good status
    // although the adaptor holds 200, and a volume of -1 is passed on with status 1.
    for (const GetCase& c :
         {GetCase{0, 200, 200, 0}, GetCase{2, 150, 150, 0}, GetCase{3, 200, 0, 0}, GetCase{0, -1, -1, 1}}) {
        SCOPED_TRACE(c.type);
        bus.Clear();
        adaptor.playbackVolume = c.volume;
        auto request = Request<Msg::CGetVolumeRequest>();
        request.deviceType = c.type;
        manager.OnMessageReceived(request);
        const auto response = Response<Msg::CGetVolumeResponse>();
        EXPECT_EQ(response->volume, c.expected);
        EXPECT_EQ(response->deviceType, c.type);
        EXPECT_EQ(response->statusCode, c.status);
    }
    struct SetCase {
        int32_t type;
        int32_t volume;
        uint32_t status;
    };
    // Only the first case is accepted: 5 is no valid type here, and 256 and -1 are out of range.
    for (const SetCase& c : {SetCase{1, 90, 0}, SetCase{5, 90, 1}, SetCase{0, 256, 1}, SetCase{0, -1, 1}}) {
        SCOPED_TRACE(c.type);
        bus.Clear();
        // Otherwise the SetVolume of the accepted first case would still be on record when the
        // refused ones are checked.
        adaptor.calls.clear();
        auto request = Request<Msg::CSetVolumeRequest>();
        request.deviceType = c.type;
        request.volume = c.volume;
        request.requestorName.Set(L"ui");
        manager.OnMessageReceived(request);
        const auto response = Response<Msg::CSetVolumeResponse>();
        EXPECT_EQ(response->statusCode, c.status);
        EXPECT_EQ(response->requestorName.Get(), L"ui");
        EXPECT_EQ(adaptor.Called("SetVolume"), c.status == 0);
    }
    // The accepted type 1 request reached the microphone, and the refused ones after it left the
    // 90 in place.
    EXPECT_EQ(adaptor.microphoneVolume, 90);
}

TEST_F(AudioDevicesTest, SetAudioDevicesStatusIsTheLastStepsResult)
{
    struct Case {
        const char* name;
        const wchar_t* playback;
        bool sideTone;
        uint32_t status;
    };
    Initialize();
    // An empty name selects nothing; side tone is a desk-phone control the
    // adaptor refuses.
    for (const Case& c : {Case{"empty playback", L"", false, 1}, Case{"playback", L"B", false, 0},
                          Case{"with side tone", L"B", true, 1}}) {
        SCOPED_TRACE(c.name);
        bus.Clear();
        auto request = Request<Msg::CSetAudioDevicesRequest>();
        request.playbackDevice.Set(c.playback);
        // Left unset, the field adds no step, so selecting B decides the status, 0. When set, the
        // refused side tone comes last and turns the same selection into status 1.
        if (c.sideTone)
            request.enableSideTone.Set(true);
        manager.OnMessageReceived(request);
        EXPECT_EQ(Response<Msg::CSetAudioDevicesResponse>()->statusCode, c.status);
    }
}

TEST_F(AudioDevicesTest, GetAudioDevicesListsBothKindsAndNeedsAnAdaptor)
{
    auto request = Request<Msg::CGetAudioDevicesRequest>();
    // Sent before Initialize, so no adaptor is there to ask and the status is 1.
    manager.OnMessageReceived(request);
    EXPECT_EQ(Response<Msg::CGetAudioDevicesResponse>()->statusCode, 1u);

    adaptor.playbackDevices.Add(L"Speaker");
    adaptor.microphoneDevices.Add(L"Mic");
    adaptor.microphoneName = L"Mic";
    Initialize();
    bus.Clear();
    manager.OnMessageReceived(request);
    const auto response = Response<Msg::CGetAudioDevicesResponse>();
    EXPECT_EQ(response->statusCode, 0u);
    ASSERT_EQ(response->playbackList.GetCount(), 1u);
    ASSERT_EQ(response->microphoneList.GetCount(), 1u);
    EXPECT_TRUE(response->microphoneList.GetAt(0)->active);
    EXPECT_EQ(response->microphoneList.GetAt(0)->type, L"microphone");
    EXPECT_FALSE(response->playbackAudioMuted.IsSet());
}

TEST_F(AudioDevicesTest, DeskPhoneRequestsAnswerTenWithoutAnAdaptor)
{
    auto defaults = Request<Msg::CSetDefaultAudioDeviceRequest>();
    auto modes = Request<Msg::CSetAudioOperationalModesRequest>();
    // Both requests can go out before either answer is read, since Response counts one message
    // class at a time.
    manager.OnMessageReceived(defaults);
    manager.OnMessageReceived(modes);
    EXPECT_EQ(Response<Msg::CSetDefaultAudioDeviceResponse>()->statusCode, 10u);
    EXPECT_EQ(Response<Msg::CSetAudioOperationalModesResponse>()->statusCode, 10u);
    Initialize();
    bus.Clear();
    manager.OnMessageReceived(defaults);
    EXPECT_EQ(Response<Msg::CSetDefaultAudioDeviceResponse>()->statusCode, 0u);
}

TEST_F(AudioDevicesTest, AWaveFileRequestSetsItsVolumeOnlyWhenGivenBoth)
{
    Initialize();
    auto request = Request<Msg::CPlayWaveFileRequest>();
    request.fileName = L"hello.wav";
    request.volume.Set(80);
    manager.OnMessageReceived(request);
    request.timeSpan.Set(3000);
    manager.OnMessageReceived(request);
    // The first request has a volume but no time span, so the file is just played. The second has
    // both, and the volume is set before playing starts.
    EXPECT_EQ(adaptor.calls, (std::vector<std::string>{"PlayAudio hello.wav 11000 -1", "SetWaveVolume speaker 80 3000",
                                                       "PlayAudio hello.wav 11000 -1"}));
}

} // namespace
} // namespace audiomanagertest
