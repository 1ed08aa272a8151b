// Control::CFeatureManager: features that open a screen in the application
// before they go to the call server, and the services that tie features to
// call sessions for the session manager: feature names per session state,
// feature states kept as session properties, the supervisor-assist button
// and request.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/ztl/AgentPassword.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"

namespace Control {
namespace {

// Opens feature screens in the application and links features with call sessions. The
// m_bScreenShown mark on the list entries records whose screen is open:
// InvokeShowScreenFeatureMode moves it and FindShowScreenFeature reads it back. The
// supervisor-assist methods share m_pSupervisorAssist and take a running timer as the sign of an
// outstanding request. Screen and button changes leave as events through the message manager,
// while session properties go through m_pFeatureSessions.
constexpr int kScreensLog = Utils::LOG_CAT_ZTL;
// Session states of the session manager.
constexpr int32_t kSessionRinging = 6;
constexpr int32_t kSessionActive = 7;

} // namespace

void CFeatureManager::InvokeShowScreenFeatureMode(CBaseFeature& feature)
{
    ZH_LOCK_SCOPE(m_Lock);
    // A feature of another type returns at once, with no event sent and the existing marks
    // unchanged.
    if (feature.type != L"show-screen")
        return;
    // The marks are cleared first so that one screen at most counts as open. The feature may
    // itself be in this list, so it has to be marked after the loop.
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i)
        m_FeatureList.GetAt(static_cast<int>(i))->m_bScreenShown = false;
    Msg::CFeatureDataEvent event;
    event.feature = WithheldAgentPassword(feature);
    event.display.Set(true);
    GetMessageManager()->SendMessage(&event, 0);
    feature.m_bScreenShown = true;
}

CBaseFeature* CFeatureManager::FindShowScreenFeature()
{
    ZH_LOCK_SCOPE(m_Lock);
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i)
        if (m_FeatureList.GetAt(static_cast<int>(i))->m_bScreenShown)
            return m_FeatureList.GetAt(static_cast<int>(i));
    return nullptr;
}

void CFeatureManager::UpdateSessionInformation(const Utils::CStringW& name, const Utils::CStringW& state)
{
    Utils::Log()->LogDebug(kScreensLog, L"UpdateSessionInformation(fnu= %ls, feature state= %ls).\n", name.GetString(),
                           state.GetString());
    // A missing session manager and a missing active session are treated alike: the state is
    // dropped with a debug line, and the caller is not told.
    if (!m_pFeatureSessions || !m_pFeatureSessions->UpdateActiveSessionProperty(name, state))
        Utils::Log()->LogDebug(kScreensLog, L"UpdateSessionInformation: no active call session.\n");
}

void CFeatureManager::SetAssistButtonActive(const Utils::CStringW& address, bool active)
{
    ZH_LOCK_SCOPE(m_Lock);
    // The button is found by the address of its assist feature; an unknown address sends no event.
    const CBaseFeature* entry = m_FeatureList.FindByPubTypeAndAddress(L"assist", address);
    if (!entry)
        return;
    Msg::CFeatureButtonActivateEvent event;
    event.buttonTypeFNU = L"pub";
    event.buttonTypePUB = L"assist";
    event.buttonLocation = entry->location.Get();
    event.buttonActive = active;
    GetMessageManager()->SendMessage(&event, 0);
}

void CFeatureManager::ActivateAssistButton(const Utils::CStringW& target)
{
    SetAssistButtonActive(target, true);
}

void CFeatureManager::DeactivateAssistButton(const Utils::CStringW& target, int32_t)
{
    SetAssistButtonActive(target, false);
}

void CFeatureManager::ClearPendingSupervisorAssist(const Utils::CStringW& dialog)
{
    ZH_LOCK_SCOPE(m_Lock);
    // The dialog has to match, so an event for another call leaves the outstanding request
    // running. Stopping the timer and emptying dialogId together keeps a late expiry from
    // reporting a failure.
    if (m_pSupervisorAssist && m_pSupervisorAssist->timer.IsActive() && m_pSupervisorAssist->dialogId == dialog) {
        m_pSupervisorAssist->timer.Stop();
        m_pSupervisorAssist->dialogId.Empty();
    }
}

Utils::CStringW CFeatureManager::GetPendingAssistTarget()
{
    ZH_LOCK_SCOPE(m_Lock);
    // The timer is tested rather than the reference, because the reference stays filled after a
    // request has ended.
    if (!m_pSupervisorAssist || !m_pSupervisorAssist->timer.IsActive())
        return Utils::CStringW();
    return m_pSupervisorAssist->reference;
}

void CFeatureManager::RefreshAvailableFeatures(int32_t sessionState, Utils::CArray<Utils::CStringW>& features)
{
    ZH_LOCK_SCOPE(m_Lock);
    // The caller's array is replaced, not extended.
    features.DeleteAll();
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        const CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        const Utils::CStringW& category = feature.category;
        // The two call categories are tied to one session state each; features of other categories
        // are listed in every state. With state 7 the "active call" features are added and the
        // "ringing call" ones are left out.
        const bool listed = category == L"active call"    ? sessionState == kSessionActive
                            : category == L"ringing call" ? sessionState == kSessionRinging
                                                          : true;
        if (listed)
            features.Add(feature.fnu);
    }
}

} // namespace Control
