// The control layer's audio restore over the real audio adaptor of an
// initialised control layer: a stored device that does not exist falls back
// to the default device, whose name is stored unless the configuration was
// cancelled.
#include "AdaptorTesting.h"

namespace {

using namespace AdaptorTesting;

Utils::CStringW Text(int32_t id)
{
    Utils::CStringW value = L"unread";
    EXPECT_EQ(WEQConfigurationModule::GetSetting(id, value), 0);
    return value;
}

TEST_F(AdaptorTest, MissingAudioDevicesFallBackToTheDefaultDevice)
{
    const Utils::CStringW missing = L"no such device";
    ControlLayerTest::Initialised();
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "saved");
        TestConfig::ScopedParameter output(725, missing);
        TestConfig::ScopedParameter ringer(727, missing);
        TestConfig::ScopedParameter microphone(726, missing);
        TestConfig::ScopedParameter noise(778, 2);
        control->restoreAudioSettings(true, true, true, true, cancelled);
        for (const int32_t id : {725, 727, 726}) {
            if (cancelled)
                EXPECT_EQ(Text(id), missing) << id;
            else
                EXPECT_NE(Text(id), missing) << id;
        }
    }
}

} // namespace
