// What the control layer's controllers, state machines and sessions ask of
// the bridge, over an initialised control layer with recording controllers:
// the station flag, the agent state, the sessions' services registered
// with the control layer, and the neutral answers without a control layer.
#include "AdaptorTesting.h"

#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

namespace {

using namespace AdaptorTesting;
using ControlTest::Calls;

bool Contains(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class ControlServicesTest : public AdaptorTest {};

TEST_F(ControlServicesTest, StationFlagFollowsRegistrationAndSignedOutClearsPresence)
{
    CWEQAdaptor* bridge = Initialised();
    IExtensionServices& services = *bridge;
    services.SetStationRegistered(false);
    EXPECT_EQ(services.GetControlLayerAgentFlag(), 0);
    EXPECT_TRUE(Contains(components.calls, "ClearContactsPresence(Unknown,)")) << ::testing::PrintToString(components.calls);
    components.calls.clear();
    static_cast<IStateMachineBridge*>(bridge)->SetStationRegistered(true);
    EXPECT_EQ(services.GetControlLayerAgentFlag(), 1);
    EXPECT_EQ(bridge->GetStationState(), 1);
    EXPECT_FALSE(Contains(components.calls, "ClearContactsPresence(Unknown,)"));
}

TEST_F(ControlServicesTest, AgentStateKeepsThePreviousOneAndClearsThePending)
{
    CWEQAdaptor* bridge = Initialised();
    IStateMachineBridge& machines = *bridge;
    machines.SetPendingAgentState(3);
    EXPECT_EQ(layer->m_requestedAgentState, 3);
    machines.SetAgentState(1, QString());
    static_cast<IAgentControllerBridge*>(bridge)->SetAgentState(3, "7");
    EXPECT_EQ(bridge->GetAgentState(), 3);
    EXPECT_EQ(bridge->GetPreviousAgentState(), 1);
    EXPECT_EQ(layer->m_requestedAgentState, -1);
    EXPECT_FALSE(machines.IsPresenceConnected());
}

TEST_F(ControlServicesTest, SessionServicesAnswerFromTheBridgeUntilItGoes)
{
    CWEQAdaptor* bridge = Initialised();
    layer->m_agentState = 5;
    components.contacts->contacts = {MappedRecord{{"firstName", "Ada"}, {"work", 4711}}};
    ISessionServices& services = SessionServices();
    EXPECT_EQ(services.GetAgentState(), 5);
    const QMap<QString, QString> item = services.FindContactListItemByPhone("4711", 0);
    EXPECT_EQ(item.value("firstName"), "Ada");
    EXPECT_EQ(item.value("work"), "4711");
    EXPECT_NE(services.GetAudioAdaptor(), nullptr);
    (void)bridge;
    CWEQAdaptor::Destroy();
    EXPECT_NE(&SessionServices(), &services);
    EXPECT_EQ(SessionServices().GetAgentState(), 0);
}

TEST_F(ControlServicesTest, ClosingTheApplicationTakesTheSessionServicesBack)
{
    CWEQAdaptor* bridge = Initialised();
    layer->m_agentState = 5;
    ASSERT_EQ(SessionServices().GetAgentState(), 5);
    QTimer::singleShot(0, bridge, [bridge] { bridge->Shutdown(true); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(SessionServices().GetAgentState(), 0);
}

TEST_F(ControlServicesTest, AgentControllerQuestionsReachTheControlLayerAndTheHub)
{
    CWEQAdaptor* bridge = Initialised();
    IAgentControllerBridge& agent = *bridge;
    // A work code is recorded with its call (the agent controller tells the
    // hub itself).
    QSignalSpy workCodes(hub, &WEQAUserInterfaceController::addWorkCodeForSession);
    agent.AddWorkCode(4, "42");
    EXPECT_TRUE(Contains(components.calls, "AddWorkCodeToSession(4,42)")) << ::testing::PrintToString(components.calls);
    EXPECT_EQ(workCodes.count(), 0);

    EXPECT_TRUE(agent.IsAllSessionsIdle());
    components.extension->AddSession(5);
    EXPECT_FALSE(agent.IsAllSessionsIdle());

    components.calls.clear();
    agent.MakeCall("123");
    EXPECT_TRUE(Contains(components.calls, "MakeCall(1,123)")) << ::testing::PrintToString(components.calls);
    EXPECT_EQ(bridge->lastDialedNumber(), "123");
    EXPECT_EQ(agent.GetServiceObservingState(), 0);
    RecordingManagers managers;
    managers.soState = 2;
    AdaptorManagers registered;
    registered.serviceObserving = &managers;
    bridge->SetManagers(registered);
    EXPECT_EQ(agent.GetServiceObservingState(), 2);
    bridge->SetManagers({});
}

// The extension controller's service-observing notices reach the
// service-observing manager; its questions about the telecommuter sign-in
// reach the agent controller.
TEST_F(ControlServicesTest, ExtensionNoticesReachTheServiceObservingManagerAndTheAgentController)
{
    CWEQAdaptor* bridge = Initialised();
    IExtensionServices& services = *bridge;
    RecordingManagers managers;
    AdaptorManagers registered;
    registered.serviceObserving = &managers;
    bridge->SetManagers(registered);
    services.ObserveServiceSession(5);
    services.ClearServiceObserving();
    EXPECT_EQ(managers.calls, (Calls{"setSOSessionId(5)", "resetSOState()"}));
    bridge->SetManagers({});
    services.ObserveServiceSession(6); // without a manager: nothing
    EXPECT_EQ(managers.calls.size(), 2u);

    EXPECT_EQ(services.GetAgentLoginConnectionId(), 7);
    components.agent->tcLoginInProgress = true;
    EXPECT_TRUE(services.IsAgentLoginPending());
    components.calls.clear();
    services.SetAgentLoginPending(false);
    services.ResetAgentLoginRequest();
    EXPECT_TRUE(Contains(components.calls, "SetTCAgentLoginInProgress(0)"))
        << ::testing::PrintToString(components.calls);
    EXPECT_TRUE(Contains(components.calls, "ResetAgentLoginRequest()")) << ::testing::PrintToString(components.calls);
}

TEST_F(ControlServicesTest, WithoutControlLayerEachQuestionGetsTheNeutralAnswer)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    bridge->SetStationRegistered(true);
    EXPECT_EQ(bridge->GetControlLayerAgentFlag(), 0);
    EXPECT_TRUE(bridge->IsAllSessionsIdle());
    EXPECT_FALSE(bridge->IsExtensionLoginCancelled());
    bridge->SetAgentState(1, QString());
    EXPECT_EQ(bridge->GetAgentState(), 0);
    EXPECT_EQ(SessionServices().GetAgentState(), 0);
}

} // namespace
