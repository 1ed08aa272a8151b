// Control::CFeatureManager: the publish form of an invocation ("pub"): the
// publication record each publication type fills before the PUBLISH, and
// the supervisor-assist request with its status posts.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "message/FeatureAgentMessages.h"

namespace Control {
namespace {

// Carries out publication requests by filling the record kept on the feature entry and sending it
// through Publish. InvokePublication chooses the fields by publication type and hands supervisor
// assist to a method of its own, which runs its checks before it arms a timer and publishes. The
// outstanding assist request lives in m_pSupervisorAssist: its dialogId is filled while the
// request is open and emptied when it times out or is cancelled, whereas its reference address is
// kept for status events.
constexpr int kPublishLog = Utils::LOG_CAT_ZTL;
// Supervisor-assist statuses of CFeatureStatusEvent.
constexpr int32_t kAssistInProgress = 1;
constexpr int32_t kAssistFailed = 3;
constexpr int32_t kAssistNoCallAppearance = 7;
constexpr int32_t kAssistAgentNotLogin = 8;
constexpr int32_t kAssistAlreadyActive = 9;

// A request to the call server whose element is present with an empty text.
void SetEmptyRequest(Utils::CStringW& text, bool& present, bool wanted)
{
    text.Empty();
    present = wanted;
}

// A supervisor-assist status for the address to all listeners.
void SendAssistStatus(int32_t status, const Utils::CStringW& address)
{
    Msg::CFeatureStatusEvent event;
    event.fnu = L"pub";
    event.pubType = L"assist";
    event.status = status;
    event.address = address;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace

// The entry belongs to the feature list and its record survives between calls, while requested
// describes this one press. Types that express themselves through the record leave element and
// value empty, and a type not named here is published without further preparation.
int32_t CFeatureManager::InvokePublication(CBaseFeature& entry, const CBaseFeature& requested)
{
    const Utils::CStringW type = requested.pubType.Get();
    SipEvents::CClientPublish& record = entry.m_Publish;
    Utils::CStringW element;
    Utils::CStringW value;
    if (type == L"auto-in" || type == L"manual-in") {
        // The after-call wish is cleared by auto-in, manual-in and aux-work and set by after-call;
        // other types leave it alone.
        m_bAfterCallRequested = false;
    } else if (type == L"aux-work") {
        m_bAfterCallRequested = false;
        const Utils::CStringW code = requested.GetAttributeValue(L"qelto-zq-reason-code");
        // Without a reason code the record holds "0" with reasonCodePresent false, so a missing
        // code stays distinct from a "0" that was really given.
        record.requestedAux.reasonCode = code.IsEmpty() ? Utils::CStringW(L"0") : code;
        record.requestedAux.reasonCodePresent = !code.IsEmpty();
        record.requestedAuxPresent = true;
    } else if (type == L"after-call") {
        m_bAfterCallRequested = true;
    } else if (type == L"work-code") {
        const Utils::CStringW code = requested.GetAttributeValue(L"cwc-code");
        // Checked before the record is touched, so a missing code changes nothing and publishes
        // nothing.
        if (code.IsEmpty())
            return CBaseFeature::RESULT_FAILED;
        record.requestedCWC.code = code;
        record.requestedCWCPresent = true;
    } else if (type == L"kiv-display") {
        const Utils::CStringW object = requested.GetAttributeValue(L"objectValue");
        if (!object.IsEmpty()) {
            element = L"objectValue";
            value = object;
        } else {
            // Without an objectValue the action itself names the element, and value stays empty.
            element = requested.GetActionValue();
        }
        // A new display request replaces the one shown: its lamp goes off.
        if (m_bKivmetrDisplayActive && m_nKivmetrDisplayLocation != -1) {
            if (CBaseFeature* shown = FindFeatureByLocation(m_nKivmetrDisplayLocation))
                ChangeKivmetrFeatureState(*shown, nullptr, false, true);
            // Reset even if no feature is found at the old location, so the stale display is not
            // looked up again.
            m_bKivmetrDisplayActive = false;
            m_nKivmetrDisplayLocation = -1;
        }
    } else if (type == L"assist") {
        return InvokeSupervisorAssist(entry, requested);
    } else if (type == L"logout-ovr") {
        if (m_nAgentLoginState < 1)
            return Config::kResultAgentNotLoggedIn;
        // An action other than "on" withdraws the override.
        record.requestedOverride.overrideState = requested.GetActionValue() == L"on";
    } else if (type == L"sip-sobsrv") {
        record.nativeEntityPresent = true;
        const Utils::CStringW entity = requested.GetAttributeValue(L"soEntity");
        const Utils::CStringW mode = requested.GetAttributeValue(L"mode");
        // Observing needs both an entity and a mode. The next two tests build on this one, so at
        // most one of the three requests is true: observing comes first, then ending observation,
        // then ending coaching.
        const bool observe = !entity.IsEmpty() && !mode.IsEmpty();
        const bool endObserve = !observe && requested.FindAttribute(L"requestedEndSO");
        const bool endCoach = !observe && !endObserve && requested.FindAttribute(L"requestedEndCoach");
        if (observe || endObserve || endCoach) {
            // The presence flags are rewritten together, because the record may still hold a
            // request from an earlier press. If none of the three applies, they are left as they
            // were.
            record.requestedSOPresent = observe;
            if (observe) {
                record.requestedSO.soType = L"Basic";
                record.requestedSO.soEntity = entity;
                record.requestedSO.mode = mode;
                record.requestedSO.location = 0;
            }
            SetEmptyRequest(record.requestedEndSO, record.requestedEndSOPresent, endObserve);
            SetEmptyRequest(record.requestedEndCoach, record.requestedEndCoachPresent, endCoach);
        }
    }
    return Publish(entry, element, value);
}

int32_t CFeatureManager::Publish(CBaseFeature& entry, const Utils::CStringW& element, const Utils::CStringW& value)
{
    // Each call uses up a sequence number, whatever Invoke returns.
    const int32_t version = m_nPublishSequence++;
    return entry.Invoke(m_sAgentAddress, version, element, value, IsCCInfoPubType(entry.pubType.Get()) ? 1 : 0);
}

// Returns 0 without publishing when the press is settled by a status event or repeats the running
// assist call. Failure codes are for a missing manager, a missing dialog or a request still
// outstanding.
int32_t CFeatureManager::InvokeSupervisorAssist(CBaseFeature& entry, const CBaseFeature& requested)
{
    if (m_nAgentLoginState < 1) {
        PostAssistStatus(kAssistAgentNotLogin, requested.address);
        return 0;
    }
    if (!m_pFeatureSessions || !m_pSupervisorAssist) {
        Utils::Log()->LogError(kPublishLog, L"InvokeFeature: no session manager for the supervisor assist.\n");
        return CBaseFeature::RESULT_FAILED;
    }
    Utils::CStringW target;
    if (m_pFeatureSessions->FindSupervisorAssistCall(target)) {
        // Pressing again for the address already being assisted is accepted silently; another
        // address is told that an assist is active.
        if (target != entry.address)
            PostAssistStatus(kAssistAlreadyActive, requested.address);
        return 0;
    }
    if (m_pFeatureSessions->GetNextAvailableLocalCallAppearanceID() == -1) {
        PostAssistStatus(kAssistNoCallAppearance, requested.address);
        return 0;
    }
    // "none" stands for no active session. Once a session is found its dialog id is required, and
    // an empty one ends the request. Either way dialogId is not empty when stored below, which
    // OnSupervisorAssistTimeout relies on.
    Utils::CStringW dialogId = L"none";
    int32_t line = -1;
    Utils::CStringW active;
    if (m_pFeatureSessions->FindFeatureSession(line, active)) {
        dialogId = m_pFeatureSessions->GetActiveDialogId();
        if (dialogId.IsEmpty())
            return CBaseFeature::RESULT_FAILED;
    }
    SipEvents::CRequestedSupAssist& assist = entry.m_Publish.requestedSupAssist;
    assist.dialogID = dialogId;
    assist.dialogIDPresent = true;
    assist.skillPresent = true;
    // A running timer means an earlier request is still open, so a second one is refused.
    if (m_pSupervisorAssist->timer.IsActive())
        return CBaseFeature::RESULT_FAILED;
    // The timer, dialog and reference are set before publishing, so an event or expiry that
    // follows finds the complete request.
    m_pSupervisorAssist->timer.Start();
    m_pSupervisorAssist->dialogId = dialogId;
    m_pSupervisorAssist->reference = entry.address;
    SendAssistStatus(kAssistInProgress, entry.address);
    return Publish(entry, Utils::CStringW(), Utils::CStringW());
}

void CFeatureManager::OnSupervisorAssistTimeout()
{
    ZH_LOCK_SCOPE(m_Lock);
    // A request the session manager already cleared (its call-control
    // event came) has not failed: a late expiry of its timer says nothing.
    if (!m_pSupervisorAssist || m_pSupervisorAssist->dialogId.IsEmpty())
        return;
    m_pSupervisorAssist->timer.Stop();
    m_pSupervisorAssist->dialogId.Empty();
    // The reference outlives the cleared dialogId and still names the address that failed.
    SendAssistStatus(kAssistFailed, m_pSupervisorAssist->reference);
}

void CFeatureManager::PostAssistStatus(int32_t status, const Utils::CStringW& address)
{
    // The login check in InvokeSupervisorAssist calls this before it has tested the pointer, so
    // null must be handled here.
    if (!m_pSupervisorAssist)
        return;
    m_pSupervisorAssist->reference = address;
    // Posting one of these statuses also cancels a request still running; it will then not be
    // reported as timed out.
    if (m_pSupervisorAssist->timer.IsActive()) {
        m_pSupervisorAssist->timer.Stop();
        m_pSupervisorAssist->dialogId.Empty();
    }
    SendAssistStatus(status, address);
}

} // namespace Control
