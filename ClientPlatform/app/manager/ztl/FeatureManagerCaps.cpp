// Control::CFeatureManager: the feature list rebuilt from a capabilities
// update, from its button assignments or else its home capabilities, and
// the team addresses and feature-status list kept in step with it.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/FeatureRegistry.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"

namespace Control {

// One entry of a capabilities update: a button, or a feature of the home
// capabilities.
struct SCapsEntry {
    // InitializeCapsData sets one of the two pointers per entry, and BuildFeature takes a null
    // button to mean a home capability. Both point at elements of the event's arrays, so an entry
    // must not outlive the event.
    const CFeatureButton* button = nullptr;
    const CFNUFeature* home = nullptr;
};

namespace {

constexpr int kCapsLog = Utils::LOG_CAT_ZTL;
// Locations above this one need KBQ support: with m_bKBQSupported false, a button at 24 is still
// listed and one at 25 is dropped.
constexpr int32_t kButtonModuleLocation = 24;

// Compared with the type of a button. A button of another type gets mode MODE_NONE and is known by
// its FNUType alone.
enum eButtonType : int32_t {
    BUTTON_MESSAGE_WAITING = 2,
    BUTTON_AUTODIAL = 4,
    BUTTON_PUB = 5,
};

// name=value, or a name with an empty value.
CFeatureAttribute ParameterAttribute(const Utils::CStringW& text)
{
    // The value ends at a second equals sign: "x=1=2" gives the name "x" and the value "1", and
    // the rest is dropped. A text without an equals sign becomes the name as a whole, and the
    // value is not touched.
    CFeatureAttribute attribute;
    const int at = text.Find(L'=');
    attribute.name = at < 0 ? text : text.Left(at);
    if (at >= 0) {
        const Utils::CStringW rest = text.Mid(at + 1);
        const int next = rest.Find(L'=');
        attribute.value.Value() = next < 0 ? rest : rest.Left(next);
    }
    return attribute;
}

// Lists the name as required and also adds an attribute of that name without a value, so the
// attribute is present before a request fills it.
void RequireAttribute(CBaseFeature& feature, const wchar_t* name)
{
    feature.requiredAttributeList.Add(name);
    CFeatureAttribute attribute;
    attribute.name = name;
    feature.attributeList.Add(attribute);
}

} // namespace

// Turns one entry into a list feature and the mode AddFeature needs. False means the entry is not
// to be listed. The feature may be partly filled by then, so the caller must throw it away and
// start each entry with a fresh one.
bool CFeatureManager::BuildFeature(const SCapsEntry& entry, CBaseFeature& feature, int32_t& mode)
{
    const CFeatureButton* button = entry.button;
    // Home capabilities have no button type. The -1 matches no enumerator, so they skip every
    // branch that depends on the type.
    const int32_t type = button ? button->type : -1;
    Utils::CStringW name = button ? button->FNUType : entry.home->FNUType;
    const Utils::CStringW pubType = button ? button->PUBType : entry.home->PUBType;
    // These two kinds are accepted without a name and without a registry entry. A publication
    // button is not among them: its name becomes "pub", and the registry must know that name.
    const bool namedByKind = type == BUTTON_MESSAGE_WAITING || type == BUTTON_AUTODIAL;
    mode = MODE_NONE;
    // The name of a message-waiting button stays as it came, possibly empty, until the end of this
    // method. The comparisons in between therefore see the original name, not "aut-msg-wt".
    if (type == BUTTON_MESSAGE_WAITING) {
        mode = MODE_MESSAGE_WAITING;
    } else if (type == BUTTON_PUB) {
        mode = MODE_PUBLICATION;
        name = L"pub";
    } else if (type == BUTTON_AUTODIAL) {
        mode = MODE_AUTODIAL;
        name = L"autodial";
    }
    if (name.IsEmpty() && pubType.IsEmpty() && !namedByKind)
        return false;
    feature.SetSignalingInterface(GetSignalInterface());
    feature.SetFnu(name);
    // Read back so that the registry lookup and all the comparisons below use the name as SetFnu
    // stored it.
    name = feature.fnu;
    feature.pubType.Set(pubType);
    feature.PUBPayload = button ? button->PubPayload : entry.home->PUBPayload;
    if (!namedByKind) {
        // The registry is asked with a lower-case copy, while the name itself keeps its case for
        // the log and the later comparisons. Without a registry, every entry that is not named by
        // its kind is refused.
        Utils::CStringW lower = name;
        lower.MakeLower();
        if (!m_pFeatureRegistry || !m_pFeatureRegistry->GetRegistryFeature(lower)) {
            Utils::Log()->LogWarning(kCapsLog, L"Found unsupported feature in source info: %ls.", name.GetString());
            return false;
        }
    }
    const Utils::CArray<Utils::CStringW>& data = button ? button->FNUData : entry.home->FNUData;
    for (unsigned i = 0; i < data.GetCount(); ++i)
        feature.attributeList.Add(ParameterAttribute(*data.GetAt(static_cast<int>(i))));
    feature.m_sUser = m_sUserName;
    if (name == L"transfer-to-voicemail" || name == L"no-hold-conf")
        feature.m_bStateFollowsAction = false;
    // Home capabilities end here, because address, location and the settings per feature name come
    // from buttons. A default label is not copied, so the feature keeps the label it already has.
    if (!button) {
        if (!entry.home->isDefaultLabel) {
            feature.label = entry.home->label;
            feature.isDefaultLabel = false;
        }
        feature.m_nOrigin = CBaseFeature::ORIGIN_HOME_CAPABILITIES;
        return true;
    }
    // "aut-msg-wt" is left out because the message-waiting branch below sets its address itself,
    // even to an empty one.
    if ((IsDestinationFeature(name) && name != L"aut-msg-wt") && !button->address.IsEmpty())
        feature.address = button->address;
    if (name == L"team") {
        // An option the button leaves unset keeps the value the feature was constructed with.
        if (button->pickupByGoingOffHook.IsSet())
            feature.pickupByGoingOffHook = button->pickupByGoingOffHook.Get();
        if (button->silentIfActive.IsSet())
            feature.silentIfActive = button->silentIfActive.Get();
        feature.delayedRinger = 5;
    } else if (name == L"pub" && pubType == L"aux-work") {
        RequireAttribute(feature, L"qelto-zq-reason-code");
        feature.type = L"complex";
    } else if (name == L"pub" && pubType == L"work-code") {
        RequireAttribute(feature, L"cwc-code");
        feature.type = L"complex";
    } else if (name == L"pub" && pubType == L"sip-sobsrv") {
        // This publication needs two attributes, and both start without a value. Like the two
        // branches above it becomes "complex", whereas "kiv-display" below requires an attribute
        // but keeps its type.
        RequireAttribute(feature, L"soEntity");
        RequireAttribute(feature, L"mode");
        feature.type = L"complex";
        feature.SOListenOnly = button->SOListenOnly;
        feature.SOCoaching = button->SOCoaching;
    } else if (name == L"no-hold-conf") {
        feature.Cancel = true;
        feature.SIPReason = true;
    } else if (name == L"pub" && pubType == L"kiv-display") {
        RequireAttribute(feature, L"nextFormat");
    }
    if (button->location.IsSet()) {
        feature.location.Set(button->location.Get());
        if (button->location.Get() > kButtonModuleLocation && !m_bKBQSupported) {
            Utils::Log()->LogWarning(
                kCapsLog, L"This phone model doesn't Support KBQ. Ignoring \"%ls\" feature configured for KBQ.",
                name.GetString());
            return false;
        }
    }
    // The login button takes its labels from ApplyAgentLoginLabels, as it does in
    // UpdatePersonalizeLabels, so a full update and a pure label update give the same result.
    if (name == L"agent-login") {
        ApplyAgentLoginLabels(feature, button->location.Get());
    } else if (!button->isDefaultLabel) {
        feature.label = button->label;
        feature.isDefaultLabel = false;
    }
    if (type == BUTTON_MESSAGE_WAITING) {
        // Renamed this late because the registry check and the name comparisons above worked with
        // the button's own name. From here on the feature is found as "aut-msg-wt", the name
        // UpdatePersonalizeLabels looks for as well.
        feature.fnu = L"aut-msg-wt";
        feature.address = button->address;
        if (!button->label.IsEmpty() && !button->isDefaultLabel)
            feature.label = button->label;
        feature.featureSource = 1;
    }
    // The origin decides which features the next update replaces: InitializeCapsData removes by
    // origin, so a wrong value here would leave stale entries or remove the wrong ones.
    feature.m_nOrigin = CBaseFeature::ORIGIN_BUTTON;
    return true;
}

// Replaces the features of one origin and leaves the others in the list. Buttons win when the
// event carries both kinds, and an event with neither ends early with the feature list unchanged.
// The order matters: remember the old state, remove, build, bring the dependent lists in step, and
// announce last.
void CFeatureManager::InitializeCapsData(const Msg::CCapabilitiesUpdatedEvent& event)
{
    // SyncTeamAddresses and PrunePublicationList take the same lock while it is held here, so it
    // has to allow re-entry by one thread.
    ZH_LOCK_SCOPE(m_Lock);
    // The saved list is replaced only by a longer one: with 10 saved, a list of 8 is ignored and
    // one of 12 is copied. OnFeatureInvocationRequest falls back on it when a requested name is
    // missing from the current list.
    if (m_SavedFeatureList.GetCount() < m_FeatureList.GetCount())
        m_SavedFeatureList = m_FeatureList;
    // Copied before anything is removed, because the session of the old login entry is needed
    // after the rebuild.
    const CBaseFeatureList previous = m_FeatureList;
    std::vector<SCapsEntry> entries;
    int removed = 0;
    std::unique_ptr<CBaseFeature> shown;
    if (event.ztlFeatureButtons.GetCount() > 0) {
        Utils::Log()->LogInfo(kCapsLog, L"InitializeCapsData() - from button assignments.");
        // Counted before the removal, since an update that only takes features away must still be
        // announced.
        removed = m_FeatureList.CountByOrigin(CBaseFeature::ORIGIN_BUTTON);
        // The first feature with an open screen is copied, as its entry may be removed just below.
        // The home capabilities branch leaves this empty and so skips the screen handling further
        // down.
        for (unsigned i = 0; i < m_FeatureList.GetCount() && !shown; ++i)
            if (m_FeatureList.GetAt(static_cast<int>(i))->m_bScreenShown)
                shown = std::make_unique<CBaseFeature>(*m_FeatureList.GetAt(static_cast<int>(i)));
        m_FeatureList.RemoveByOrigin(CBaseFeature::ORIGIN_BUTTON);
        Utils::Log()->LogInfo(kCapsLog, L"InitializeCapsData() -  Number of ZTL feature buttons: %d.",
                              static_cast<int>(event.ztlFeatureButtons.GetCount()));
        for (unsigned i = 0; i < event.ztlFeatureButtons.GetCount(); ++i)
            entries.push_back({event.ztlFeatureButtons.GetAt(static_cast<int>(i)), nullptr});
    } else if (event.ztlFNUFeatures.GetCount() > 0) {
        Utils::Log()->LogInfo(kCapsLog, L"InitializeCapsData: From System Info().");
        removed = m_FeatureList.CountByOrigin(CBaseFeature::ORIGIN_HOME_CAPABILITIES);
        m_FeatureList.RemoveByOrigin(CBaseFeature::ORIGIN_HOME_CAPABILITIES);
        Utils::Log()->LogInfo(kCapsLog, L"InitializeCapsData: Number of ZTL features from home capabilities: %d.",
                              static_cast<int>(event.ztlFNUFeatures.GetCount()));
        for (unsigned i = 0; i < event.ztlFNUFeatures.GetCount(); ++i)
            entries.push_back({nullptr, event.ztlFNUFeatures.GetAt(static_cast<int>(i))});
    } else {
        return;
    }
    bool added = false;
    for (const SCapsEntry& entry : entries) {
        CBaseFeature feature;
        int32_t mode = MODE_NONE;
        if (!BuildFeature(entry, feature, mode) || !AddFeature(feature, mode))
            continue;
        // Only entries that were built and accepted by AddFeature get this far, so a refused
        // statistics feature does not raise the flag.
        const Utils::CStringW type = feature.pubType.Get();
        if (type == L"kiv-display" || type == L"q-calls")
            m_bStatsFeaturesListed = true;
        added = true;
    }
    // A rebuilt login entry would have lost its session. OnSignalingEvent finds features by
    // session id, so without this copy the events of a login still under way would find no
    // feature.
    const CBaseFeature* oldLogin = previous.FindByName(L"agent-login");
    if (CBaseFeature* login = m_FeatureList.FindByName(L"agent-login"); login && oldLogin)
        login->m_nSessionId = oldLogin->m_nSessionId;
    // These steps read the rebuilt feature list, so they must come after the last AddFeature of
    // the loop. Run earlier, they would drop addresses and statuses of features about to return.
    SyncTeamAddresses(L"team", m_TeamAddresses);
    PrunePublicationList();
    RefreshTeamButtons();
    if (shown) {
        // These two can be listed several times with different addresses, so the name alone could
        // reopen the wrong one. Other features are matched by name.
        const bool byAddress = shown->fnu == L"team" || shown->fnu == L"enhanced-call-forwarding";
        CBaseFeature* entry = byAddress ? m_FeatureList.FindByNameAndAddress(shown->fnu, shown->address)
                                        : m_FeatureList.FindByName(shown->fnu);
        if (entry) {
            entry->m_bScreenShown = true;
        } else {
            // The feature of the open screen is gone, so the application is told that it is no
            // longer displayed.
            Msg::CFeatureDataEvent closed;
            closed.feature.fnu = shown->fnu;
            closed.display.Set(false);
            GetMessageManager()->SendMessage(&closed, 0);
        }
    }
    LogAvailableFeatures();
    // Nothing is announced when no feature came or went, or before the registration is active.
    if ((added || removed > 0) && GetRegistrationState() == eRS_REGISTERED_ACTIVE) {
        // A listed login gets a matching logout feature. The check for an existing one keeps
        // repeated updates from adding another, and adding it before FeatureStatusChanged puts it
        // in the same announcement.
        if (m_FeatureList.FindByName(L"agent-login") && !m_FeatureList.FindByName(L"agent-logout")) {
            CBaseFeature logout;
            logout.SetSignalingInterface(GetSignalInterface());
            logout.SetFnu(L"agent-logout");
            AddFeature(logout, MODE_NONE);
        }
        FeatureStatusChanged();
        ProcessKeptStatsInfo();
    }
}

// Makes the address list match the features of that name. With addresses {A, B} and features at
// {B, C}, A is removed together with its status entry, B stays, and C is appended, giving {B, C}.
void CFeatureManager::SyncTeamAddresses(const Utils::CStringW& name, Utils::CArray<Utils::CStringW>& addresses)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::CArray<Utils::CStringW> current;
    m_FeatureList.CollectAddresses(name, current);
    const auto contains = [](const Utils::CArray<Utils::CStringW>& list, const Utils::CStringW& text) {
        for (unsigned i = 0; i < list.GetCount(); ++i)
            if (*list.GetAt(static_cast<int>(i)) == text)
                return true;
        return false;
    };
    // Walks backwards so that removing element i does not shift the elements still to be visited.
    for (int i = static_cast<int>(addresses.GetCount()) - 1; i >= 0; --i) {
        const Utils::CStringW address = *addresses.GetAt(i);
        if (contains(current, address))
            continue;
        for (unsigned k = 0; k < m_PublicationList.GetCount(); ++k) {
            const CBaseFeature& entry = *m_PublicationList.GetAt(static_cast<int>(k));
            if (entry.fnu == name && entry.address == address) {
                // The reference to the entry is no longer valid after the removal, so the search
                // has to stop here.
                m_PublicationList.RemoveAt(static_cast<int>(k));
                break;
            }
        }
        addresses.RemoveAt(i);
    }
    // The check is made against the growing list, so two features with the same address add it
    // once.
    for (unsigned i = 0; i < current.GetCount(); ++i)
        if (!contains(addresses, *current.GetAt(static_cast<int>(i))))
            addresses.Add(*current.GetAt(static_cast<int>(i)));
}

// Removes the status of publications whose feature is no longer listed. Entries with other names
// stay; those of team addresses are handled by SyncTeamAddresses.
void CFeatureManager::PrunePublicationList()
{
    ZH_LOCK_SCOPE(m_Lock);
    // The index advances only when nothing was removed. After removing entry 1 of three, the
    // former entry 2 stands at 1 and must be looked at next.
    for (int i = 0; i < static_cast<int>(m_PublicationList.GetCount());) {
        const CBaseFeature& entry = *m_PublicationList.GetAt(i);
        if (entry.fnu == L"pub" && !m_FeatureList.FindPublication(entry))
            m_PublicationList.RemoveAt(i);
        else
            ++i;
    }
}

} // namespace Control
