// The audio and network settings the audio manager pushes into the adaptor:
// the order of the audio settings with their values, the choices they
// carry, and the configuration events that run them.
#include "AudioManagerFixture.h"

#include "message/SettingsMessages.h"

#include <algorithm>
#include <string>

namespace audiomanagertest {
namespace {

// Two ways into the same settings: Pushed calls the audio settings directly, ConfigurationUpdated
// reaches them through an event and its category.
class AudioSettingsTest : public AudioManagerTest {
protected:
    // The calls of one run of the audio settings.
    std::vector<std::string> Pushed()
    {
        // Initialize pushes settings as well, so earlier calls are dropped to leave those of this
        // one run.
        adaptor.calls.clear();
        manager.ProcessAudioConfigurationUpdates();
        return adaptor.calls;
    }
    void ConfigurationUpdated(int32_t category)
    {
        Msg::CConfigurationUpdatedEvent event;
        event.configCategory = category;
        // The event is handed over directly instead of through the bus, so its settings have been
        // pushed when the call returns and no wait is needed.
        manager.OnMessageReceived(event);
    }
};

TEST_F(AudioSettingsTest, TheAudioSettingsGoInTheirOrderWithTheConfiguredValues)
{
    Set(Config::Param::RtpPortLow, L"30000");
    Set(Config::Param::RtpPortRange, L"200");
    Set(Config::Param::OwnAudioPort, L"30010");
    Initialize();
    // The whole list is compared, so an added, missing or moved setting fails. The port range goes
    // in here as the plain 200 behind its low port 30000, whereas SetMediaPortRange takes the sum
    // as an upper port.
    EXPECT_EQ(Pushed(), (std::vector<std::string>{
                            "SetAgentTone 1",
                            "SetDeviceAgc handset 1",
                            "SetDeviceAgc headset 1",
                            "SetDeviceAgc speaker 1",
                            "SetAudioEnvironment 0 0 0",
                            "SetCountry USA",
                            "SetRedirectTone 1",
                            "SetGains 0.35 1.00",
                            "SetJitterBuffer 2 50 1",
                            "SetComfortNoise 0",
                            "SetAecMode 3",
                            "SetAgcMode 0",
                            "SetAgcParameters 22300 7 4",
                            "SetNetworkParameters 30010 30000 200 1 12",
                            "SetTelephoneEventSupport 1",
                        }));
}

TEST_F(AudioSettingsTest, ChoicesTheSettingsCarry)
{
    struct Case {
        int32_t number;
        const wchar_t* value;
        const char* call;
    };
    // Values set by one case stay for the next, so every case looks for its own call among the
    // pushed ones instead of comparing the full list.
    const Case cases[] = {
        {Config::Param::JitterBufferType, L"0", "SetJitterBuffer 0 50 1"},
        {Config::Param::JitterBufferType, L"1", "SetJitterBuffer 1 50 1"},
        {Config::Param::TransmitGain, L"0.5", "SetGains 0.50 1.00"},
        {Config::Param::AgcForHeadset, L"0", "SetDeviceAgc headset 0"},
        // In-band DTMF: no telephone events.
        {Config::Param::SendDtmfType, L"1", "SetTelephoneEventSupport 0"},
        {Config::Param::SendDtmfType, L"2", "SetTelephoneEventSupport 1"},
    };
    Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Set(c.number, c.value);
        const std::vector<std::string> calls = Pushed();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end());
    }
}

TEST_F(AudioSettingsTest, ConfigurationEventsRunTheirSettings)
{
    Set(Config::Param::VlanId, L"12");
    Initialize();
    // Category 17 runs the network marking alone, with the configured VLAN 12 as its first value.
    ConfigurationUpdated(17);
    EXPECT_EQ(adaptor.calls, std::vector<std::string>{"SetQoS 12 6 46"});
    adaptor.calls.clear();
    // Category 11 runs the audio settings, for which the first call of their list stands here.
    // Category 12 below pushes nothing.
    ConfigurationUpdated(11);
    EXPECT_TRUE(adaptor.Called("SetAgentTone"));
    adaptor.calls.clear();
    ConfigurationUpdated(12);
    EXPECT_TRUE(adaptor.calls.empty());
}

} // namespace
} // namespace audiomanagertest
