// The program's control components: the control layer's init makes the real
// controllers and state machines over the bridge, and runs without the
// screen-pop controller and the one-step conference machine that are not
// built.
#include "AdaptorTesting.h"

#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/control/AgentController.h"
#include "agent/control/AgentStateMachine.h"
#include "agent/control/ContactController.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/FeatureConfigController.h"
#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/control/StationStateMachine.h"

namespace {

using namespace AdaptorTesting;

// Setting id, raised to 1 in the second test so that the control layer starts with screen pops on.
constexpr int32_t kScreenPopEnabled = 697;

class ApplicationComponentsTest : public AdaptorTest {
protected:
    // The control layer goes before the base fixture takes down what it was started on. A test
    // that made no control layer holds an empty pointer here, and resetting that does nothing.
    void TearDown() override
    {
        control.reset();
        AdaptorTest::TearDown();
    }
};

TEST_F(ApplicationComponentsTest, EachComponentIsTheRealOneAndTheUnbuiltOnesAreNull)
{
    // Each dynamic_cast gives null for a null pointer and for an object of another class alike, so
    // one check covers both.
    ApplicationComponents app(hub, CWEQAdaptor::Instance());
    EXPECT_NE(dynamic_cast<CFeatureConfigController*>(app.createFeatureConfigController().get()), nullptr);
    EXPECT_NE(dynamic_cast<CExtensionController*>(app.createExtensionController().get()), nullptr);
    EXPECT_NE(dynamic_cast<CAgentController*>(app.createAgentController().get()), nullptr);
    EXPECT_NE(dynamic_cast<ContactController*>(app.createContactController().get()), nullptr);
    EXPECT_NE(dynamic_cast<CStationStateMachine*>(app.createStationStateMachine().get()), nullptr);
    EXPECT_NE(dynamic_cast<CAgentStateMachine*>(app.createAgentStateMachine().get()), nullptr);
    // Taken after the real components are made, so the message looked for below has to come from
    // the calls that follow.
    const LogSince log;
    EXPECT_EQ(app.createScreenPopController(), nullptr);
    EXPECT_EQ(app.oneStepConferenceStateMachine(), COneStepConferenceStateMachine::GetInstance());
    EXPECT_NE(log.Text().find("Not available in this build: screen-pop controller"), std::string::npos);
}

TEST_F(ApplicationComponentsTest, ControlLayerStartsWithThemAndScreenPopsOn)
{
    TestConfig::ScopedParameter screenPops(kScreenPopEnabled, 1);
    ApplicationComponents app(hub, CWEQAdaptor::Instance());
    // The components are set before the control layer is made and its init called, since init
    // builds its controllers from them.
    WEQAControlLayer::SetComponents(&app);
    MakeCore(true);
    control = std::make_unique<WEQAControlLayer>();
    EXPECT_EQ(control->init(hub), 0);
    EXPECT_TRUE(control->isAllSessionsIdle());
    // With the setting on and no controller to ask, the list model is null, so callers have to
    // check it.
    EXPECT_EQ(control->getScreenPopListModel(), nullptr);
}

} // namespace
