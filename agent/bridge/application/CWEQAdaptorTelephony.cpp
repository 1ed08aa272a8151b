// The bridge's call operations: one action code each, mapped onto the
// control layer, and the pending transfers and conferences that another
// application confirms or cancels.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/OperationDetails.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

constexpr int kErrorMessageType = 3;
constexpr int kPendingDone = 1;

} // namespace

bool CWEQAdaptor::PerformTelephonyAction(int callId, int secondId, TelephonyAction action, const QString& number,
                                         bool flag)
{
    WEQ_TRACE() << "Enter";
    if (!m_controlLayer)
        return false;
    WEQAControlLayer& control = *m_controlLayer;
    const OperationDetails::InitiatedFields consult{callId, secondId, number, flag, true};
    const OperationDetails::InitiatedFields direct{callId, secondId, number, flag, false};
    switch (action) {
    case TA_ANSWER:
        control.answerCall(callId);
        break;
    case TA_END_CALL:
    case TA_ON_HOOK:
        control.disconnectCall(callId, secondId);
        break;
    case TA_HOLD:
        control.holdCall(callId);
        break;
    case TA_REDIAL:
        // The headset redials on its own.
        return false;
    case TA_RESUME:
        control.resumeCall(callId);
        break;
    case TA_HOLD_CONFERENCE:
        control.holdConference(callId);
        break;
    case TA_RESUME_CONFERENCE:
        control.resumeConference(callId);
        break;
    case TA_MAKE_CALL: {
        // False when the control layer refused the call at once.
        const bool asked = control.makeCall(number, flag);
        m_lastDialedNumber = number;
        return asked;
    }
    case TA_JOIN:
        control.joinCall(callId);
        break;
    case TA_CONSULT_CONFERENCE:
    case TA_CONSULT_TRANSFER:
        if (control.getFreeCallAppearanceId() == -1) {
            if (m_uiController)
                m_uiController->raiseShowErrorMessage(tr("Could not find a free line, maximum number of calls reached"),
                                                      MessageType(kErrorMessageType), nullptr, nullptr, nullptr, false,
                                                      false);
            return false;
        }
        if (action == TA_CONSULT_CONFERENCE)
            control.PrepareConference(consult);
        else
            control.PrepareTransfer(consult);
        break;
    case TA_COMPLETE_CONFERENCE:
        control.completeConference(callId, secondId);
        break;
    case TA_COMPLETE_TRANSFER:
        control.completeTransfer(callId, secondId);
        break;
    case TA_BLIND_TRANSFER:
        control.PrepareTransfer(direct);
        break;
    case TA_BLIND_CONFERENCE:
        control.PrepareConference(direct);
        break;
    case TA_CANCEL_PENDING:
        control.ClearPendingSessionOperation(callId);
        break;
    case TA_COMPLETE_PENDING:
        control.GeneratePendingSessionOperationStatusEvent(callId, kPendingDone, 0, false);
        control.CompletePendingSessionOperation(callId);
        break;
    case TA_COMPLETE_PENDING_TRANSFER:
        control.GeneratePendingSessionOperationStatusEvent(callId, kPendingDone, 0, false);
        control.CompletePendingTransferOperation(callId);
        break;
    case TA_COMPLETE_PENDING_CONFERENCE:
        control.GeneratePendingSessionOperationStatusEvent(callId, kPendingDone, 0, false);
        control.CompletePendingConferenceOperation(callId);
        break;
    default:
        return false;
    }
    return true;
}

namespace {

bool IsPendingRequest(WEQAControlLayer* control, int callId, int requestId)
{
    return control && requestId != -1 && control->getSessionDetails(callId).requestId == requestId;
}

} // namespace

void CWEQAdaptor::onThirdPartyCancelRequest(int callId, int requestId)
{
    WEQ_TRACE() << "Enter";
    if (IsPendingRequest(m_controlLayer, callId, requestId))
        PerformTelephonyAction(callId, -1, TA_CANCEL_PENDING, QString(), false);
}

void CWEQAdaptor::onThirdPartyConfirmConference(int callId, int requestId)
{
    WEQ_TRACE() << "Enter";
    if (IsPendingRequest(m_controlLayer, callId, requestId))
        PerformTelephonyAction(callId, -1, TA_COMPLETE_PENDING_CONFERENCE, QString(), false);
}

void CWEQAdaptor::onThirdPartyConfirmTransfer(int callId, int requestId)
{
    WEQ_TRACE() << "Enter";
    if (IsPendingRequest(m_controlLayer, callId, requestId))
        PerformTelephonyAction(callId, -1, TA_COMPLETE_PENDING_TRANSFER, QString(), false);
}

void CWEQAdaptor::CompletePendingOperationAfterUnhold(int callId)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->CompletePendingSessionOperation(callId);
}

void CWEQAdaptor::CompletePendingOperationFromSC(int callId)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->CompletePendingSessionOperation(callId);
}

QString CWEQAdaptor::ApplyDialingRules(const QString& number)
{
    WEQ_TRACE() << "Enter";
    return m_controlLayer ? m_controlLayer->ApplyDialingRules(number) : number;
}

bool CWEQAdaptor::InitiateOperationCompleteWaiting(int callId, int operationType,
                                                   std::shared_ptr<OperationDetails::BaseOperationDetails> operationData)
{
    WEQ_TRACE() << "Enter";
    return m_controlLayer &&
           m_controlLayer->InitiateOperationCompleteWaiting(callId, operationType, std::move(operationData));
}

void CWEQAdaptor::DropAllCalls()
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->dropAllCalls();
}
