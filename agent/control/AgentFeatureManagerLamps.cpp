// The agent feature manager's buttons by agent state: the lamps set from
// the agent state, the agent state read back from the lamps, the look-ups
// by location and the queue-statistics buttons.
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "core/data/AgentRecords.h"

namespace {

// The wink lamp marks a pending work state, as opposed to the lamps isFeatureActive accepts. A
// null feature counts as not winking, so results of getFeatureByIndex can be passed in unchecked.
bool IsWinking(const CFeature* feature)
{
    return feature && feature->state == L"wink";
}

} // namespace

// Passes the agent state to each "pub" model and marks at most the aux-work buttons that fit the
// reason code. With buttons for codes 1 and 2 and one without a code, reason 2 marks the second
// button; reason 7 fits none, so the one without a code is marked instead.
void CAgentFeatureManager::updateFeatureModelListByAgentState(int agentState, int readyMode, int previousAgentState,
                                                              const Utils::CStringW& reasonCode)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    bool matched = false;
    FeatureModel* defaultAux = nullptr;
    for (FeatureModel* model : m_featureModelList) {
        const CFeature* feature = model->getFeature();
        if (!feature || feature->fnu != L"pub")
            continue;
        bool auxOn = false;
        if (feature->pubType.Get() == L"aux-work") {
            const Utils::CStringW code = model->getAttributeValue(L"qelto-zq-reason-code");
            if (code == reasonCode) {
                auxOn = true;
                matched = true;
            } else if (code.IsEmpty()) {
                // With several aux buttons without a code, the last one in the list becomes the
                // fallback.
                defaultAux = model;
            }
        }
        model->updateAgentWorkState(agentState, readyMode, auxOn);
    }
    if (!matched) {
        // No aux button had the reason code and none was without a code, so the first configured
        // aux button stands in. If there is none either, no button is marked.
        if (!defaultAux && !m_auxWorkIndices.empty())
            defaultAux = modelAt(m_auxWorkIndices.front());
        // The loop has already updated this model with false, so this second call has to come
        // after it to turn the mark on.
        if (defaultAux)
            defaultAux->updateAgentWorkState(agentState, readyMode, true);
    }
    // States of 0 and below count as logged out, and only crossing that border switches the login
    // and logout buttons: 3 to 0 is a logout, 0 to 2 a login, 2 to 3 neither.
    if (previousAgentState > 0 && agentState <= 0) {
        m_agentLoginState = 0;
        toggleLoginLogoutFeatures(false);
    } else if (previousAgentState <= 0 && agentState > 0) {
        m_agentLoginState = 1;
        toggleLoginLogoutFeatures(true);
    }
    // Emitted with the mutex held. It is recursive, so a slot called directly on this thread can
    // call back into the manager without blocking.
    emit updateButtonList(m_featureModelList);
}

// Returns the work state whose button winks: 1 after-call, 2 aux, 3 auto-in, 4 manual-in, or -1
// for none. The first hit in the order of the tests wins, with aux last.
int CAgentFeatureManager::getPendingAgentState()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    if (IsWinking(getFeatureByIndex(AfterCallFeatureIndex)))
        return 1;
    if (IsWinking(getFeatureByIndex(AutoInFeatureIndex)))
        return 3;
    if (IsWinking(getFeatureByIndex(ManualInFeatureIndex)))
        return 4;
    return isAuxWorkPending() ? 2 : -1;
}

// Unlike getPendingAgentState, auto-in and manual-in both give 3 here. When no work-state button
// is lit, a winking aux button still gives 2 before the result falls to -1.
int CAgentFeatureManager::getActiveAgentState()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    if (isFeatureActive(getFeatureByIndex(AfterCallFeatureIndex)))
        return 1;
    if (isFeatureActive(getFeatureByIndex(AutoInFeatureIndex)) ||
        isFeatureActive(getFeatureByIndex(ManualInFeatureIndex)))
        return 3;
    for (const int index : m_auxWorkIndices) {
        if (isFeatureActive(getFeatureByIndex(index)))
            return 2;
    }
    return isAuxWorkPending() ? 2 : -1;
}

bool CAgentFeatureManager::isAuxWorkPending()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    for (const int index : m_auxWorkIndices) {
        if (IsWinking(getFeatureByIndex(index)))
            return true;
    }
    return false;
}

bool CAgentFeatureManager::isFeatureActive(const CFeature* feature)
{
    return feature && (feature->state == L"on" || feature->state == L"flutter" || feature->state == L"flash");
}

bool CAgentFeatureManager::isFeatureActiveByLocation(int location)
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    return isFeatureActive(getFeatureByLocation(location));
}

bool CAgentFeatureManager::isNormalFeatureActive()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    return isFeatureActive(getFeatureByIndex(NormalFeatureIndex));
}

// The search does not stop at a hit, so of two features with the same location the later one is
// returned; null means no feature has it.
const CFeature* CAgentFeatureManager::getFeatureByLocation(int location)
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    const int count = m_featureModelList.size();
    WEQ_TRACE() << "Enter "
                << " m_featureModelList.size = " << count;
    const CFeature* found = nullptr;
    for (int i = 0; i < m_featureModelList.size(); ++i) {
        // On a changed size the search ends with what it has found so far.
        if (m_featureModelList.size() != count) {
            WEQ_TRACE().SetLevel(kErrorLevel) << "Unexpected change m_featureModelList data structure";
            break;
        }
        const CFeature* feature = m_featureModelList.at(i)->getFeature();
        if (feature && feature->location.Get() == location)
            found = feature;
    }
    return found;
}

FeatureModelList CAgentFeatureManager::getFeatureModelList()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    return m_featureModelList;
}

// The caller owns the returned attributes and can use them after the lock is gone. An index
// without a model gives an empty list.
std::vector<std::unique_ptr<CFeatureAttribute>> CAgentFeatureManager::getFeatureRequiredAttributesList(int index)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    const FeatureModel* model = modelAt(index);
    return model ? model->getRequiredAttributes() : std::vector<std::unique_ptr<CFeatureAttribute>>();
}

QString CAgentFeatureManager::getRequiredAttributeValue(int index, const Utils::CStringW& name)
{
    for (const auto& attribute : Instance()->getFeatureRequiredAttributesList(index)) {
        if (attribute->name == name)
            return ToQString(attribute->value.Get());
    }
    return QString();
}

void CAgentFeatureManager::updateQStatsFeatureButtons(const CAgentQStatsInfo& info)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    for (unsigned i = 0; i < info.buttonInfo.GetSize(); ++i) {
        const CAgentQStatsButtonInfo& button = *info.buttonInfo.GetAt(static_cast<int>(i));
        trc::CTrace<trc::CWEQLogger>(nullptr, "CAgentFeatureManager::getQStatsFeatureModel") << "Enter";
        // Walks a copy of the list, so a slot that changes the manager's list during the emit does
        // not upset this loop.
        for (FeatureModel* model : getFeatureModelList()) {
            const CFeature* feature = model->getFeature();
            if (!feature || !FeatureIs(*feature, L"q-calls"))
                continue;
            bool number = false;
            // A failed toInt yields 0, which would match a button for skill 0; such an address is
            // therefore set to -1. Address "12" gives skill 12.
            int skill = ToQString(feature->address).toInt(&number);
            if (!number)
                skill = -1;
            if (skill != button.objectSkill)
                continue;
            // One waiting call or either threshold is enough to light the lamp. Only the first
            // matching q-calls button is changed, as the loop ends after it.
            const bool on = button.queuedCalls > 0 || button.thresholdQC || button.thresholdQT;
            emit model->stateChanged(on ? FeatureModel::kOn : FeatureModel::kOff);
            break;
        }
    }
}
