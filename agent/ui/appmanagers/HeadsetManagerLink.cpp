#include "agent/ui/appmanagers/HeadsetManagerLink.h"

#include "agent/bridge/application/CWEQAdaptor.h"

HeadsetManagerLink::HeadsetManagerLink(std::unique_ptr<HeadsetManager> manager, CWEQAdaptor& bridge)
    : m_manager(std::move(manager))
{
    QObject::connect(m_manager.get(), &HeadsetManager::changeHookState, &bridge, &CWEQAdaptor::onHookStateChanged);
    QObject::connect(m_manager.get(), &HeadsetManager::mute, &bridge, &CWEQAdaptor::onMuted);
    QObject::connect(m_manager.get(), &HeadsetManager::initDone, &bridge, &CWEQAdaptor::onHeadsetInitDone);
}
