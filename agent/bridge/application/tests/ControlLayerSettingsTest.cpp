// The control layer's operations on the application's settings: the audio
// restore over the real audio adaptor of an initialised control layer (a
// stored device that does not exist falls back to the default device, whose
// name is stored unless the configuration was cancelled) and the core's
// parameter record of a setting; and a server change of the automatic
// availability re-judging the signed-in agent's ready-mode buttons.
#include "AdaptorTesting.h"
#include "agent/control/AgentFeatureManager.h"

#include <QSignalSpy>

namespace {

using namespace AdaptorTesting;

// The value starts as a marker text, so a read that leaves it alone is not taken for an empty
// setting.
Utils::CStringW Text(int32_t id)
{
    Utils::CStringW value = L"unread";
    EXPECT_EQ(WEQConfigurationModule::GetSetting(id, value), 0);
    return value;
}

TEST_F(AdaptorTest, MissingAudioDevicesFallBackToTheDefaultDevice)
{
    const Utils::CStringW missing = L"no such device";
    // The qualified name picks the base fixture's version, which leaves the layer in control; the
    // bridge's own Initialised works with layer instead, as the last test does.
    ControlLayerTest::Initialised();
    // The three names are set to the missing device again in each pass, so neither pass depends on
    // what the other stored.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "saved");
        TestConfig::ScopedParameter output(725, missing);
        TestConfig::ScopedParameter ringer(727, missing);
        TestConfig::ScopedParameter microphone(726, missing);
        TestConfig::ScopedParameter noise(778, 2);
        control->restoreAudioSettings(true, true, true, true, cancelled);
        for (const int32_t id : {725, 727, 726}) {
            // The name of the default device depends on the machine, so the saved pass can check
            // only that the missing name was replaced.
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
    // An unknown id gives no error: the name is empty, but the string value is still set, so
    // callers have to go by the name.
    const CParameter unknown = WEQAControlLayer::getParameter(99999);
    EXPECT_TRUE(unknown.name.IsEmpty());
    EXPECT_TRUE(unknown.value.stringValue.IsSet());
}

TEST_F(AdaptorTest, ServerConfigurationIsAppliedOnlyWhenParsedWithParameters)
{
    ControlLayerTest::Initialised();
    // A value known beforehand shows whether the server's SIPDOMAIN, which is stored under 260,
    // was applied.
    TestConfig::ScopedParameter domain(260, Utils::CStringW(L"before.example"));
    QSignalSpy refreshed(hub, &WEQAUserInterfaceController::UpdateUIonConfigChange);
    CConfigData data;
    CStringParameter parameter;
    parameter.name = L"SIPDOMAIN";
    parameter.value = L"korp.example";
    data.parameters.Add(parameter);
    LogSince log;
    // The second argument tells whether parsing succeeded. With false the data is left unused
    // although it holds a parameter.
    control->onKORPConfigDataRead(data, false);
    EXPECT_EQ(Text(260), Utils::CStringW(L"before.example"));
    EXPECT_NE(log.Text().find("KORP config file cannot be parsed"), std::string::npos);
    CConfigData empty;
    control->onKORPConfigDataRead(empty, true);
    EXPECT_NE(log.Text().find("KORP config file has no parameters"), std::string::npos);
    // Checked after both refusals, so neither of them may have refreshed the window.
    EXPECT_EQ(refreshed.count(), 0);
    control->onKORPConfigDataRead(data, true);
    EXPECT_EQ(Text(260), Utils::CStringW(L"korp.example"));
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(AdaptorTest, ServerAvailabilityChangeRejudgesTheReadyModeButtonsOfTheSignedInAgent)
{
    Initialised();
    layer->m_agentState = 1;
    // Starts as "0", so that the stored "1" is a real change.
    TestConfig::ScopedParameter availability(745, Utils::CStringW(L"0"));
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    CFeatureList list;
    list.state = L"full";
    // The models are fetched by position below, with auto-in at 3 and manual-in at 4, so this
    // order must be kept.
    for (const wchar_t* name : {L"agent-login", L"after-call", L"aux-work", L"auto-in", L"manual-in"}) {
        CFeature feature;
        feature.fnu = name;
        feature.state = L"off";
        list.feature.Add(feature);
    }
    bool changed = false;
    features->updateFeatureList(list, 1, 1, L"", true, changed);
    const FeatureModelList models = features->getFeatureModelList();
    // The spies are attached after the feature list is applied, so they count only what the
    // server's change causes.
    QSignalSpy autoIn(models.at(3), &FeatureModel::updateLockState);
    QSignalSpy manualIn(models.at(4), &FeatureModel::updateLockState);

    // The server's 0 is stored as "1": manual-in becomes the one to press.
    CConfigData data;
    CStringParameter parameter;
    parameter.name = L"AGENT_AVAILABILITY_AUTO";
    parameter.value = L"0";
    data.parameters.Add(parameter);
    layer->onKORPConfigDataRead(data, true);
    EXPECT_EQ(Text(745), Utils::CStringW(L"1"));
    // Asserted and not just expected, because reading the last signal of an empty spy is invalid.
    ASSERT_EQ(manualIn.count(), 1);
    EXPECT_TRUE(manualIn.last().at(0).toBool());
    ASSERT_EQ(autoIn.count(), 1);
    EXPECT_FALSE(autoIn.last().at(0).toBool());
}

} // namespace
