// Control::CSessionManager: the capabilities the call server sends: the
// station's line appearances, the dial plan, the number format rules and
// the user's identities.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/NumberFormatTable.h"
#include "manager/session/SessionList.h"
#include "message/CallMiscMessages.h"
#include "message/SettingsMessages.h"

#include <memory>

namespace Control {
namespace {

// Kinds of the user's identities.
enum : int32_t {
    kIdentityShortForm = 0,
    kIdentityLongForm = 1,
    kIdentityE164 = 2,
    kIdentityOtherNumeric = 3,
    kIdentityOther = 4,
};

void AddIdentity(Utils::CArray<CUserIdentity>& identities, const Utils::CStringW& text, int32_t kind)
{
    if (text.IsEmpty())
        return;
    CUserIdentity identity;
    identity.identity = text;
    identity.type = kind;
    identities.Add(identity);
}

bool AllDigits(const Utils::CStringW& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text.GetAt(i) < L'0' || text.GetAt(i) > L'9')
            return false;
    return true;
}

} // namespace

void CSessionManager::OnEventCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event)
{
    if (event.lineAppearance.GetCount() > 0) {
        m_pStoredCapabilities = std::make_unique<Msg::CCapabilitiesUpdatedEvent>(event);
        const Utils::CStringW ownAddress = GetOwnSipAddress();
        m_localCallAppearances.DeleteAll();
        m_bridgedCallAppearances.DeleteAll();

        for (unsigned i = 0; i < event.lineAppearance.GetCount(); ++i) {
            CLineAppearance appearance = *event.lineAppearance.GetAt(static_cast<int>(i));
            const Utils::CStringW owner = appearance.owner.Get();
            if (auto* session = dynamic_cast<CCallSession*>(
                    m_pSessionList->GetCallSessionFromLineAppearanceInformation(appearance.id, owner))) {
                appearance.state = GetLineAppearanceState(session);
                SetMidCallOptions(session, appearance.state, appearance.midCallOptions);
                if (m_pFeatureManager)
                    m_pFeatureManager->RefreshAvailableFeatures(appearance.state, appearance.availableFeatures);
            }
            if (owner.IsEmpty() || owner == ownAddress)
                m_localCallAppearances.Add(appearance);
            else
                m_bridgedCallAppearances.Add(appearance);
        }

        if (event.BridgeApprAvailable && !m_bBridgedAppearancesReported) {
            m_bBridgedAppearancesReported = true;
            m_pRemoteSessionManager->ReprocessPendingDialogEvents();
        }
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"OnEventCapabilitiesUpdated: Endpoint has %d local call appearances",
                              static_cast<int>(m_localCallAppearances.GetCount()));
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"OnEventCapabilitiesUpdated: Endpoint has %d Remote call appearances",
                              static_cast<int>(m_bridgedCallAppearances.GetCount()));
        Msg::CCallAppearanceInfoEvent info;
        info.targetId = m_signalingManagerId;
        info.localCallAppearanceList = m_localCallAppearances;
        info.bridgeCallAppearanceList = m_bridgedCallAppearances;
        GetMessageManager()->SendMessage(&info, 0);
    }

    if (event.dialPlan.GetCount() > 0 && m_pDialPlanManager)
        m_pDialPlanManager->SetDialPlan(event.dialPlan);

    if (event.listOfNumberFormatRules.GetCount() > 0) {
        CNumberFormatTable& table = CNumberFormatTable::GetInstance();
        table.Clear();
        for (unsigned i = 0; i < event.listOfNumberFormatRules.GetCount(); ++i)
            table.AddRule(*event.listOfNumberFormatRules.GetAt(static_cast<int>(i)));
    }

    Utils::CArray<CUserIdentity> identities;
    AddIdentity(identities, event.shortFormUserID.Get(), kIdentityShortForm);
    AddIdentity(identities, event.longFormUserID.Get(), kIdentityLongForm);
    AddIdentity(identities, event.E164UserID.Get(), kIdentityE164);
    for (unsigned i = 0; i < event.otherIdentities.GetCount(); ++i) {
        const Utils::CStringW& other = event.otherIdentities.GetAt(static_cast<int>(i))->value;
        AddIdentity(identities, other, AllDigits(other) ? kIdentityOtherNumeric : kIdentityOther);
    }
    // An update without identities keeps the ones known.
    if (identities.GetCount() > 0)
        m_userIdentities = identities;
    if (m_pConferenceFactory)
        m_pConferenceFactory->SetUserIdentities(m_userIdentities);
}

} // namespace Control
