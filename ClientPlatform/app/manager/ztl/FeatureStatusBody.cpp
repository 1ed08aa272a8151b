// Control::CFeatureManager: one body of a feature-status NOTIFY. Each entry
// of the body becomes a working feature that updates its entry of the
// feature list (or joins the lists when it has none); the changed entries
// are announced in one feature-list event, partial for one or two changes,
// full otherwise. Reports about another station keep only the features
// that watch other stations.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/events/FeatureStatusEvent.h"
#include "manager/session/NumberFormatTable.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ManagerPorts.h"
#include "message/FeatureAgentMessages.h"
#include "message/PresenceMessages.h"

namespace Control {
namespace {

constexpr int kBodyLog = Utils::LOG_CAT_ZTL;
// Values sent in the status field of the call-pickup feature-status event: alerting when a pick-up
// text is shown, idle when the group's ringing is over.
constexpr int32_t kStatusAlerting = 2;
constexpr int32_t kStatusIdle = 0;
// The station's own presence while send-all-calls changes: online, away,
// on a phone call, on a conference, busy; reported on the phone channel.
constexpr int32_t kPresenceOnline = 0;
constexpr int32_t kPresenceAway = 2;
constexpr int32_t kPresenceOnPhone = 4;
constexpr int32_t kPresenceOnConference = 5;
constexpr int32_t kPresenceBusy = 6;
constexpr int32_t kPresencePhoneKind = 5;

bool IsOneOf(const Utils::CStringW& name, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* entry : names)
        if (name == entry)
            return true;
    return false;
}

// Features that watch other stations: the only ones kept from a report
// about another station.
bool WatchesOtherStations(const Utils::CStringW& name)
{
    // The match is on the entry's exact name and is made before a feature is built, so a name left
    // out here is dropped for other stations without touching the lists.
    return IsOneOf(name, {L"call-forwarding-all", L"call-forwarding-busy-no-answer", L"sac", L"busy-indicator",
                          L"group-call-pickup", L"enhanced-call-forwarding", L"team"});
}

bool IsForwardingOrSac(const Utils::CStringW& name)
{
    return IsOneOf(name, {L"sac", L"call-forwarding-all", L"call-forwarding-busy-no-answer"});
}

bool IsEnhancedForwardingAttribute(const Utils::CStringW& name)
{
    // Builds and compares the twelve names that three kinds, two parties and two parts give, for
    // example "qelto-zq-cfall-external-dest" or "qelto-zq-cfnr-internal-action".
    for (const wchar_t* kind : {L"cfall", L"cfbusy", L"cfnr"})
        for (const wchar_t* party : {L"external", L"internal"})
            for (const wchar_t* part : {L"dest", L"action"})
                if (name == Utils::CStringW(L"qelto-zq-") + kind + L"-" + party + L"-" + part)
                    return true;
    return false;
}

// The pick-up display text: "name number " then "> called".
Utils::CStringW PickupDisplayText(const CFeatureCallInfo& info)
{
    // A call from "Lobby" "201" to "Sales" gives "Lobby 201 > Sales". The called number stands in
    // only when there is no called name, and a caller with a number but no name leaves a leading
    // space. With all four fields empty the text is empty, which ApplyGroupPickup takes as nothing
    // to show.
    Utils::CStringW text;
    if (!info.calling_name.IsEmpty() || !info.calling_num.IsEmpty()) {
        text += info.calling_name;
        if (!info.calling_num.IsEmpty())
            text += L" " + info.calling_num;
        text += L" ";
    }
    if (!info.called_name.IsEmpty() || !info.called_num.IsEmpty())
        text += L"> " + (info.called_name.IsEmpty() ? info.called_num : info.called_name);
    return text;
}

void SendFeatureStatus(const wchar_t* fnu, int32_t status, const Utils::CStringW& displayInfo = Utils::CStringW())
{
    Msg::CFeatureStatusEvent event;
    event.fnu = fnu;
    event.status = status;
    event.displayInfo = displayInfo;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace

// What one body's entries share.
struct CFeatureManager::SStatusBody {
    // User part of the document's entity URI. An empty one never makes the report count as another
    // station's.
    Utils::CStringW entityUser;
    Utils::CStringW ownUser;
    // Excludes ownStation, but both can be false: with an empty entity and an extension that is
    // not the station's own, neither is set.
    bool otherStation = false;
    bool ownStation = false; // by user or extension
    // Counted after the entries of other stations were filtered out, so it tells that one entry is
    // left to process, not that the body had one.
    bool onlyEntry = false;
    // Cleared only when the sole entry is passed over or brings no new state; with several entries
    // the rest still has to be announced.
    bool sendList = true;
    // Cleared by the agent association, which asks for the full list however few entries changed.
    bool partialAllowed = true;
    // Entries of the feature list that were updated, in the order reported. Features that were not
    // listed are not put here, and one reported twice in a body is here twice and counts as two
    // changes.
    std::vector<CBaseFeature*> changed;
};

// False means the body was empty or could not be parsed and makes OnSignalNotification stop with
// the remaining bodies. A body whose entries were all filtered out still returns true, so the next
// one gets its turn.
bool CFeatureManager::ProcessFeatureStatusBody(const Utils::CStringW& text)
{
    if (text.IsEmpty()) {
        Utils::Log()->LogWarning(kBodyLog, L"CFeatureManager::OnSignalNotification A notification with active "
                                           L"subscription state and empty body reported. Ignoring the message.\n");
        return false;
    }
    SipEvents::CQeltoFeatureStatusEvent document;
    if (!document.parseXML(text)) {
        Utils::Log()->LogWarning(kBodyLog, L"CFeatureManager::OnSignalNotification Unable to parse the feature status "
                                           L"notification.\n");
        return false;
    }
    SStatusBody body;
    body.entityUser = Utils::CURI(document.GetEntity()).GetUser();
    body.ownUser = OwnUser();
    const Utils::CStringW& extension = document.GetExtension();
    // With own user "4711", entity "4001" and extension "4711" the report is the station's own,
    // because the extension matches. With extension "4002" it is another station's, and with an
    // empty entity and that extension it is neither.
    body.otherStation = !body.entityUser.IsEmpty() && body.entityUser != body.ownUser && extension != body.ownUser;
    body.ownStation = body.entityUser == body.ownUser || (!extension.IsEmpty() && extension == body.ownUser);
    std::vector<SipEvents::CQeltoFeature> entries;
    for (const SipEvents::CQeltoFeature& entry : document.GetFeatures()) {
        if (body.otherStation && !WatchesOtherStations(entry.name)) {
            Utils::Log()->LogDebug(kBodyLog,
                                   L"CFeatureManager::OnSignalNotification Removing feature '%ls' for '%ls' "
                                   L"from the list.\n",
                                   entry.name.GetString(), body.entityUser.GetString());
            continue;
        }
        entries.push_back(entry);
    }
    if (entries.empty()) {
        Utils::Log()->LogDebug(kBodyLog, L"CFeatureManager::OnSignalNotification Feature status notification does "
                                         L"not have any local feature status information.\n");
        return true;
    }
    Utils::Log()->LogDebug(kBodyLog, L"CFeatureManager::OnSignalNotification Number of retrieved features: %d.\n",
                           static_cast<int>(entries.size()));
    // Must follow the filter: of three entries about another station with one kept, that one is
    // the only entry, and skipping it silences the whole event.
    body.onlyEntry = entries.size() == 1;
    for (const SipEvents::CQeltoFeature& entry : entries)
        ProcessStatusEntry(body, entry);
    LogAvailableFeatures();
    if (!body.sendList)
        return true;
    // Two changes give two single-feature events, three give one event for the full list. With no
    // change the loop does not run and nothing is announced from here.
    if (body.partialAllowed && body.changed.size() <= 2) {
        for (const CBaseFeature* feature : body.changed) {
            // Busy indicators are told apart by the station they watch, so the log shows the
            // destination rather than the address.
            const Utils::CStringW address =
                feature->fnu == L"busy-indicator" ? feature->GetDestination() : feature->address;
            Utils::Log()->LogDebug(kBodyLog, L"FM:OnSignalNotification: Updating %ls[%ls]\n", feature->fnu.GetString(),
                                   address.GetString());
            FeatureStatusChanged(feature);
        }
    } else {
        FeatureStatusChanged();
    }
    return true;
}

// Turns one reported entry into a detached feature; neither list is touched. The caller sets the
// address, since the rule for it differs from feature to feature.
CBaseFeature CFeatureManager::BuildStatusFeature(const SStatusBody& body, const SipEvents::CQeltoFeature& entry) const
{
    CBaseFeature feature;
    feature.SetSignalingInterface(GetSignalInterface());
    feature.SetFnu(entry.name);
    feature.state = entry.status;
    // Enhanced forwarding keeps its values exactly as reported. The values of every other feature
    // go through the number format, whether or not they hold a number.
    const bool keepValues = entry.name == L"enhanced-call-forwarding";
    const CNumberFormatTable& numbers = CNumberFormatTable::GetInstance();
    for (const SipEvents::CFeatureParameter& parameter : entry.parameters) {
        CFeatureAttribute attribute;
        attribute.name = parameter.name;
        attribute.value.Value() = keepValues ? parameter.value : numbers.FormatNumber(parameter.value);
        feature.attributeList.Add(attribute);
    }
    for (const SipEvents::CFeatureInfoBlock& block : entry.callInfo) {
        CFeatureCallInfo info;
        for (const SipEvents::CFeatureParameter& parameter : block.parameters) {
            // Picks the member that the parameter name stands for. Unknown names give null and are
            // ignored; when a name is repeated in a block, the last value wins.
            Utils::CStringW* field = parameter.name == L"call_id"        ? &info.call_id
                                     : parameter.name == L"alert"        ? &info.alert
                                     : parameter.name == L"calling_name" ? &info.calling_name
                                     : parameter.name == L"calling_num"  ? &info.calling_num
                                     : parameter.name == L"called_name"  ? &info.called_name
                                     : parameter.name == L"called_num"   ? &info.called_num
                                                                         : nullptr;
            if (field)
                *field = parameter.value;
        }
        feature.callInfoList.Add(info);
    }
    // Has to come before the lookup in ProcessStatusEntry, which finds a busy indicator by its
    // destination. The other features get their state as the action, but only when the report
    // brought no parameter, so a reported attribute is not overlaid.
    if (feature.fnu == L"busy-indicator")
        feature.SetAttribute(L"qelto-zq-destination", body.entityUser);
    else if (feature.attributeList.GetCount() == 0)
        feature.SetAttribute(L"qelto-zq-action", feature.state);
    return feature;
}

// Takes one entry through four steps: find its counterpart in the feature list by the key that
// suits the feature, do the work special to it, update the counterpart or add a new feature, then
// carry out side effects. An early return skips everything after it, including the mark as
// changed.
void CFeatureManager::ProcessStatusEntry(SStatusBody& body, const SipEvents::CQeltoFeature& entry)
{
    const Utils::CStringW& name = entry.name;
    // Team reports serve to watch other stations, so one about the station itself is passed over
    // before anything is built or looked up.
    if (name == L"team" && body.entityUser == body.ownUser) {
        SkipStatusEntry(body);
        return;
    }
    CBaseFeature reported = BuildStatusFeature(body, entry);
    CBaseFeature* listed = nullptr;
    if (name == L"busy-indicator") {
        listed = m_FeatureList.FindByNameAndDestination(name, reported.GetDestination());
        // An unchanged state in a body's only entry gives nothing to announce. The entry is still
        // updated below, as its attributes may differ; only the event is held back.
        if (listed && body.onlyEntry && listed->state == reported.state)
            body.sendList = false;
    } else if (IsForwardingOrSac(name)) {
        // The station's own forwarding and send-all-calls entries are kept under an empty address,
        // those of others under the station's user. A new feature therefore needs its address set
        // only in the second case.
        listed = m_FeatureList.FindByNameAndAddress(name, body.otherStation ? body.entityUser : Utils::CStringW());
        if (body.otherStation && !listed)
            reported.address = body.entityUser;
    } else if (name == L"group-call-pickup") {
        // The report goes to the listed "call-pickup" feature, not to one of its own name. A false
        // result means the entry was passed over and must not change that feature.
        listed = m_FeatureList.FindByName(L"call-pickup");
        if (!ApplyGroupPickup(body, reported, listed))
            return;
    } else if (name == L"team") {
        reported.address = body.entityUser;
        listed = m_FeatureList.FindByNameAndAddress(name, reported.address);
        // Has to merge calls and attributes itself, since UpdateListedFeature leaves a team
        // feature's attribute list alone.
        if (listed)
            ApplyTeamReport(reported, *listed);
    } else if (name == L"enhanced-call-forwarding") {
        // Any enhanced-forwarding report ends the wait for an invocation's response, whichever
        // station it is about and whether or not it is listed.
        m_InvocationResponseTimer.Stop();
        // An empty address stands for the station itself, as it does for the other forwarding
        // features.
        reported.address = body.entityUser != body.ownUser ? body.entityUser : Utils::CStringW();
        listed = m_FeatureList.FindByNameAndAddress(name, reported.address);
        if (listed)
            ApplyEnhancedForwarding(reported, *listed);
    } else {
        listed = m_FeatureList.FindByName(name);
    }
    if (listed && !UpdateListedFeature(body, reported, *listed))
        return;
    if (!listed)
        AddUnlistedFeature(reported);
    // Side effects come after the lists are up to date. Call park reaches the session only when
    // its listed feature is still marked invoked after the update; "mct" does so without that
    // condition. Send-all-calls changes the presence only when the report is positively the
    // station's own.
    if (name == L"associated-oqt-agent") {
        ApplyAgentAssociation(body, reported);
    } else if ((name == L"call-park" && listed && listed->m_bInvoked) || name == L"mct") {
        UpdateSessionInformation(name, reported.state);
    } else if (name == L"sac" && body.ownStation) {
        ReflectSendAllCalls(reported.state);
    }
}

// Works out the station's presence on the phone channel. The reported state decides only when
// nothing stronger applies: a conference comes first, then a call, then the phone lock.
void CFeatureManager::ReflectSendAllCalls(const Utils::CStringW& state)
{
    int32_t environment = Configuration().GetIntValue(Config::Param::PrimaryProxyEnvironment, 0);
    // An unset environment, read as 0, counts as 1, the only value for which the presence is
    // changed here.
    if (environment == 0)
        environment = 1;
    if (environment != 1 || !m_pPresenceManager)
        return;
    // With send-all-calls "on" and no call the result is busy (6); during a call the same report
    // gives 4, and in a conference 5. "off" gives online (0) unless one of the checks below
    // overrides it.
    int32_t presence = state == L"off" ? kPresenceOnline : kPresenceBusy;
    if (m_pSessionList && m_pSessionList->HasConferenceSessions())
        presence = kPresenceOnConference;
    else if (m_pSessionList && m_pSessionList->HasCallSessions())
        presence = kPresenceOnPhone;
    else if (Configuration().GetIntValue(Config::Param::PhoneLockState, 0) != 0)
        presence = kPresenceAway;
    SetLocalPhonePresence(presence, kPresencePhoneKind);
}

void CFeatureManager::SetLocalPhonePresence(int32_t state, int32_t kind)
{
    // The request carries a single element for the one channel, so the presence of other channels
    // is not part of it.
    CPresenceElement element;
    element.state = state;
    element.channel = kind;
    Msg::CSetLocalUserPresenceRequest request;
    request.presence.channelData.Add(element);
    GetMessageManager()->SendMessage(&request, 0);
}

void CFeatureManager::SkipStatusEntry(SStatusBody& body)
{
    // Only a sole entry may silence the event; otherwise the changes of its neighbours would go
    // unannounced.
    if (body.onlyEntry)
        body.sendList = false;
}

// Handles the alerting of a group's call and its end. False when the entry is passed over; true
// lets the caller update the listed feature or, without one, add the reported one.
bool CFeatureManager::ApplyGroupPickup(SStatusBody& body, const CBaseFeature& reported, CBaseFeature* listed)
{
    const bool alerting = reported.state == L"alerting";
    const Utils::CStringW enhanced = reported.GetAttributeValue(L"enhanced");
    // The group's ringing call is the station's own, the call it is setting
    // up, or the one whose ringer already plays.
    const bool ownCall = body.ownStation ||
                         (alerting && m_pFeatureSessions && !body.entityUser.IsEmpty() &&
                          Utils::CURI(m_pFeatureSessions->GetSettingUpCallRemote()).GetUser() == body.entityUser) ||
                         (alerting && body.entityUser == m_sAlertValue && enhanced == L"ringer");
    // The last two tests for an own call need "alerting", so an "off" is passed over only for the
    // station itself. An "off" about another station gets through and ends the ringing below.
    if (ownCall && (alerting || reported.state == L"off")) {
        SkipStatusEntry(body);
        return false;
    }
    // Without a listed pick-up feature nothing rings or is shown; true still lets the report be
    // added.
    if (!listed)
        return true;
    if (alerting) {
        // Indication 1 rings, 2 shows the text, 3 does both and is the default; other values do
        // neither. The report's "enhanced" value then picks which of the two this entry is about.
        const int32_t indication = Configuration().GetIntValue(Config::Param::CallPickupIndication, 3);
        // Keeps the station whose call is ringing. UpdateListedFeature copies state and attributes
        // but no address, so this is the place that sets it.
        listed->address = body.entityUser;
        const bool audible = indication == 1 || indication == 3;
        if (enhanced == L"display") {
            // The text comes from the first call block only. With no block, or with a block
            // without names and numbers, it stays empty and no event is sent.
            const Utils::CStringW display = reported.callInfoList.GetCount() > 0
                                                ? PickupDisplayText(*reported.callInfoList.GetAt(0))
                                                : Utils::CStringW();
            if ((indication == 2 || indication == 3) && !display.IsEmpty())
                SendFeatureStatus(L"call-pickup", kStatusAlerting, display);
        } else if (enhanced != L"on") {
            // "ringer" rings as the ringer list says; "off" or none as the
            // indication alone says.
            m_bCallPickupRinging = enhanced == L"ringer";
            if (audible)
                StartAlerting(L"call-pickup", 1, body.entityUser);
        }
    } else if (reported.state == L"off") {
        // Sent whatever the indication is set to, so a text or a ringing begun under an earlier
        // setting is ended too.
        m_bCallPickupRinging = false;
        StopAlerting(L"call-pickup");
        SendFeatureStatus(L"call-pickup", kStatusIdle);
    }
    return true;
}

void CFeatureManager::ApplyTeamReport(const CBaseFeature& reported, CBaseFeature& team)
{
    // The order matters: the attributes set the ring count, which MergeTeamCallInfo reads to
    // decide whether calls are kept at all, and the ring state it derives has to be there before
    // the button is refreshed.
    ApplyTeamAttributes(reported.attributeList, team);
    MergeTeamCallInfo(reported.callInfoList, team);
    team.m_bAbbreviatedRing = false;
    UpdateTeamButtonRingState(false);
    // A copy of the merged feature goes out only while its screen is open.
    if (team.m_bScreenShown) {
        Msg::CFeatureDataEvent event;
        event.feature = team;
        GetMessageManager()->SendMessage(&event, 0);
    }
}

void CFeatureManager::ApplyTeamAttributes(const Utils::CArray<CFeatureAttribute>& attributes, CBaseFeature& team)
{
    // Attributes missing from the report leave their members as they were. For "idle" and
    // "rerouting" only the exact value "no" gives 1; any other value gives 0.
    for (unsigned i = 0; i < attributes.GetCount(); ++i) {
        const CFeatureAttribute& attribute = *attributes.GetAt(static_cast<int>(i));
        const Utils::CStringW& value = attribute.value.Get();
        if (attribute.name == L"idle")
            team.idleState = value == L"no" ? 1 : 0;
        else if (attribute.name == L"rerouting")
            team.reroutingState = value == L"no" ? 1 : 0;
        else if (attribute.name == L"delayedRinger")
            team.delayedRinger = value.ToInt();
        else if (attribute.name == L"ringCount")
            team.ringCount = value.ToInt();
    }
}

// Merges the reported calls into those kept for the team button by call id, then derives the ring
// state from what is left.
void CFeatureManager::MergeTeamCallInfo(const Utils::CArray<CFeatureCallInfo>& reported, CBaseFeature& team)
{
    // A ring count of 0 overrules the reported calls: all kept ones are dropped and the new ones
    // are not looked at.
    if (team.ringCount == 0) {
        team.callInfoList.DeleteAll();
    } else {
        // Calls that the station itself places to the team member are not to ring on its own
        // button, so their number is compared with the calling number.
        const Utils::CStringW ownNumber = CNumberFormatTable::GetInstance().FormatNumber(OwnUser());
        for (unsigned i = 0; i < reported.GetCount(); ++i) {
            const CFeatureCallInfo& info = *reported.GetAt(static_cast<int>(i));
            int known = -1;
            // The search is made afresh for each reported call, as the one before may have added
            // or removed an entry. It ends at the first match.
            for (unsigned k = 0; k < team.callInfoList.GetCount() && known < 0; ++k)
                if (team.callInfoList.GetAt(static_cast<int>(k))->call_id == info.call_id)
                    known = static_cast<int>(k);
            if (known < 0) {
                // Only a ringing call from someone else is taken in. The own-number test applies
                // to new calls only; a call already kept is replaced whatever its number.
                if (info.alert == L"yes" && info.calling_num != ownNumber)
                    team.callInfoList.Add(info);
            } else if (info.alert != L"yes") {
                team.callInfoList.RemoveAt(known);
            } else {
                *team.callInfoList.GetAt(known) = info;
            }
        }
    }
    const unsigned count = team.callInfoList.GetCount();
    // None, one, or several: with calls "a" and "b" kept, a report that "a" no longer alerts
    // leaves one and gives 1; three calls give 2, the same as two.
    team.ringState = count == 0 ? 0 : (count == 1 ? 1 : 2);
}

// Merges the report into the listed forwarding and tells an open screen about it. The event is
// built from the report rather than from the merged feature, so it shows just what was reported.
void CFeatureManager::ApplyEnhancedForwarding(const CBaseFeature& reported, CBaseFeature& forwarding)
{
    Msg::CFeatureDataEvent event;
    event.feature.fnu = reported.fnu;
    event.feature.state = reported.state;
    event.feature.address = reported.address;
    forwarding.state = reported.state;
    // Goes by the listed attributes: one missing from the report keeps its value, and one that is
    // only in the report is not added. UpdateListedFeature skips the attribute list for this
    // feature, which would undo the merge.
    for (unsigned i = 0; i < forwarding.attributeList.GetCount(); ++i) {
        CFeatureAttribute& attribute = *forwarding.attributeList.GetAt(static_cast<int>(i));
        if (const CFeatureAttribute* value = reported.FindAttribute(attribute.name))
            attribute.value = value->value;
    }
    if (!forwarding.m_bScreenShown)
        return;
    // Only the twelve destination and action attributes go to the screen; others in the report are
    // left out of the event.
    for (unsigned i = 0; i < reported.attributeList.GetCount(); ++i) {
        const CFeatureAttribute& attribute = *reported.attributeList.GetAt(static_cast<int>(i));
        if (IsEnhancedForwardingAttribute(attribute.name))
            event.feature.attributeList.Add(attribute);
    }
    GetMessageManager()->SendMessage(&event, 0);
}

// Passes a reported state on to the call it belongs to. True lets the listed feature follow the
// report; false makes UpdateListedFeature pass the entry over.
bool CFeatureManager::TrackFeatureSession(const CBaseFeature& reported)
{
    const Utils::CStringW& name = reported.fnu;
    const Utils::CStringW& state = reported.state;
    const Utils::CStringW callId =
        reported.callInfoList.GetCount() > 0 ? reported.callInfoList.GetAt(0)->call_id : Utils::CStringW();
    // A report without a call id cannot be matched to a call, so it goes through
    // UpdateSessionInformation and the list is updated in any case.
    if (callId.IsEmpty()) {
        UpdateSessionInformation(name, state);
        return true;
    }
    // "no_call" with "off" may turn the feature off only when no call or conference carries the
    // property any more; one that still does keeps the listed state as it is.
    if (callId == L"no_call" && state == L"off")
        return !m_pFeatureSessions || !m_pFeatureSessions->HasSessionWithProperty(name);
    return m_pFeatureSessions && m_pFeatureSessions->UpdateSessionPropertyByCallId(callId, name, state);
}

bool CFeatureManager::UpdateListedFeature(SStatusBody& body, const CBaseFeature& reported, CBaseFeature& listed)
{
    // A feature kept per call follows its call; a report for a call that is
    // not here (or a feature still on one) is passed over.
    if (listed.trackFeaturePerSession && !TrackFeatureSession(reported)) {
        SkipStatusEntry(body);
        return false;
    }
    listed.state = reported.state;
    // Only "off" ends the invoked mark; with any other state it stays, and ProcessStatusEntry
    // reads it afterwards for call park.
    if (reported.state == L"off")
        listed.m_bInvoked = false;
    // These two were merged by their own methods before; replacing the list here would lose the
    // attributes the report did not mention.
    if (reported.fnu != L"enhanced-call-forwarding" && reported.fnu != L"team")
        listed.attributeList = reported.attributeList;
    // The entry is the list's own; a publication is also kept in the
    // publication list.
    if (listed.fnu == L"pub")
        AddOrUpdateStatus(listed);
    body.changed.push_back(&listed);
    return true;
}

// Forwarding features and send-all-calls may already be known as publications of the same name and
// address. Such a publication is updated in place and does not join the feature list; otherwise
// the feature is added.
void CFeatureManager::AddUnlistedFeature(const CBaseFeature& reported)
{
    if (IsForwardingOrSac(reported.fnu) || reported.fnu == L"enhanced-call-forwarding") {
        CBaseFeature* published = m_PublicationList.FindByNameAndAddress(reported.fnu, reported.address);
        if (!published) {
            AddOrUpdate(reported, true);
            return;
        }
        published->state = reported.state;
        published->attributeList = reported.attributeList;
        return;
    }
    if (reported.fnu == L"pub")
        AddOrUpdateStatus(reported);
    else
        AddOrUpdate(reported, false);
}

Utils::CStringW CFeatureManager::GetOQTAgentId()
{
    // The return value is built before the lock is let go, so the id is not read while another
    // thread holding the lock changes it.
    ZH_LOCK_SCOPE(m_Lock);
    return m_sAgentId;
}

// Follows the agent's login state. "logout-pending", "on" and "off" give login states 2, 1 and 0
// and an agent-state event; any other state changes no agent data and sends none.
void CFeatureManager::ApplyAgentAssociation(SStatusBody& body, const CBaseFeature& reported)
{
    body.partialAllowed = false;
    // Read once at the start, because startCCInfo sets the master's flag and the conditions below
    // are about the state before that.
    const bool ccInfoActive = GetMaster() && GetMaster()->IsCCInfoActive();
    const auto startCCInfo = [this]() {
        StartCCInfoSubscription();
        if (GetMaster())
            GetMaster()->SetCCInfoActive(true);
        if (GetOutboundSubscriptionCount() > 1)
            Utils::Log()->LogDebug(kBodyLog,
                                   L"CFeatureManager::OnSignalNotification CC Info subscription session ID= "
                                   L"%d.\n",
                                   GetOutboundSubscriptionInfo(1)->line);
    };
    if (reported.state == L"logout-pending") {
        m_nAgentLoginState = 2;
        // The reason is taken only if reported, so an earlier one survives a report without it.
        // The return below comes before the reason is emptied at the end.
        if (reported.FindAttribute(L"logout-reason"))
            m_sAuxReasonCode = reported.GetAttributeValue(L"logout-reason");
        // Starts the contact-centre subscription only when the master has it marked active while
        // this manager's own state is not.
        if (m_nCCInfoState != CCINFO_ACTIVE && ccInfoActive) {
            DropPendingStatsRequest();
            startCCInfo();
        }
        SendOQTAgentStateEvent();
        return;
    }
    if (reported.state == L"on") {
        // Tested before the login state is set to 1. Both 0 and the -1 left by an ended
        // subscription count as not logged in, so a repeated "on" starts nothing unless the
        // master's flag is set.
        if (m_nAgentLoginState <= 0 || ccInfoActive) {
            DropPendingStatsRequest();
            startCCInfo();
        }
        m_nAgentLoginState = 1;
        if (reported.FindAttribute(L"oqt-agent-id"))
            m_sAgentId = reported.GetAttributeValue(L"oqt-agent-id");
    } else if (reported.state == L"off") {
        // With the master's flag set the subscription is started again; without it, an agent who
        // was logged in has it ended if nothing else needs it. The flag is cleared only after this
        // choice.
        if (ccInfoActive) {
            StartCCInfoSubscription();
        } else if (m_nAgentLoginState > 0) {
            m_nAgentLoginState = 0;
            m_bStatsDisplayActive = HasQueueStatsFeature();
            EndCCInfoSubscriptionIfIdle();
        }
        if (GetMaster())
            GetMaster()->SetCCInfoActive(false);
        m_nAgentLoginState = 0;
        m_nWorkMode = 0;
        m_nAgentState = 0;
        m_nPendingWorkMode = 0;
    } else {
        return;
    }
    // Reached for "on" and "off" only: a reason for being away or logging out does not outlast
    // either.
    m_sAuxReasonCode.Empty();
    SendOQTAgentStateEvent();
}

} // namespace Control
