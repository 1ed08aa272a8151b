// The extension controller's call appearances, the session list after
// shared control is restored, the desk phone's pending operations and the
// transfer results.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/SettingsMessages.h"

#include <utility>

using AppearanceGuard = com::qelto::sip::ZHSyncLockGuard;

namespace {

// These three values are the statuses that OnPendingSessionOperationStatusEvent acts on; a status
// outside 0 to 2 is logged and changes nothing.
constexpr int kPendingInitiated = 0;
constexpr int kPendingComplete = 1;
constexpr int kPendingCleanup = 2;
// Status codes of a transfer response. A code other than 0, 1 and 6 takes the default branch of
// OnTransferSessionResponse and raises nothing.
constexpr int kTransferSucceeded = 0;
constexpr int kTransferFailed = 1;
constexpr int kTransferTimeout = 6;

} // namespace

// Entries in state 0 are skipped, so they never reach updateCallAppearanceId. With states 0, 2, 0
// and 4 the second and fourth entries are passed on.
void CExtensionController::OnCallAppearanceInfo(Msg::CCallAppearanceInfoEvent* message)
{
    AppearanceGuard guard(m_lock);
    WEQ_TRACE() << "Enter";
    const auto& lines = message->localCallAppearanceList;
    for (unsigned i = 0; i < lines.GetCount(); ++i) {
        if (lines.GetAt(static_cast<int>(i))->state != 0)
            m_pSessionsManager->updateCallAppearanceId(*lines.GetAt(static_cast<int>(i)));
    }
}

void CExtensionController::OnCapabilitiesUpdated(Msg::CCapabilitiesUpdatedEvent* message)
{
    AppearanceGuard guard(m_lock);
    WEQ_TRACE() << "Enter";
    // An empty list returns before clearLineAppearancesIfNotExist runs, so an event without lines
    // does not clear the appearances already known.
    if (message->lineAppearance.GetCount() == 0)
        return;
    // The lines are gathered first because the clearing step needs the whole new list at once.
    // Updating follows clearing.
    QList<CLineAppearance> lines;
    for (unsigned i = 0; i < message->lineAppearance.GetCount(); ++i)
        lines.append(*message->lineAppearance.GetAt(static_cast<int>(i)));
    m_pSessionsManager->clearLineAppearancesIfNotExist(lines);
    for (int i = 0; i < lines.size(); ++i) {
        WEQ_TRACE() << "Update Line Appearance with ID " << lines[i].id << " and label "
                    << ToQString(lines[i].label.Get());
        m_pSessionsManager->updateCallAppearanceId(lines[i]);
        // This call takes the position in the list, while the update above works with the line's
        // own id. Lines with ids 5 and 6 are added as 0 and 1.
        m_pSessionsManager->addPhoneLineAppearance(i);
    }
    WEQAUserInterfaceController::Instance()->raiseEnableCallAppearances(lines.size());
}

void CExtensionController::OnProcessCallSessionInfoListResponse(Msg::CCallSessionInfoListResponse* message)
{
    WEQ_TRACE() << "Enter";
    if (!message)
        return;
    // The lock is taken after the null check, so a null message returns without waiting for it.
    AppearanceGuard guard(m_lock);
    for (unsigned i = 0; i < message->callList.GetCount(); ++i) {
        const CCallSessionInformation& call = *message->callList.GetAt(static_cast<int>(i));
        // A known connection is updated and a new one gets a session. A null result adds no
        // listener, and the loop goes on with the next call.
        if (CSessionStateMachine* session = m_pSessionsManager->updateOrCreateSession(
                call.connectionId, ToQString(call.remoteUserName), ToQString(call.remoteAddress), call.connectionState,
                static_cast<uint32_t>(call.startTime), call.lineAppearanceId))
            AddListener(session);
    }
}

void CExtensionController::OnPendingSessionOperationStatusEvent(Msg::CPendingSessionOperationStatusEvent* message)
{
    WEQ_TRACE() << "Enter";
    // Processing goes on only for events marked SCRemoteMessage. The others stop here, before a
    // status is looked at.
    if (!message->SCRemoteMessage) {
        WEQ_TRACE() << "Self-generated event. Processing stopped.";
        return;
    }
    const int connectionId = message->connectionId;
    switch (static_cast<int>(message->pendingSessionOperationStatus)) {
    case kPendingInitiated: {
        // The details are declared outside the inner block so that they can be filled under the
        // lock and used after it is released.
        SessionDetails details;
        {
            AppearanceGuard guard(m_lock);
            // The operation type and request id are stored before the details are read, and only
            // when a third party has to complete the operation. The screen pop below is raised in
            // either case.
            if (message->waitForThirdPartyComplete) {
                m_pSessionsManager->setSessionOperation(connectionId, message->pendingSessionOperationType);
                m_pSessionsManager->setSessionPendingOperationRequestId(connectionId, message->requestId);
            }
            details = m_pSessionsManager->getSessionDetails(connectionId);
        }
        // The inner block has ended here, so the windows are called without this method holding
        // m_lock.
        WEQAUserInterfaceController::Instance()->raiseProcessScreenPopForOperation(
            details, SessionOperation(message->pendingSessionOperationType), QString());
        break;
    }
    case kPendingComplete:
        m_services.CompleteOperationFromDeskPhone(connectionId);
        break;
    case kPendingCleanup:
        // With false, ClearPendingOperation removes the record and sends no event. Passing true
        // would answer this cleanup status with another one.
        ClearPendingOperation(connectionId, false);
        break;
    default:
        WEQ_TRACE().SetLevel(3) << "Wrong session operation status";
    }
}

void CExtensionController::OnTransferSessionResponse(Msg::CTransferSessionResponse* message)
{
    const int connectionId = message->connectionId;
    // The details are read before the pending operation is cleared, because the success branch
    // hands them to the windows afterwards.
    const SessionDetails details = getSessionDetails(connectionId);
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    int consultId = -1;
    {
        AppearanceGuard guard(m_lock);
        // The swap reads the consult id and resets the member to -1 in one locked step. If
        // CompleteTransfer stored 9, this response gets 9 and a second one gets -1, so the same
        // consult call is not dropped twice.
        std::swap(consultId, m_nCompletedConsultId);
    }
    switch (static_cast<int>(message->statusCode)) {
    case kTransferFailed:
        WEQ_TRACE().SetLevel(6) << "Transfer failed. Conn ID: " << connectionId;
        // Under SIP the call named in the response is resumed before its pending operation is
        // cleared. Other signaling gets no resume request from here.
        if (WEQConfigurationModule::GetSignaling() == kSip)
            ResumeCall(connectionId);
        ClearPendingOperation(connectionId, true);
        hub->raiseTransferFailed();
        break;
    case kTransferSucceeded:
        WEQ_TRACE().SetLevel(6) << "Transfer success. Conn ID: " << connectionId;
        ClearPendingOperation(connectionId, true);
        hub->raiseTransferCompleted(details);
        // The far ends talk to each other now; a far end that does not
        // replace the consult call leaves it at the station, which ends it.
        if (consultId != -1 && consultId != connectionId && getSessionDetails(consultId).isValid()) {
            // Reached when CompleteTransfer left an id, that id is not the call of this response,
            // and its session is still valid. With call 7 transferred to consult call 9, a
            // response for 7 drops 9 if it is still there.
            WEQ_TRACE().SetLevel(6) << "Ending the consult call of the transfer. Conn ID: " << consultId;
            DropCall(consultId);
        }
        break;
    // A timeout is shown to the windows as a failed transfer, but sends no resume request and
    // leaves the pending operation as it is.
    case kTransferTimeout:
        WEQ_TRACE() << "Transfer timeout";
        hub->raiseTransferFailed();
        break;
    default:
        break;
    }
}
