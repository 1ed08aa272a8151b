#pragma once
// The application's one entry to USB headsets: owns an adaptor of each
// kind, chooses from a device name which one controls the headset, passes
// the calls' states and the microphone mute down to it and its button
// events up as telephony actions and mute changes. GUI thread only.
#include <QObject>
#include <QString>
#include <QStringList>

#include "agent/bridge/TelephonyAction.h"
#include "agent/ui/appmanagers/headset/HeadsetDevice.h"

class AbstractHeadsetFactory;
class HeadsetBase;

class HeadsetManager : public QObject {
    Q_OBJECT
public:
    explicit HeadsetManager(AbstractHeadsetFactory& factory, QObject* parent = nullptr);
    ~HeadsetManager() override;

    // Every HID interface of a known headset vendor, in enumeration order.
    HeadsetDeviceList getDeviceList();
    // The names of getDeviceList, each once.
    QStringList getDeviceNameList();
    HeadsetDevice getDefaultDevice();
    // The last device of the name, else the empty record.
    HeadsetDevice getDeviceByName(const QString& name);
    bool hasControlDevice() const { return m_deviceInUse; }
    QString getCurrentDeviceName() const { return m_currentDeviceName; }
    // Whether the adaptor in use lists a device of the name.
    bool isDeviceSupportedSDK(const QString& name);
    static bool isDeviceSupportedAdvancedSDK(const QString& name);
    static bool isHoldSupportedForDevice(const QString& name);

    // Selects the control device; an empty name takes the first supported
    // headset. A Jabra selection completes when the library's first device
    // scan ends; until then the result is the previous state.
    bool setDevice(const QString& name);
    void setEnableHeadsetIntegration(bool on);
    void setControlDeviceAvailability(bool available);
    bool setHookState(int connectionId, int state);
    void restoreHookState(int state);
    void setSoftphoneReady(bool ready);

public slots:
    bool setMute(bool mute);
    void setDeviceFinishing();

signals:
    void changeHookState(TelephonyAction action);
    void mute(bool muted);
    void initDone();

private:
    void ClearAdaptor();
    void use(HeadsetBase* adaptor);

    HeadsetBase* m_adaptorInUse = nullptr;
    HeadsetBase* m_hid = nullptr;
    HeadsetBase* m_plantronics = nullptr;
    HeadsetBase* m_jabra = nullptr;
    bool m_deviceInUse = false;
    bool m_integrationEnabled = true;
    QString m_currentDeviceName;
    QString m_requestedName;
    HeadsetDevice m_selectedDevice;
};
