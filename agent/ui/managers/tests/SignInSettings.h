#pragma once
// The sign-in settings a manager test starts from. The tests of one
// program share the stored configuration, so each test that depends on
// them sets them: local configuration, no automatic station sign-in, the
// user interface shown, "My Computer", SIP, no start-up message, no
// telecommuter number.
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <gtest/gtest.h>

namespace SignInSettings {

inline void Reset()
{
    EXPECT_EQ(WEQConfigurationModule::SetSetting(743, int32_t{3}), 0);
    EXPECT_EQ(WEQConfigurationModule::SetSetting(742, false), 0);
    EXPECT_EQ(WEQConfigurationModule::SetSetting(724, true), 0);
    EXPECT_EQ(WEQConfigurationModule::SetSetting(169, int32_t{1}), 0);
    EXPECT_EQ(WEQConfigurationModule::SetSettingString(756, QString()), 0);
    EXPECT_EQ(WEQConfigurationModule::SetSettingString(170, QString()), 0);
}

} // namespace SignInSettings
