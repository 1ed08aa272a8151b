// The call operations of the control layer: preconditions, errors through
// the UI signal hub, the dialing rules, then the extension controller.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "manager/dialingrules/DialingRulesMgr.h"
#include "message/AudioMessages.h"
#include "message/CallMiscMessages.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace {

constexpr int kCallError = 3;
constexpr int kCallWarning = 4;
constexpr int kCallCritical = 2;
constexpr int kErrorMessageType = 3;
constexpr int kSignalingH323 = 1;
constexpr int kSignalingSip = 2;
constexpr int kHeldState = 3;
constexpr int kResumeHeldOperation = 6;

INoHoldConferenceCompletion* g_noHoldConference = nullptr;

const char* const kNoFreeLine = "Could not find a free line, maximum number of calls reached";
const char* const kEnterNumber = "Please enter the number to dial";
const char* const kCreatingConference = "Creating conference...";

bool IsH323()
{
    return WEQConfigurationModule::GetSignaling() == kSignalingH323;
}

QString Translated(const char* text)
{
    return QCoreApplication::translate("WEQAControlLayer", text);
}

QString ApplyRules(const QString& number)
{
    Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance();
    if (!rules)
        return number;
    return ToQString(rules->ApplyDialingRulesToNumber(ToCString(number)));
}

} // namespace

bool WEQAControlLayer::NoFreeLine(int lineId)
{
    if (getFreeCallAppearanceId() == -1 && lineId == -1) {
        ShowError(kNoFreeLine, false);
        return true;
    }
    return false;
}

void WEQAControlLayer::ShowError(const char* text, bool singleShowing)
{
    if (m_pUIController)
        m_pUIController->raiseShowErrorMessage(Translated(text), MessageType(kErrorMessageType), nullptr, nullptr,
                                               nullptr, false, singleShowing);
}

bool WEQAControlLayer::makeCall(const QString& number, bool applyDialingRules)
{
    WEQ_TRACE() << "Enter";
    if (MaintenanceTestBlocks())
        return false;
    if (m_stationState == 0) {
        // Dropped as the station cannot call (a command of another program
        // or a key may still ask), with this line.
        WEQ_TRACE().SetLevel(kCallWarning) << "No call made: the station is not signed in";
        return false;
    }
    QString callingNumber = number;
    const QString tempCallingNumber = QString(number).remove(' ');
    WEQ_TRACE() << "Print tempCallingNumber = [" << tempCallingNumber << "]";
    if (number.isEmpty() || tempCallingNumber.isEmpty()) {
        ShowError(kEnterNumber, true);
        return false;
    }
    const int lineId = getFreeCallAppearanceId();
    if (lineId == -1) {
        ShowError(kNoFreeLine, false);
        return false;
    }
    m_pExtensionController->SetInitialNumber(number);
    if (applyDialingRules)
        callingNumber = ApplyRules(callingNumber);
    m_pExtensionController->MakeCall(lineId, callingNumber);
    return true;
}

QString WEQAControlLayer::ApplyDialingRules(const QString& number)
{
    WEQ_TRACE() << "Enter";
    return ApplyRules(number);
}

#define CALL_OPERATION(name, controllerCall)                                                                           \
    void WEQAControlLayer::name(int id)                                                                                \
    {                                                                                                                  \
        WEQ_TRACE() << "Enter";                                                                                        \
        if (!m_pExtensionController || MaintenanceTestBlocks())                                                        \
            return;                                                                                                    \
        m_pExtensionController->controllerCall(id);                                                                    \
    }
CALL_OPERATION(answerCall, AnswerCall)
CALL_OPERATION(holdCall, HoldCall)
CALL_OPERATION(holdConference, HoldConference)
CALL_OPERATION(resumeCall, ResumeCall)
CALL_OPERATION(resumeConference, ResumeConference)
CALL_OPERATION(joinCall, JoinCall)
#undef CALL_OPERATION

void WEQAControlLayer::resumeSession(int callId)
{
    if (!m_pExtensionController)
        return;
    const SessionDetails details = m_pExtensionController->getSessionDetails(callId);
    if (details.conferenceId != -1)
        resumeConference(details.conferenceId);
    else
        resumeCall(details.callId);
}

void WEQAControlLayer::disconnectCall(int callId, int participantId)
{
    WEQ_TRACE() << "Enter";
    if (!m_pExtensionController)
        return;
    if (participantId == -1)
        m_pExtensionController->DropCall(callId);
    else
        m_pExtensionController->DropParty(participantId);
}

void WEQAControlLayer::dropAllCalls()
{
    if (!m_pExtensionController)
        return;
    for (const SessionDetails& details : m_pExtensionController->sessions().getSessionDetailsList())
        m_pExtensionController->DropCall(details.callId);
}

void WEQAControlLayer::TransferOrConference(int operation, int callId, int lineId, QString number,
                                            bool applyDialingRules, bool noHold)
{
    if (MaintenanceTestBlocks() || NoFreeLine(lineId))
        return;
    if (!m_pExtensionController)
        return;
    if (noHold) {
        for (ISessionStateMachine* session : m_pExtensionController->sessions().getSessionStateMachines()) {
            if (session->getState() == 0) {
                session->setSessionToWaitConsult(operation);
                break;
            }
        }
    }
    if (applyDialingRules)
        number = ApplyRules(number);
    if (operation == kSessionOperationConference && !noHold && IsH323() && m_pUIController)
        m_pUIController->raiseShowProgress(Translated(kCreatingConference), nullptr, nullptr);
    number.remove(QRegularExpression("[-]"));
    if (operation == kSessionOperationTransfer)
        m_pExtensionController->TransferCall(callId, lineId, number, noHold);
    else
        m_pExtensionController->Conference(callId, lineId, number, noHold);
}

void WEQAControlLayer::Transfer(int callId, int lineId, const QString& number, bool applyDialingRules, bool noHold)
{
    WEQ_TRACE() << "Enter";
    TransferOrConference(kSessionOperationTransfer, callId, lineId, number, applyDialingRules, noHold);
}

void WEQAControlLayer::Conference(int callId, int lineId, const QString& number, bool applyDialingRules, bool noHold)
{
    WEQ_TRACE() << "Enter";
    TransferOrConference(kSessionOperationConference, callId, lineId, number, applyDialingRules, noHold);
}

void WEQAControlLayer::PrepareOperation(int operation, const OperationDetails::InitiatedFields& fields)
{
    if (!m_pExtensionController || MaintenanceTestBlocks() || NoFreeLine(fields.lineId))
        return;
    std::shared_ptr<OperationDetails::BaseOperationDetails> record;
    if (operation == kSessionOperationTransfer)
        record = std::make_shared<OperationDetails::TransferInitiatedOperationDetails>(fields);
    else
        record = std::make_shared<OperationDetails::ConferenceInitiatedOperationDetails>(fields);

    bool waitForThirdParty = false;
    if (m_pScreenPopController) {
        SessionDetails details = m_pExtensionController->getSessionDetails(fields.callId);
        details.pendingTransferCompletion = operation == kSessionOperationTransfer;
        details.pendingConferenceCompletion = operation == kSessionOperationConference;
        waitForThirdParty = m_pScreenPopController->isThirdPartyCompletionRequired(details);
        if (waitForThirdParty) {
            if (ISessionStateMachine* session =
                    m_pExtensionController->sessions().getSessionStateMachine(fields.callId)) {
                session->setSessionOperation(operation);
                session->setPendingSessionOperation(record);
            }
        }
    }
    GeneratePendingSessionOperationStatusEvent(fields.callId, 0, operation, waitForThirdParty);
    if (m_pUIController)
        m_pUIController->raiseProcessScreenPopForOperation(m_pExtensionController->getSessionDetails(fields.callId),
                                                           SessionOperation(operation), fields.number);
    if (!waitForThirdParty)
        TransferOrConference(operation, fields.callId, fields.lineId, fields.number, fields.applyDialingRules,
                             fields.noHold);
}

void WEQAControlLayer::PrepareTransfer(const OperationDetails::InitiatedFields& fields)
{
    WEQ_TRACE() << "Enter";
    PrepareOperation(kSessionOperationTransfer, fields);
}

void WEQAControlLayer::PrepareConference(const OperationDetails::InitiatedFields& fields)
{
    WEQ_TRACE() << "Enter";
    PrepareOperation(kSessionOperationConference, fields);
}

bool WEQAControlLayer::ResumeHeldSessionFirst(int callId)
{
    ISessionStateMachine* session = m_pExtensionController->sessions().getSessionStateMachine(callId);
    if (!IsH323() || !session || session->getState() != kHeldState)
        return false;
    session->setSessionOperation(kResumeHeldOperation);
    resumeSession(callId);
    return true;
}

void WEQAControlLayer::CompletePendingTransferOperation(int callId)
{
    WEQ_TRACE() << "Enter";
    if (!m_pExtensionController)
        return;
    const auto pending = m_pExtensionController->GetPendingOperation(callId);
    if (!pending)
        return;
    switch (pending->getOperationType()) {
    case OperationDetails::kTransferInitiated: {
        if (ResumeHeldSessionFirst(callId))
            return;
        const OperationDetails::InitiatedFields fields =
            static_cast<const OperationDetails::TransferInitiatedOperationDetails&>(*pending).fields;
        m_pExtensionController->ClearPendingOperation(callId, true);
        Transfer(fields.callId, fields.lineId, fields.number, fields.applyDialingRules, fields.noHold);
        return;
    }
    case OperationDetails::kTransferComplete: {
        const auto& complete = static_cast<const OperationDetails::TransferCompleteOperationDetails&>(*pending);
        const int first = complete.firstId;
        const int second = complete.secondId;
        m_pExtensionController->ClearPendingOperation(callId, true);
        completeTransfer(second, first);
        return;
    }
    default:
        WEQ_TRACE().SetLevel(kCallError) << "Trying to complete incorrect session operation";
    }
}

void WEQAControlLayer::SetNoHoldConferenceCompletion(INoHoldConferenceCompletion* completion)
{
    g_noHoldConference = completion;
}

INoHoldConferenceCompletion* WEQAControlLayer::NoHoldConferenceCompletion()
{
    return g_noHoldConference;
}

void WEQAControlLayer::CompletePendingConferenceOperation(int callId)
{
    WEQ_TRACE() << "Enter";
    if (!m_pExtensionController)
        return;
    const auto pending = m_pExtensionController->GetPendingOperation(callId);
    if (!pending)
        return;
    switch (pending->getOperationType()) {
    case OperationDetails::kConferenceInitiated: {
        if (ResumeHeldSessionFirst(callId))
            return;
        const OperationDetails::InitiatedFields fields =
            static_cast<const OperationDetails::ConferenceInitiatedOperationDetails&>(*pending).fields;
        m_pExtensionController->ClearPendingOperation(callId, true);
        Conference(fields.callId, fields.lineId, fields.number, fields.applyDialingRules, fields.noHold);
        return;
    }
    case OperationDetails::kConferenceComplete: {
        const auto& complete = static_cast<const OperationDetails::ConferenceCompleteOperationDetails&>(*pending);
        const int first = complete.firstId;
        const int second = complete.secondId;
        m_pExtensionController->ClearPendingOperation(callId, true);
        completeConference(first, second);
        return;
    }
    case OperationDetails::kNoHoldConference: {
        const auto& noHold = static_cast<const OperationDetails::NoHoldConferenceOperationDetails&>(*pending);
        const int sessionId = noHold.callId;
        const QString number = noHold.number;
        m_pExtensionController->ClearPendingOperation(callId, true);
        if (g_noHoldConference)
            g_noHoldConference->CompleteNoHoldConferenceInitiation(sessionId, number);
        else
            WEQ_TRACE_NOT_AVAILABLE("no-hold conference manager");
        return;
    }
    default:
        WEQ_TRACE().SetLevel(kCallError) << "Trying to complete incorrect session operation";
    }
}

void WEQAControlLayer::CompletePendingSessionOperation(int callId)
{
    WEQ_TRACE() << "Enter";
    if (!m_pExtensionController)
        return;
    const auto pending = m_pExtensionController->GetPendingOperation(callId);
    if (!pending)
        return;
    switch (pending->getOperationType()) {
    case OperationDetails::kTransferInitiated:
    case OperationDetails::kTransferComplete:
        CompletePendingTransferOperation(callId);
        break;
    case OperationDetails::kConferenceInitiated:
    case OperationDetails::kConferenceComplete:
    case OperationDetails::kNoHoldConference:
        CompletePendingConferenceOperation(callId);
        break;
    default:
        break;
    }
}

void WEQAControlLayer::ClearPendingSessionOperation(int callId)
{
    WEQ_TRACE() << "Enter";
    if (m_pExtensionController)
        m_pExtensionController->ClearPendingOperation(callId, true);
}

void WEQAControlLayer::completeTransfer(int firstId, int secondId)
{
    WEQ_TRACE() << "Enter";
    if (!m_pExtensionController || MaintenanceTestBlocks())
        return;
    m_pExtensionController->CompleteTransfer(firstId, secondId);
}

void WEQAControlLayer::completeConference(int firstId, int secondId)
{
    WEQ_TRACE() << "Enter";
    if (!m_pExtensionController || MaintenanceTestBlocks())
        return;
    if (IsH323() && m_pUIController)
        m_pUIController->raiseShowProgress(Translated(kCreatingConference), nullptr, nullptr);
    m_pExtensionController->CompleteConference(firstId, secondId);
}

void WEQAControlLayer::GeneratePendingSessionOperationStatusEvent(int callId, int status, int operationType,
                                                                  bool waitForThirdParty)
{
    WEQ_TRACE() << "Enter";
    try {
        Msg::CPendingSessionOperationStatusEvent event;
        event.connectionId = callId;
        event.requestId = m_pExtensionController ? m_pExtensionController->getSessionDetails(callId).requestId : -1;
        event.pendingSessionOperationType = operationType;
        event.pendingSessionOperationStatus = status;
        event.waitForThirdPartyComplete = waitForThirdParty;
        CClientPlatformAdaptor::GetInstance()->SendEvent(&event);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kCallError) << error.what();
        throw;
    } catch (...) {
        WEQ_TRACE().SetLevel(kCallCritical) << "Unexpected exception";
        throw;
    }
}

void WEQAControlLayer::stopRinging()
{
    WEQ_TRACE() << "Enter";
    if (WEQConfigurationModule::GetSignaling() == kSignalingSip) {
        Msg::CStopIncomingCallRingingSoundRequest request;
        CClientPlatformAdaptor::GetInstance()->SendRequest(&request, true);
    } else if (m_pExtensionController) {
        m_pExtensionController->StopRinging();
    }
}

void WEQAControlLayer::stopPlayingGreetings()
{
    if (!m_pExtensionController)
        return;
    ISessionsManager& sessions = m_pExtensionController->sessions();
    if (ISessionStateMachine* session = sessions.getSessionStateMachine(sessions.getActiveCallId()))
        session->StopPlayingGreetings();
}

void WEQAControlLayer::setMute(bool mute, bool remote)
{
    WEQ_TRACE() << "Enter";
    if (m_pExtensionController)
        m_pExtensionController->SetMute(mute, remote);
}

void WEQAControlLayer::setPlaybackVolume(int volume)
{
    WEQ_TRACE() << "Enter";
    if (m_pExtensionController)
        m_pExtensionController->SetVolume(volume);
}
