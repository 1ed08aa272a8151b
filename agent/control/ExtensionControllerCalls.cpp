// The call operations of the station: make, answer, drop, hold, resume and
// join a call, transfer it blind or with a consult call, press a desk-phone
// button, mute and set the volume. Each sends one request to the core
// (with its text logged); the outcome comes back as events.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/AudioMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/MediaSessionMessages.h"

using CallGuard = com::qelto::sip::ZHSyncLockGuard;

namespace {

// The target id put in the requests for creating, joining and transferring calls and for pressing
// a button.
constexpr int kActiveManager = -1;
// Hold reasons that MakeCall sends: 4 when the new call is the consult call of a transfer, 3 when
// it belongs to a one-step conference.
constexpr int kTransferHoldReason = 4;
constexpr int kOneStepHoldReason = 3;
constexpr int kDeskPhoneLoginMode = 2;
// The value that OnPendingSessionOperationStatusEvent handles as its cleanup status.
constexpr int kCleanupStatus = 2;
constexpr int kCallTraceDetail = 7;
constexpr int kCallTraceInfo = 6;

} // namespace

void CExtensionController::SetInitialNumber(const QString& number)
{
    CallGuard guard(m_lock);
    WEQ_TRACE() << "Emit";
    m_initialNumber = number;
}

QString CExtensionController::getInitialNumber()
{
    CallGuard guard(m_lock);
    return m_initialNumber;
}

bool CExtensionController::isOneStepCall()
{
    CallGuard guard(m_lock);
    return m_bOneStepCall;
}

void CExtensionController::setOneStepCall(bool oneStep)
{
    CallGuard guard(m_lock);
    m_bOneStepCall = oneStep;
}

// Reading and clearing happen under one lock, so of two callers only one gets true for the same
// one-step call.
bool CExtensionController::takeOneStepCall()
{
    CallGuard guard(m_lock);
    const bool was = m_bOneStepCall;
    m_bOneStepCall = false;
    return was;
}

// Only one create request may be open at a time. The flag closes here and opens again in
// OnCreateSessionResponse, or in the catch block if the send throws.
void CExtensionController::MakeCall(int lineId, const QString& number)
{
    // The machine is asked before the lock is taken (see ExtensionController.h).
    const int oneStepDestination = COneStepConferenceStateMachine::GetInstance()->getDestinationId();
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "Destination = " << number << " PanelID: " << lineId;
    // A call asked for while another request is open is dropped without an error, and the last
    // dialled number stays as it was.
    if (!m_bMakeCallAllowed)
        return;
    m_bMakeCallAllowed = false;
    Msg::CCreateSessionRequest request;
    request.targetId = kActiveManager;
    request.mediaType = 0;
    request.lineAppearanceId.Set(lineId);
    request.remoteAddress = ToCString(number);
    // This is the consult call of a transfer only if the number equals the stored target. After
    // TransferCall(7, -1, "2001", true) under SIP, dialling "2001" goes out with hold reason 4 and
    // selected session 7. This test comes before the one-step test, so a transfer wins when both
    // flags are set.
    if (m_bTransferInProgress && number == m_pendingTransferTarget) {
        request.HoldReason = kTransferHoldReason;
        request.selectedSessionId.Set(m_nTransferConnectionId);
    } else if (m_bOneStepCall) {
        request.HoldReason = kOneStepHoldReason;
        if (oneStepDestination != 0)
            request.selectedConferenceId.SetPresent();
    }
    try {
        send(request, true);
    } catch (...) {
        // No response will come for a request that was not sent.
        m_bMakeCallAllowed = true;
        // Rethrowing skips the two lines below, so a number that was not sent is not remembered
        // and dialling is not disabled.
        throw;
    }
    m_lastDialedNumber = number;
    WEQAUserInterfaceController::Instance()->raiseDisableNewCallDialing(true);
}

void CExtensionController::AnswerCall(int callId)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << callId;
    Msg::CAcceptSessionRequest request;
    request.connectionId = callId;
    send(request, true);
}

void CExtensionController::DropCall(int callId)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << callId;
    // Both values are read before any request is sent, so they describe the state in which the
    // user dropped the call.
    const int conference = m_pSessionsManager->getConferenceIdBySession(callId);
    const bool transferConsult = m_pSessionsManager->hasConsultTransferSession();
    // Dropping the consult call of a one-step conference also gives up the one-step mode, so the
    // next call is not dialled with its hold reason.
    if (m_bOneStepCall && m_pSessionsManager->isConsultConferenceSession(callId))
        m_bOneStepCall = false;
    // If the call belongs to a conference, the whole conference is ended first. The request to end
    // the session itself follows in both cases.
    if (conference != -1) {
        Msg::CEndConferenceRequest endConference;
        endConference.conferenceId = conference;
        send(endConference, true);
    }
    Msg::CEndSessionRequest request;
    request.connectionId = callId;
    // The flag looks for any session with a consult transfer, not for this call alone, and is set
    // only under H.323.
    request.isTransferredCall = WEQConfigurationModule::GetSignaling() == kH323 && transferConsult;
    send(request, true);
}

void CExtensionController::HoldCall(int callId)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << callId;
    Msg::CHoldSessionRequest request;
    request.connectionId = callId;
    send(request, true);
}

void CExtensionController::ResumeCall(int callId)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << callId;
    Msg::CUnholdSessionRequest request;
    request.connectionId = callId;
    send(request, true);
}

void CExtensionController::JoinCall(int callId)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << callId;
    Msg::CJoinSessionRequest request;
    request.targetId = kActiveManager;
    request.connectionId = callId;
    send(request, true);
}

// There are four ways through. SIP with consult dials first; a known target id joins two calls; no
// consult sends a blind transfer to the number; a consult under other signaling asks the core to
// start it. TransferCall(7, 9, "", false) joins 7 to 9, and TransferCall(7, -1, "2001", false) is
// blind.
void CExtensionController::TransferCall(int callId, int targetId, const QString& number, bool consult)
{
    if (consult && targetId == -1 && WEQConfigurationModule::GetSignaling() == kSip) {
        {
            CallGuard guard(m_lock);
            WEQ_TRACE().SetLevel(kCallTraceInfo)
                << "Start transfer. Session ID: " << callId << " destination: {" << number << "}";
            // These three are set before MakeCall, which compares the number with them to
            // recognise the consult call. The block releases this lock first, because MakeCall
            // asks the one-step machine before it takes its own.
            m_pendingTransferTarget = number;
            m_nTransferConnectionId = callId;
            m_bTransferInProgress = true;
        }
        // The consult call is dialled first; no transfer request yet.
        MakeCall(getFreeCallAppearanceId(), number);
        return;
    }
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceInfo) << "Start transfer. Session ID: " << callId << " destination: {" << number
                                         << "}";
    Msg::CTransferSessionRequest request;
    request.targetId = kActiveManager;
    request.connectionId = callId;
    // A known target decides alone: the number and the consult flag are not used on this path.
    if (targetId != -1) {
        request.transferTargetConnectionId.Set(targetId);
        send(request, true);
        return;
    }
    if (!consult) {
        request.transferTarget.Set(ToCString(number));
        send(request, true);
        return;
    }
    // The target is kept so that OnCallUpdated can write it onto the consult session once the core
    // has created it. Here the core dials, so MakeCall plays no part.
    m_pendingTransferTarget = number;
    m_nTransferConnectionId = callId;
    request.initiate.Set(true);
    request.consult.Set(true);
    request.transferTarget.Set(ToCString(number));
    send(request, true);
}

void CExtensionController::CompleteTransfer(int callId, int /*otherId*/)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << callId;
    const SessionDetails details = m_pSessionsManager->getSessionDetails(callId);
    // Under H.323 with the consult held, this call is transferred straight to the waiting one.
    // With an id other than -1, TransferCall takes its known-target path and the empty number goes
    // unused.
    if (WEQConfigurationModule::GetSignaling() == kH323 && details.consultHeld) {
        TransferCall(callId, m_pSessionsManager->getWaitConsultCallId(), QString(), false);
        return;
    }
    Msg::CTransferSessionRequest request;
    request.targetId = kActiveManager;
    // The request names the original call, and callId is the consult call it is joined to. With
    // original call 7 and consult call 9, the connection id is 7 and the target is 9.
    request.connectionId = m_nTransferConnectionId;
    request.transferTargetConnectionId.Set(callId);
    request.consult.Set(true);
    // The original id is already copied into the request, so it can be reset. The flag falls
    // before the send, so that OnCallEnded does not report a failure when these calls end, and the
    // consult id is kept for OnTransferSessionResponse.
    m_nTransferConnectionId = -1;
    m_bTransferInProgress = false;
    m_nCompletedConsultId = callId;
    send(request, true);
}

void CExtensionController::HoldConference(int conferenceId)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << conferenceId;
    Msg::CConferenceHoldRequest request;
    request.conferenceId = conferenceId;
    send(request, true);
}

void CExtensionController::ResumeConference(int conferenceId)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceDetail) << "ID " << conferenceId;
    Msg::CConferenceResumeRequest request;
    request.conferenceId = conferenceId;
    send(request, true);
}

void CExtensionController::PressButton(int button)
{
    CallGuard guard(m_lock);
    WEQ_TRACE() << "Enter";
    Msg::CPressButtonRequest request;
    request.targetId = kActiveManager;
    request.button.Add(button);
    request.localGenerated = true;
    send(request, true);
}

void CExtensionController::SetMute(bool mute, bool remote)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceInfo) << "Mute " << mute;
    // Mute is marked as a shared-control message in desk phone login mode, or when the caller asks
    // for it with remote.
    const bool sharedControl = WEQConfigurationModule::GetLoginMode() == kDeskPhoneLoginMode || remote;
    // A generic lambda, because the mute and unmute requests are separate types with the same
    // field names. SCRemoteMessage is left unset, not set to false, when control is not shared.
    auto fill = [sharedControl](auto& request) {
        request.audio.Set(true);
        if (sharedControl)
            request.SCRemoteMessage.Set(true);
    };
    if (mute) {
        Msg::CMuteMediaRequest request;
        fill(request);
        send(request, true);
    } else {
        Msg::CUnMuteMediaRequest request;
        fill(request);
        send(request, true);
    }
}

void CExtensionController::SetVolume(int volume)
{
    CallGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kCallTraceInfo) << "Volume " << volume;
    Msg::CSetVolumeRequest request;
    request.requestorName.Set(L"SC_Master");
    request.deviceType = 0;
    request.deviceName.Set(L"SC_Slave");
    // The value is passed on as given, so the caller has to choose it within the device's range.
    request.volume = volume;
    send(request, true);
}

// The shared pointer keeps the operation alive for the caller after the lock is released, even if
// the record is cleared in the meantime.
std::shared_ptr<OperationDetails::BaseOperationDetails> CExtensionController::GetPendingOperation(int callId)
{
    CallGuard guard(m_lock);
    return m_pSessionsManager->getPendingSessionOperation(callId);
}

void CExtensionController::ClearPendingOperation(int callId, bool notify)
{
    {
        // The inner block releases the lock before the event is sent, so this method does not hold
        // it while the event is handled.
        CallGuard guard(m_lock);
        m_pSessionsManager->clearPendingOperation(callId);
    }
    if (!notify)
        return;
    Msg::CPendingSessionOperationStatusEvent event;
    event.connectionId = callId;
    // The values -1 say that the cleanup belongs to no particular request or operation type; the
    // connection id alone identifies it.
    event.requestId = -1;
    event.pendingSessionOperationType = -1;
    event.pendingSessionOperationStatus = kCleanupStatus;
    CClientPlatformAdaptor::GetInstance()->SendEvent(&event);
}

QString CExtensionController::getLastDialedNumber()
{
    CallGuard guard(m_lock);
    return m_lastDialedNumber;
}
