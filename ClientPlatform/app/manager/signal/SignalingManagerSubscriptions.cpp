// Control::CSignalingManager: the subscriptions of the sub-managers. Each
// sub-manager has a status (SUB_WAITING while its answer is outstanding);
// activation completes when none waits, deactivation when every one has
// finished or failed. An unsubscription that gets no answer within the
// unsubscribe timer is marked failed through an activity event of its own.
#include "manager/signal/SignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/RegistrationStateManager.h"
#include "message/LoginMessages.h"

#include <algorithm>

namespace Control {

namespace {

constexpr int kSubLog = Utils::LOG_CAT_SM;
constexpr int32_t kLoginModeReduced = 2;
constexpr int32_t kTransportTls = 2;

} // namespace

void CSignalingManager::SetAllStatuses(int32_t status)
{
    m_subStatus.fill(status);
}

bool CSignalingManager::AllAnsweredForActivation() const
{
    const auto& s = m_subStatus;
    Utils::Log()->LogInfo(kSubLog, L"SubscriptionsComplete: SM(%d) subscription states (%d,%d,%d,%d,%d,%d)\n", m_id,
                          s[SUB_FEATURE], s[SUB_MWI], s[SUB_PRESENCE], s[SUB_PROFILE], s[SUB_REGSTATE],
                          s[SUB_REMOTESESSION]);
    const bool answered = std::none_of(s.begin(), s.end(), [](int32_t status) { return status == SUB_WAITING; });
    if (answered)
        Utils::Log()->LogInfo(kSubLog, L"AllSManagerStarted(): ALL sub-Managers responded.\n");
    return answered;
}

bool CSignalingManager::AllAnsweredForDeactivation() const
{
    const auto& s = m_subStatus;
    Utils::Log()->LogInfo(kSubLog,
                          L"Checking sub-Managers for SM[%d] (feature sub= %d, mwi= %d, presence= %d, kfwprof= %d, "
                          L"regstate= %d, dialog=%d)\n",
                          m_id, s[SUB_FEATURE], s[SUB_MWI], s[SUB_PRESENCE], s[SUB_PROFILE], s[SUB_REGSTATE],
                          s[SUB_REMOTESESSION]);
    const bool answered = std::all_of(s.begin(), s.end(), [](int32_t status) { return status >= SUB_FINISHED; });
    if (answered)
        Utils::Log()->LogInfo(kSubLog, L"ALL sub-Managers responded for SM[%d].\n", m_id);
    return answered;
}

bool CSignalingManager::AnyFailed() const
{
    return std::find(m_subStatus.begin(), m_subStatus.end(), SUB_FAILED) != m_subStatus.end();
}

bool CSignalingManager::InitiateSubscriptions()
{
    Utils::Log()->LogInfo(kSubLog, L"InitiateSubscriptions SM[%d]: ENTER.\n", m_id);
    if (m_proxyServer.IsEmpty() || m_proxyServer == L"0.0.0.0")
        return false;
    m_bSubscriptionsInitiated = true;
    SetAllStatuses(SUB_WAITING);
    if (!m_bPresenceEnabled)
        m_subStatus[SUB_PRESENCE] = SUB_FINISHED;
    m_bDialogSubscription = LoginMode() != kLoginModeReduced;
    if (!m_bDialogSubscription) {
        m_subStatus[SUB_REMOTESESSION] = SUB_FINISHED;
        m_subStatus[SUB_MWI] = SUB_FINISHED;
        m_subStatus[SUB_REGSTATE] = SUB_FINISHED;
    }
    m_features->StartSubscription();
    return true;
}

void CSignalingManager::StartSubManagers(bool featureSet, bool active)
{
    Utils::Log()->LogInfo(kSubLog, L"%ls::OnFeatureSetDiscovered[%d] with state %d.\n",
                          active ? L"ActiveState" : L"ActivatingState", m_id, featureSet ? 1 : 0);
    if (active && !m_bSubscriptionsInitiated) {
        UpdateFeatureSet(featureSet);
        return;
    }
    const bool presence = m_bPresenceEnabled && m_transportType == kTransportTls && (!active || featureSet);
    if (presence)
        m_presence->Start(featureSet);
    else
        m_subStatus[SUB_PRESENCE] = SUB_FINISHED;

    if (LoginMode() == kLoginModeReduced) {
        m_profile->StartSubscription();
        m_mwi->StartSubscription();
        m_registrationState->StartSubscription();
        m_subStatus[SUB_REMOTESESSION] = SUB_FINISHED;
    } else if (featureSet) {
        m_profile->StartSubscription();
        m_remoteSessions->StartSubscription();
        m_bDialogSubscription = true;
        m_mwi->StartSubscription();
        m_registrationState->StartSubscription();
    } else {
        m_subStatus[SUB_PROFILE] = SUB_FINISHED;
        m_subStatus[SUB_REMOTESESSION] = SUB_FINISHED;
        m_subStatus[SUB_REGSTATE] = SUB_FINISHED;
        const Utils::CStringW servers = Configuration().GetStringValue(Config::Param::MessageWaitingIndServerList, L"");
        if (servers.IsEmpty()) {
            m_subStatus[SUB_MWI] = SUB_FINISHED;
            if (!active)
                m_state->OnSubscriptionActivityEvent(*this);
        } else {
            m_mwi->StartSubscription();
        }
        if (active)
            m_state->OnSubscriptionActivityEvent(*this);
    }

    if (active)
        UpdateFeatureSet(featureSet);
    else
        m_sessions->Start(featureSet);
}

bool CSignalingManager::TerminateSubscriptions()
{
    Utils::Log()->LogInfo(kSubLog, L"TerminateSubscriptions SM[%d]: ENTER.\n", m_id);
    if (m_bSubscriptionsInitiated) {
        // Only a sub-manager asked to end answers: a disabled presence and
        // a dialog subscription the reduced login mode left out are done
        // already, as at activation, rather than waited for until the
        // unsubscribe timer marks them failed. What was started is ended,
        // also when the login mode changed during the session.
        SetAllStatuses(SUB_WAITING);
        if (!m_bPresenceEnabled)
            m_subStatus[SUB_PRESENCE] = SUB_FINISHED;
        if (!m_bDialogSubscription)
            m_subStatus[SUB_REMOTESESSION] = SUB_FINISHED;
        m_features->EndSubscription();
        if (m_bPresenceEnabled)
            m_presence->End();
        m_profile->EndSubscription();
        m_mwi->EndSubscription();
        if (m_bDialogSubscription)
            m_remoteSessions->EndSubscription();
        m_registrationState->EndSubscription();
        m_unsubscribeTimer.Stop();
        m_unsubscribeTimer.Start();
    } else {
        SetAllStatuses(SUB_FINISHED);
        m_state->OnSubscriptionActivityEvent(*this);
    }
    m_bSubscriptionsInitiated = false;
    m_bDialogSubscription = false;
    if (m_master)
        m_master->SetCCInfoSaved(false);
    return true;
}

void CSignalingManager::PostSubscriptionActivity(const wchar_t* managerName, int32_t state)
{
    Msg::CSubscriptionActivityEvent event;
    event.ManagerName = managerName;
    event.state = state;
    Post(event);
}

void CSignalingManager::OnUnsubscribeTimeout()
{
    const auto& s = m_subStatus;
    Utils::Log()->LogWarning(kSubLog,
                             L"Unsubscribe Timeout for one or more sub-Managers for SM[%d] (feature sub= %d, mwi= %d, "
                             L"presence= %d, kfwprof= %d, regstate= %d, dialog=%d)\n",
                             m_id, s[SUB_FEATURE], s[SUB_MWI], s[SUB_PRESENCE], s[SUB_PROFILE], s[SUB_REGSTATE],
                             s[SUB_REMOTESESSION]);
    // In status order; presence has no end notice of its own.
    const struct {
        eSubManager index;
        const wchar_t* name;
        ISubscriptionMgr* manager;
    } subs[] = {
        {SUB_FEATURE, L"ztl", m_features.get()},
        {SUB_MWI, L"mwi", m_mwi.get()},
        {SUB_PRESENCE, L"presence", nullptr},
        {SUB_PROFILE, L"kfwprofile", m_profile.get()},
        {SUB_REGSTATE, L"registration", m_registrationState.get()},
        {SUB_REMOTESESSION, L"remotesession", m_remoteSessions.get()},
    };
    for (const auto& sub : subs) {
        if (m_subStatus[sub.index] >= SUB_FINISHED)
            continue;
        PostSubscriptionActivity(sub.name, SUB_FAILED);
        if (sub.manager)
            sub.manager->OnSubscriptionEnded();
    }
}

} // namespace Control
