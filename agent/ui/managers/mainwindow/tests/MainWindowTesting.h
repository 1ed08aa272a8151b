#pragma once
// The windows' tests: the process's settings with the application's table
// in a data root of the test's own, and a setting written for the test.
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"

#include <gtest/gtest.h>

namespace MainWindowTest {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(config.Started()); }
    static void Set(int32_t id, int32_t value) { ASSERT_EQ(WEQConfigurationModule::SetSetting(id, value), 0) << id; }
    AppConfiguration config;
};

} // namespace MainWindowTest
