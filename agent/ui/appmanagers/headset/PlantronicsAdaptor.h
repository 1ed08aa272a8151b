#pragma once
// Controls Plantronics headsets through the Plantronics runtime: registers a
// session for the chosen device, reports the application's call changes to
// the runtime's call command, sets the device's mute and turns the
// runtime's call-state events that follow a headset button press into
// telephony actions. Runtime callbacks reach the GUI thread before any state
// is read or changed.
#include <memory>

#include <spokes/spokes.h>

#include "agent/ui/appmanagers/headset/HeadsetBase.h"

class PlantronicsAdaptor : public HeadsetBase {
    Q_OBJECT
public:
    explicit PlantronicsAdaptor(QObject* parent = nullptr);
    ~PlantronicsAdaptor() override;

    void installAdaptor() override;
    void resetAdaptor() override;
    bool setDevice(const HeadsetDevice& device) override;
    bool setHookState(int connectionId, int state) override;
    bool setMute(bool mute) override;
    void restoreHookState(int state) override;
    HeadsetDeviceList getDeviceList() override;

    bool initDevice(const QString& path);
    void releaseDevice();

    // The runtime's events, on the GUI thread.
    void onCallStateChanged(int code);
    void onDeviceStateChanged(int state, const QString& path);
    void onButtonPressed(int value);
    void onHeadsetStateChanged(int type, int value);

    class ManagerCallback;
    class DeviceCallback;

private:
    class Call : public Spokes::ICall {
    public:
        int32_t getId() override { return m_id; }
        void setId(int32_t id) override { m_id = id; }
        int32_t getConferenceId() override { return 0; }
        void setConferenceId(int32_t) override {}
        bool getInConference() override { return false; }
        void setInConference(bool) override {}

    private:
        int32_t m_id = 0;
    };

    void changeHookStateIfDevice(TelephonyAction action);

    Spokes::ISessionManager* m_sessionManager = nullptr;
    Spokes::ISession* m_session = nullptr;
    Spokes::IDevice* m_device = nullptr;
    Spokes::ICallCommand* m_callCommand = nullptr;
    Spokes::IDeviceListener* m_deviceListener = nullptr;
    std::unique_ptr<ManagerCallback> m_managerCallback;
    std::unique_ptr<DeviceCallback> m_deviceCallback;
    Call m_call;
    QString m_devicePath;
    bool m_outgoingReported = false;
    int m_lastConnectionId = 0;
    int m_lastState = 0;
    bool m_buttonPressed = false;
};
