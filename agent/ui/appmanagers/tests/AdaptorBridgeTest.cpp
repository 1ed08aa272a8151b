// The managers over the real application bridge (no control layer yet):
// the no-hold conference finds no active call and shows only the generic
// error, and the recovery reads the station as signed out.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/ui/appmanagers/AdaptorBridge.h"
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(AdaptorBridgeTest, TheManagersAskTheApplicationBridge)
{
    CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex = 4;
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    CAdaptorBridge bridge(*CWEQAdaptor::Instance());
    CNoHoldConferenceManager manager{hub};
    manager.SetBridge(&bridge);
    QSignalSpy invocationErrors(hub, &WEQAUserInterfaceController::showFeatureInvocationErrorMessage);
    QSignalSpy states(hub, &WEQAUserInterfaceController::NoHoldConferenceStateUpdated);

    EXPECT_TRUE(manager.InitiateOrCancelNoHoldConference());
    EXPECT_EQ(invocationErrors.count(), 1);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(bridge.GetActiveCallId(), -1);
    EXPECT_EQ(bridge.GetControlLayerAgentFlag(), 0);

    CWEQAdaptor::Destroy();
    CAgentFeatureManager::Destroy();
}

} // namespace
