#pragma once
// The agent tour's device-services audio and language: what the kit's
// device-services server hands over besides the tour's own settings (the
// voice engine's "null" device for the loudspeaker, the microphone and the
// ringer, their volumes in percent, the user-interface language by its
// English name in lower case), and the check that the program's settings
// pass applied them: the settings hold them, the media engine plays, records
// and rings on the devices at the volumes (percent of 255), and the language
// is taken as the tag of the installation's translation.
#include "agent/settings/SettingString.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace TourSteps {

constexpr const char* kDeviceServicesAudioSettings = "SET AUDIO_OUTPUT_NAME null\n"
                                                     "SET AUDIO_INPUT_NAME null\n"
                                                     "SET AUDIO_RINGER_NAME null\n"
                                                     "SET AUDIO_OUTPUT_VOL 40\n"
                                                     "SET AUDIO_RINGER_VOL 20\n"
                                                     "SET SYSTEM_LANGUAGE english\n";

inline std::string SettingText(int32_t id)
{
    QString value;
    WEQConfigurationModule::GetSettingString(id, value);
    return value.toStdString();
}

// Once the device-services settings were applied; `log` is the program's.
inline void ExpectDeviceServicesAudioApplied(const std::string& log)
{
    for (const char* refused :
         {"Cannot set playback device", "Cannot set microphone device", "Cannot set ringer output device",
          "KORP Parameter SYSTEM_LANGUAGE has an invalid value"})
        EXPECT_EQ(log.find(refused), std::string::npos) << refused;
    EXPECT_EQ(SettingText(725), "null");
    EXPECT_EQ(SettingText(726), "null");
    EXPECT_EQ(SettingText(727), "null");
    EXPECT_EQ(SettingText(728), "102");
    EXPECT_EQ(SettingText(730), "51");
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> engine = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(Utils::WideToUtf8(engine->GetPlaybackDeviceName()).GetString(), std::string("null"));
    EXPECT_EQ(Utils::WideToUtf8(engine->GetMicrophoneDeviceName()).GetString(), std::string("null"));
    EXPECT_EQ(Utils::WideToUtf8(engine->GetRingerDeviceName()).GetString(), std::string("null"));
    EXPECT_EQ(engine->GetPlaybackVolume(), 102);
    EXPECT_EQ(engine->GetRingerVolume(), 51);
    EXPECT_EQ(SettingText(769), "en_US");
}

} // namespace TourSteps
