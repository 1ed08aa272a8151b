#pragma once
// What the bridge's headset handling uses of its neighbours: the headset
// manager (the vendor adaptors' owner), the service-observing manager and
// the greeting playback. Their owners register them with
// CWEQAdaptor::SetHeadsetServices; without a headset manager every headset
// operation does nothing (or gives false, an empty list).
#include <QString>
#include <QStringList>

class IHeadsetManager {
public:
    virtual ~IHeadsetManager() = default;
    virtual QStringList getDeviceNameList() = 0;
    // The name of the headset in use.
    virtual QString getDeviceName() = 0;
    // Selects the control headset by name; true when one was selected.
    virtual bool setDevice(const QString& name) = 0;
    virtual bool hasControlDevice() = 0;
    virtual void setEnableHeadsetIntegration(bool enable) = 0;
    // The call state and its value for the hook and the indicators.
    virtual void setHookState(int state, int value) = 0;
    // 0: back to the call state; 2: back to ringing after a refused answer.
    virtual void restoreHookState(int state) = 0;
    virtual void setMute(bool mute) = 0;
    virtual void setControlDeviceAvailability(bool available) = 0;
    virtual void setSoftphoneReady(bool ready) = 0;
};

class IHeadsetCallServices {
public:
    virtual ~IHeadsetCallServices() = default;
    // A service-observing session exists (its mode is not 0).
    virtual bool isServiceObservingActive() = 0;
    virtual void endSOSession() = 0;
    // A greeting is being played into the call (without these services the
    // bridge asks the media adaptor's greeting player).
    virtual bool isGreetingPlaying() = 0;
};
