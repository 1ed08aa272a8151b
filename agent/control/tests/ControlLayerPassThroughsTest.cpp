// The pass-throughs: the dial plan pushed to the core on the bus, with the
// configuration manager holding the values, the call and conference
// details, the consult-failure clean-up, the telecommuter sign-in and the
// device-services local values.
#include "ControlLayerTesting.h"

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpServices.h"
#include "message/SettingsMessages.h"
#include "testing/BusCapture.h"

namespace ControlTest {
namespace {

// Checks calls that the control layer hands on to the configuration, the extension controller, the
// agent controller or the conference list. Each test sets up the receiving side, makes the call on
// the control layer, and then reads the bus, the recorded calls or the returned value. Several
// tests first use a control layer that never had init called, to show that the same calls work
// with no controller behind them. Configuration values live in a process-wide manager, so a test
// that changes them can affect what later code reads.
TEST_F(ControlLayerTest, UpdateDialingRulesSendsOneRequestWithTheDialPlan)
{
    Initialised();
    ASSERT_EQ(WEQConfigurationModule::SetSetting(305, Utils::CStringW(L"44")), 0);
    ASSERT_EQ(WEQConfigurationModule::SetSetting(306, 5), 0);
    // The capture starts after the two settings are written, so anything they send is not counted
    // as a dial-plan request.
    TestBus::BusCapture bus;
    control->updateDialingRules();
    const auto requests = bus.Of<Msg::CSetSettingsRequest>();
    ASSERT_EQ(requests.size(), 1u);
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    // The request names its parameters, so the names are turned back into ids to compare the
    // order. Index 1 is then 305 and index 2 is 306, which the value checks below rely on.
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
        // A callId of -1 is how "no such session" is reported, both without a controller and for
        // an unknown call such as 8 below.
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

TEST_F(ControlLayerTest, ConferenceDetailsThroughTheSessions)
{
    // A null pointer stands for "not found", with or without controllers, so callers have to test
    // it.
    EXPECT_EQ(WEQAControlLayer().getConferenceSessionDetails(5), nullptr);
    RecordingExtensionController& extension = Initialised();
    extension.fake.conferences.emplace_back(5);
    extension.fake.conferences.back().name = "CONFERENCE 2";
    ConferenceSessionDetails* details = control->getConferenceSessionDetails(5);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->name, "CONFERENCE 2");
    EXPECT_EQ(control->getConferenceSessionDetails(6), nullptr);
}

TEST_F(ControlLayerTest, ConsultFailureHoldsTheHeldAndInH323ReactivatesTheWaiting)
{
    WEQAControlLayer().updateSessionStateAfterConsultFailed(); // no extension controller
    RecordingExtensionController& extension = Initialised();
    extension.AddSession(7, 3, -1, 13); // held, waiting for the consult
    extension.AddSession(8, 0, -1, 13); // waiting for the consult
    extension.AddSession(9, 0, -1, 4);  // active
    // Session 7 is put on hold under both settings. Session 8 is reactivated with state 4 only
    // when signaling is 1, and session 9, already active, is never touched.
    const struct {
        int signaling;
        Calls calls;
    } cases[] = {
        {2, {"setSessionToHoldAfterConsultFailed(7)"}},
        {1, {"setSessionToHoldAfterConsultFailed(7)", "updateSessionAfterConsult(8,4)"}},
    };
    for (const auto& c : cases) {
        TestConfig::ScopedParameter signaling(1, c.signaling); // SignalingProtocolAllocation
        // The recorded calls add up over the loop, so the second case would otherwise also see the
        // first one's hold.
        components.calls.clear();
        control->updateSessionStateAfterConsultFailed();
        EXPECT_EQ(components.calls, c.calls) << "signaling " << c.signaling;
    }
}

TEST_F(ControlLayerTest, TelecommuterAgentSignInThroughTheAgentController)
{
    {
        WEQAControlLayer bare;
        // Without an agent controller the reset does nothing and the question is answered with
        // false.
        bare.ResetAgentLoginRequest();
        EXPECT_FALSE(bare.IsTCAgentLoginInProgress());
    }
    Initialised();
    control->ResetAgentLoginRequest();
    EXPECT_EQ(components.calls, Calls{"ResetAgentLoginRequest()"});
    EXPECT_FALSE(control->IsTCAgentLoginInProgress());
    components.agent->tcLoginInProgress = true;
    EXPECT_TRUE(control->IsTCAgentLoginInProgress());
}

TEST_F(ControlLayerTest, DeviceServicesLocalValuesLentAndWrittenBack)
{
    WEQConfigurationModule::LocalSettingsMap local;
    WEQAControlLayer::SaveKORPLocalSettings(local);
    EXPECT_EQ(WEQConfigurationModule::KorpLocalSettingsMap(), &local);
    // The module holds the address of the local map, not a copy, so the pointer must be cleared
    // before the map goes out of scope.
    WEQConfigurationModule::SetKorpLocalSettingsMap(nullptr);

    TestConfig::ScopedParameter countryCode(305, Utils::CStringW(L"1"));
    // The restore overwrites the current "1" with the saved "49" under the same id.
    WEQAControlLayer::RestoreKORPLocalSettings({{305, Utils::CStringW(L"49")}});
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(305, value);
    EXPECT_TRUE(value == L"49");
}

} // namespace
} // namespace ControlTest
