// The full-window manager's calls and audio: the sessions on the call
// panels, the notifications, the tray and the media-quality monitor; the
// telephony actions with their service-observing guards, voice mail, DTMF
// and the dial pad's routing; transfer, conference and no-hold results;
// call appearances; microphone, speaker and volume; the greeting's mute;
// audio errors and the quality warnings.
#include "agent/ui/managers/UIManager.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/CallNotificationsPanel.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/QualityWindow.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"
#include "agent/ui/managers/CallRules.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

namespace {

constexpr int kCallsInfo = 6;
constexpr int kRingingBlinkMs = 500;
constexpr int kConfigurationMessageType = 4;
constexpr int kFeaturesMessageType = 7;
constexpr int kMediaDeviceMessageType = 10;
// Values of ConferenceErrorReason, compared as int in onConferenceCreateCompleted.
constexpr int kConferenceDropped = 1;
constexpr int kConferenceNotCreated = 2;
constexpr int kCallsLoginModeDeskPhone = 2;
constexpr int kCallsLoginModeOtherPhone = 3;
constexpr int kCallsStationRecovery = 3;

// False means that the signalling is something other than H323; it is not a test for SIP, which
// onAddSession makes on its own.
bool callsOverH323()
{
    return WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingH323;
}

} // namespace

// --- sessions ---

void UIManager::passSessionToCallPanels(const SessionDetails& details)
{
    // Gathers what a call panel needs beyond the session itself, then hands it over in one call.
    // Used for new and changed sessions alike, so updateSession has to cope with both.
    if (!m_pCallPanelContainer)
        return;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // Owned here and freed on return, so updateSession may use the pointer during the call but
    // must not keep it.
    const std::unique_ptr<ConferenceSessionDetails> conference =
        bridge->GetConferenceSessionDetails(details.conferenceId);
    const bool recovering = m_pMainWindow && m_pMainWindow->stationState() == kCallsStationRecovery;
    // The bridge is asked for observing details just when the session is in the observing state;
    // otherwise the panels get a default SOInfo.
    const SOInfo observing =
        details.callState == CallRules::kCallStateServiceObserving ? bridge->GetServiceObservingInfo() : SOInfo();
    m_pCallPanelContainer->updateSession(details, conference.get(), recovering, observing);
}

void UIManager::showSessionInQualityWindow(const SessionDetails& details)
{
    if (!m_pQualityWindow)
        return;
    const int activeCall = CWEQAdaptor::Instance()->GetActiveCallId();
    // -1 means no active call, and then whichever session reports is shown. With call 5 active, an
    // update of session 7 is skipped and one of session 5 gets through, so a second call does not
    // overwrite the figures of the active one.
    if (activeCall == -1 || activeCall == details.getSessionId())
        m_pQualityWindow->UpdateCallDetails(details);
}

// Takes a new session to the panels, tray, notifications and quality window. Without a main window
// none of them is told, not even the call panels.
void UIManager::onAddSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Enter";
    if (!m_pMainWindow)
        return;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // Done before the ringing part below, so that the panels know the session when the observing
    // hint is set on the ringing one.
    passSessionToCallPanels(details);
    if (m_pMainWindow->hasSingleWindowChild(0, false))
        updateQuitMessageBox();
    if (details.callState == CallRules::kCallStateRinging) {
        m_pMainWindow->setTrayTooltip(tr("Call ringing..."), false);
        // The timer runs on until onUpdateSession sees a connected state, or onRemoveSession finds
        // that nothing rings any more.
        m_pMainWindow->startCallStateTimer(kRingingBlinkMs);
        if (m_pCallPanelContainer)
            m_pCallPanelContainer->setObservingHintOnRingingPanel(bridge->IsServiceObservingActive());
    }
    if (WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingSip && m_pCallNotificationsPanel)
        m_pCallNotificationsPanel->addNotification(details);
    showSessionInQualityWindow(details);
    updateAgentToolTip();
}

void UIManager::onUpdateSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Update session = " << details.getSessionId() << ", callState = " << details.callState
                << ", conferenceId = " << details.conferenceId;
    if (!m_pMainWindow)
        return;
    passSessionToCallPanels(details);
    if (m_pCallNotificationsPanel) {
        // The notifications panel has separate entry points per protocol; whatever is not H323 is
        // treated as SIP here.
        if (callsOverH323())
            m_pCallNotificationsPanel->onH323SessionUpdated(details);
        else
            m_pCallNotificationsPanel->onSipSessionUpdated(details);
    }
    // A connected call ends the ringing display and starts the media-quality monitor. Further
    // updates in a connected state come through here again, so Start() can be called while the
    // monitor is running.
    if (CallRules::isConnectedState(details.callState)) {
        m_pMainWindow->setTrayState(2);
        m_pMainWindow->setTrayTooltip(QString(), true);
        m_pMainWindow->stopCallStateTimer();
        WEQAMediaQualityAdaptor::Instance()->Start();
    }
    showSessionInQualityWindow(details);
    updateAgentToolTip();
}

// Takes the session off the panels, then derives the tray from what is left in the bridge and not
// from the session that went, since other calls may be up or ringing.
void UIManager::onRemoveSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Enter";
    if (!m_pMainWindow)
        return;
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->removeSession(details);
    // Notifications are withdrawn for incoming calls; an outgoing one skips this step.
    if (!details.outgoing && m_pCallNotificationsPanel)
        m_pCallNotificationsPanel->removeNotification(details.getSessionId(), false);
    switch (CallRules::trayAfterRemoval(bridge->IsAllSessionsIdle(), bridge->HasRingingSession())) {
    // No session is left in use, so the quality monitor started in onUpdateSession stops here. The
    // OnCall case leaves it running for the remaining call.
    case CallRules::TrayAfterRemoval::Idle:
        m_pMainWindow->setTrayState(0);
        m_pMainWindow->setTrayTooltip(QString(), true);
        m_pMainWindow->stopCallStateTimer();
        WEQAMediaQualityAdaptor::Instance()->Stop();
        break;
    case CallRules::TrayAfterRemoval::OnCall:
        m_pMainWindow->setTrayState(2);
        m_pMainWindow->setTrayTooltip(QString(), true);
        m_pMainWindow->stopCallStateTimer();
        break;
    // Another call still rings: the tooltip and the blink timer belong to it now and must stay as
    // they are.
    case CallRules::TrayAfterRemoval::StillRinging:
        break;
    }
    showSessionInQualityWindow(details);
    updateAgentToolTip();
}

// --- telephony actions ---

void UIManager::makeCall(const QString& number, bool applyDialingRules)
{
    // The two -1 stand for no existing session. Going through onPerformTelephonyAction gives
    // redial and voice mail the same observing guards as the other calls.
    onPerformTelephonyAction(-1, -1, TA_MAKE_CALL, number, applyDialingRules);
}

// The guarded way to the bridge. During service observing, answering and dialling are refused with
// a balloon, and ending a call also ends the observing; other actions pass through as they do
// without observing.
void UIManager::onPerformTelephonyAction(int sessionId, int otherId, TelephonyAction action, const QString& number,
                                         bool applyDialingRules)
{
    WEQ_TRACE() << "Enter, action = " << int(action);
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->IsServiceObservingActive()) {
        if (action == TA_ANSWER) {
            onShowSOErrorMessage(tr("To answer the call please close Service Observing session."));
            return;
        }
        if (action == TA_MAKE_CALL) {
            onShowSOErrorMessage(
                tr("Unable to initiate a new call at the current moment due to a Service Observing session."));
            // The refused call will never reach the bridge, so the line that was reserved for it
            // has to be freed here, or it would stay reserved for nothing.
            if (m_pCallPanelContainer)
                m_pCallPanelContainer->releaseOutgoingReservations();
            return;
        }
        if (action == TA_END_CALL) {
            WEQ_TRACE() << "Drop SO session";
            // The bridge gets the end of the call first and the end of the observing session after
            // it. The return keeps the action from being sent a second time below.
            bridge->PerformTelephonyAction(sessionId, otherId, action, number, applyDialingRules);
            onDropSOSession();
            return;
        }
    }
    const bool asked = bridge->PerformTelephonyAction(sessionId, otherId, action, number, applyDialingRules);
    // A line dialled from is reserved for the call it makes; a refused call
    // binds nothing to it.
    if (action == TA_MAKE_CALL && !asked && m_pCallPanelContainer)
        m_pCallPanelContainer->releaseOutgoingReservations();
}

// Fills in the active call as the first session and goes straight to the bridge, without the
// observing guards above. With no call active the id passed on is -1.
void UIManager::onPerformTelephonyActionWithActiveCall(int otherId, TelephonyAction action, const QString& number,
                                                       bool applyDialingRules)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    bridge->PerformTelephonyAction(bridge->GetActiveCallId(), otherId, action, number, applyDialingRules);
}

void UIManager::onCallAcceptedFromCallNotification(int callId1, int callId2, TelephonyAction action,
                                                   const QString& number, bool applyDialingRules)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow) {
        // Clears the minimized bit and keeps the rest, so a window that was maximized before it
        // was minimized comes back maximized.
        m_pMainWindow->setWindowState((m_pMainWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        m_pMainWindow->activateWindow();
    }
    onPerformTelephonyAction(callId1, callId2, action, number, applyDialingRules);
}

// Dials the last number without the dialing rules, and does nothing if there is none.
void UIManager::onRedialButtonClicked()
{
    WEQ_TRACE() << "Enter";
    const QString number = CWEQAdaptor::Instance()->GetLastDialedNumber();
    if (!number.isEmpty())
        makeCall(number, false);
}

void UIManager::onMakeCallToVoiceMessage()
{
    WEQ_TRACE() << "Enter";
    QString number;
    WEQConfigurationModule::GetSettingString(CallRules::kVoiceMailNumberSetting, number);
    // number stays empty if the setting yields nothing, so a missing and an empty setting end in
    // the same message. A configured number is dialled with the dialing rules applied, unlike a
    // redial.
    if (number.isEmpty()) {
        onShowErrorMessage(tr("Voice number not configured. Please add voice number in configuration."),
                           MessageType(kConfigurationMessageType), nullptr, nullptr, m_pMainWindow, true, false);
        return;
    }
    makeCall(number, true);
}

void UIManager::onClickToDial(const QString& number)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->onClickToDial(number);
}

void UIManager::onTramelButtonClicked(int connectionId, const QString& featureId)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->HandleTramelButtonClicked(connectionId, featureId);
}

// --- DTMF and the dial pad ---

void UIManager::onDTMFButtonEntered(UIKeys key)
{
    WEQ_TRACE() << "Enter, key = " << int(key);
    // Keys for which dtmfCodes has no entry are dropped here without a message.
    if (const std::optional<CallRules::DtmfCodes> codes = CallRules::dtmfCodes(key))
        CWEQAdaptor::Instance()->SendDTMF(codes->button, codes->tone);
}

void UIManager::onHandleDialpadClick(UIKeys key)
{
    WEQ_TRACE() << "Enter, key = " << int(key);
    // No panel holds the dial pad: its keys go to the number box of the
    // idle line, so that dialling never needs a click into the box first.
    if (CallPanel* line = m_pCallPanelContainer ? m_pCallPanelContainer->dialPadLine() : nullptr)
        line->handleDialpadClick(key);
}

// Names the panel that gets the dial pad's keys while no call is active; onDialPadKey reads it.
// Releasing sets it back to null, and the keys then go to the idle line.
void UIManager::onGrabDialPadInput(QObject* panel, bool grab)
{
    WEQ_TRACE() << "Enter, grab = " << grab;
    m_dialPadHolder = grab ? panel : nullptr;
}

// Picks one target per key, in this order: the line showing the active call, that call directly as
// DTMF, the panel that grabbed the pad, the idle line. For example, with call 5 active and not yet
// on a line, the key is sent as a tone even if an idle line has grabbed the pad.
void UIManager::onDialPadKey(UIKeys key)
{
    // A key pressed while a call is up is that call's, whichever line last
    // asked for the keys (an idle line whose number box the focus reached)
    // and also while the call's line does not show it yet: the panels learn
    // of the call from its events after the call itself is up.
    const int activeCall = CWEQAdaptor::Instance()->GetActiveCallId();
    if (activeCall != -1) {
        if (CallPanel* line = m_pCallPanelContainer ? m_pCallPanelContainer->dialPadCallLine(activeCall) : nullptr) {
            line->handleDialpadClick(key);
        } else {
            WEQ_TRACE() << "Key " << int(key) << " for call " << activeCall << ", which no line shows yet";
            onDTMFButtonEntered(key);
        }
        // Keeps the key from also landing in a number box, where it would be left over as a digit
        // for the next call.
        return;
    }
    // The holder is known just as a QObject, so its handler is found by name at run time. The
    // panel must keep handleDialpadClick invokable with a UIKeys argument; a mismatch shows up as
    // a Qt warning, not as a build error.
    if (m_dialPadHolder)
        QMetaObject::invokeMethod(m_dialPadHolder, "handleDialpadClick", Qt::DirectConnection, Q_ARG(UIKeys, key));
    else
        onHandleDialpadClick(key);
}

void UIManager::onDisplayDialPad()
{
    WEQ_TRACE() << "Enter";
    if (!m_pDialPad)
        return;
    // Docked, the dial pad itself is never hidden: its closed dock widget is.
    if (!m_pDialPad->isVisible()) {
        // show() on the pad alone has no visible effect while the dock widget around it is closed,
        // so the dock manager opens that one too. It looks it up by object name, which must
        // therefore match.
        m_pDialPad->show();
        if (m_pDockManager)
            m_pDockManager->showDockWidgetByName(m_pDialPad->objectName());
    }
    m_pDialPad->activateWindow();
    m_pDialPad->raise();
    m_pDialPad->setFocus();
}

void UIManager::onDisplayQuality()
{
    WEQ_TRACE() << "Enter";
    if (!m_pQualityWindow)
        return;
    if (!m_pQualityWindow->isVisible()) {
        // Input level tracing is set from the current mute state each time the window is about to
        // appear, as the mute may have changed while it was hidden.
        m_pQualityWindow->SetInputLevelTracing(isAudioAdaptorMuted());
        m_pQualityWindow->show();
        if (m_pDockManager)
            m_pDockManager->showDockWidgetByName(m_pQualityWindow->objectName());
    } else if (m_pCallPanelContainer) {
        m_pCallPanelContainer->activateWindow();
    }
    // In both cases the call panels end up raised and with the keyboard focus, so that opening the
    // quality window does not take the keys away from a call.
    if (m_pCallPanelContainer) {
        m_pCallPanelContainer->raise();
        m_pCallPanelContainer->setFocus();
    }
}

// --- transfer, conference, no-hold conference, service observing ---

void UIManager::onTransferCompleted(const SessionDetails& /*details*/)
{
    WEQ_TRACE().SetLevel(kCallsInfo) << "Transfer successful";
}

// Tells the user, then has the bridge bring the session states back in line, as the failed
// conference does below.
void UIManager::onTransferFailed()
{
    WEQ_TRACE().SetLevel(kCallsInfo) << "Transfer failed";
    showBalloon(tr("Transfer failed"));
    CWEQAdaptor::Instance()->UpdateSessionStateAfterConsultFailed();
}

void UIManager::onConferenceCreateCompleted(ConferenceErrorReason reason)
{
    WEQ_TRACE() << "Enter, reason = " << int(reason);
    // Comes before the reason is looked at: the progress must go away on success as well, and
    // success takes neither branch below.
    resetProgress();
    // For a dropped conference just the balloon appears. The session states are updated in the
    // other failure, where the conference was not created.
    if (int(reason) == kConferenceDropped) {
        showBalloon(tr("Create conference failed, because the conference call was dropped."));
    } else if (int(reason) == kConferenceNotCreated) {
        showBalloon(tr("Create conference failed"));
        CWEQAdaptor::Instance()->UpdateSessionStateAfterConsultFailed();
    }
}

void UIManager::onSMRedirectRequestReceived()
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->createAndStartQPRDownloadEndedEventTimer();
}

void UIManager::onInitiateNoHoldConference(const QString& number, bool applyDialingRules)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->InitiateNoHoldConference(number, applyDialingRules);
}

void UIManager::onCancelPendingNoHoldConference()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->CancelPendingNoHoldConferenceInvocation();
}

// Asks whether a second invitation replaces the pending one. Yes and no both reach the bridge, as
// true and false, so it learns the outcome either way.
void UIManager::onShowOverlapNoHoldConferenceMessage()
{
    WEQ_TRACE() << "Enter";
    onShowQuestionMessage(tr("Tumk is waiting for the remote party to join the no hold conference. Do you want to "
                             "cancel the previous invite call and send a new one?"),
                          MessageType(kFeaturesMessageType), this, SLOT(onNHCDialogAccepted()),
                          SLOT(onNHCDialogRejected()), true, m_pMainWindow, true, false, -1, false);
}

void UIManager::onNHCDialogAccepted()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->OverlapCurrentNoHoldConferenceSession(true);
}

void UIManager::onNHCDialogRejected()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->OverlapCurrentNoHoldConferenceSession(false);
}

void UIManager::onNoHoldConferenceStateUpdated(const NHCInfo& info)
{
    WEQ_TRACE() << "Enter";
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->updateNoHoldConferenceState(info);
}

void UIManager::onShowNoHoldConferenceErrorMessage(const QString& message)
{
    WEQ_TRACE() << "Enter";
    showBalloon(tr("No Hold Conference feature request failed. %1.").arg(message));
}

void UIManager::onSOActionTriggered(const QString& number)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // A mode other than 0 means that an observing session exists already; a second one is refused
    // before the bridge is asked.
    if (bridge->GetServiceObservingMode() != 0) {
        onShowSOErrorMessage(tr("Could not initiate second Service Observing session"));
        return;
    }
    bridge->CreateServiceObservingSession(number);
}

// Passes the observing state to the panels and works out anew whether observing can be offered.
void UIManager::onSOInfoUpdated(const SOInfo& info)
{
    WEQ_TRACE() << "Enter";
    if (!m_pCallPanelContainer)
        return;
    m_pCallPanelContainer->onSOInfoUpdated(info);
    // -1 also stands for a missing main window, which then counts as signed out.
    const int agentState = m_pMainWindow ? m_pMainWindow->agentState() : -1;
    const bool signedOut = agentState == 0 || agentState == -1;
    // Reads as (not H323 and signed out) ? false : the bridge's answer. Agent state 0 without H323
    // gives false and the bridge is not asked; the same state over H323 leaves the decision to the
    // bridge.
    const bool available =
        !callsOverH323() && signedOut ? false : CWEQAdaptor::Instance()->IsServiceObservingFeatureConfigured();
    m_pCallPanelContainer->setServiceObservingAvailable(available);
}

void UIManager::onSOModeChanged(ServiceObservingMode mode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->ChangeServiceObservingMode(int(mode));
}

void UIManager::onDropCoaching()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->InvokeEndCoaching();
}

void UIManager::onDropSOSession()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->InvokeEndServiceObserving();
}

// Uses a balloon and not a box, so it never blocks the telephony action that was refused.
void UIManager::onShowSOErrorMessage(const QString& errorMessage)
{
    const QString text = tr("Service Observing Error: ") + errorMessage;
    WEQ_TRACE().SetLevel(kCallsInfo) << "showMessage: " << text;
    showBalloon(text);
}

// --- call appearances and new-call dialing ---

void UIManager::onCallAppearancesCountUpdated(int count, bool needUpdate)
{
    WEQ_TRACE() << "Enter, m_nCallAppearancesCount = " << m_callAppearancesCount << ", count = " << count
                << ", needUpdate = " << needUpdate;
    // Reacts to a changed count, or to the same count when needUpdate forces it. Example: stored
    // 2, reported 0 gives onDisableNewCallDialing(true, false); a later report of 1 enables
    // dialing again.
    if (CWEQAdaptor::Instance()->GetControlLayerAgentFlag() == 1 && (needUpdate || count != m_callAppearancesCount)) {
        // Stored before dialing is switched, because onDisableNewCallDialing passes this member on
        // to the call panels.
        m_callAppearancesCount = count;
        // In desk phone mode without an active SC session the count is kept but dialing is left as
        // it is.
        if (!(WEQConfigurationModule::GetLoginMode() == kCallsLoginModeDeskPhone && !isSCSessionActive()))
            onDisableNewCallDialing(count < 1, false);
    }
    // Still -1 means that the branch above did not store a count. The first report is then
    // remembered without touching the dialing controls.
    if (m_callAppearancesCount == -1) {
        WEQ_TRACE() << "m_nCallAppearancesCount is INVALID_ID, setting m_nCallAppearancesCount to " << count;
        m_callAppearancesCount = count;
    }
}

// Switches dialing in the dial pad, contacts, history and call panels together, so that they agree
// on whether a new call can be started.
void UIManager::onDisableNewCallDialing(bool disable, bool updatedBySignal)
{
    WEQ_TRACE() << "Enter, disable = " << disable << ", updatedBySignal = " << updatedBySignal;
    // During station recovery, changes that come by signal are ignored.
    // onCallAppearancesCountUpdated passes false and so still gets through.
    if (updatedBySignal && m_pMainWindow && m_pMainWindow->stationState() == kCallsStationRecovery)
        return;
    if (m_pDialPad)
        m_pDialPad->disableNewCallDialing(disable);
    if (m_pContactListDialog)
        m_pContactListDialog->disableNewCallDialing(disable);
    if (m_pHistoryDialog)
        m_pHistoryDialog->disableNewCallDialing(disable);
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->disableNewCallDialing(disable, m_callAppearancesCount);
}

// --- microphone, speaker, volume ---

bool UIManager::isAudioAdaptorMuted()
{
    if (WEQConfigurationModule::GetLoginMode() == kCallsLoginModeDeskPhone)
        return m_bRemoteMicMuted;
    return WEQMedia::CWRTCAudioAdaptor::GetInstance()->IsAdaptorMuted();
}

void UIManager::onAdjustMicrophone(bool muted)
{
    WEQ_TRACE() << "Enter, mute = " << muted;
    // Skips a request that changes nothing, and refuses one while a greeting plays, since the
    // greeting's own mute must last until it ends.
    if (WEQMedia::CWRTCAudioAdaptor::GetInstance()->IsAdaptorMuted() == muted || CWEQAdaptor::IsGreetingPlaying())
        return;
    CWEQAdaptor::Instance()->SetMute(muted, false);
}

// Compares with the remote state but does not change it: m_bRemoteMicMuted follows when
// onSetRemoteMute reports the result.
void UIManager::onAdjustRemoteMicrophone(bool muted)
{
    WEQ_TRACE() << "Enter, mute = " << muted;
    if (muted == m_bRemoteMicMuted)
        return;
    if (m_pMainWindow)
        m_pMainWindow->adjustRemoteMicrophone(muted);
    CWEQAdaptor::Instance()->SetMute(muted, false);
}

void UIManager::onMuteStateChanged(bool isMuted, bool isRemoteAction)
{
    WEQ_TRACE() << "Value=" << isMuted << ", isRemote=" << isRemoteAction;
    // While a greeting is handled, mute changes are not passed on to the window and headset; the
    // greeting sets both itself through the callbacks of greetingHost.
    if (m_greeting.isActive() || CWEQAdaptor::IsGreetingPlaying())
        return;
    if (m_pMainWindow)
        m_pMainWindow->setMuteMicrophone(isMuted, isRemoteAction);
    CWEQAdaptor::Instance()->setMuteOnHeadset(isMuted);
}

void UIManager::onSetRemoteMute(bool isMuted)
{
    WEQ_TRACE() << "Value=" << isMuted;
    m_bRemoteMicMuted = isMuted;
    if (m_pMainWindow)
        m_pMainWindow->setRemoteMute(isMuted);
}

// Sets the volume at the audio adaptor alone. onSpeakerMuted also tells the bridge, and
// onRemoteSetVolume the main window.
void UIManager::setPlaybackVolume(int volume)
{
    WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackVolume(volume);
}

void UIManager::onChangeVolume(int volume)
{
    WEQ_TRACE() << "Enter, volume = " << volume;
    setPlaybackVolume(volume);
}

void UIManager::onSpeakerMuted(bool muted)
{
    WEQ_TRACE() << "Speaker mute " << muted;
    // Unmuting restores the volume the main window holds, for example 60 if it stands at 60.
    // Muting gives 0, and so does a missing main window, as there is no value to restore.
    const int volume = muted || !m_pMainWindow ? 0 : m_pMainWindow->volume();
    setPlaybackVolume(volume);
    CWEQAdaptor::Instance()->SetPlaybackVolume(volume);
}

// A volume set from the far side is applied locally and handed to the window; this method does not
// send it back through the bridge.
void UIManager::onRemoteSetVolume(int nVolume)
{
    WEQ_TRACE() << "Volume=" << nVolume;
    setPlaybackVolume(nVolume);
    if (m_pMainWindow)
        m_pMainWindow->changeVolume(nVolume);
}

void UIManager::onRemoteConfirmSetVolume(bool bFailed)
{
    WEQ_TRACE() << "Failed=" << bFailed;
}

void UIManager::onSupportedDevice(bool supported)
{
    WEQ_TRACE() << "Enter, supported = " << supported;
    if (m_pMainWindow)
        m_pMainWindow->setExtendedMicrophone(supported);
}

void UIManager::onInputDeviceAvailabilityChanged(bool available)
{
    WEQ_TRACE() << "Enter, available = " << available;
    if (m_pMainWindow)
        m_pMainWindow->setInputDeviceAvailable(available);
}

// --- greetings ---

GreetingMute::Host UIManager::greetingHost()
{
    GreetingMute::Host host;
    host.isMuted = [this] { return isAudioAdaptorMuted(); };
    // Goes to the bridge directly. adjustMicrophone below takes the way through onAdjustMicrophone
    // and is therefore refused while a greeting plays; this one is not.
    host.sendMute = [](bool mute) { CWEQAdaptor::Instance()->SetMute(mute, false); };
    host.showMicrophone = [this](bool muted, bool enabled) {
        // Tested when the callback runs, not when the host is built, as the window may be missing
        // by then.
        if (!m_pMainWindow)
            return;
        m_pMainWindow->setMicrophoneEnabled(enabled);
        // The true marks the change as a remote action, so the window can tell it from a click of
        // the user.
        m_pMainWindow->setMuteMicrophone(muted, true);
    };
    host.setHeadsetMute = [](bool mute) { CWEQAdaptor::Instance()->setMuteOnHeadset(mute); };
    host.adjustMicrophone = [this](bool mute) { onAdjustMicrophone(mute); };
    host.isGreetingPlaying = [] { return CWEQAdaptor::IsGreetingPlaying(); };
    host.timer = m_pGreetingTimer;
    return host;
}

// This slot and the three after it each forward one event of a greeting to m_greeting, which keeps
// the state between them.
void UIManager::onSetMuteForGreetingDelay()
{
    m_greeting.onDelay(greetingHost());
}

void UIManager::onSetMuteForGreeting(int value)
{
    m_greeting.onStart(greetingHost(), value);
}

void UIManager::onGreetingTimerElapsed()
{
    m_greeting.onTimerElapsed(greetingHost());
}

void UIManager::onPlayGreetingStop()
{
    m_greeting.onStop(greetingHost());
}

// --- audio errors and quality ---

void UIManager::showBalloon(const QString& text)
{
    if (m_pMainWindow)
        m_pMainWindow->showMessage(tr("Qelto Agent"), text);
}

void UIManager::onShowAudioErrorMessages(const QStringList& messages)
{
    WEQ_TRACE() << "Enter";
    // With the other phone mode the messages are balloons and the loop runs through at once.
    // Otherwise each is an error box that blocks while open, so of three messages the second
    // appears after the first has been closed.
    const bool otherPhone = WEQConfigurationModule::GetLoginMode() == kCallsLoginModeOtherPhone;
    for (const QString& message : messages) {
        if (otherPhone)
            showBalloon(message);
        else
            onShowErrorMessage(message, MessageType(kMediaDeviceMessageType), nullptr, nullptr, m_pMainWindow, true,
                               false);
    }
}

void UIManager::onShowAudioErrorMessage(const QString& message)
{
    WEQ_TRACE() << "showMessage: " << message;
    showBalloon(message);
}

void UIManager::onShowBadQualityMessage()
{
    WEQ_TRACE() << "Enter";
    showBalloon(tr("Qelto Agent faced with communication problems. Possible deterioration in the quality of session."));
}

void UIManager::onUpdateQualityIcon(const MediaQualityReport& report)
{
    if (m_pMainWindow)
        m_pMainWindow->setQualityIcon(report.qualityLevel);
}
