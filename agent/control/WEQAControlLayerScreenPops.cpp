// The screen pops' table cache and the hold of a transfer or conference
// completion until an outside application confirms it (on "tCWEQAgent":
// the rules are read under m_screenPopsMutex).
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

constexpr const char* kScreenPopTable = "ScreenPops";

} // namespace

bool WEQAControlLayer::ScreenPopsHasCachedData()
{
    WEQ_TRACE() << "Enter";
    return ControlLayerDatabase::getDBConnection().tables().contains(QString(kScreenPopTable) + "_cached",
                                                                     Qt::CaseSensitive);
}

void WEQAControlLayer::cacheScreenPopsData()
{
    WEQ_TRACE() << "Enter";
    ControlLayerDatabase::cacheTableInDB(kScreenPopTable);
}

bool WEQAControlLayer::InitiateOperationCompleteWaiting(
    int callId, int operationType, std::shared_ptr<OperationDetails::BaseOperationDetails> operationData)
{
    WEQ_TRACE() << "Enter";
    if (operationType == 0 || operationType == 6)
        return false;
    SessionDetails details = getSessionDetails(callId);
    bool waiting = false;
    if (m_pScreenPopController) {
        const bool transfer = operationType == 1 || operationType == 3;
        details.pendingTransferCompletion = transfer;
        details.pendingConferenceCompletion = !transfer;
        {
            std::lock_guard<std::mutex> lock(m_screenPopsMutex);
            waiting = m_pScreenPopController->isThirdPartyCompletionRequired(details);
        }
        ISessionStateMachine* session =
            waiting && m_pExtensionController ? m_pExtensionController->sessions().getSessionStateMachine(callId)
                                              : nullptr;
        if (session) {
            session->setSessionOperation(operationType);
            session->setPendingSessionOperation(std::move(operationData));
        }
    }
    GeneratePendingSessionOperationStatusEvent(callId, 0, operationType, waiting);
    return waiting;
}
