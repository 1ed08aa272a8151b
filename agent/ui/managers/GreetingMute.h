#pragma once
// The microphone around a greeting played into a call, for both UI
// managers: the delay before it mutes the microphone; the start unmutes the
// engine (the greeting goes out as the microphone) while the controls keep
// showing muted and stay disabled, and the greeting timer waits the
// announced duration, then polls every 200 ms while the greeting still
// plays; the stop gives the microphone back its earlier state, or unmuted
// when setting 833 says so. The owner says how the microphone is read,
// muted and shown, and holds the timer. GUI thread only.
#include <functional>

class QTimer;

class GreetingMute {
public:
    static constexpr int kPollMs = 200;

    struct Host {
        // The microphone's mute state now.
        std::function<bool()> isMuted;
        // Sends a mute request to the engine (not the desk phone).
        std::function<void(bool mute)> sendMute;
        // Shows the microphone controls: muted or not, enabled or not.
        std::function<void(bool muted, bool enabled)> showMicrophone;
        std::function<void(bool mute)> setHeadsetMute;
        // The manager's own microphone request (sends only a change).
        std::function<void(bool mute)> adjustMicrophone;
        // The greeting is still being played into the call.
        std::function<bool()> isGreetingPlaying;
        // The owner's greeting timer; null before the owner made it.
        QTimer* timer = nullptr;
        // The delay does not mute a microphone that is muted already.
        bool skipMuteWhenMuted = false;
    };

    void onDelay(const Host& host);
    void onStart(const Host& host, int durationMs);
    void onTimerElapsed(const Host& host);
    void onStop(const Host& host);

    // From the delay or the start until the stop.
    bool isActive() const { return m_bGreetingDelay || m_bGreetingStarted; }
    bool isDelay() const { return m_bGreetingDelay; }
    bool mutedBeforeGreeting() const { return m_bMicMutedBeforeGreeting; }

private:
    bool m_bMicMutedBeforeGreeting = false;
    bool m_bGreetingDelay = false;
    bool m_bGreetingStarted = false;
};
