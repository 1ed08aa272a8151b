// Control::CMasterSignalingManager: the maintenance tests that decide whether
// a trouble sign of the active server ends in a failover. A trigger starts
// the "Active only" step (stage 1); its failure starts the "All controllers"
// step (stage 2); the active server's final status completes the test
// (stage 3), and a failed status lets the state's connect-error handling
// start the failover. Also the single-shot test that guards a delayed
// failback.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalEventTypes.h"

namespace Control {

namespace {

constexpr int kMaintenanceLog = Utils::LOG_CAT_MSM;

// Socket connection event types that report a failed connection: opening
// failed, connect error.
constexpr int32_t kSocketOpenFailed = 2;
constexpr int32_t kSocketConnectError = 3;

// Per-server maintenance-test statuses.
constexpr int kMaintenanceStatusFailed = 0;
// Only read in these steps: ReportResultToSignalingManager stores Passed or Failed, while the "All
// controllers" step waits as long as a server still reads Running.
constexpr int kMaintenanceStatusRunning = 1;
constexpr int kMaintenanceStatusPassed = 2;

// The type id picks the case, but the cast decides: when the object is not a T the result is null,
// so callers test it before use. The pointer refers into the message and lives no longer than it
// does.
template <class T>
const T* MaintenanceMessageAs(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const T*>(&message);
}

} // namespace

// --- triggers ---------------------------------------------------------------------

bool CMasterSignalingManager::OnNetworkEvent(const Msg::MessagePtr& message)
{
    // The result does not say whether something was done: a socket failure is acted on and still
    // gives false, while a suspicious event for a server that is not active starts nothing and
    // gives true.
    const int target = message->targetId;
    switch (message->typeId) {
    case Msg::eMSG_SOCKET_CONNECTION_EVENT: {
        const auto* event = MaintenanceMessageAs<Msg::CSocketConnectionEvent>(*message);
        // Types 2 and 3 go on; an event of type 1, say, leaves here without touching a manager or
        // the state.
        if (!event || (event->eventType != kSocketOpenFailed && event->eventType != kSocketConnectError))
            return false;
        // The connected mark goes first, because the "Active only" step reads
        // IsConnectedToServer() when it announces the maintenance status. Cleared later, the
        // announcement would be made with the old mark.
        if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(target))
            manager->ClearConnectedToServer();
        if (target == m_nActiveId)
            m_pState->PerformMaintenanceTest(*this, MAINTENANCE_ACTIVE_ONLY);
        // Called for any server, active or not. For the active one the test was requested just
        // before, so the state handles the error with the test stage already set.
        m_pState->OnConnectError(*this, target, true);
        return false;
    }
    case Msg::eMSG_SUSPICIOUS_EVENT_OCCURED_EVENT: {
        Utils::Log()->LogInfo(kMaintenanceLog, "CMasterSignalingManager::OnSuspiciousEventOccuredEvent(): target=%d\n",
                              target);
        const auto* event = MaintenanceMessageAs<Msg::CSuspiciousEventOccuredEvent>(*message);
        if (!event || target != m_nActiveId)
            return true;
        // The mark is dropped only when the event asks to wait for the next connect; otherwise the
        // test is announced with the connection mark as it stands.
        if (event->waitForNextConnect) {
            if (std::shared_ptr<CSignalingManager> active = GetSignalingManager(m_nActiveId))
                active->ClearConnectedToServer();
        }
        m_pState->PerformMaintenanceTest(*this, MAINTENANCE_ACTIVE_ONLY);
        return true;
    }
    case Msg::eMSG_AVAILABLE_SERVERS_LIST_EMPTY_EVENT:
        Utils::Log()->LogInfo(kMaintenanceLog, "OnAvailableServersListEmptyEvent(): ENTER. \n");
        if (const auto* event = MaintenanceMessageAs<Msg::CAvailableServersListEmptyEvent>(*message))
            m_pState->OnAvailableServersListEmptyEvent(*this, *event);
        return true;
    case Msg::eMSG_MAINTENANCE_TEST_COMPLETED_EVENT:
        if (const auto* event = MaintenanceMessageAs<Msg::CMaintenanceTestCompletedEvent>(*message))
            OnMaintenanceTestCompletedEvent(*event);
        return true;
    default:
        return false;
    }
}

// Takes the error events of the signaling layer. Fast-response and timeout messages are passed to
// their signaling manager here and give true; a network error is not passed on here and gives
// false. An id without a manager only skips the delivery, and the state is still told.
bool CMasterSignalingManager::OnMaintenanceTrigger(const Msg::MessagePtr& message)
{
    const int target = message->targetId;
    switch (message->typeId) {
    case Msg::eMSG_SIGNAL_NETWORK_ERROR_EVENT:
        if (target == m_nActiveId) {
            if (std::shared_ptr<CSignalingManager> active = GetSignalingManager(target))
                active->ClearConnectedToServer();
            m_pState->PerformMaintenanceTest(*this, MAINTENANCE_ACTIVE_ONLY);
        }
        m_pState->OnConnectError(*this, target, true);
        return false;
    case Msg::eMSG_SIGNAL_FAST_RESPONSE_EVENT:
        Utils::Log()->LogInfo(kMaintenanceLog,
                              "ProcessSignalEvents(): Fast response error recieved. Sending Message to ZHSIP\n");
        if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(target))
            DeliverTo(*manager, message);
        // Raised before both state calls below, so the test request and OnFastResponseError run
        // with it set.
        m_bFastResponseError = true;
        if (target == m_nActiveId)
            m_pState->PerformMaintenanceTest(*this, MAINTENANCE_ACTIVE_ONLY);
        m_pState->OnFastResponseError(*this, target);
        return true;
    case Msg::eMSG_SIGNAL_TRANSACTION_TIMEOUT_EVENT:
        Utils::Log()->LogInfo(kMaintenanceLog, "Timeout on SIP message for SM(%d) (m_nActiveId = %d)\n", target,
                              m_nActiveId);
        if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(target))
            DeliverTo(*manager, message);
        if (target != 0)
            m_pState->PerformMaintenanceTest(*this, MAINTENANCE_ACTIVE_ONLY);
        // A timeout reaches the state as an ordinary connect error, through the same call that a
        // socket or network error ends in.
        m_pState->OnConnectError(*this, target, true);
        return true;
    default:
        return false;
    }
}

// --- the steps --------------------------------------------------------------------

void CMasterSignalingManager::CActiveState::PerformMaintenanceTest(CMasterSignalingManager& msm, int step)
{
    // The stage is the guard: "Active only" starts only from MAINTENANCE_NONE and "All
    // controllers" only from MAINTENANCE_ACTIVE_ONLY; any other pair falls through without a log
    // line. One fault often shows up as several triggers, and this makes them start one test: a
    // socket error moves the stage to 1, and a timeout that follows asks for step 1 again and is
    // ignored.
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    if (step == MAINTENANCE_ACTIVE_ONLY && msm.m_nMaintenanceTestStage == MAINTENANCE_NONE) {
        // The stage stays at MAINTENANCE_NONE on this path, so a trigger that comes after the
        // failover can start a test again.
        if (msm.IsFailoverInProgress()) {
            Utils::Log()->LogInfo(kMaintenanceLog,
                                  L"%s::PerformMaintenanceTest(): Trying to perform \"Active only\" step during an "
                                  L"active failover process. Skipping the maintenance test.\n",
                                  GetStateName());
            return;
        }
        Utils::Log()->LogInfo(kMaintenanceLog, L"%s::PerformMaintenanceTest(): \"Active only\" step\n", GetStateName());
        // Moved before the test starts, so that its completion meets the "Active only" case and
        // not the default one.
        msm.m_nMaintenanceTestStage = MAINTENANCE_ACTIVE_ONLY;
        std::shared_ptr<CSignalingManager> active = msm.GetSignalingManager(msm.m_nActiveId);
        if (!active) {
            Utils::Log()->LogError(kMaintenanceLog, L"%s::PerformMaintenanceTest(): Active ID (%d) is nullptr!\n",
                                   GetStateName(), msm.m_nActiveId);
            return;
        }
        // The last argument is true when the link is already marked as lost, which is why the
        // triggers clear the mark beforehand. ReportActiveAvailableAfterTest later looks for
        // STATUS_MAINTENANCE_TEST in m_nLastStatus before it reports the service as available.
        msm.UpdateSignalingServiceStatus(STATUS_MAINTENANCE_TEST, false, !active->IsConnectedToServer());
        // False marks a test that belongs to the staged sequence; the single-shot callers pass
        // true.
        active->PerformMaintenanceTest(false);
    } else if (step == MAINTENANCE_ALL_CONTROLLERS && msm.m_nMaintenanceTestStage == MAINTENANCE_ACTIVE_ONLY) {
        Utils::Log()->LogInfo(kMaintenanceLog, L"%s::PerformMaintenanceTest(): \"All controllers\" step\n",
                              GetStateName());
        msm.m_nMaintenanceTestStage = MAINTENANCE_ALL_CONTROLLERS;
        // The active server is tested again along with the others, and it is this second result
        // that decides. An empty slot is logged and does not stop the loop.
        for (int id = 0; id < msm.GetSignalingManagerCount(); ++id) {
            if (std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(id))
                manager->PerformMaintenanceTest(false);
            else
                Utils::Log()->LogError(kMaintenanceLog, L"%s::PerformMaintenanceTest(): id %d is nullptr!\n",
                                       GetStateName(), id);
        }
    }
}

// Moves the test on by its stage, with testResult 0 meaning passed. Take servers 0 (active) and 1:
// a failure of 0 in stage 1 starts stage 2. If 1 then passes while 0 still reads Running, the
// handler returns and waits. When 0 passes too, its status 2 goes to
// OnMaintenanceTestCompletedForActiveController, which sets the stage back to MAINTENANCE_NONE.
void CMasterSignalingManager::OnMaintenanceTestCompletedEvent(const Msg::CMaintenanceTestCompletedEvent& event)
{
    Utils::Log()->LogInfo(kMaintenanceLog,
                          "CMasterSignalingManager::OnMaintenanceTestCompletedEvent(): target=%d, result=%d, "
                          "responseCode=%d\n",
                          event.targetId, event.testResult, event.responseCode);
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    switch (m_nMaintenanceTestStage) {
    case MAINTENANCE_ACTIVE_ONLY:
        if (event.targetId != m_nActiveId) {
            Utils::Log()->LogWarning(kMaintenanceLog,
                                     "CMasterSignalingManager::OnMaintenanceTestCompletedEvent(): targetId=%d, "
                                     "activeId=%d;\"Active only\" but targetId!=active\n",
                                     event.targetId, m_nActiveId);
        } else if (event.testResult != 0) {
            // The first failure is not stored as the server's status and does not yet reach the
            // connect-error handling; it only widens the test to all servers.
            m_pState->PerformMaintenanceTest(*this, MAINTENANCE_ALL_CONTROLLERS);
        } else {
            // Reached only with testResult 0, so the status handed on is Passed and the test ends
            // after one step.
            OnMaintenanceTestCompletedForActiveController(ReportResultToSignalingManager(event));
        }
        break;
    case MAINTENANCE_ALL_CONTROLLERS: {
        // Stored before the loop, or the server that has just answered could still read Running
        // and the step would wait for it.
        ReportResultToSignalingManager(event);
        for (int id = 0; id < GetSignalingManagerCount(); ++id) {
            std::shared_ptr<CSignalingManager> manager = *m_SignalingManagers.GetAt(id);
            if (!manager) {
                Utils::Log()->LogError(kMaintenanceLog,
                                       "CMasterSignalingManager::OnMaintenanceTestCompletedEvent(): id %d is "
                                       "nullptr!\n",
                                       id);
            } else if (manager->GetMaintenanceStatus() == kMaintenanceStatusRunning) {
                // One running server is enough to wait: the stage stays as it is, and the
                // completion of the next server runs this check again.
                return;
            }
        }
        std::shared_ptr<CSignalingManager> active = GetSignalingManager(m_nActiveId);
        if (!active) {
            Utils::Log()->LogError(kMaintenanceLog,
                                   "CMasterSignalingManager::OnMaintenanceTestCompletedEvent(): active id (%d) is "
                                   "nullptr!\n",
                                   m_nActiveId);
            return;
        }
        // The other servers' results are stored but do not decide. With the active server at 0
        // (failed) and another at 2 (passed), 0 is handed on and the connect-error handling runs.
        OnMaintenanceTestCompletedForActiveController(active->GetMaintenanceStatus());
        break;
    }
    default:
        Utils::Log()->LogInfo(kMaintenanceLog,
                              "CMasterSignalingManager::OnMaintenanceTestCompletedEvent(): Received test response "
                              "when in inactive or complete step. Reporting result to signaling manager anyway.\n");
        // The active server that passed its test while it was still
        // registering again after a lost link is confirmed by the test its
        // registration asks for: only then is it available again.
        if (ReportResultToSignalingManager(event) == kMaintenanceStatusPassed &&
            m_nMaintenanceTestStage == MAINTENANCE_NONE && event.targetId == m_nActiveId)
            ReportActiveAvailableAfterTest();
        break;
    }
}

// Turns the result into a status and stores it in the server's manager: testResult 0 becomes 2
// (passed), any other value, such as 5, becomes 0 (failed). The status is returned even when the
// id has no manager, so a caller cannot tell from it whether anything was stored.
int CMasterSignalingManager::ReportResultToSignalingManager(const Msg::CMaintenanceTestCompletedEvent& event)
{
    const int status = event.testResult == 0 ? kMaintenanceStatusPassed : kMaintenanceStatusFailed;
    std::shared_ptr<CSignalingManager> manager = GetSignalingManager(event.targetId);
    if (!manager) {
        Utils::Log()->LogError(kMaintenanceLog,
                               "CMasterSignalingManager::ReportResultToSignalingManager(): id %d is nullptr!\n",
                               event.targetId);
        return status;
    }
    manager->SetMaintenanceStatus(status);
    Utils::Log()->LogInfo(kMaintenanceLog,
                          "CMasterSignalingManager::ReportResultToSignalingManager(): new status of %d is %d\n",
                          event.targetId, status);
    // Comes after SetMaintenanceStatus, so events held back during the test are handled with the
    // new status in place. A login completion cached by ProcessPostponedLoginCompleteEvent waits
    // in the same manager.
    manager->HandlePostponedEvents();
    return status;
}

// Ends the staged test with the active server's status. After a failure the stage rests at
// MAINTENANCE_COMPLETE, where PerformMaintenanceTest accepts neither step; after a pass it returns
// to MAINTENANCE_NONE and the next trigger can start over.
void CMasterSignalingManager::OnMaintenanceTestCompletedForActiveController(int status)
{
    Utils::Log()->LogInfo(kMaintenanceLog,
                          "CMasterSignalingManager::OnMaintenanceTestCompletedForActiveController(): status=%d\n",
                          status);
    // Set before the state is called, so OnConnectError can tell a finished, failed test from one
    // that is still running.
    m_nMaintenanceTestStage = MAINTENANCE_COMPLETE;
    if (status == kMaintenanceStatusFailed) {
        m_pState->OnConnectError(*this, m_nActiveId, true);
    } else if (status == kMaintenanceStatusPassed) {
        m_nMaintenanceTestStage = MAINTENANCE_NONE;
        ReportActiveAvailableAfterTest();
    } else {
        Utils::Log()->LogError(kMaintenanceLog,
                               "CMasterSignalingManager::OnMaintenanceTestCompletedForActiveController(): Unexpected "
                               "status\n");
    }
}

// Reports the service as available only if the maintenance status is the last one announced and
// the active server is registered. A server that passes while still registering therefore changes
// nothing here; the completion of its later test arrives at MAINTENANCE_NONE, takes the default
// case of OnMaintenanceTestCompletedEvent and calls this again.
void CMasterSignalingManager::ReportActiveAvailableAfterTest()
{
    std::shared_ptr<CSignalingManager> active = GetSignalingManager(m_nActiveId);
    if (!active) {
        Utils::Log()->LogError(kMaintenanceLog,
                               "CMasterSignalingManager::OnMaintenanceTestCompletedForActiveController() - Active "
                               "Signaling Manager is nullptr");
        return;
    }
    if (m_nLastStatus == STATUS_MAINTENANCE_TEST && IsManagerRegistered(*active))
        UpdateSignalingServiceStatus(STATUS_AVAILABLE, true);
}

// --- single-shot tests ------------------------------------------------------------

bool CMasterSignalingManager::PerformSingleShotMaintenanceTest(int id)
{
    // Tests one server outside the staged sequence: m_nMaintenanceTestStage is neither read nor
    // changed. The result still arrives through OnMaintenanceTestCompletedEvent and is treated by
    // the stage in force at that time.
    Utils::Log()->LogInfo(kMaintenanceLog, "PerformSingleShotMaintenanceTest(): target=%d.\n", id);
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    // Valid ids run from 0 to the count less one; with two servers, 2 is refused. The check must
    // come before GetAt.
    if (id < 0 || id >= GetSignalingManagerCount()) {
        Utils::Log()->LogError(kMaintenanceLog, "PerformSingleShotMaintenanceTest(): Invalid Target ID (%d)!\n", id);
        return false;
    }
    std::shared_ptr<CSignalingManager> manager = *m_SignalingManagers.GetAt(id);
    if (!manager) {
        Utils::Log()->LogError(kMaintenanceLog, "PerformSingleShotMaintenanceTest(): Target ID (%d) is nullptr!\n", id);
        return false;
    }
    Utils::Log()->LogInfo(kMaintenanceLog,
                          "PerformSingleShotMaintenanceTest(): Performing single shot maintainance test for target "
                          "ID (%d) if it is not running right now.\n",
                          id);
    if (manager->GetMaintenanceStatus() != kMaintenanceStatusRunning)
        return manager->PerformMaintenanceTest(true);
    // A test already under way counts as success, since its completion will bring the wanted
    // result; a second one is not started.
    return true;
}

// Holds a login completion back until the server has passed through a single-shot test. The
// request is copied into the server's manager, so the caller's object need not outlive this call.
void CMasterSignalingManager::CActiveState::ProcessPostponedLoginCompleteEvent(CMasterSignalingManager& msm,
                                                                               Msg::CLoginCompleteRequest* request)
{
    if (!request) {
        Utils::Log()->LogError(kMaintenanceLog,
                               L"%s::ProcessPostponedLoginCompleteEvent(): Pointer to LoginCompleteRequest is NULL!\n",
                               GetStateName());
        return;
    }
    // Cleared before the copy is made, so the cached request no longer carries the postponed mark
    // when it is taken up again.
    request->eventPostponed = false;
    const int target = request->targetId;
    Utils::Log()->LogInfo(kMaintenanceLog, L"%s::CompleteLogin: Received postponed LoginCompleteEvent for SM[%d].\n",
                          GetStateName(), target);
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    std::shared_ptr<CSignalingManager> manager = msm.GetSignalingManager(target);
    if (!manager) {
        Utils::Log()->LogError(kMaintenanceLog, L"%s::CompleteLogin: SM[%d] is nullptr!\n", GetStateName(), target);
        return;
    }
    Utils::Log()->LogInfo(kMaintenanceLog, L"%s::CompleteLogin: Caching LoginCompleteEvent into SM[%d].\n",
                          GetStateName(), target);
    // Cached before the test starts, so that a completion finds the request in place.
    manager->SetPostponedLoginComplete(std::make_shared<Msg::CLoginCompleteRequest>(*request));
    // With no test started, no completion of it would come to release the request, so the cache is
    // emptied again.
    if (!manager->PerformMaintenanceTest(true))
        manager->SetPostponedLoginComplete(nullptr);
}

} // namespace Control
