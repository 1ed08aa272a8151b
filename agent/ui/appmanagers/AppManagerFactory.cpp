#include "agent/ui/appmanagers/AppManagerFactory.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/appmanagers/HeadsetManagerLink.h"
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"
#include "agent/ui/appmanagers/PresenceManager.h"
#include "agent/ui/appmanagers/PresenceMediator.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "agent/ui/appmanagers/TramelManager.h"
#include "agent/ui/appmanagers/headset/HeadsetFactory.h"

std::unique_ptr<IHeadsetManager> AppManagerFactory::createHeadsetManager(CWEQAdaptor& bridge)
{
    HeadsetFactory factory;
    return std::make_unique<HeadsetManagerLink>(std::make_unique<HeadsetManager>(factory), bridge);
}

std::unique_ptr<IPresenceManager> AppManagerFactory::createPresenceManager(CWEQAdaptor& bridge)
{
    auto manager = std::make_unique<PresenceManager>(new PresenceMediator);
    QObject::connect(manager.get(), &PresenceManager::selfPresenceChanged, &bridge, &CWEQAdaptor::onSelfPresenceChanged);
    QObject::connect(manager.get(), &PresenceManager::subscriptionCompleted, &bridge,
                     &CWEQAdaptor::onPresenceSubscriptionCompleted);
    QObject::connect(manager.get(), &PresenceManager::contactPresenceUpdated, &bridge,
                     &CWEQAdaptor::onContactPresenceChanged);
    QObject::connect(manager.get(), &PresenceManager::connectionStatusChanged, &bridge,
                     &CWEQAdaptor::onPresenceConnectionStatusChanged);
    return manager;
}

ITramelFeatures* AppManagerFactory::tramelFeatures()
{
    return TramelManager::instance();
}

INoHoldConferenceManager* AppManagerFactory::noHoldConferenceManager()
{
    return CNoHoldConferenceManager::Instance();
}

IServiceObservingManager* AppManagerFactory::serviceObservingManager()
{
    return ServiceObservingManager::instance();
}
