/*
 * Takes the microphone through delay, start and stop with the callbacks and timer of Host, keeping
 * only three flags between calls. The earlier mute state is read once, by whichever of onDelay and
 * onStart comes first, and onStop falls back on it. The timer leads to onStop only when
 * isGreetingPlaying has turned false.
 */
#include "agent/ui/managers/GreetingMute.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QTimer>

namespace {

// Whether the microphone is unmuted after a greeting.
constexpr int32_t kUnmuteAfterGreeting = 833;
constexpr int kGreetingErrLevel = 3;

} // namespace

void GreetingMute::onDelay(const Host& host)
{
    WEQ_TRACE() << "Enter";
    m_bMicMutedBeforeGreeting = host.isMuted();
    if (!(host.skipMuteWhenMuted && m_bMicMutedBeforeGreeting))
        host.sendMute(true);
    host.showMicrophone(true, false);
    host.setHeadsetMute(true);
    m_bGreetingDelay = true;
}

void GreetingMute::onStart(const Host& host, int durationMs)
{
    WEQ_TRACE() << "Enter, duration = " << durationMs;
    // After a delay the microphone may be muted by onDelay itself; reading it again would take
    // that mute for the user's own.
    if (!m_bGreetingDelay)
        m_bMicMutedBeforeGreeting = host.isMuted();
    if (m_bMicMutedBeforeGreeting || m_bGreetingDelay)
        host.sendMute(false);
    m_bGreetingDelay = false;
    m_bGreetingStarted = true;
    host.showMicrophone(true, false);
    host.setHeadsetMute(true);
    if (host.timer)
        host.timer->start(durationMs);
}

void GreetingMute::onTimerElapsed(const Host& host)
{
    if (host.timer)
        host.timer->stop();
    if (host.isGreetingPlaying()) {
        if (host.timer)
            host.timer->start(kPollMs);
        WEQ_TRACE().SetLevel(kGreetingErrLevel) << "Greeting is not finished is played";
        return;
    }
    onStop(host);
}

void GreetingMute::onStop(const Host& host)
{
    WEQ_TRACE() << "Enter";
    if (host.timer)
        host.timer->stop();
    m_bGreetingDelay = false;
    m_bGreetingStarted = false;
    // Muted before and setting 833 off gives true; with the setting on the result is false
    // whatever came before.
    const bool muted = MainWindowSettings::ReadBool(kUnmuteAfterGreeting, false) ? false : m_bMicMutedBeforeGreeting;
    host.showMicrophone(muted, true);
    host.setHeadsetMute(muted);
    host.adjustMicrophone(muted);
}
