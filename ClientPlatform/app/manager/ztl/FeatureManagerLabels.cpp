// Control::CFeatureManager: personalised labels. A capabilities update that
// changes only labels relabels the features already listed, found the way
// each kind is keyed, and announces the whole list again.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SettingsMessages.h"

namespace Control {
namespace {

constexpr int kLabelLog = Utils::LOG_CAT_ZTL;
constexpr int32_t kMessageWaitingButton = 2;

// The value of the parameter in "name=value" texts: the first one's when
// `first`, else the last one's; empty when none has it.
Utils::CStringW ParameterValue(const Utils::CArray<Utils::CStringW>& data, const wchar_t* name, bool first)
{
    // With "g=1" and "g=2" in the list, asking for "g" gives "1" when first is set and "2"
    // otherwise. As in ParameterAttribute, a value ends at a second equals sign.
    Utils::CStringW value;
    for (unsigned i = 0; i < data.GetCount(); ++i) {
        const Utils::CStringW& text = *data.GetAt(static_cast<int>(i));
        const int at = text.Find(L'=');
        if ((at < 0 ? text : text.Left(at)) != name)
            continue;
        const Utils::CStringW rest = at < 0 ? Utils::CStringW() : text.Mid(at + 1);
        value = rest.Find(L'=') < 0 ? rest : rest.Left(rest.Find(L'='));
        if (first)
            break;
    }
    return value;
}

// Accepts null, so the result of a lookup can be passed straight in and a feature that is not
// listed is skipped silently.
void Relabel(CBaseFeature* feature, const Utils::CStringW& label)
{
    if (feature && feature->label != label)
        feature->label = label;
}

} // namespace

// Changes labels only; no feature is added or removed. Buttons are preferred over home
// capabilities, as in InitializeCapsData, so the labels come from the same source as the features.
void CFeatureManager::UpdatePersonalizeLabels(const Msg::CCapabilitiesUpdatedEvent& event)
{
    ZH_LOCK_SCOPE(m_Lock);
    const bool fromButtons = event.ztlFeatureButtons.GetCount() > 0;
    if (fromButtons) {
        Utils::Log()->LogInfo(kLabelLog, L"UpdatePersonalizeLabels - from button assignments.\n");
        Utils::Log()->LogInfo(kLabelLog, L"UpdatePersonalizeLabels  -  Number of ZTL feature buttons: %d.\n",
                              static_cast<int>(event.ztlFeatureButtons.GetCount()));
    } else {
        Utils::Log()->LogInfo(kLabelLog, L"UpdatePersonalizeLabels : From System Info().\n");
        Utils::Log()->LogInfo(kLabelLog,
                              L"UpdatePersonalizeLabels : Number of ZTL features from home capabilities: %d.\n",
                              static_cast<int>(event.ztlFNUFeatures.GetCount()));
    }
    const unsigned count = fromButtons ? event.ztlFeatureButtons.GetCount() : event.ztlFNUFeatures.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        // One of these two is null in each round, and the tests of button below tell the sources
        // apart.
        const CFeatureButton* button = fromButtons ? event.ztlFeatureButtons.GetAt(static_cast<int>(i)) : nullptr;
        const CFNUFeature* home = fromButtons ? nullptr : event.ztlFNUFeatures.GetAt(static_cast<int>(i));
        Utils::CStringW name = button ? button->FNUType : home->FNUType;
        // A button without a name gets the one BuildFeature lists it under: "pub" when it has a
        // publication type, "aut-msg-wt" when its type is 2. Otherwise the name stays empty.
        if (button && name.IsEmpty())
            name = !button->PUBType.IsEmpty()              ? Utils::CStringW(L"pub")
                   : button->type == kMessageWaitingButton ? Utils::CStringW(L"aut-msg-wt")
                                                           : Utils::CStringW();
        // A name given as a parameter is cut down to its value: "qelto-zq-fnu=team" becomes
        // "team".
        if (name.Contains(L"qelto-zq-fnu="))
            name = name.SubstringAfter(L"qelto-zq-fnu=");
        const Utils::CStringW& label = button ? button->label : home->label;
        const Utils::CArray<Utils::CStringW>& data = button ? button->FNUData : home->FNUData;
        if (name == L"busy-indicator") {
            // Several of these buttons can be listed, so the destination in the button's data
            // selects the entry. Home capabilities name no particular button and are skipped, here
            // and for the intercoms.
            if (button)
                Relabel(
                    m_FeatureList.FindByNameAndDestination(name, ParameterValue(data, L"qelto-zq-destination", true)),
                    label);
        } else if (name == L"auto-intercom") {
            // An auto-intercom is told apart by group and dial code together; the dial-intercom
            // below needs the group alone.
            if (button)
                Relabel(m_FeatureList.FindIntercom(name, ParameterValue(data, L"qelto-zq-group", false),
                                                   ParameterValue(data, L"qelto-zq-dial-code", false)),
                        label);
        } else if (name == L"dial-intercom") {
            if (button)
                Relabel(m_FeatureList.FindByNameAndGroup(name, ParameterValue(data, L"qelto-zq-group", false)), label);
        } else if (IsDestinationFeature(name)) {
            // The address that keys these features exists on buttons alone, so a home capability
            // cannot select one.
            if (!button)
                continue;
            CBaseFeature* feature = m_FeatureList.FindByNameAndAddress(name, button->address);
            if (!feature)
                Utils::Log()->LogInfo(kLabelLog,
                                      L"UpdatePersonalizeLabels :( fnu %s  and address %s is not found in the list of "
                                      L"features.\n",
                                      name.GetString(), button->address.GetString());
            else
                feature->label = label;
        } else if (name == L"pub") {
            // Publications share the name "pub", so the location is the key. A button without a
            // location cannot be matched and is passed over.
            if (!button || !button->location.IsSet())
                continue;
            CBaseFeature* feature = m_FeatureList.FindByLocation(button->location.Get());
            if (!feature)
                Utils::Log()->LogInfo(kLabelLog,
                                      L"UpdatePersonalizeLabels : Publish button %s at location %d is not found in the "
                                      L"list of features.\n",
                                      button->PUBType.GetString(), button->location.Get());
            else
                feature->label = label;
        } else {
            CBaseFeature* feature = m_FeatureList.FindByName(name);
            if (!feature) {
                // Names that may well be absent from the list, and empty ones, are not logged.
                if (!name.IsEmpty() && name != L"off-hook" && name != L"agent-logout" && name != L"agent-login")
                    Utils::Log()->LogInfo(kLabelLog,
                                          L"UpdatePersonalizeLabels : fnu %s is not found in the list of features.\n",
                                          name.GetString());
            } else if (button && name == L"agent-login") {
                // The login labels are chosen by ApplyAgentLoginLabels from the button's location
                // instead of being copied from the button.
                ApplyAgentLoginLabels(*feature, button->location.Get());
            } else {
                feature->label = label;
            }
        }
    }
    LogAvailableFeatures();
    // Called once after the loop, so listeners get the list with all its new labels together, even
    // when no label differed.
    FeatureStatusChanged();
}

} // namespace Control
