// The extension controller's call events: the session machines are made
// and ended with the calls, every call event reaches the listeners, the
// ring alert stops when a call is answered or ends, and a call the core no
// longer knows is cleaned up as if it had ended.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include "media/BaseMediaAdaptor.h"
#include "message/CallSessionMessages.h"

#include <QCoreApplication>

#include <exception>

using CallEventGuard = com::qelto::sip::ZHSyncLockGuard;

namespace {

// The id under which AutoAnswerOn reads the setting.
constexpr int32_t kAutoAnswerMode = 46;
// The line state that OnCallCreated compares with when service observing is on.
constexpr int kBridgeOnCall = 2;
constexpr int kWaitConsultState = 13;
constexpr int kEstablishedCallState = 4;
// OnSessionEndedResponse takes this status as proof that the call is gone and runs the normal end
// of call for it.
constexpr int kSessionNotFound = 23;
constexpr int32_t kSrtpNotSupported = 22018;
constexpr int kSrtpMessageType = 3;
constexpr int32_t kTelecommuterLoginMode = 3;

// Every failure counts as off: a nonzero result from GetSetting, a standard exception or another
// one. Nothing may escape, since OnIncomingCall asks after the listeners were told and still has
// to choose between answering and ringing.
bool AutoAnswerOn()
{
    bool autoAnswer = false;
    try {
        if (WEQConfigurationModule::GetSetting(kAutoAnswerMode, autoAnswer) != 0)
            return false;
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
        return false;
    } catch (...) {
        WEQ_TRACE().SetLevel(3) << "Unexpected exception";
        return false;
    }
    return autoAnswer;
}

} // namespace

// The session and its listener are set up before the listeners hear of the call. The lock is held
// to the end, and AnswerCall takes it again on the same thread, so m_lock has to be re-entrant.
void CExtensionController::OnIncomingCall(Msg::CIncomingSessionEvent* message)
{
    CallEventGuard guard(m_lock);
    WEQ_TRACE() << "Enter - ConnID: " << message->connectionId;
    const int connectionId = message->connectionId;
    if (CSessionStateMachine* session =
            m_pSessionsManager->createSession(message->lineAppearance.Get().id, connectionId))
        AddListener(session);
    InitializeQoSForAudio();
    notify([&](IExtensionEventListener& listener) { listener.IncomingCall(*message); });
    // An active call id of -1 means that no call is active. With auto answer on and call 5 active,
    // the new call is not answered but goes to the ring test, which needs H.323, no alert kind set
    // and alerts allowed.
    if (AutoAnswerOn() && m_pSessionsManager->getActiveCallId() == -1) {
        AnswerCall(connectionId);
    } else if (WEQConfigurationModule::GetSignaling() == kH323 && m_nAlertKind == -1 && m_bIncomingAlertAllowed) {
        StartAlert(0, true);
    }
    // This runs after the choice above, whether the call was answered, rings or neither.
    if (message->autoSO)
        m_services.ObserveServiceSession(connectionId);
}

void CExtensionController::OnCallCreated(Msg::CSessionCreatedEvent* message)
{
    CallEventGuard guard(m_lock);
    WEQ_TRACE() << "Enter - ConnID: " << message->connectionId;
    const CLineAppearance& line = message->lineAppearance.Get();
    // A line appearance carries one session. If an earlier connection still sits on this line, it
    // is removed before the new session is made; -1 means the line is free.
    const int previous = m_pSessionsManager->getConnectionIdByCallAppearanceId(line.id);
    if (previous != -1) {
        // The listener is looked up through the session, so it has to be detached before
        // destroySession.
        RemoveListener(m_pSessionsManager->getSessionListener(previous));
        m_pSessionsManager->destroySession(previous);
    }
    // While service observing is on, a call created on a line in this state is dropped. It gets no
    // session and the listeners are not told, though an earlier session on the line is already
    // gone by now.
    if (line.state == kBridgeOnCall && m_services.IsServiceObservingOn()) {
        DropCall(message->connectionId);
        return;
    }
    if (CSessionStateMachine* session = m_pSessionsManager->createSession(line.id, message->connectionId))
        AddListener(session);
    InitializeQoSForAudio();
    notify([&](IExtensionEventListener& listener) { listener.CallInitiated(*message); });
}

void CExtensionController::OnCreateSessionResponse(Msg::CCreateSessionResponse* message)
{
    CallEventGuard guard(m_lock);
    WEQ_TRACE() << "Enter, statusCode = " << message->statusCode;
    // Only a failed request discards the initial number; after a success it stays readable through
    // getInitialNumber.
    if (message->statusCode != 0)
        m_initialNumber.clear();
    // MakeCall closed this gate when it sent the request. It opens again on success and on failure
    // alike, otherwise no further call could be dialled.
    m_bMakeCallAllowed = true;
    WEQAUserInterfaceController::Instance()->raiseDisableNewCallDialing(false);
}

void CExtensionController::OnDelivered(Msg::CDeliveredEvent* message)
{
    WEQ_TRACE() << "Enter";
    notify([&](IExtensionEventListener& listener) { listener.CallDelivered(*message); });
}

void CExtensionController::OnEstablished(Msg::CEstablishedEvent* message)
{
    WEQ_TRACE() << "Enter - ConnID: " << message->connectionId;
    // The conference id is optional in the event. When present it is stored before the
    // notification, so listeners that look up the session come after the change.
    if (message->conferenceId.IsSet()) {
        CallEventGuard guard(m_lock);
        m_pSessionsManager->setConferenceSessionId(message->conferenceId.Get(), message->connectionId);
    }
    notify([&](IExtensionEventListener& listener) { listener.CallEstablished(*message); });
    // The lock is taken again only after the listeners have run, and it covers stopping the ring
    // alert.
    CallEventGuard guard(m_lock);
    stopAlertPlayback();
}

// The work is split around the notification: the session is brought up to date under the lock, the
// listeners are told without it, and then used-up consult targets are reset under a second lock.
void CExtensionController::OnCallUpdated(Msg::CSessionUpdatedEvent* message)
{
    const int connectionId = message->connectionId;
    {
        CallEventGuard guard(m_lock);
        WEQ_TRACE() << "Enter - ConnID: " << connectionId;
        // The text "-1" marks a target as not set, in both members.
        const bool pending =
            m_pendingTransferTarget != QLatin1String("-1") || m_pendingConferenceTarget != QLatin1String("-1");
        // A target is of use only while a session waits for its consult call. Without one, both
        // are reset so that an old number is not written onto the session updated here.
        if (pending && !m_pSessionsManager->hasWaitConsultSession()) {
            m_pendingTransferTarget = QStringLiteral("-1");
            m_pendingConferenceTarget = QStringLiteral("-1");
        }
        if (m_pendingTransferTarget != QLatin1String("-1"))
            m_pSessionsManager->setConsultTransferNumber(connectionId, m_pendingTransferTarget);
        if (m_pendingConferenceTarget != QLatin1String("-1"))
            m_pSessionsManager->setConsultConferenceNumber(connectionId, m_pendingConferenceTarget);
        m_pSessionsManager->setLineAppearanceForSession(connectionId);
        const SessionDetails details = m_pSessionsManager->getSessionDetails(connectionId);
        const int kind = details.consultOperation;
        // An established consult call is cleared when its kind is neither 1 nor 2, or when no
        // session has that consult operation. Kind 0 is cleared at once; kind 1 is kept while
        // hasSessionWithConsultOperation(1) is true.
        if (details.consultCall && details.callState == kEstablishedCallState &&
            ((kind != 1 && kind != 2) || !m_pSessionsManager->hasSessionWithConsultOperation(kind)))
            m_pSessionsManager->clearSession(connectionId);
    }
    notify([&](IExtensionEventListener& listener) { listener.CallUpdated(*message); });
    CallEventGuard guard(m_lock);
    // The target is given up only once this session counts as the consult transfer session. Until
    // then, later updates write the number again.
    if (m_pendingTransferTarget != QLatin1String("-1") && m_pSessionsManager->isConsultTransferSession(connectionId))
        m_pendingTransferTarget = QStringLiteral("-1");
    if (m_pendingConferenceTarget != QLatin1String("-1") &&
        m_pSessionsManager->isConsultConferenceSession(connectionId))
        m_pendingConferenceTarget = QStringLiteral("-1");
}

// The order matters: what needs the session comes first, then the listeners, and the session is
// destroyed near the end. OnSessionEndedResponse also calls this with an event it builds itself.
void CExtensionController::OnCallEnded(Msg::CSessionEndedEvent* message)
{
    CallEventGuard guard(m_lock);
    const int connectionId = message->connectionId;
    WEQ_TRACE() << "Enter - ConnID: " << connectionId;
    // The number is read before the session goes.
    const QString number = m_pSessionsManager->getSessionDetails(connectionId).remoteAddress;
    m_pSessionsManager->updateSessionAfterConsult(connectionId);
    m_pSessionsManager->clearLineAppearanceOfSession(connectionId);
    notify([&](IExtensionEventListener& listener) { listener.CallEnded(*message); });
    // The listener is removed after it has heard of the end and before the session it is looked up
    // through is destroyed.
    RemoveListener(m_pSessionsManager->getSessionListener(connectionId));
    stopAgentLoginOnTelecommuterCallEnd(connectionId);
    // A consult call that ends before completion means a failed transfer. With target "2001", a
    // remote address "2001@host" matches. CompleteTransfer clears the flag before it sends its
    // request, so calls ending after that raise no failure here.
    if (m_bTransferInProgress && number.contains(m_pendingTransferTarget, Qt::CaseSensitive)) {
        WEQAUserInterfaceController::Instance()->raiseTransferFailed();
        m_bTransferInProgress = false;
    }
    m_pSessionsManager->destroySession(connectionId);
    stopAlertPlayback();
}

// Acts only if the login mode is telecommuter, the ended call is the one that carries the agent
// login, and that login is still pending. A login call id of -1 means there is none.
void CExtensionController::stopAgentLoginOnTelecommuterCallEnd(int connectionId)
{
    if (WEQConfigurationModule::GetLoginMode() != kTelecommuterLoginMode)
        return;
    const int loginCall = m_services.GetAgentLoginConnectionId();
    if (loginCall == -1 || loginCall != connectionId || !m_services.IsAgentLoginPending())
        return;
    WEQ_TRACE() << "Stop agent login";
    // The pending mark and the request are reset before the windows hear that the login did not
    // complete.
    m_services.SetAgentLoginPending(false);
    m_services.ResetAgentLoginRequest();
    WEQAUserInterfaceController::Instance()->raiseAgentLoginCompleted(false);
}

void CExtensionController::OnHeld(Msg::CHeldEvent* message)
{
    WEQ_TRACE() << "Enter - ConnID: " << message->connectionId;
    notify([&](IExtensionEventListener& listener) { listener.CallHeld(*message); });
}

void CExtensionController::OnUnheld(Msg::CUnheldEvent* message)
{
    WEQ_TRACE() << "Enter";
    notify([&](IExtensionEventListener& listener) { listener.CallUnheld(*message); });
    // Link recovery ends with the first resumed call. From then on, an end response with status 0
    // is no longer treated as the end of the call.
    m_bLinkRecovery = false;
}

void CExtensionController::OnSessionEndedResponse(Msg::CEndSessionResponse* message)
{
    WEQ_TRACE() << "Enter, statusCode = " << message->statusCode;
    const int statusCode = static_cast<int>(message->statusCode);
    // Status 23 cleans up at any time, status 0 only during link recovery; otherwise a successful
    // response changes nothing and the ended event does the work. A connection id of -1 names no
    // call and is ignored.
    if (((m_bLinkRecovery && statusCode == 0) || statusCode == kSessionNotFound) && message->connectionId != -1) {
        // Only the connection id is filled in, which is the one field OnCallEnded reads itself.
        // The listeners receive this same local event, which lives only until the block ends.
        Msg::CSessionEndedEvent ended;
        ended.connectionId = message->connectionId;
        OnCallEnded(&ended);
    }
}

void CExtensionController::OnSessionDeniedEvent(Msg::CSessionDeniedEvent* message)
{
    WEQ_TRACE() << "Enter";
    notify([&](IExtensionEventListener& listener) { listener.SessionDenied(*message); });
}

void CExtensionController::OnFailedEvent(Msg::CFailedEvent* message)
{
    // Other error codes are ignored here, without a trace or a message.
    if (message->errorCode != kSrtpNotSupported)
        return;
    // Without a connection id there is nothing to drop, but the message below is still shown.
    if (message->connectionId != -1)
        DropCall(message->connectionId);
    // The context name and the English text together form the Qt translation key, so changing
    // either one loses existing translations.
    WEQAUserInterfaceController::Instance()->raiseShowErrorMessage(
        QCoreApplication::translate("CExtensionController", "SRTP is not supported by TC device!"),
        MessageType(kSrtpMessageType), nullptr, nullptr, nullptr, false, false);
}

// Takes no lock itself; both callers in this file hold m_lock. A play id of -1 means that nothing
// is playing, and without an audio adaptor there is nothing to stop.
void CExtensionController::stopAlertPlayback()
{
    if (m_nAlertPlayId == -1)
        return;
    if (Media::IBaseAudioAdaptor* audio = m_services.GetAudioAdaptor())
        audio->StopPlay(static_cast<uint32_t>(m_nAlertPlayId), false);
}
