// The H.323 agent state read from the agent buttons' lamps, with the agent
// state machine as the controller's listener: the window ends in the state
// the lit button shows.
#include "AgentControllerTesting.h"

#include "../machines/MachinesTesting.h"
#include "agent/control/AgentStateMachine.h"

namespace AgentControllerTest {
namespace {

class H323LampsTest : public AgentControllerFixture {
protected:
    void SetUp() override
    {
        AgentControllerFixture::SetUp();
        QObject::connect(hub, &WEQAUserInterfaceController::setAgentState,
                         [this](AgentState state) { windows.push_back(int(state)); });
        machine = std::make_unique<CAgentStateMachine>(hub, &machineBridge);
        controller->AddListener(machine.get());
    }
    void TearDown() override
    {
        controller.reset();
        machine.reset();
        AgentControllerFixture::TearDown();
    }

    // The work-mode buttons with the one at the location lit, and two aux
    // buttons with reason codes in their labels.
    void Lamps(int litLocation)
    {
        std::vector<Row> rows = FeatureTest::WorkModeRows();
        rows.push_back({L"aux-work", 7, L"off", nullptr, L"Aux 5"});
        for (Row& row : rows) {
            if (row.location == litLocation)
                row.state = L"on";
        }
        Place(rows);
    }

    TestConfig::ScopedParameter h323{FeatureTest::kSignaling, FeatureTest::kH323};
    Record machineRecord;
    MachinesTest::RecordingBridge machineBridge{machineRecord};
    std::unique_ptr<CAgentStateMachine> machine;
    std::vector<int> windows;
};

TEST_F(H323LampsTest, TheLoginResponseShowsTheStateOfTheLitButton)
{
    struct Case {
        int lit;
        std::vector<int> windows;
        const char* login;
        int state;
    };
    const Case cases[] = {
        {4, {kAgentStateReady}, "AgentLoginCompleted(1)", 3},
        {2, {kAgentStateAcw}, "AgentLoginCompleted(1)", 1},
        {7, {kAgentStateAux}, "AgentLoginCompleted(1)", 2},
        {-1, {}, "AgentLoginCompleted(0)", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lit);
        controller = std::make_unique<CAgentController>(hub, &bridge);
        machine = std::make_unique<CAgentStateMachine>(hub, &machineBridge);
        controller->AddListener(machine.get());
        controller->AddListener(&listener);
        Lamps(c.lit);
        windows.clear();
        record.clear();
        controller->OnH323AgentLoginResponse();
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(controller->agentState(), c.state);
        EXPECT_NE(std::find(record.begin(), record.end(), c.login), record.end());
        if (c.lit == -1) {
            EXPECT_FALSE(controller->agentLoginSent());
        }
    }
}

TEST_F(H323LampsTest, AnAuxLampCarriesTheLabelsReasonCodeAndAChangedListMovesTheWindow)
{
    controller->AddListener(&listener);
    Lamps(4);
    controller->OnH323AgentLoginResponse();
    windows.clear();
    record.clear();

    // A lit aux button: its label's digits are the reason code.
    std::vector<Row> rows = FeatureTest::WorkModeRows();
    rows.push_back({L"aux-work", 7, L"on", nullptr, L"Aux 5"});
    CFeatureList list = FeatureTest::MakeList(rows);
    controller->ProcessFeatureListUpdate(list, true);
    EXPECT_EQ(windows, std::vector<int>{kAgentStateAux});
    EXPECT_NE(std::find(record.begin(), record.end(), "AcdStateChanged(1,2,5)"), record.end());

    // Every lamp dark: the agent is signed out.
    windows.clear();
    CFeatureList dark = FeatureTest::MakeList(FeatureTest::WorkModeRows());
    controller->ProcessFeatureListUpdate(dark, true);
    EXPECT_EQ(windows, std::vector<int>{kAgentStateOffline});
    EXPECT_EQ(controller->agentState(), -1);
}

TEST_F(H323LampsTest, TheLogoutResponseCompletesTheLogout)
{
    controller->OnH323AgentLogoutResponse();
    // The machine shows the completed logout.
    EXPECT_NE(std::find(record.begin(), record.end(), "AgentLogoutCompleted(1)"), record.end());
}

} // namespace
} // namespace AgentControllerTest
