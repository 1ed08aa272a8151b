// Control::CFeatureManager: adding a feature to the station's list (the
// duplicate rules, the registry's texts, the state from the feature-status
// list), the list and status updates and the state queries.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/FeatureRegistry.h"
#include "manager/ztl/AgentPassword.h"

namespace Control {
namespace {

constexpr int kAddLog = Utils::LOG_CAT_ZTL;

bool AppendsAlways(const Utils::CStringW& name)
{
    return name == L"busy-indicator" || name == L"auto-intercom" || name == L"dial-intercom" || name == L"sac" ||
           name == L"call-forwarding-all" || name == L"call-forwarding-busy-no-answer";
}

} // namespace

Utils::CStringW CFeatureManager::OwnUser() const
{
    Config::CConfigurationManager& config = Configuration();
    const Utils::CStringW shortForm = config.GetStringValue(Config::Param::ShortFormUserId, Utils::CStringW());
    if (!shortForm.IsEmpty())
        return Utils::CURI(shortForm).GetUser();
    return Utils::CURI(config.GetStringValue(Config::Param::SipUserAccount, Utils::CStringW())).GetUser();
}

bool CFeatureManager::AddFeature(CBaseFeature& feature, int32_t mode)
{
    ZH_LOCK_SCOPE(m_Lock);
    const Utils::CStringW name = feature.fnu;
    bool listed = false;
    if (name == L"busy-indicator") {
        listed = m_FeatureList.FindByNameAndDestination(name, feature.GetDestination()) != nullptr;
    } else if (name == L"auto-intercom") {
        listed = m_FeatureList.FindIntercom(name, feature.GetAttributeValue(L"qelto-zq-group"),
                                            feature.GetAttributeValue(L"qelto-zq-dial-code")) != nullptr;
    } else if (IsDestinationFeature(name)) {
        // The station's own user is listed under the empty address.
        const Utils::CStringW key = feature.address == OwnUser() ? Utils::CStringW() : feature.address;
        listed = m_FeatureList.FindByNameAndAddress(name, key) != nullptr;
    } else if (name == L"dial-intercom") {
        listed = m_FeatureList.FindByNameAndGroup(name, feature.GetAttributeValue(L"qelto-zq-group")) != nullptr;
    } else if (mode == MODE_MESSAGE_WAITING) {
        listed = m_FeatureList.FindBySourceAddress(feature.address) != nullptr;
    } else if (name == L"pub") {
        listed = m_FeatureList.FindByLocation(feature.location.Get()) != nullptr;
    } else {
        listed = m_FeatureList.FindFeatureIndex(feature) != -1;
    }
    if (listed)
        return false;
    if (mode != MODE_MESSAGE_WAITING && name != L"pub" && m_pFeatureRegistry)
        m_pFeatureRegistry->FillFromRegistry(feature);
    feature.SetObserver(this);
    InheritStatus(feature, FindStatusEntry(feature));
    if (name != L"pub")
        feature.PrepareInvocationURI();
    Utils::Log()->LogDebug(kAddLog, L"Adding feature: %ls.", Utils::LoggableUri(feature.m_sInvocationURI).GetString());
    AddOrUpdate(feature, AppendsAlways(name));
    return true;
}

CBaseFeature* CFeatureManager::FindStatusEntry(CBaseFeature& feature)
{
    const Utils::CStringW& name = feature.fnu;
    if (IsDestinationFeature(name))
        return m_PublicationList.FindByNameAndAddress(name, feature.address);
    if (name == L"busy-indicator")
        return m_PublicationList.FindByNameAndDestination(name, feature.GetDestination());
    if (name != L"pub")
        return m_PublicationList.FindByName(name);
    if (feature.PUBPayload.IsEmpty())
        return nullptr;
    feature.ParsePubPayload(feature.PUBPayload);
    const Utils::CStringW type = feature.pubType.Get();
    const SipEvents::CRequestedAuxInfo& aux = feature.m_Publish.requestedAux;
    if (type == L"aux-work" && aux.reasonCodePresent) {
        bool number = false;
        aux.reasonCode.ToInt(&number);
        feature.SetAttribute(L"qelto-zq-reason-code", number ? aux.reasonCode : Utils::CStringW());
    }
    if (type == L"kiv-display")
        feature.SetAttribute(L"nextFormat", Utils::CStringW(feature.m_Publish.requestedKivmetr.formatNumber));
    return m_PublicationList.FindPublication(feature);
}

void CFeatureManager::InheritStatus(CBaseFeature& feature, const CBaseFeature* entry)
{
    if (!entry) {
        feature.state = L"off";
        return;
    }
    feature.state = entry->state;
    const Utils::CStringW& name = feature.fnu;
    if (name == L"call-forwarding-all" || name == L"call-forwarding-busy-no-answer") {
        if (entry->FindAttribute(L"qelto-zq-destination"))
            feature.SetAttribute(L"qelto-zq-destination", entry->GetAttributeValue(L"qelto-zq-destination"));
    } else if (name == L"team") {
        ApplyTeamAttributes(entry->attributeList, feature);
        feature.callInfoList = entry->callInfoList;
        feature.m_bScreenShown = entry->m_bScreenShown;
    } else if (name == L"enhanced-call-forwarding") {
        feature.attributeList = entry->attributeList;
    }
}

void CFeatureManager::AddOrUpdate(const CBaseFeature& feature, bool append)
{
    ZH_LOCK_SCOPE(m_Lock);
    CBaseFeature* entry = nullptr;
    if (feature.fnu == L"pub")
        entry = m_FeatureList.FindByLocation(feature.location.Get());
    else if (feature.featureSource == 1)
        entry = m_FeatureList.FindBySourceAddress(feature.address);
    else if (feature.fnu == L"busy-indicator")
        entry = m_FeatureList.FindByNameAndDestination(feature.fnu, feature.GetDestination());
    else
        entry = m_FeatureList.FindByNameAndAddress(feature.fnu, feature.address);
    if (append || !entry) {
        m_FeatureList.Add(feature);
        return;
    }
    entry->attributeList.DeleteAll();
    entry->Assign(feature);
}

void CFeatureManager::AddOrUpdateStatus(const CBaseFeature& feature)
{
    ZH_LOCK_SCOPE(m_Lock);
    CBaseFeature* entry = m_PublicationList.FindPublication(feature);
    if (!entry) {
        m_PublicationList.Add(feature);
        return;
    }
    entry->attributeList.DeleteAll();
    entry->Assign(feature);
}

void CFeatureManager::FeatureStatusUpdate(const Utils::CStringW& featureName, const Utils::CStringW& state)
{
    ZH_LOCK_SCOPE(m_Lock);
    CBaseFeature* feature = m_FeatureList.FindByName(featureName);
    if (!feature)
        return;
    feature->state = state;
    FeatureStatusChanged(feature);
}

Utils::CStringW CFeatureManager::GetFeatureState(const Utils::CStringW& featureName)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogDebug(kAddLog, L"GetFeatureState(): fnu= %ls.", featureName.GetString());
    if (const CBaseFeature* feature = m_FeatureList.FindByName(featureName))
        return feature->state;
    Utils::Log()->LogDebug(kAddLog, L"GetFeatureState(fnu= %ls) is not in the feature list.", featureName.GetString());
    return L"off";
}

CBaseFeature* CFeatureManager::FindFeatureByLocation(int32_t location)
{
    ZH_LOCK_SCOPE(m_Lock);
    return m_FeatureList.FindByLocation(location);
}

} // namespace Control
