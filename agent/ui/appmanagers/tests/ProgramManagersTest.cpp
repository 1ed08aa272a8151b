// The program's registrations of its application managers, as its start-up
// makes them: each one read back where the layer below looks it up, made
// by the object and the core adaptor's hooks, and taken back with it.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"
#include "agent/ui/appmanagers/ProgramManagers.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "testing/CoreDouble.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Where a registration is looked up, and what the start-up puts there (null:
// the program's own bridge, one for every manager that takes it).
struct SRegistration {
    const char* what;
    std::function<const void*()> registered;
    std::function<const void*()> made;
};

template <class Interface>
const void* As(Interface* object)
{
    return object;
}

std::vector<SRegistration> Registrations()
{
    CAgentFeatureManager* features = CAgentFeatureManager::Instance();
    CNoHoldConferenceManager* noHold = CNoHoldConferenceManager::Instance();
    ServiceObservingManager* observing = ServiceObservingManager::instance();
    const auto hooks = [] { return CClientPlatformAdaptor::ExistingInstance()->Hooks(); };
    return {
        {"the agent feature manager of the control layer and the bridge",
         [] { return As(IAgentFeatureManager::Instance()); },
         [features] { return As<IAgentFeatureManager>(features); }},
        {"the no-hold conference's bridge", [noHold] { return As(noHold->Bridge()); }, nullptr},
        {"the service observing's bridge", [observing] { return As(observing->Bridge()); }, nullptr},
        {"the control layer's completion of a parked no-hold conference",
         [] { return As(WEQAControlLayer::NoHoldConferenceCompletion()); },
         [noHold] { return As<INoHoldConferenceCompletion>(noHold); }},
        {"the observing feature lamps' listener", [features] { return As(features->observingLamps()); },
         [observing] { return As<IObservingFeatureLamps>(observing); }},
        {"the no-hold conference lamp's listener", [features] { return As(features->noHoldConferenceLamp()); },
         [noHold] { return As<INoHoldConferenceFeatureLamp>(noHold); }},
        {"the core adaptor's service-observing hook", [hooks] { return As(hooks().serviceObserving); },
         [observing] { return As<IServiceObservingHook>(observing); }},
        {"the core adaptor's agent feature hook", [hooks] { return As(hooks().agentFeatures); },
         [features] { return As<IAgentFeatureHook>(features); }},
    };
}

TEST(ProgramManagersTest, EachRegistrationIsMadeAndTakenBack)
{
    CClientPlatformAdaptor::Options options;
    options.core = std::make_unique<CoreDouble::TestCore>(std::make_shared<CoreDouble::CoreState>());
    ASSERT_NE(CClientPlatformAdaptor::CreateInstance(std::move(options)), nullptr);
    const std::vector<SRegistration> registrations = Registrations();
    auto managers = std::make_unique<ProgramManagers>(*CWEQAdaptor::Instance());
    managers->RegisterAdaptorHooks();
    const void* bridge = nullptr;
    for (const SRegistration& r : registrations) {
        SCOPED_TRACE(r.what);
        const void* registered = r.registered();
        if (!registered) {
            ADD_FAILURE() << "not registered";
            continue;
        }
        if (r.made) {
            EXPECT_EQ(registered, r.made());
            continue;
        }
        if (!bridge)
            bridge = registered;
        EXPECT_EQ(registered, bridge);
    }
    managers.reset();
    for (const SRegistration& r : registrations)
        EXPECT_EQ(r.registered(), nullptr) << r.what;

    CClientPlatformAdaptor::Shutdown();
    CWEQAdaptor::Destroy();
    CAgentFeatureManager::Destroy();
}

} // namespace
