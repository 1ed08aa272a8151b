#pragma once
// Controls a supported USB headset directly through its HID reports: opens
// every interface of the chosen model, polls each on a thread of its own,
// turns input reports into telephony actions and mute changes by the
// model's input table and writes the model's output reports when calls
// change state or the microphone is muted. Lives on the GUI thread.
#include <QList>
#include <QPointer>
#include <QThread>

#include "agent/ui/appmanagers/headset/HeadsetBase.h"
#include "agent/ui/appmanagers/headset/HidReport.h"

struct hid_device_;

class HIDAdaptor : public HeadsetBase {
    Q_OBJECT
public:
    explicit HIDAdaptor(QObject* parent = nullptr);
    ~HIDAdaptor() override;

    void installAdaptor() override {}
    void resetAdaptor() override {}
    bool setDevice(const HeadsetDevice& device) override;
    bool setHookState(int connectionId, int state) override;
    bool setMute(bool mute) override;
    void restoreHookState(int state) override;
    HeadsetDeviceList getDeviceList() override;

    // Sends one report text, as 17 bytes, to every open interface.
    void writeData(const QString& report);
    void freeDevices();

signals:
    void finishListeners();

public slots:
    void onReadDataJabra(const QString& report);
    void onReadDataPlantronics(const QString& report);
    void onReadDataQelto(const QString& report);
    void resetTimeout();
    void setJabraHookState();
    void removeFirstPartOfSignal();

private:
    void addListener(hid_device_* handle);
    void setHookStateQelto(int state);
    void setHookStateJabraPlantronics(int state);
    // Ignores input until resetTimeout runs after `ms`.
    void guardInput(int ms);
    QString output(int key) const;

    QList<hid_device_*> m_handles;
    QList<QPointer<QThread>> m_threads;
    Headset::ModelTables m_tables;
    QString m_deviceName;
    int m_vendorId = 0;
    bool m_muted = false;
    bool m_offHook = false;
    bool m_held = false;
    bool m_hidReady = false;
    bool m_inputGuard = false;
    bool m_pendingPart = false;
    QString m_firstPart;
};
