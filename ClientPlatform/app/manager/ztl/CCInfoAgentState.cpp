// Control::CFeatureManager: the agent state of a contact-centre information
// body (the server's notified or published agent information) and the
// agent-state events (Msg::CAgentStateEvent) built from it or from the
// manager's own record of the agent.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/events/CCInfoCodes.h"
#include "manager/presence/events/CCInfoEvent.h"
#include "message/FeatureAgentMessages.h"

namespace Control {
namespace {

// Turns a parsed agent information body into one agent-state event and sends it. The notified and
// the published path both start in FillAgentState, which updates the manager's record of the agent
// (address, work mode, pending mode, threshold flag) and fills the shared fields. Each path then
// adds its own parts and ends in FinishAgentState, which compares the direct-call count with the
// last one and sends the event. SendOQTAgentStateEvent needs no body: it reads the record that
// earlier bodies left behind.
constexpr int kAgentLog = Utils::LOG_CAT_ZTL;

// The event's login state: 0 → 3 "not-logged-in", 1 and 2 as they are.
int32_t EventLoginState(int32_t loginState)
{
    switch (loginState) {
    case 0:
        return 3;
    case 1:
    case 2:
        return loginState;
    default:
        return -1;
    }
}

// The pending work-mode texts as pending agent states; -1 for others.
int32_t PendingAgentState(const Utils::CStringW& mode)
{
    // Pending states tell manual-in (4) from auto-in (3), while the current-state table in
    // FillAgentState maps both to 3, so the two tables can't be swapped.
    static const struct {
        const wchar_t* text;
        int32_t state;
    } kStates[] = {{L"none", 0}, {L"auto-in", 3}, {L"manual-in", 4}, {L"acw", 1}, {L"aux", 2}};
    for (const auto& entry : kStates)
        if (mode == entry.text)
            return entry.state;
    return -1;
}

int32_t LogoutPendingReason(const Utils::CStringW& text)
{
    if (text == L"timed-logout")
        return 0;
    if (text == L"forced-logout")
        return 1;
    if (text == L"agent-requested")
        return 2;
    return -1;
}

void SendAgentState(Msg::CAgentStateEvent& event, const wchar_t* format)
{
    // The format has to hold exactly one %ls, which takes the serialized event.
    Utils::Log()->LogInfo(kAgentLog, format, event.SerializeForLog().GetString());
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace

void CFeatureManager::FillAgentState(const SipEvents::CAgentInfoCommon& info, Msg::CAgentStateEvent& event)
{
    m_sAgentAddress = info.agentEntity;
    // The id is the part before the @, so 4711@host gives 4711; an entity without @ is used whole.
    const int at = m_sAgentAddress.Find(L'@');
    m_sAgentId = at >= 0 ? m_sAgentAddress.Left(at) : m_sAgentAddress;
    event.agentID = m_sAgentId;
    event.agentLoginState = EventLoginState(m_nAgentLoginState);

    // The mode indexes kAgentStates directly, so it has to stay within 0 to 4. A negative value
    // means unknown text and leaves both the record and the event's current state untouched.
    const int32_t mode = SipEvents::WorkModeFromText(info.currentMode.mode);
    // none, auto-in, manual-in, acw, aux: the agent state each mode means.
    static const int32_t kAgentStates[] = {0, 3, 3, 1, 2};
    if (mode >= 0) {
        // Only modes 0 to 2 replace the work mode. An agent in auto-in who goes to aux keeps work
        // mode 1 while the agent state becomes 2; if no work mode was recorded yet (-1), aux sets
        // it to 0.
        if (mode <= 2)
            m_nWorkMode = mode;
        else if (mode == 4 && m_nWorkMode == -1)
            m_nWorkMode = 0;
        m_nAgentState = kAgentStates[mode];
        event.agentWorkMode.Set(m_nWorkMode);
        CCurrentStateInfo current;
        current.agentState = m_nAgentState;
        if (info.currentMode.reasonCodePresent)
            current.reasonCode = info.currentMode.reasonCode;
        event.currentStateInfo.Set(current);
    }
    const int32_t pending = PendingAgentState(info.pendingMode.mode);
    // The text "none" gives 0 and is reported as a pending state; unknown text keeps the
    // previously recorded one.
    if (pending >= 0) {
        m_nPendingWorkMode = pending;
        CPendingStateInfo state;
        state.agentState = pending;
        if (info.pendingMode.reasonCodePresent)
            state.reasonCode = info.pendingMode.reasonCode;
        event.pendingStateInfo.Set(state);
    }
    event.directAgentCallQueued.Set(info.directAgentCallQueued);
    event.interruptAuxThreshold.Set(info.interruptAuxThreshold);
    // Compared before the member is overwritten, as the change could not be seen afterwards.
    // OnAuxThresholdChanged reads the new member value, so it runs after the assignment.
    const bool thresholdChanged = m_bAuxThresholdExceeded != info.interruptAuxThreshold;
    m_bAuxThresholdExceeded = info.interruptAuxThreshold;
    ApplyOverrideInfo(event, info.logoutOverride);
    if (thresholdChanged)
        OnAuxThresholdChanged();
}

void CFeatureManager::FinishAgentState(Msg::CAgentStateEvent& event, int32_t directCalls)
{
    const int32_t queued = directCalls < 0 ? 0 : directCalls;
    // The alert sounds only when the count grows: 1 to 3 plays it, 3 to 1 or an unchanged count
    // does not.
    const bool rise = queued > m_nDirectAgentCallsQueued;
    m_nDirectAgentCallsQueued = queued;
    if (rise)
        PlayAgentAlert(L"PlayRingPingAlert");
    SendAgentState(event, L"AgentStateEvent: %ls.\n");
}

bool CFeatureManager::ApplyNotifiedAgentState(const SipEvents::CAgentInfoNotify& info)
{
    Msg::CAgentStateEvent event;
    FillAgentState(info, event);
    for (const SipEvents::CSkill& skill : info.skills.skills) {
        CSkill entry;
        entry.id = skill.id;
        entry.loggedIn = skill.loggedIn;
        event.skills.Add(entry);
    }
    // Cleared for each notified body, so the flag reflects the latest logout reason only.
    m_bLogoutReasonForced = false;
    // Sets the field only for a known code mode and hands the code back, so the caller can test
    // it; a negative code leaves the field unset.
    const auto reason = [](const SipEvents::CReasonInfo& part, Utils::COptional<CReasonInfo>& field) {
        const int32_t code = SipEvents::OverrideFromText(part.codeMode);
        if (code < 0)
            return code;
        CReasonInfo value;
        value.code = code;
        value.length = part.length;
        field.Set(value);
        return code;
    };
    if (reason(info.logoutReason, event.logoutReasonInfo) == 2)
        m_bLogoutReasonForced = true;
    reason(info.auxReason, event.auxReasonInfo);
    event.mwiSameAsAgentLoginId.Set(info.mwiSameAsAgentLoginId);
    event.messageWaiting.Set(info.messageWaiting);
    event.autoAnswer.Set(info.autoAnswer);
    if (!info.callrInfoClear.IsEmpty())
        event.CallrInfoClear.Set(info.callrInfoClear);
    FinishAgentState(event, info.directAgentCallQueued);
    return true;
}

bool CFeatureManager::ApplyPublishedAgentState(const SipEvents::CAgentInfoPublish& info)
{
    Msg::CAgentStateEvent event;
    FillAgentState(info, event);
    if (info.errorResponseCodePresent)
        event.errorResponseCode.Set(SipEvents::ErrorResponseCodeFromText(info.errorResponseCode));
    for (const SipEvents::CSkill& skill : info.skills.skills) {
        CSkill entry;
        entry.id = skill.id;
        entry.loggedIn = skill.loggedIn;
        event.skills.Add(entry);
    }
    if (info.supervisorAssistPresent && info.supervisorAssist.errorResponseCodePresent) {
        const Utils::CStringW& error = info.supervisorAssist.errorResponseCode;
        // Only these three texts are reported, ahead of the agent-state event; other texts give -1
        // and send no status.
        const int32_t result = error == L"SupervisorNotAdministered"     ? 21
                               : error == L"SupervisorNotAvailable"      ? 22
                               : error == L"FeatureReferralNotSupported" ? 23
                                                                         : -1;
        if (result > 0)
            SendSupervisorAssistStatus(result);
    }
    FinishAgentState(event, info.directAgentCallQueued);
    return true;
}

void CFeatureManager::SendOQTAgentStateEvent()
{
    Msg::CAgentStateEvent event;
    event.agentID = m_sAgentId;
    event.agentLoginState = EventLoginState(m_nAgentLoginState);
    if (m_nAgentLoginState == 2) {
        event.logoutPendingReason.Set(LogoutPendingReason(m_sAuxReasonCode));
        // -1 stands for no recorded pending mode; 0 is a real value and is sent.
        if (m_nPendingWorkMode != -1) {
            CPendingStateInfo pending;
            pending.agentState = m_nPendingWorkMode;
            event.pendingStateInfo.Set(pending);
        }
    }
    SendAgentState(event, L"OQTAgentStateEvent: %ls.\n");
}

} // namespace Control
