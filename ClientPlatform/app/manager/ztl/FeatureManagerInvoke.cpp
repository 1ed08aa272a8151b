// Control::CFeatureManager: invocation requests of features sent in the FNU
// form, and the signaling events of the sessions they start. The agent
// password of an "agent-login" request goes out in the request URI and is
// cleared from every copy the manager keeps once it was sent.
#include "manager/ztl/FeatureManager.h"

#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/ztl/AgentPassword.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalBaseEvent.h"

namespace Control {
namespace {

constexpr int kInvocationLog = Utils::LOG_CAT_ZTL;
constexpr int32_t kNotFound = 8;

// Digits only (an empty password is the server's to refuse).
bool IsDigits(const Utils::CStringW& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text.GetAt(i) < L'0' || text.GetAt(i) > L'9')
            return false;
    return true;
}

} // namespace

void CFeatureManager::OnFeatureInvocationRequest(const Msg::CFeatureInvocationRequest& request)
{
    ZH_LOCK_SCOPE(m_Lock);
    const CFeature& requested = request.feature;
    // A second press while the first waits: cancel, answer neither.
    if (FindPendingRequest(Msg::eMSG_FEATURE_INVOCATION_REQUEST, requested.fnu, requested.location.Get())) {
        const Utils::CStringW type = requested.pubType.Get();
        if (requested.fnu != L"pub" || (type != L"kiv-display" && type != L"q-calls"))
            CancelInvokeFeature(requested.fnu, requested.address);
        return;
    }
    if (!m_FeatureList.FindByName(requested.fnu) && m_SavedFeatureList.FindByName(requested.fnu))
        m_FeatureList = m_SavedFeatureList;
    CBaseFeature* entry = m_FeatureList.FindByName(requested.fnu);
    if (!entry) {
        Utils::Log()->LogWarning(kInvocationLog, L"CFeatureManager::OnFeatureInvocationRequest Feature not found!\n");
        return;
    }
    if (entry->IsLocallyRegistered()) {
        GetMessageManager()->SendMessage(&request, entry->m_nRegistrantListenerId);
        return;
    }
    Config::CConfigurationManager& config = Configuration();
    if (entry->fnu == L"agent-login")
        config.SetIntParameter(Config::Param::ShouldBeLoggedOut, 0);
    else if (entry->fnu == L"agent-logout")
        config.SetIntParameter(Config::Param::ShouldBeLoggedOut, 1);
    auto pending = std::make_unique<Msg::CFeatureInvocationRequest>(request);
    Msg::CFeatureInvocationRequest* kept = pending.get();
    m_PendingRequests.push_back(std::move(pending));

    CBaseFeature wanted;
    wanted.SetSignalingInterface(GetSignalInterface());
    wanted.SetFnu(requested.fnu);
    wanted.location = requested.location;
    wanted.attributeList = requested.attributeList;
    wanted.address = requested.address;
    Utils::Log()->LogDebug(kInvocationLog, L"InvokeFeature(fnu= %ls).\n", wanted.fnu.GetString());
    int32_t result = CBaseFeature::RESULT_FAILED;
    const Utils::CStringW password = wanted.GetAttributeValue(kAgentPasswordAttribute);
    if (wanted.fnu == L"agent-login" && !password.IsEmpty() && !IsDigits(password)) {
        result = CBaseFeature::RESULT_FAILED;
    } else {
        const Utils::CStringW action = wanted.GetActionValue();
        if (!action.IsEmpty())
            entry->state = action;
        entry->address = wanted.address;
        entry->SetSignalingInterface(GetSignalInterface());
        entry->m_sUser = m_sUserName;
        result = entry->Invoke(wanted.attributeList);
    }
    entry = m_FeatureList.FindByName(requested.fnu);
    if (entry)
        ForgetAgentPassword(*entry, kept);
    ClearAgentPassword(wanted.attributeList);
    if (result == CBaseFeature::RESULT_IN_PROGRESS)
        return;
    RespondToFeatureInvocation(result, wanted.fnu, -1);
}

int32_t CFeatureManager::CancelInvokeFeature(const Utils::CStringW& name, const Utils::CStringW& address)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogDebug(kInvocationLog, L"CancelInvokeFeature(fnu= %ls).\n", name.GetString());
    const bool byAddress = IsDestinationFeature(name);
    CBaseFeature* entry =
        byAddress ? m_FeatureList.FindByNameAndAddress(name, address) : m_FeatureList.FindByName(name);
    if (!entry) {
        Utils::Log()->LogDebug(kInvocationLog, L"CancelInvokeFeature: fnu %ls is not found in the list of features.\n",
                               name.GetString());
        return kNotFound;
    }
    const int32_t result = entry->CancelInvoke();
    const CBaseFeature* status =
        byAddress ? m_PublicationList.FindByNameAndAddress(name, address) : m_PublicationList.FindByName(name);
    if (status && name != L"team")
        entry->Assign(*status);
    FeatureStatusChanged(entry);
    return result;
}

void CFeatureManager::ForgetAgentPassword(CBaseFeature& feature, Msg::CFeatureInvocationRequest* pending)
{
    feature.ForgetAgentPassword();
    for (const auto& kept : m_PendingRequests)
        if (kept.get() == pending)
            ClearAgentPassword(pending->feature.attributeList);
}

void CFeatureManager::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    const auto* line = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    if (!line)
        return;
    ZH_LOCK_SCOPE(m_Lock);
    if (CBaseFeature* feature = m_FeatureList.FindBySessionId(line->lineNumber))
        feature->OnSignalingEvent(event);
}

} // namespace Control
