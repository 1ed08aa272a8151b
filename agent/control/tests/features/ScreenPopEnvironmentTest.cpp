// The screen pops' waits read from the application's settings: the installed
// settings 806 and 807 are empty texts, which leave the fallbacks.
#include "FeatureTesting.h"

#include "agent/control/ScreenPopEnvironment.h"
#include "agent/control/ScreenPopParameterConverter.h"

namespace FeatureTest {
namespace {

constexpr int32_t kBaseWait = 806;
constexpr int32_t kFeatureWait = 807;

TEST(ScreenPopEnvironmentTest, EmptyOrWrongWaitSettingsLeaveTheFallbacks)
{
    ProductionScreenPopEnvironment environment;
    EXPECT_EQ(environment.numberSetting(kBaseWait, 2500), 2500) << "installed default";
    EXPECT_EQ(environment.numberSetting(kFeatureWait, 1500), 1500) << "installed default";
    const struct {
        const wchar_t* text;
        int expected;
    } cases[] = {{L"", 2500}, {L"1200", 1200}, {L"0", 0}, {L"soon", 2500}};
    for (const auto& c : cases) {
        TestConfig::ScopedParameter wait(kBaseWait, Utils::CStringW(c.text));
        EXPECT_EQ(environment.numberSetting(kBaseWait, 2500), c.expected);
        const ScreenPopParameterConverter converter({{"url", "http://crm.example/"}}, SessionDetails(), environment);
        EXPECT_EQ(converter.waitMs(), c.expected);
    }
}

} // namespace
} // namespace FeatureTest
