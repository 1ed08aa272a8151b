// Control::CFeatureManager: the line appearances of the buttons and of the
// configured count, the addresses of appearance owners, the one-touch
// buttons' labels of autodial features and the agent-login labels.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/NumberFormatTable.h"
#include "message/FeatureAgentMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/SettingsMessages.h"

namespace Control {
namespace {

constexpr int kButtonLog = Utils::LOG_CAT_ZTL;
constexpr int32_t kModuleLocation = 24;
constexpr int32_t kCallAppearance = 0;
constexpr int32_t kBridgedAppearance = 1;
constexpr int kDefaultAppearanceCount = 3;

} // namespace

// The stored "key=label" items as pairs: the key (name), a button number,
// "_" and its kind, and its label (location), as the labels manager writes
// them.
Utils::CArray<Config::CResourceInfo> CFeatureManager::PersonalLabels() const
{
    Utils::CArray<Config::CResourceInfo> labels;
    Configuration().GetResourceList(Config::Param::PersonalLabels, labels);
    return labels;
}

Utils::CStringW CFeatureManager::PersonalLabel(const Utils::CStringW& key) const
{
    const Utils::CArray<Config::CResourceInfo> labels = PersonalLabels();
    for (unsigned i = 0; i < labels.GetCount(); ++i)
        if (labels.GetAt(static_cast<int>(i))->name == key)
            return labels.GetAt(static_cast<int>(i))->location;
    return Utils::CStringW();
}

void CFeatureManager::ApplyButtonAssignments(const Msg::CCapabilitiesUpdatedEvent& event)
{
    ZH_LOCK_SCOPE(m_Lock);
    Msg::CCapabilitiesUpdatedEvent appearances;
    appearances.targetId = event.targetId;
    m_nMaxSessionAppearances = 0;
    for (unsigned i = 0; i < event.ztlFeatureButtons.GetCount(); ++i) {
        const CFeatureButton& button = *event.ztlFeatureButtons.GetAt(static_cast<int>(i));
        if (button.type != kCallAppearance && button.type != kBridgedAppearance)
            continue;
        if (button.location.Get() > kModuleLocation && !m_bKBQSupported) {
            Utils::Log()->LogWarning(kButtonLog,
                                     L"This phone model doesn't Support KBQ. Ignoring the Line appearance configured "
                                     L"for KBQ.");
            continue;
        }
        CLineAppearance appearance;
        appearance.id = button.lineID.Get();
        const Utils::CStringW owner = CompleteAddress(button.address);
        if (!owner.IsEmpty())
            appearance.owner.Set(owner);
        const Utils::CStringW label = CNumberFormatTable::GetInstance().FormatNumber(button.label);
        if (!label.IsEmpty())
            appearance.label.Set(label);
        if (button.location.IsSet())
            appearance.location.Set(button.location.Get());
        appearances.lineAppearance.Add(appearance);
        if (button.type == kBridgedAppearance)
            appearances.BridgeApprAvailable = true;
        else
            ++m_nMaxSessionAppearances;
    }
    if (appearances.lineAppearance.GetCount() == 0) {
        for (int id = 0; id < kDefaultAppearanceCount; ++id) {
            CLineAppearance appearance;
            appearance.id = id;
            appearances.lineAppearance.Add(appearance);
        }
    }
    const int count = static_cast<int>(appearances.lineAppearance.GetCount());
    Configuration().SetIntParameter(Config::Param::MaxSessionAppearances, count);
    appearances.minPortRange.Set(4 * count + 10);
    GetMessageManager()->SendMessage(&appearances, 0);
}

void CFeatureManager::SendLineAppearances()
{
    const int32_t count = Configuration().GetIntValue(Config::Param::MaxSessionAppearances, 3);
    const Utils::CArray<Config::CResourceInfo> labels = PersonalLabels();
    Msg::CCapabilitiesUpdatedEvent event;
    for (int32_t id = 1; id <= count; ++id) {
        CLineAppearance appearance;
        appearance.id = id;
        for (unsigned i = 0; i < labels.GetCount(); ++i) {
            const Config::CResourceInfo& label = *labels.GetAt(static_cast<int>(i));
            const Utils::CStringW number = label.name.SubstringBefore(L"_");
            if (number.ToInt() == id) {
                appearance.label.Set(label.location);
                break;
            }
        }
        event.lineAppearance.Add(appearance);
    }
    GetMessageManager()->SendMessage(&event, 0);
}

Utils::CStringW CFeatureManager::CompleteAddress(const Utils::CStringW& address) const
{
    const Utils::CStringW domain = Configuration().GetStringValue(Config::Param::SipDomain, Utils::CStringW());
    const Utils::CURI uri(address);
    const Utils::CStringW user = uri.GetUser();
    if (user.IsEmpty() || uri.HasUser() || domain.IsEmpty() || domain == L"0.0.0.0")
        return address;
    return user + L"@" + domain;
}

void CFeatureManager::ApplyOneTouchButtons(const Msg::CSetOneTouchButtonListRequest& request)
{
    ZH_LOCK_SCOPE(m_Lock);
    Msg::CFeatureListEvent event;
    for (unsigned i = 0; i < m_FeatureList.GetCount(); ++i) {
        CBaseFeature& feature = *m_FeatureList.GetAt(static_cast<int>(i));
        if (feature.fnu != L"autodial")
            continue;
        for (unsigned k = 0; k < request.list.GetCount(); ++k) {
            const COneTouchButton& button = *request.list.GetAt(static_cast<int>(k));
            if (button.buttonLocation != feature.location.Get() || button.label.IsEmpty() ||
                button.label == feature.label)
                continue;
            feature.secondaryLabel.Set(button.label);
            event.list.feature.Add(feature);
        }
    }
    if (event.list.feature.GetCount() == 0)
        return;
    event.list.state = L"partial";
    GetMessageManager()->SendMessage(&event, 0);
}

void CFeatureManager::ApplyAgentLoginLabels(CBaseFeature& feature, int32_t location)
{
    if (feature.fnu != L"agent-login")
        return;
    const Utils::CStringW number(location);
    feature.label = PersonalLabel(number + L"_agent-login");
    const Utils::CStringW logout = PersonalLabel(number + L"_agent-logout");
    if (logout.IsEmpty())
        feature.secondaryLabel.Value().Empty();
    else
        feature.secondaryLabel.Set(logout);
}

} // namespace Control
