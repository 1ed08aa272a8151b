// The session state machine: the greeting played into an answered call,
// after the delay of setting 829 on a thread of its own.
#include "agent/control/SessionStateMachine.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SessionServices.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCErrors.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace {

constexpr int kGreetingDelay = 829;

} // namespace

void CSessionStateMachine::startGreetingOnAnswer(int previousState)
{
    if (previousState != Alerting || m_SessionDetails.remote || m_greetingFilePath.isEmpty() ||
        SessionServices().IsServiceObservingActive())
        return;
    if (WEQConfigurationModule::GetLoginMode() != SessionValues::kMyComputerMode) {
        WEQ_TRACE() << "Greetings are not supported in current login mode";
        return;
    }
    CSessionsManager::instance()->stopPlayingGreetings();
    // The setting is stored as text; anything but a number is no delay.
    Utils::CStringW delayText;
    WEQConfigurationModule::GetSetting(kGreetingDelay, delayText);
    const int delayMs = ToQString(delayText).trimmed().toInt();
    if (delayMs <= 0) {
        StartPlayingGreetings();
        return;
    }
    WEQAUserInterfaceController::Instance()->MainWindow_setMuteForGreetingDelay();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_greetingCancelled = false;
    m_greetingThreadDone = false;
    // The delay waits on a condition, so that a stop ends it at once; the
    // thread starts the greeting only when no stop came.
    m_pGreetingThread = std::make_unique<std::thread>([this, delayMs] {
        std::unique_lock<std::mutex> locked(m_mutex);
        const bool cancelled =
            m_greetingWake.wait_for(locked, std::chrono::milliseconds(delayMs), [this] { return m_greetingCancelled; });
        if (!cancelled) {
            try {
                playGreetingLocked();
            } catch (const std::exception& error) {
                WEQ_TRACE().SetLevel(SessionValues::kLogError) << error.what();
            }
        }
        m_greetingThreadDone = true;
    });
}

void CSessionStateMachine::StartPlayingGreetings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    playGreetingLocked();
}

void CSessionStateMachine::playGreetingLocked()
{
    if (m_greetingFilePath.isEmpty())
        return;
    // The greeting is a file of the greetings folder or of a folder in it
    // (the device-services downloads, the page's recordings by their whole
    // path), never a path that leaves it.
    const QString folder = QDir::cleanPath(WEQConfigurationModule::GreetingsFolder());
    const QString file = QDir::cleanPath(QDir(folder).absoluteFilePath(m_greetingFilePath));
    if (!file.startsWith(folder + '/')) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError) << "Greeting file name refused: " << m_greetingFilePath;
        return;
    }
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio = SessionServices().GetAudioAdaptor();
    if (!audio) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError) << "No audio adaptor plays the greeting";
        return;
    }
    const Utils::CStringW path = ToCString(file);
    int durationMs = 0;
    audio->GetFileDuration(path, durationMs);
    try {
        audio->StartPlayingGreetingAsMicrophone(path);
        m_greetingPlayId = static_cast<int>(audio->PlayAudioFromPath(path, true, true, false, false, false, -1));
    } catch (const WEQMedia::wrtc_error& error) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError) << error.what();
    }
    WEQAUserInterfaceController::Instance()->MainWindow_setMuteForGreeting(durationMs);
}

bool CSessionStateMachine::stopGreetingThread()
{
    std::unique_ptr<std::thread> thread;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pGreetingThread)
            return false;
        thread = std::move(m_pGreetingThread);
        waiting = !m_greetingThreadDone;
        m_greetingCancelled = true;
    }
    m_greetingWake.notify_all();
    // Joined without m_mutex: the thread may be waiting for it.
    thread->join();
    return waiting;
}

void CSessionStateMachine::StopPlayingGreetings()
{
    const bool wasWaiting = stopGreetingThread();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    if (wasWaiting && m_greetingPlayId == 0) {
        hub->MainWindow_onPlayGreetingStop();
        return;
    }
    if (m_greetingPlayId <= 0)
        return;
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio = SessionServices().GetAudioAdaptor();
    bool asMicrophone = false;
    if (audio) {
        asMicrophone = audio->IsPlayingGreetingAsMicrophone();
        audio->StopPlayingGreetingAsMicrophone();
        audio->StopPlay(static_cast<uint32_t>(m_greetingPlayId), false);
    }
    m_greetingPlayId = 0;
    if (asMicrophone) {
        WEQ_TRACE() << "Need to update microphone state on UI";
        hub->MainWindow_onPlayGreetingStop();
    }
}
