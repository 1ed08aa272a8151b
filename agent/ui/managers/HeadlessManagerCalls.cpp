// The tray-only manager's calls and audio: the sessions on the tray icon
// (the ringing blink, the call state) and the media-quality monitor, the
// transfer and conference results, the microphone, speaker and volume of
// the floating tool bar and the tray menu, the greeting's mute, and the
// audio errors.
#include "agent/ui/managers/HeadlessManager.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"
#include "agent/ui/managers/CallRules.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/ui/managers/mainwindow/VolumeIcons.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <QAction>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int kTrayCallsInfo = 6;
constexpr int kTrayRingingBlinkMs = 500;
constexpr int kTrayConferenceDropped = 1;
constexpr int kTrayConferenceNotCreated = 2;
constexpr int kTrayMaximumVolume = 255;

void setTrayPlaybackVolume(int volume)
{
    WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackVolume(volume);
}

} // namespace

// --- sessions ---

void HeadlessManager::onAddSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Enter";
    updateQuitMessageBox();
    if (details.callState != CallRules::kCallStateRinging)
        return;
    if (m_pTrayIcon)
        m_pTrayIcon->setToolTip(tr("Call ringing..."));
    if (m_pCallStateTimer)
        m_pCallStateTimer->start(kTrayRingingBlinkMs);
}

void HeadlessManager::onUpdateSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Update session = " << details.getSessionId() << ", callState = " << details.callState;
    if (!CallRules::isConnectedState(details.callState))
        return;
    setTrayState(2);
    changeTrayToolTip();
    if (m_pCallStateTimer)
        m_pCallStateTimer->stop();
    WEQAMediaQualityAdaptor::Instance()->Start();
}

void HeadlessManager::onRemoveSession(const SessionDetails& /*details*/)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    const CallRules::TrayAfterRemoval tray =
        CallRules::trayAfterRemoval(bridge->IsAllSessionsIdle(), bridge->HasRingingSession());
    if (tray == CallRules::TrayAfterRemoval::StillRinging)
        return;
    setTrayState(tray == CallRules::TrayAfterRemoval::Idle ? 0 : 2);
    changeTrayToolTip();
    if (m_pCallStateTimer)
        m_pCallStateTimer->stop();
    if (tray == CallRules::TrayAfterRemoval::Idle)
        WEQAMediaQualityAdaptor::Instance()->Stop();
}

// --- transfer, conference, no-hold conference ---

void HeadlessManager::onTransferCompleted(const SessionDetails& /*details*/)
{
    WEQ_TRACE().SetLevel(kTrayCallsInfo) << "Transfer successful";
}

void HeadlessManager::onTransferFailed()
{
    WEQ_TRACE().SetLevel(kTrayCallsInfo) << "Transfer failed";
    showTrayMessage(tr("Transfer failed"));
}

void HeadlessManager::onConferenceCreateCompleted(ConferenceErrorReason reason)
{
    WEQ_TRACE() << "Enter, reason = " << int(reason);
    resetProgress();
    if (int(reason) == kTrayConferenceDropped) {
        showTrayMessage(tr("Create conference failed, because the conference call was dropped."));
    } else if (int(reason) == kTrayConferenceNotCreated) {
        showTrayMessage(tr("Create conference failed"));
        CWEQAdaptor::Instance()->UpdateSessionStateAfterConsultFailed();
    }
}

void HeadlessManager::onShowNoHoldConferenceErrorMessage(const QString& message)
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(tr("No Hold Conference feature request failed. %1.").arg(message));
}

void HeadlessManager::onClickToDial(const QString& number)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->onClickToDial(number);
}

// --- microphone, speaker, volume ---

void HeadlessManager::onAdjustMicrophone(bool muted)
{
    WEQ_TRACE() << "Enter, mute = " << muted;
    if (WEQMedia::CWRTCAudioAdaptor::GetInstance()->IsAdaptorMuted() == muted || CWEQAdaptor::IsGreetingPlaying())
        return;
    CWEQAdaptor::Instance()->SetMute(muted, false);
    if (m_pToolBar)
        m_pToolBar->setMuteMicrophone(muted);
}

void HeadlessManager::onMuteStateChanged(bool isMuted, bool isRemoteAction)
{
    WEQ_TRACE() << "Value=" << isMuted << ", isRemote=" << isRemoteAction;
    if (m_greeting.isActive() || CWEQAdaptor::IsGreetingPlaying())
        return;
    if (m_pActMuteMicrophone) {
        const QSignalBlocker blocker(m_pActMuteMicrophone);
        m_pActMuteMicrophone->setChecked(isMuted);
    }
    CWEQAdaptor::Instance()->setMuteOnHeadset(isMuted);
}

void HeadlessManager::onAdjustVolume(int volume)
{
    WEQ_TRACE() << "Enter, volume = " << volume;
    if (m_pToolBar) {
        const QSignalBlocker blocker(m_pToolBar);
        m_pToolBar->setVolume(volume);
        m_pToolBar->setSpeakerIcon(VolumeIconName(volume, kTrayMaximumVolume));
    }
    setTrayPlaybackVolume(volume);
}

void HeadlessManager::onAdjustSpeaker(bool muted)
{
    WEQ_TRACE() << "Enter, mute = " << muted;
    if (m_pToolBar)
        m_pToolBar->setMuteSpeaker(muted);
    if (!muted)
        return;
    if (m_pToolBar) {
        const QSignalBlocker blocker(m_pToolBar);
        m_pToolBar->setSpeakerIcon(VolumeIconName(0, kTrayMaximumVolume));
        m_pToolBar->setVolume(0);
    }
    setTrayPlaybackVolume(0);
}

// --- greetings ---

GreetingMute::Host HeadlessManager::greetingHost()
{
    GreetingMute::Host host;
    host.isMuted = [] { return WEQMedia::CWRTCAudioAdaptor::GetInstance()->IsAdaptorMuted(); };
    host.sendMute = [](bool mute) { CWEQAdaptor::Instance()->SetMute(mute, false); };
    host.showMicrophone = [this](bool muted, bool enabled) {
        if (m_pActMuteMicrophone) {
            const QSignalBlocker blocker(m_pActMuteMicrophone);
            m_pActMuteMicrophone->setChecked(muted);
            enableTrayAction(m_pActMuteMicrophone, enabled);
        }
        if (m_pToolBar) {
            m_pToolBar->setMuteMicrophone(muted);
            m_pToolBar->setMicrophoneEnabled(enabled);
        }
    };
    host.setHeadsetMute = [](bool mute) { CWEQAdaptor::Instance()->setMuteOnHeadset(mute); };
    host.adjustMicrophone = [this](bool mute) { onAdjustMicrophone(mute); };
    host.isGreetingPlaying = [] { return CWEQAdaptor::IsGreetingPlaying(); };
    host.timer = m_pGreetingTimer;
    host.skipMuteWhenMuted = true;
    return host;
}

void HeadlessManager::onSetMuteForGreetingDelay()
{
    m_greeting.onDelay(greetingHost());
}

void HeadlessManager::onSetMuteForGreeting(int value)
{
    m_greeting.onStart(greetingHost(), value);
}

void HeadlessManager::onGreetingTimerElapsed()
{
    m_greeting.onTimerElapsed(greetingHost());
}

void HeadlessManager::onPlayGreetingStop()
{
    m_greeting.onStop(greetingHost());
}

// --- audio errors and quality ---

void HeadlessManager::onShowAudioErrorMessages(const QStringList& messages)
{
    WEQ_TRACE() << "Enter";
    for (const QString& message : messages)
        showTrayMessage(message);
}

void HeadlessManager::onShowBadQualityMessage()
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(
        tr("Qelto Agent faced with communication problems. Possible deterioration in the quality of session."));
}
