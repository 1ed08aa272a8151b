// The bridge's side of the audio-device monitor: the worker started on a
// thread of its own, and its reports passed on to the UI signal hub.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/bridge/application/MonitorDevice.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <QCoreApplication>
#include <QPointer>

#include <QThread>

// Runs device monitoring on a worker thread and brings its results back by signals, which Qt
// queues because sender and receiver live in different threads. The slots pass the reports to
// m_uiController if there is one. A second path begins in the audio adaptor: its error callback
// posts the code to the application object's thread, where AudioCallbackOnError asks for a device
// check or stops a greeting that can't be played.
void CWEQAdaptor::startMonitorDevice()
{
    startMonitorDevice(CreateMonitorAudio(), platform::audio::CreateEndpointMonitor());
}

void CWEQAdaptor::startMonitorDevice(std::unique_ptr<IMonitorAudio> audio,
                                     std::unique_ptr<platform::audio::IEndpointMonitor> monitor)
{
    WEQ_TRACE() << "Enter";
    // Without a UI hub no thread is started, and the two monitors handed in are destroyed with the
    // parameters.
    if (!m_uiController)
        return;
    auto* worker = new MonitorDeviceWorker(std::move(audio), std::move(monitor));
    auto* thread = new QThread();
    worker->moveToThread(thread);
    connect(this, &CWEQAdaptor::stopMonitorDevice, worker, &MonitorDeviceWorker::stopMonitorDevice);
    connect(thread, &QThread::started, worker, &MonitorDeviceWorker::doWork);
    connect(worker, &MonitorDeviceWorker::disconnectAudioDevices, this, &CWEQAdaptor::onDisconnectAudioDevices);
    connect(worker, &MonitorDeviceWorker::disconnectControlDevice, this, &CWEQAdaptor::onDisconnectControlDevice);
    connect(worker, &MonitorDeviceWorker::inputDeviceAvailable, this, &CWEQAdaptor::onInputDeviceAvailabilityChanged);
    connect(worker, &MonitorDeviceWorker::setControlDevice, this, &CWEQAdaptor::setControlDevice);
    connect(worker, &MonitorDeviceWorker::setControlDeviceAvailability, this,
            &CWEQAdaptor::setControlDeviceAvailability);
    // The finished signal ends both the worker and the thread's event loop, and the thread object
    // then deletes itself. No pointer to either is kept, so later control goes through
    // stopMonitorDevice alone.
    connect(worker, &MonitorDeviceWorker::finished, worker, &QObject::deleteLater);
    connect(worker, &MonitorDeviceWorker::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void CWEQAdaptor::onDisconnectAudioDevices(const QStringList& messages)
{
    WEQ_TRACE() << "Enter";
    if (m_uiController && !messages.isEmpty())
        m_uiController->raiseShowAudioErrorMessages(messages);
}

void CWEQAdaptor::onInputDeviceAvailabilityChanged(bool available)
{
    WEQ_TRACE() << "Enter";
    if (m_uiController)
        m_uiController->raiseChangeInputDeviceAvailability(available);
}

// With registered false an empty callback is handed over in place of a working one.
void CWEQAdaptor::RegisterAudioErrorCallback(bool registered)
{
    WEQMedia::ErrorCallback callback;
    if (registered) {
        // The QPointer turns null when the bridge is destroyed, so an error still queued at that
        // time is dropped instead of reaching a dead object.
        QPointer<CWEQAdaptor> bridge(this);
        // The bridge is looked at only on the GUI thread.
        callback = [bridge](int code) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [bridge, code] {
                    if (bridge)
                        bridge->AudioCallbackOnError(code);
                },
                Qt::QueuedConnection);
        };
    }
    WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetErrorCallback(std::move(callback));
}

void CWEQAdaptor::AudioCallbackOnError(int code)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized())
        return;
    const char* message = nullptr;
    if (code == 10020) {
        emit checkAudioDevices();
        int microphones = 0;
        // The count is used only when the query returns 0, so a failed query is treated like no
        // microphone. With 0 returned and a count of 1 the greeting plays on.
        if (IsGreetingPlaying() &&
            (WEQMedia::CWRTCAudioAdaptor::GetInstance()->GetNumOfRecordingDevices(microphones) != 0 ||
             microphones <= 0))
            message = QT_TR_NOOP("Headset problem. No microphone found. It is impossible to play greeting, so it "
                                 "will be stopped.");
    } else if (code == 10028 && IsGreetingPlaying()) {
        message = QT_TR_NOOP("Headset problem. It is impossible to play greeting, so it will be stopped.");
    }
    if (!message)
        return;
    // Both messages require a playing greeting, so this point is not reached without one.
    m_controlLayer->stopPlayingGreetings();
    m_uiController->raiseShowAudioErrorMessage(tr(message));
}
