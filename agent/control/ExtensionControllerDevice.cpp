// The extension controller's device, media and display events: mute and
// volume passed to the listeners, the phone display, the ring alerter, DTMF
// strings, desk-phone buttons, message waiting, the aux reason from the
// server and the custom event that starts a link recovery.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/SessionsManager.h"
#include "agent/control/SignInReading.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/BaseMediaAdaptor.h"
#include "message/AudioMessages.h"
#include "message/CallMiscMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MediaSessionMessages.h"

#include <QRegularExpression>

using Guard = com::qelto::sip::ZHSyncLockGuard;

namespace {

constexpr int kDeskPhone = 2;
constexpr int32_t kAgentId = 731;
constexpr int kSilentRingerState = 8;

} // namespace

void CExtensionController::OnMuteStateChanged(Msg::CMuteStateEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // The lambda captures message by reference, so it has to run before this handler returns. The
    // three handlers that follow pass their messages on in the same way.
    notify([&](IExtensionEventListener& listener) { listener.MuteStateChanged(*message); });
}

void CExtensionController::OnGetMuteStateResponse(Msg::CGetMuteStateResponse* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    notify([&](IExtensionEventListener& listener) { listener.OnGetMuteStateResponse(*message); });
}

void CExtensionController::OnMuteMediaResponse(Msg::CMuteMediaResponse* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    notify([&](IExtensionEventListener& listener) { listener.OnMuteMediaResponse(*message); });
}

void CExtensionController::OnUnMuteMediaResponse(Msg::CUnMuteMediaResponse* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    notify([&](IExtensionEventListener& listener) { listener.OnUnMuteMediaResponse(*message); });
}

void CExtensionController::OnSetVolumeRequest(Msg::CSetVolumeRequest* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // Volume requests and responses are split by login mode. In desk-phone mode, 2, the request is
    // dropped here and OnSetVolumeResponse passes the response; in another mode, such as 3, the
    // request is passed and the response is dropped.
    if (WEQConfigurationModule::GetLoginMode() != kDeskPhone)
        notify([&](IExtensionEventListener& listener) { listener.OnSetVolumeRequest(*message); });
}

void CExtensionController::OnSetVolumeResponse(Msg::CSetVolumeResponse* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    if (WEQConfigurationModule::GetLoginMode() == kDeskPhone)
        notify([&](IExtensionEventListener& listener) { listener.OnSetVolumeResponse(*message); });
}

void CExtensionController::OnPhoneDisplayEvent(Msg::CPhoneDisplayEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // The line appearance is updated first, so a listener that reads it on being told finds the
    // new display text.
    m_pSessionsManager->updateLineAppearanceDisplay(ToQString(message->display));
    notify([&](IExtensionEventListener& listener) { listener.PhoneDisplayChanged(*message); });
}

void CExtensionController::OnAlerterUpdated(Msg::CAlerterUpdateEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter, RingerState = " << message->RingerState;
    // An m_nAlertKind of -1 means that no alert is running. A running one is stopped before
    // another starts, so two do not overlap. A RingerState of 8 only stops: an alert in progress
    // ends and none follows, while a state of 5 would replace it.
    if (m_nAlertKind != -1)
        StopAlert();
    if (message->RingerState != kSilentRingerState)
        StartAlert(message->RingerState, message->continuous);
}

void CExtensionController::OnPlayDTMFStringEvent(Msg::CPlayDTMFStringEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    m_services.SendDTMFString(ToQString(message->DTMFString));
}

void CExtensionController::OnPressButtonRequest(Msg::CPressButtonRequest* message)
{
    Guard guard(m_lock);
    // An empty button list gives 0, which lies outside the range tested below, so such a request
    // ends without a tone.
    const int button = message->button.GetSize() > 0 ? *message->button.GetAt(0) : 0;
    WEQ_TRACE() << "Enter, button = " << button << ", localGenerated = " << message->localGenerated;
    if (message->localGenerated || button < 19 || button > 30)
        return;
    // Buttons 19 to 30 become tones 23 to 34, so button 19 plays tone 23. Without an audio adaptor
    // nothing is played.
    if (Media::IBaseAudioAdaptor* audio = m_services.GetAudioAdaptor())
        audio->PlayDTMF(button + 4, 100);
}

void CExtensionController::OnMWIUpdate(Msg::CMessageWaitingIndicationEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // Stays false when the agent's message waiting is disabled, and then only the primary address
    // can change the indicator.
    bool own = false;
    if (CAgentFeatureManager::Instance()->isAgentMWIEnabled()) {
        // The agent id setting is compared as text with the address of the message, so the two
        // must match exactly, including case.
        SignInReading::Guarded(
            [&] { own = SignInReading::SettingText(kAgentId) == ToQString(message->messageWaitingAddress); });
    }
    if (message->primaryMessageWaitingAddress || own) {
        WEQAUserInterfaceController::Instance()->raiseMWIUpdate(message->messageWaiting);
        return;
    }
    WEQ_TRACE() << "Message comes for group. Message waiting indicator will not be updated.";
}

void CExtensionController::OnFeatureInvocationRequest(Msg::CFeatureInvocationRequest* message)
{
    Guard guard(m_lock);
    const CFeature& feature = message->feature;
    // The feature may be named in either field; pubType is optional and is read only when set.
    const bool auxWork = ToQString(feature.fnu) == "aux-work" ||
                         (feature.pubType.IsSet() && ToQString(feature.pubType.Get()) == "aux-work");
    if (!auxWork)
        return;
    QString reasonCode;
    for (unsigned i = 0; i < feature.attributeList.GetSize(); ++i) {
        const CFeatureAttribute& attribute = *feature.attributeList.GetAt(static_cast<int>(i));
        // The first attribute with this name ends the search, even if its value is not set; the
        // code is then empty and nothing is raised.
        if (ToQString(attribute.name) == "qelto-zq-reason-code") {
            reasonCode = attribute.value.IsSet() ? ToQString(attribute.value.Get()) : QString();
            break;
        }
    }
    // Everything but digits is removed before the test for empty. A value of "code 12" is raised
    // as "12", while "none" becomes empty and is ignored.
    reasonCode.remove(QRegularExpression("\\D"));
    if (!reasonCode.isEmpty())
        WEQAUserInterfaceController::Instance()->raiseChangeAuxReasonCode(reasonCode, false,
                                                                          message->AuxWorkFeatureButton);
}

void CExtensionController::OnCustomEvent(Msg::CCustomEvent* message)
{
    Guard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // A recovery already under way is not started again, so the listeners are not told a second
    // time and the hold state is left as it is.
    if (m_services.GetControlLayerAgentFlag() != 1 || m_bLinkRecovery ||
        !ToQString(message->eventName).startsWith("tts_"))
        return;
    m_bLinkRecovery = true;
    // Hold states 2 and 3 are kept. Otherwise the state becomes 1 when at least one session is not
    // held. OnLoginStatusEvent, or signaling status 4, turns 1 back into 0.
    if (m_nRecoveryHoldState != 2 && m_nRecoveryHoldState != 3 && anySessionNotHeld())
        m_nRecoveryHoldState = 1;
    notify([](IExtensionEventListener& listener) { listener.ExtensionRecovery(); });
}
