// The control layer's operations on the application's settings: the audio
// restore over the real audio adaptor of an initialised control layer (a
// stored device that does not exist falls back to the default device, whose
// name is stored unless the configuration was cancelled) and the core's
// parameter record of a setting.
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

TEST_F(AdaptorTest, ParameterRecordHoldsTheCoreNameAndTheCurrentValue)
{
    TestConfig::ScopedParameter output(725, Utils::CStringW(L"Speakers"));
    CParameter known = WEQAControlLayer::getParameter(725);
    EXPECT_EQ(known.name, Utils::CStringW(L"ApplicationSetting725"));
    ASSERT_TRUE(known.value.stringValue.IsSet());
    EXPECT_EQ(known.value.stringValue.Value(), Utils::CStringW(L"Speakers"));
    const CParameter unknown = WEQAControlLayer::getParameter(99999);
    EXPECT_TRUE(unknown.name.IsEmpty());
    EXPECT_TRUE(unknown.value.stringValue.IsSet());
}

} // namespace
