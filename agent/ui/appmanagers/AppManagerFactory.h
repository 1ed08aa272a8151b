#pragma once
// The program's managers for the application bridge: the headset manager
// over the real adaptors, the presence manager with its mediator, and the
// process's application-platform features, no-hold conference and
// service-observing managers.
#include "agent/bridge/application/AppManagerFactory.h"

class AppManagerFactory : public IAppManagerFactory {
public:
    std::unique_ptr<IHeadsetManager> createHeadsetManager(CWEQAdaptor& bridge) override;
    std::unique_ptr<IPresenceManager> createPresenceManager(CWEQAdaptor& bridge) override;
    ITramelFeatures* tramelFeatures() override;
    INoHoldConferenceManager* noHoldConferenceManager() override;
    IServiceObservingManager* serviceObservingManager() override;
};
