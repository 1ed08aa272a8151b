// The pass-throughs: the dial plan pushed to the core on the bus, with the
// configuration manager holding the values, and the call details.
#include "ControlLayerTesting.h"

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/SettingsMessages.h"
#include "testing/BusCapture.h"

namespace ControlTest {
namespace {

TEST_F(ControlLayerTest, UpdateDialingRulesSendsOneRequestWithTheDialPlan)
{
    Initialised();
    ASSERT_EQ(WEQConfigurationModule::SetSetting(305, Utils::CStringW(L"44")), 0);
    ASSERT_EQ(WEQConfigurationModule::SetSetting(306, 5), 0);
    TestBus::BusCapture bus;
    control->updateDialingRules();
    const auto requests = bus.Of<Msg::CSetSettingsRequest>();
    ASSERT_EQ(requests.size(), 1u);
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    std::vector<int32_t> ids;
    for (int i = 0; i < static_cast<int>(requests[0]->data.GetCount()); ++i)
        ids.push_back(config->GetParameterIdByName(requests[0]->data.GetAt(i)->name));
    EXPECT_EQ(ids, (std::vector<int32_t>{322, 305, 306, 307, 308, 321, 310, 323}));
    EXPECT_TRUE(requests[0]->data.GetAt(1)->value.stringValue.Get() == L"44");
    EXPECT_EQ(requests[0]->data.GetAt(2)->value.intValue.Get(), 5);
}

TEST_F(ControlLayerTest, SessionDetailsAndInitialNumberThroughTheExtensionController)
{
    {
        WEQAControlLayer bare; // no extension controller
        EXPECT_EQ(bare.getSessionDetails(7).callId, -1);
        bare.clearInitialNumber();
    }

    RecordingExtensionController& extension = Initialised();
    extension.AddSession(7, 0, 42);
    EXPECT_EQ(control->getSessionDetails(7).requestId, 42);
    EXPECT_EQ(control->getSessionDetails(8).callId, -1);
    extension.initialNumber = "123";
    control->clearInitialNumber();
    EXPECT_EQ(control->getInitialNumber(), "");
}

} // namespace
} // namespace ControlTest
