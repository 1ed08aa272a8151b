#include "agent/bridge/application/MonitorDevice.h"

#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

namespace {

using AdaptorConstants::TextSetting;

constexpr int32_t kPlaybackDevice = 725;
constexpr int32_t kMicrophoneDevice = 726;
constexpr int32_t kRingerDevice = 727;
constexpr int kRouteDelayMs = 150;
constexpr int kWaveNameLength = 31;

QStringList Names(const Utils::CArray<Utils::CStringW>& devices)
{
    QStringList names;
    for (unsigned i = 0; i < devices.GetSize(); ++i)
        names << ToQString(*devices.GetAt(static_cast<int>(i)));
    return names;
}

class WrtcMonitorAudio : public IMonitorAudio {
public:
    WrtcMonitorAudio() : m_audio(WEQMedia::CWRTCAudioAdaptor::GetInstance()) {}
    QStringList playbackDevices() override { return List(&WEQMedia::CWRTCAudioAdaptor::GetPlaybackDevices); }
    QStringList ringerDevices() override { return List(&WEQMedia::CWRTCAudioAdaptor::GetRingerDevices); }
    QStringList microphoneDevices() override { return List(&WEQMedia::CWRTCAudioAdaptor::GetMicrophoneDevices); }
    bool setPlaybackDevice(const QString& name) override { return m_audio->SetPlaybackDeviceName(ToCString(name)); }
    bool setRingerDevice(const QString& name) override { return m_audio->SetRingerDeviceName(ToCString(name), true); }
    bool setMicrophoneDevice(const QString& name) override { return m_audio->SetMicrophoneDeviceName(ToCString(name)); }
    bool setPlaybackToDefault() override
    {
        Utils::CStringW name;
        return m_audio->SetPlayDeviceToDefault(name);
    }
    bool setRingerToDefault() override
    {
        Utils::CStringW name;
        return m_audio->SetRingDeviceToDefault(name);
    }
    bool setMicrophoneToDefault() override
    {
        Utils::CStringW name;
        return m_audio->SetRecDeviceToDefault(name);
    }
    bool isWaveAudioLayer() override { return m_audio->IsWaveAudioLayer(); }

private:
    QStringList List(bool (WEQMedia::CWRTCAudioAdaptor::*get)(Utils::CArray<Utils::CStringW>&))
    {
        Utils::CArray<Utils::CStringW> devices;
        ((*m_audio).*get)(devices);
        return Names(devices);
    }

    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> m_audio;
};

} // namespace

std::unique_ptr<IMonitorAudio> CreateMonitorAudio()
{
    return std::make_unique<WrtcMonitorAudio>();
}

CMMNotificationClient::CMMNotificationClient(std::unique_ptr<platform::audio::IEndpointMonitor> monitor,
                                             QObject* parent)
    : QObject(parent), m_monitor(std::move(monitor))
{
}

CMMNotificationClient::~CMMNotificationClient()
{
    m_monitor->Stop();
}

bool CMMNotificationClient::start()
{
    return m_monitor->Start([this](const platform::audio::EndpointEvent& event) {
        const QString name = ToQString(event.friendlyName);
        const int type =
            event.flow == platform::audio::Render || event.flow == platform::audio::Capture ? event.flow : -1;
        if (event.state == platform::audio::Active)
            emit deviceArrived(name, type);
        else if (event.state == platform::audio::Disabled || event.state == platform::audio::NotPresent ||
                 event.state == platform::audio::Unplugged)
            emit deviceRemoved(name, type);
    });
}

MonitorDeviceWorker::MonitorDeviceWorker(std::unique_ptr<IMonitorAudio> audio,
                                         std::unique_ptr<platform::audio::IEndpointMonitor> monitor)
    : m_audio(std::move(audio)), m_playbackDevices(m_audio->playbackDevices()),
      m_ringerDevices(m_audio->ringerDevices()), m_microphoneDevices(m_audio->microphoneDevices())
{
    connect(this, &MonitorDeviceWorker::stopMonitorDevice, this, &MonitorDeviceWorker::onStopMonitorDevice);
    createWindowsDeviceListener(std::move(monitor));
}

MonitorDeviceWorker::~MonitorDeviceWorker()
{
    deleteWindowsDeviceListener();
}

void MonitorDeviceWorker::createWindowsDeviceListener(std::unique_ptr<platform::audio::IEndpointMonitor> monitor)
{
    WEQ_TRACE() << "Enter";
    if (!monitor) {
        WEQ_TRACE() << "Unable to do initialization for deviceEnumerator";
        return;
    }
    // A child: it moves to the worker's thread with the worker.
    m_client = new CMMNotificationClient(std::move(monitor), this);
    // Queued: the client reports on the monitor's thread.
    connect(m_client, &CMMNotificationClient::deviceArrived, this, &MonitorDeviceWorker::onDeviceArrived,
            Qt::QueuedConnection);
    connect(m_client, &CMMNotificationClient::deviceRemoved, this, &MonitorDeviceWorker::onDeviceRemoved,
            Qt::QueuedConnection);
    if (!m_client->start()) {
        WEQ_TRACE() << "Unable to register EndpointNotificationCallback";
        deleteWindowsDeviceListener();
    }
}

void MonitorDeviceWorker::deleteWindowsDeviceListener()
{
    WEQ_TRACE() << "Enter";
    delete m_client;
    m_client = nullptr;
}

QString MonitorDeviceWorker::NormalizedName(const QString& name)
{
    static const QRegularExpression prefixed(QStringLiteral("(\\(\\d+- )"));
    static const QRegularExpression prefix(QStringLiteral("(\\d+- )"));
    return name.contains(prefixed) ? QString(name).remove(prefix) : name;
}

void MonitorDeviceWorker::onStopMonitorDevice()
{
    emit finished();
}

void MonitorDeviceWorker::onDeviceArrived(const QString& name, int type)
{
    if (name.isEmpty()) {
        WEQ_TRACE() << "Device name is empty";
        return;
    }
    if (type == -1) {
        WEQ_TRACE() << "Invalid device type";
        return;
    }
    WEQ_TRACE() << "Device name = " << name << "device type = " << type;
    const QString stored = m_audio->isWaveAudioLayer() ? name.left(kWaveNameLength) : name;
    const QString compared = NormalizedName(name);
    if (type == 0) {
        updateAudioDevice(kPlaybackDevice, compared, stored, m_playbackDevices);
        m_playbackDevices << stored;
        updateAudioDevice(kRingerDevice, compared, stored, m_ringerDevices);
        m_ringerDevices << stored;
    } else if (type == 1) {
        updateAudioDevice(kMicrophoneDevice, compared, stored, m_microphoneDevices);
        m_microphoneDevices << stored;
    }
    int32_t mode = 0;
    WEQConfigurationModule::GetSetting(AdaptorConstants::kHeadsetIntegrationMode, mode);
    if ((mode == 1 || mode == 2) && name.contains(TextSetting(AdaptorConstants::kHeadsetName)))
        emit setControlDevice(name);
}

void MonitorDeviceWorker::updateAudioDevice(int32_t settingId, const QString& comparedName, const QString& storedName,
                                            const QStringList& list)
{
    const QString configured = TextSetting(settingId);
    if (list.contains(configured))
        return;
    const QString normalized = NormalizedName(configured);
    if (normalized.isEmpty() || !comparedName.contains(normalized))
        return;
    if (settingId == kPlaybackDevice) {
        m_pendingPlaybackDevice = storedName;
        QTimer::singleShot(kRouteDelayMs, this, &MonitorDeviceWorker::onPlaybackDeviceUpdateTimerElapsed);
    } else if (settingId == kMicrophoneDevice) {
        m_pendingMicrophoneDevice = storedName;
        QTimer::singleShot(kRouteDelayMs, this, &MonitorDeviceWorker::onMicrophoneDeviceUpdateTimerElapsed);
    } else if (settingId == kRingerDevice) {
        m_pendingRingerDevice = storedName;
        QTimer::singleShot(kRouteDelayMs, this, &MonitorDeviceWorker::onRingerDeviceUpdateTimerElapsed);
    } else {
        WEQ_TRACE() << "Invalid device type";
    }
}

void MonitorDeviceWorker::applyPending(int32_t settingId, QString& pending, const QStringList& list)
{
    if (list.contains(pending)) {
        WEQConfigurationModule::SetSetting(settingId, ToCString(pending));
        if (settingId == kPlaybackDevice) {
            m_audio->setPlaybackDevice(pending);
        } else if (settingId == kRingerDevice) {
            m_audio->setRingerDevice(pending);
        } else if (m_audio->setMicrophoneDevice(pending)) {
            emit inputDeviceAvailable(true);
        }
    }
    pending.clear();
}

void MonitorDeviceWorker::onPlaybackDeviceUpdateTimerElapsed()
{
    applyPending(kPlaybackDevice, m_pendingPlaybackDevice, m_playbackDevices);
}

void MonitorDeviceWorker::onRingerDeviceUpdateTimerElapsed()
{
    applyPending(kRingerDevice, m_pendingRingerDevice, m_ringerDevices);
}

void MonitorDeviceWorker::onMicrophoneDeviceUpdateTimerElapsed()
{
    applyPending(kMicrophoneDevice, m_pendingMicrophoneDevice, m_microphoneDevices);
}

bool MonitorDeviceWorker::removeFromRoute(const QString& name, int32_t settingId, QStringList& list,
                                          const char* lostText, const char* noneText,
                                          void (MonitorDeviceWorker::*fallback)(), QStringList& messages)
{
    const auto entry = std::find_if(list.begin(), list.end(), [&name](const QString& e) { return name.contains(e); });
    if (entry == list.end())
        return false;
    list.erase(entry);
    const QString configured = TextSetting(settingId);
    const int before = messages.size();
    if (list.isEmpty()) {
        messages << QCoreApplication::translate("MonitorDeviceWorker", noneText);
    } else if (name.contains(configured)) {
        messages << QCoreApplication::translate("MonitorDeviceWorker", lostText).arg(configured);
        QTimer::singleShot(kRouteDelayMs, this, fallback);
    }
    return messages.size() != before;
}

void MonitorDeviceWorker::onDeviceRemoved(const QString& name, int type)
{
    if (name.isEmpty()) {
        WEQ_TRACE() << "Device name is empty";
        return;
    }
    if (type == -1) {
        WEQ_TRACE() << "Invalid device type (device name = " << name << ")";
        return;
    }
    WEQ_TRACE() << "Device name = " << name << "device type = " << type;
    QStringList messages;
    if (type == 0) {
        removeFromRoute(name, kPlaybackDevice, m_playbackDevices,
                        QT_TRANSLATE_NOOP("MonitorDeviceWorker", "Speaker is not available\n%1"),
                        QT_TRANSLATE_NOOP("MonitorDeviceWorker", "No audio-output devices found."),
                        &MonitorDeviceWorker::onSetPlayAudioDeviceToDefault, messages);
        removeFromRoute(name, kRingerDevice, m_ringerDevices,
                        QT_TRANSLATE_NOOP("MonitorDeviceWorker", "Ringer-output device is not available\n%1"),
                        QT_TRANSLATE_NOOP("MonitorDeviceWorker", "No ringer-output devices found."),
                        &MonitorDeviceWorker::onSetRingAudioDeviceToDefault, messages);
    } else if (type == 1) {
        if (removeFromRoute(name, kMicrophoneDevice, m_microphoneDevices,
                            QT_TRANSLATE_NOOP("MonitorDeviceWorker", "Microphone is not available\n%1"),
                            QT_TRANSLATE_NOOP("MonitorDeviceWorker", "No audio-input devices found."),
                            &MonitorDeviceWorker::onSetRecAudioDeviceToDefault, messages))
            emit inputDeviceAvailable(false);
    }
    if (!messages.isEmpty())
        emit disconnectAudioDevices(messages);
    if (name.contains(TextSetting(AdaptorConstants::kHeadsetName))) {
        emit setControlDeviceAvailability(false);
        emit disconnectControlDevice();
    }
}

void MonitorDeviceWorker::onSetPlayAudioDeviceToDefault()
{
    if (!m_playbackDevices.contains(TextSetting(kPlaybackDevice)))
        m_audio->setPlaybackToDefault();
}

void MonitorDeviceWorker::onSetRingAudioDeviceToDefault()
{
    if (!m_ringerDevices.contains(TextSetting(kRingerDevice)))
        m_audio->setRingerToDefault();
}

void MonitorDeviceWorker::onSetRecAudioDeviceToDefault()
{
    if (!m_microphoneDevices.contains(TextSetting(kMicrophoneDevice)) && m_audio->setMicrophoneToDefault())
        emit inputDeviceAvailable(true);
}
