#pragma once
// The headset manager as the application bridge drives it
// (IHeadsetManager), with the manager's button events, mute changes and
// selection ends reaching the bridge's slots.
#include "agent/bridge/application/AdaptorManagers.h"
#include "agent/ui/appmanagers/headset/HeadsetManager.h"

#include <memory>

class CWEQAdaptor;

class HeadsetManagerLink : public IHeadsetManager {
public:
    HeadsetManagerLink(std::unique_ptr<HeadsetManager> manager, CWEQAdaptor& bridge);

    bool hasControlDevice() override { return m_manager->hasControlDevice(); }
    void setHookState(int connectionId, int state) override { m_manager->setHookState(connectionId, state); }
    void setSoftphoneReady(bool ready) override { m_manager->setSoftphoneReady(ready); }
    QStringList getDeviceNameList() override { return m_manager->getDeviceNameList(); }
    QString getDeviceName() override { return m_manager->getCurrentDeviceName(); }
    bool setDevice(const QString& name) override { return m_manager->setDevice(name); }
    void setEnableHeadsetIntegration(bool enable) override { m_manager->setEnableHeadsetIntegration(enable); }
    void restoreHookState(int state) override { m_manager->restoreHookState(state); }
    void setMute(bool mute) override { m_manager->setMute(mute); }
    void setControlDeviceAvailability(bool available) override { m_manager->setControlDeviceAvailability(available); }

private:
    std::unique_ptr<HeadsetManager> m_manager;
};
