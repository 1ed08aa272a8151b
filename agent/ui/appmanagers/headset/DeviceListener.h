#pragma once
// Polls one open HID interface on its own thread: every 50 ms it reads at
// most one input report without blocking and passes its report text on.
#include <QObject>
#include <QString>

class QTimer;
struct hid_device_;

class DeviceListener : public QObject {
    Q_OBJECT
public:
    explicit DeviceListener(hid_device_* handle);

signals:
    void readData(const QString& report);
    void finished();

public slots:
    void doWork();
    // Stops polling and closes the handle, on the listener's thread.
    void finishWork();
    void onReadTimeout();

private:
    hid_device_* m_handle;
    QTimer* m_timer;
};
