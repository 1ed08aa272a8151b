#pragma once
// Controls Jabra headsets through the Jabra library: picks the library's
// device by name, drives its off-hook, hold, ringer and mute indicators from
// the calls, and turns its translated button input into telephony actions
// and mute changes. The library calls back on its own threads; the one
// adaptor of the process hands every event to the GUI thread first.
#include <atomic>
#include <functional>

#include "agent/ui/appmanagers/headset/HeadsetBase.h"

struct Jabra_DeviceInfo;

class JabraAdaptor : public HeadsetBase {
    Q_OBJECT
public:
    // Whether the application takes the headset's call-control lock; by
    // default read from the settings.
    using LockSetting = std::function<bool()>;
    explicit JabraAdaptor(LockSetting lockSetting = {}, QObject* parent = nullptr);
    ~JabraAdaptor() override;

    void installAdaptor() override;
    void resetAdaptor() override;
    bool setDevice(const HeadsetDevice& device) override;
    bool setHookState(int connectionId, int state) override;
    bool setMute(bool mute) override;
    void restoreHookState(int state) override;
    HeadsetDeviceList getDeviceList() override;
    void setSoftphoneReady(bool ready) override;

    static void JabraFirstScanDoneFunc();
    static void JabraDeviceAttachedFunc(Jabra_DeviceInfo device);
    static void JabraDeviceRemovedFunc(unsigned short deviceId);
    static void JabraButtonInDataFuncTranslated(unsigned short deviceId, int code, bool value);

public slots:
    void onButtonPressed(int code, bool value);
    void onFirstScanDone();

private:
    void onOffHook(bool value);
    void onFlash(bool value);
    void resendIndicators();

    LockSetting m_lockSetting;
    int m_state = 0; // 0 idle, 1 initialising, 2 ready, 3 reset asked while initialising
    std::atomic<unsigned short> m_deviceId{0};
    bool m_offHookSent = false;
    bool m_ringerSent = false;
    bool m_holdSent = false;
    bool m_muted = false;
    std::atomic<bool> m_skipNextOffHook{false};
    bool m_locked = true;
};
