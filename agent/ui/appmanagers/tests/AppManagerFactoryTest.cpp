// The program's managers for the bridge: the presence manager's signals
// reach the bridge's presence slots.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/appmanagers/AppManagerFactory.h"
#include "agent/ui/appmanagers/PresenceManager.h"
#include "agent/ui/appmanagers/TramelManager.h"
#include "message/PresenceMessages.h"

#include <gtest/gtest.h>

namespace {

// Builds the presence manager through the factory, feeds it a connection status event that is up
// and then one that is down, and reads the result back from the bridge's own flag. The flag can
// only follow if the factory connected the manager's signal to that bridge.
TEST(AppManagerFactoryTest, PresenceSignalsReachTheBridge)
{
    AppManagerFactory factory;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    const std::unique_ptr<IPresenceManager> presence = factory.createPresenceManager(*bridge);
    // The factory returns the interface, while the event handler called below is reached through
    // the concrete class.
    auto* manager = dynamic_cast<PresenceManager*>(presence.get());
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(bridge->IsPresenceConnected());
    Msg::CPresenceConnectionStatusEvent status;
    status.status = true;
    manager->OnPresenceConnectionStatusEvent(&status);
    EXPECT_TRUE(bridge->IsPresenceConnected());
    status.status = false;
    manager->OnPresenceConnectionStatusEvent(&status);
    EXPECT_FALSE(bridge->IsPresenceConnected());
    EXPECT_EQ(TramelManager::instance(), factory.tramelFeatures());
    CWEQAdaptor::Destroy();
}

} // namespace
