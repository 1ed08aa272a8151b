// The agent feature manager's sign-in readiness and the sign-in worker's
// waits; the core adaptor's notifications for the windows.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

bool CAgentFeatureManager::featuresReceived()
{
    std::lock_guard<std::mutex> lock(m_waitMutex);
    return m_featuresReceived;
}

// The four work-mode buttons are needed under every signalling type; what else is needed depends
// on the type. SIP also wants the login button and, in login mode 3, m_stationReady; H.323 wants
// the normal button.
bool CAgentFeatureManager::canAgentRegister()
{
    const int32_t loginMode = WEQConfigurationModule::GetLoginMode();
    {
        std::lock_guard<std::recursive_mutex> lock(featureListMutex);
        if (AfterCallFeatureIndex < 0 || m_auxWorkIndices.empty() || AutoInFeatureIndex < 0 || ManualInFeatureIndex < 0)
            return false;
    }
    switch (WEQConfigurationModule::GetSignaling()) {
    case kSipSignaling:
        return LoginFeatureIndex >= 0 && (loginMode != 3 || m_stationReady);
    case kH323Signaling:
        return NormalFeatureIndex >= 0;
    default:
        return true;
    }
}

// The five kinds may come in any order and more than once; one missing kind makes the result
// false. Login is recognised by its fnu, the others through FeatureIs.
bool CAgentFeatureManager::hasAgentWorkModeFeatures(const CFeatureList& list)
{
    bool login = false, afterCall = false, aux = false, autoIn = false, manualIn = false;
    for (unsigned i = 0; i < list.feature.GetSize(); ++i) {
        const CFeature& feature = *list.feature.GetAt(static_cast<int>(i));
        login = login || feature.fnu == L"agent-login";
        afterCall = afterCall || FeatureIs(feature, L"after-call");
        aux = aux || FeatureIs(feature, L"aux-work");
        autoIn = autoIn || FeatureIs(feature, L"auto-in");
        manualIn = manualIn || FeatureIs(feature, L"manual-in");
    }
    return login && afterCall && aux && autoIn && manualIn;
}

// The login button is not counted here, although hasAgentWorkModeFeatures requires it.
bool CAgentFeatureManager::isAgentWorkModeFeature(const CFeature& feature)
{
    return FeatureIs(feature, L"after-call") || FeatureIs(feature, L"aux-work") || FeatureIs(feature, L"auto-in") ||
           FeatureIs(feature, L"manual-in");
}

void CAgentFeatureManager::updateFACDownloadState()
{
    m_endpointInfoDownload = false;
    // Worked out before m_waitMutex is taken, because canAgentRegister locks the feature list; the
    // two mutexes are not held together here.
    const bool allowed = canAgentRegister();
    bool received = false;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_agentRegisterAllowed = allowed;
        received = m_featuresReceived;
    }
    // The first run reports either result, 1 for allowed and 2 for not allowed, and then releases
    // the waiting worker. Later runs report only an allowed result, though m_agentRegisterAllowed
    // follows each one.
    if (!received) {
        updateEnableAgentRegister(allowed ? 1 : 2);
        {
            std::lock_guard<std::mutex> lock(m_waitMutex);
            m_featuresReceived = true;
        }
        m_featuresCondition.notify_all();
    } else if (allowed) {
        updateEnableAgentRegister(1);
    }
}

void CAgentFeatureManager::updateEnableAgentRegister(int type)
{
    WEQ_TRACE() << "Enter";
    WEQAUserInterfaceController::Instance()->raiseUpdateEnableAgentRegister(AgentAllowRegisterType(type));
}

bool CAgentFeatureManager::waitForFeatures()
{
    // Counted before the first line, so that Destroy waits for a waiter
    // that has begun.
    std::unique_lock<std::mutex> lock(m_waitMutex);
    ++m_waiters;
    WEQ_TRACE() << "Enter";
    // A stop requested before this wait began is dropped; only one that arrives from here on ends
    // it.
    m_forcedStop = false;
    // The count is remembered so that a reset during the wait shows as a difference and ends the
    // wait with false.
    const unsigned resets = m_resets;
    const auto released = [&] { return m_forcedStop || m_resets != resets || m_ending; };
    m_featuresCondition.wait(lock, [&] { return m_featuresReceived || released(); });
    // A release outweighs received features: if both hold on waking, the result is still false.
    const bool result = !released() && m_agentRegisterAllowed;
    if (!released())
        WEQ_TRACE() << "Exit";
    // Discards an older state update, so a following waitForFeaturesUpdate waits for a new one.
    m_agentStateUpdatePending = false;
    // The last waiter out wakes releaseWaits. Notifying with the mutex held means releaseWaits
    // cannot return before this call is finished with the condition.
    if (--m_waiters == 0 && m_ending)
        m_waitersGone.notify_all();
    return result;
}

void CAgentFeatureManager::waitForFeaturesUpdate()
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    ++m_waiters;
    WEQ_TRACE() << "Enter";
    // An update that came before the wait is kept in the flag and ends it at once.
    // stopWaitingFeatures has no effect on this wait.
    m_agentStateCondition.wait(lock, [this] { return m_agentStateUpdatePending || m_ending; });
    m_agentStateUpdatePending = false;
    WEQ_TRACE() << "Exit";
    if (--m_waiters == 0 && m_ending)
        m_waitersGone.notify_all();
}

void CAgentFeatureManager::stopWaitingFeatures()
{
    WEQ_TRACE() << "Forced stop waiting for features";
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        // Set under the mutex, so a waiter cannot miss it between testing its condition and going
        // to sleep.
        m_forcedStop = true;
    }
    m_featuresCondition.notify_all();
}

void CAgentFeatureManager::agentStateUpdated()
{
    WEQ_TRACE() << "Enter";
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_agentStateUpdatePending = true;
    }
    m_agentStateCondition.notify_all();
}

// Ends both kinds of wait and blocks until the last waiter has left. m_ending stays set, so a wait
// begun afterwards returns at once.
void CAgentFeatureManager::releaseWaits()
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    m_ending = true;
    m_featuresCondition.notify_all();
    m_agentStateCondition.notify_all();
    // Waiting gives up the mutex, which the waiters need in order to wake and count themselves
    // out.
    m_waitersGone.wait(lock, [this] { return m_waiters == 0; });
}

void CAgentFeatureManager::SMRedirectRequestReceived(Msg::CSMRedirectRequest* /*request*/)
{
    WEQ_TRACE() << "Enter";
    WEQAUserInterfaceController::Instance()->raiseSMRedirectRequestReceived();
}

void CAgentFeatureManager::QPRDownloadFinished()
{
    WEQAUserInterfaceController::Instance()->raiseQPRDownloadFinished();
}
