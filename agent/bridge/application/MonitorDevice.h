#pragma once
// The audio-device monitor. CMMNotificationClient turns the endpoint
// monitor's events (on the monitor's thread) into the signals deviceArrived
// and deviceRemoved (name, type 0 playback, 1 microphone, -1 neither).
// MonitorDeviceWorker, on a thread of its own, keeps the playback, ringer
// and microphone device lists it took from the media adaptor at
// construction: 150 ms after a configured device comes back it switches the
// route to it again; 150 ms after the configured device of a route went
// away it falls back to the system default (unless it came back), and it
// tells which devices were lost and when the control headset went away.
#include "audioendpoints/AudioEndpoints.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The media adaptor as the monitor uses it.
class IMonitorAudio {
public:
    virtual ~IMonitorAudio() = default;
    virtual QStringList playbackDevices() = 0;
    virtual QStringList ringerDevices() = 0;
    virtual QStringList microphoneDevices() = 0;
    virtual bool setPlaybackDevice(const QString& name) = 0;
    // The ringer on a device of its own.
    virtual bool setRingerDevice(const QString& name) = 0;
    virtual bool setMicrophoneDevice(const QString& name) = 0;
    virtual bool setPlaybackToDefault() = 0;
    virtual bool setRingerToDefault() = 0;
    virtual bool setMicrophoneToDefault() = 0;
    // Device names are cut to 31 characters there.
    virtual bool isWaveAudioLayer() = 0;
};

// Over the process-wide media adaptor.
std::unique_ptr<IMonitorAudio> CreateMonitorAudio();

class CMMNotificationClient : public QObject {
    Q_OBJECT
public:
    CMMNotificationClient(std::unique_ptr<platform::audio::IEndpointMonitor> monitor, QObject* parent);
    // Stops the monitor: no signal comes after the return.
    ~CMMNotificationClient() override;
    // False when the monitor does not start.
    bool start();

signals:
    void deviceArrived(const QString& deviceName, int deviceType);
    void deviceRemoved(const QString& deviceName, int deviceType);

private:
    std::unique_ptr<platform::audio::IEndpointMonitor> m_monitor;
};

class MonitorDeviceWorker : public QObject {
    Q_OBJECT
public:
    // Built on the GUI thread; a null monitor leaves it without a listener
    // (it then never reports anything).
    MonitorDeviceWorker(std::unique_ptr<IMonitorAudio> audio,
                        std::unique_ptr<platform::audio::IEndpointMonitor> monitor);
    ~MonitorDeviceWorker() override;

    // Removes the first character sequence "(<digits>- " instance prefix.
    static QString NormalizedName(const QString& name);

signals:
    void disconnectAudioDevices(const QStringList& messages);
    void disconnectControlDevice();
    void inputDeviceAvailable(bool available);
    void stopMonitorDevice();
    void setControlDevice(QString name);
    void setControlDeviceAvailability(bool available);
    void finished();

public slots:
    void doWork() {}
    void onStopMonitorDevice();
    void onDeviceArrived(const QString& name, int type);
    void onDeviceRemoved(const QString& name, int type);
    void onPlaybackDeviceUpdateTimerElapsed();
    void onRingerDeviceUpdateTimerElapsed();
    void onMicrophoneDeviceUpdateTimerElapsed();
    void onSetPlayAudioDeviceToDefault();
    void onSetRingAudioDeviceToDefault();
    void onSetRecAudioDeviceToDefault();

private:
    void createWindowsDeviceListener(std::unique_ptr<platform::audio::IEndpointMonitor> monitor);
    void deleteWindowsDeviceListener();
    void updateAudioDevice(int32_t settingId, const QString& comparedName, const QString& storedName,
                           const QStringList& list);
    // Removes the first entry that the removed name contains; the messages
    // for the route when it was its configured device or its last one.
    bool removeFromRoute(const QString& name, int32_t settingId, QStringList& list, const char* lostText,
                         const char* noneText, void (MonitorDeviceWorker::*fallback)(), QStringList& messages);
    void applyPending(int32_t settingId, QString& pending, const QStringList& list);

    std::unique_ptr<IMonitorAudio> m_audio;
    QStringList m_playbackDevices;
    QStringList m_ringerDevices;
    QStringList m_microphoneDevices;
    QString m_pendingPlaybackDevice;
    QString m_pendingRingerDevice;
    QString m_pendingMicrophoneDevice;
    CMMNotificationClient* m_client = nullptr;
};
