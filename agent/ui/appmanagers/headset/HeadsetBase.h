#pragma once
// The interface of the headset adaptors: the manager passes the calls'
// session states and the microphone mute down and receives the headset's
// button events as telephony actions and mute changes. GUI thread only.
#include <QObject>

#include <map>

#include "agent/bridge/TelephonyAction.h"
#include "agent/ui/appmanagers/headset/HeadsetDevice.h"

class HeadsetBase : public QObject {
    Q_OBJECT
public:
    explicit HeadsetBase(QObject* parent = nullptr) : QObject(parent) {}

    virtual void installAdaptor() = 0;
    virtual void resetAdaptor() = 0;
    virtual bool setDevice(const HeadsetDevice& device) = 0;
    virtual bool setHookState(int connectionId, int state) = 0;
    virtual bool setMute(bool mute) = 0;
    virtual void restoreHookState(int state) = 0;
    virtual HeadsetDeviceList getDeviceList() = 0;
    virtual void setSoftphoneReady(bool ready);

    // Whether any call of the call-state map is in the session state.
    bool hasCallInState(int state) const;

signals:
    void firstScanDone();
    void changeHookState(TelephonyAction action);
    void mute(bool muted);

protected:
    // Connection id → the call's last session state.
    std::map<int, int> m_callStates;
};
