// Control::CFeatureManager: invocation requests of the application, the
// choice of send form and the FNU form, cancelling, the feature actions and
// the signaling events of the sessions features start. The agent password
// of an "agent-login" request goes out in the request URI and is cleared
// from every copy the manager keeps once it was sent.
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/ztl/AgentPassword.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalBaseEvent.h"
#include "message/SignalLineEvents.h"

namespace Control {
namespace {

constexpr int kInvocationLog = Utils::LOG_CAT_ZTL;
constexpr int32_t kNotFound = 8;
constexpr int32_t kNotSupported = 9;
constexpr int32_t kBusyWithRequest = 4;
// Has the same number as kNotFound but another use: it is the status given to PostAssistStatus,
// not the result of a request.
constexpr int32_t kInvokeAssistNotLogin = 8;

// Digits only (an empty password is the server's to refuse).
bool IsDigits(const Utils::CStringW& text)
{
    // Compares with the range from 0 to 9, so digits of other scripts are refused too.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text.GetAt(i) < L'0' || text.GetAt(i) > L'9')
            return false;
    return true;
}

// InvokeFeature finds both by location, and a request to turn one "on" is refused before it gets
// there.
bool IsIntercom(const Utils::CStringW& name)
{
    return name == L"auto-intercom" || name == L"dial-intercom";
}

// Turning one of these on needs a destination, and both can be set for another station's address.
bool IsForwarding(const Utils::CStringW& name)
{
    return name == L"call-forwarding-all" || name == L"call-forwarding-busy-no-answer";
}

// The user of a request for another station's address: address@host of
// the station's own user.
Utils::CStringW UserAt(const Utils::CStringW& address, const Utils::CStringW& user)
{
    // The address "5001" with a user 4000 at some host gives 5001 at that same host.
    return address + L"@" + Utils::CURI(user).GetHost();
}

} // namespace

// Sorts out requests that are repeated, unknown, handled locally or too early, then records the
// rest as pending and invokes them. A result known at once is answered here. RESULT_IN_PROGRESS is
// not, and the request stays pending.
void CFeatureManager::OnFeatureInvocationRequest(const Msg::CFeatureInvocationRequest& request)
{
    ZH_LOCK_SCOPE(m_Lock);
    const CFeature& requested = request.feature;
    const Utils::CStringW type = requested.pubType.Get();
    // A second press while the first waits: cancel, answer neither.
    if (FindPendingRequest(Msg::eMSG_FEATURE_INVOCATION_REQUEST, requested.fnu, requested.location.Get())) {
        // A repeated press on a statistics publication is ignored rather than taken as a cancel.
        if (requested.fnu != L"pub" || !IsStatsPubType(type))
            CancelInvokeFeature(requested.fnu, requested.address);
        return;
    }
    // The whole list is replaced, not just the missing feature, so pointers to entries must be
    // looked up after this step, as the next line does.
    if (!m_FeatureList.FindByName(requested.fnu) && m_SavedFeatureList.FindByName(requested.fnu))
        m_FeatureList = m_SavedFeatureList;
    // Found by name alone, which is enough for the checks below. Where several entries share the
    // name, InvokeFeature picks the right one by location, address or its own lookup.
    CBaseFeature* entry = m_FeatureList.FindByName(requested.fnu);
    if (!entry) {
        Utils::Log()->LogWarning(kInvocationLog, L"CFeatureManager::OnFeatureInvocationRequest Feature not found!\n");
        return;
    }
    // A feature registered by a listener inside the application goes to that listener. No pending
    // request is recorded and no answer is given here.
    if (entry->IsLocallyRegistered()) {
        GetMessageManager()->SendMessage(&request, entry->m_nRegistrantListenerId);
        return;
    }
    // The wish to be logged in or out is stored before the request is sent, so it stands even if
    // the invocation fails.
    Config::CConfigurationManager& config = Configuration();
    if (entry->fnu == L"agent-login")
        config.SetIntParameter(Config::Param::ShouldBeLoggedOut, 0);
    else if (entry->fnu == L"agent-logout")
        config.SetIntParameter(Config::Param::ShouldBeLoggedOut, 1);
    if (entry->fnu == L"pub" && m_sAgentAddress.IsEmpty()) {
        Utils::Log()->LogWarning(kInvocationLog,
                                 L"CFeatureManager::OnFeatureInvocationRequest agentEntity is empty.\n");
        // There is one slot, so a newer request replaces the one held before. It is not recorded
        // as pending, and a second press therefore does not count as a cancel.
        m_pHeldPubRequest = std::make_unique<Msg::CFeatureInvocationRequest>(request);
        return;
    }
    // Recorded before the invocation, so that a repeated press finds it. The plain pointer stays
    // valid when the vector grows, because the vector moves only the owning pointers.
    auto pending = std::make_unique<Msg::CFeatureInvocationRequest>(request);
    Msg::CFeatureInvocationRequest* kept = pending.get();
    m_PendingRequests.push_back(std::move(pending));
    if (requested.fnu == L"pub" && IsStatsPubType(type)) {
        // The agent statistics display is asked for again whenever the
        // contact-centre information subscription starts anew.
        m_pKivmetrRequest.reset();
        // A deactivation, or another statistics type, leaves the slot empty, so nothing is asked
        // for again later.
        if (type == L"kiv-display" && !request.FeatureDeactivate)
            m_pKivmetrRequest = std::make_unique<Msg::CFeatureInvocationRequest>(request);
        if (m_nCCInfoState != CCINFO_ACTIVE) {
            // Statistics flow only over an active subscription: the request
            // waits for it.
            if (m_pPendingStatsRequest)
                DropPendingStatsRequest();
            m_pPendingStatsRequest = std::make_unique<Msg::CFeatureInvocationRequest>(request);
            // A subscription already being set up is not started a second time; the stored request
            // simply waits for it.
            if (m_nCCInfoState != CCINFO_SUBSCRIBING && m_nCCInfoState != CCINFO_ACCEPTED)
                StartCCInfoSubscription();
            return;
        }
    }

    CBaseFeature wanted = RequestedFeature(requested);
    // Answered at once, without the server, and for no location.
    if (IsIntercom(wanted.fnu) && requested.state == L"on") {
        RespondToFeatureInvocation(CBaseFeature::RESULT_FAILED, wanted.fnu, -1);
        return;
    }
    // Message waiting cannot be invoked from the phone, so the request is refused before any
    // lookup.
    if (wanted.fnu == L"aut-msg-wt") {
        RespondToFeatureInvocation(Config::kResultFeatureError, wanted.fnu, -1);
        return;
    }
    int32_t result = 0;
    if (wanted.fnu == L"pub" && IsCCInfoPubType(type)) {
        // Most of these types need a logged-in agent. With m_nAgentLoginState at 0, a statistics
        // type or "work-code" is still sent, while another one gets kResultAgentNotLoggedIn.
        if (m_nAgentLoginState > 0 || IsStatsPubType(type) || type == L"work-code") {
            // RequestedFeature leaves the publication type out, so it has to be filled in before
            // the lookup in InvokeFeature.
            wanted.pubType = requested.pubType;
            result = InvokeFeature(wanted);
        } else {
            result = Config::kResultAgentNotLoggedIn;
        }
    } else {
        // Other publication types ("logout-ovr") keep their type too, so that
        // the lookup finds their entry; a type no entry has finds none (8).
        if (wanted.fnu == L"pub")
            wanted.pubType = requested.pubType;
        result = InvokeFeature(wanted);
    }
    // The password is needed until InvokeFeature returns, so the list entry, the pending request
    // and the local copy are cleared only now. This happens before the result is examined, so
    // failed requests are cleared as well.
    if (CBaseFeature* sent = m_FeatureList.FindByName(requested.fnu))
        ForgetAgentPassword(*sent, kept);
    ClearAgentPassword(wanted.attributeList);
    if (result == CBaseFeature::RESULT_IN_PROGRESS)
        return;
    // An assist request without a login is reported through its own status event. The request
    // itself is then answered with 0, so the application does not get a second error for it.
    if (type == L"assist" && result == Config::kResultAgentNotLoggedIn) {
        PostAssistStatus(kInvokeAssistNotLogin, wanted.address);
        result = 0;
    }
    RespondToFeatureInvocation(result, wanted.fnu, wanted.location.Get());
}

// Copies what identifies and parameterises the request. The state is not copied, because the
// wanted action is read from the attributes, and a publication type must be added by the caller.
CBaseFeature CFeatureManager::RequestedFeature(const CFeature& requested) const
{
    CBaseFeature wanted;
    wanted.SetSignalingInterface(GetSignalInterface());
    wanted.SetFnu(requested.fnu);
    wanted.location = requested.location;
    wanted.attributeList = requested.attributeList;
    wanted.address = requested.address;
    return wanted;
}

// Finds the list entry the way its kind is keyed and hands it to the matching send path. Returns
// kNotFound (8) when no entry fits, and otherwise the result of that path.
int32_t CFeatureManager::InvokeFeature(CBaseFeature& requested)
{
    ZH_LOCK_SCOPE(m_Lock);
    Utils::Log()->LogDebug(kInvocationLog, L"InvokeFeature(fnu= %ls).\n", requested.fnu.GetString());
    int index = -1;
    if (IsIntercom(requested.fnu))
        index = m_FeatureList.FindFeatureIndexByLocation(requested);
    else if (IsDestinationFeature(requested.fnu))
        index = m_FeatureList.FindFeatureIndexByAddress(requested);
    else
        index = m_FeatureList.FindFeatureIndex(requested);
    CBaseFeature* entry = index < 0 ? nullptr : m_FeatureList.GetAt(index);
    if (!entry) {
        Utils::Log()->LogWarning(kInvocationLog, L"InvokeFeature: fnu %ls is not found in the list of features.\n",
                                 requested.fnu.GetString());
        return kNotFound;
    }
    // Team buttons and the forwarding screen leave before the entry is changed. The forwarding
    // request counts as done once its screen is shown; its settings are sent later by
    // OnFeatureActionRequest.
    if (requested.fnu == L"team")
        return OnTeamButtonSelected(*entry, requested);
    if (requested.fnu == L"enhanced-call-forwarding") {
        InvokeShowScreenFeatureMode(*entry);
        return 0;
    }
    // Set again for each request, because InvokeFnuFeature may have left the user of another
    // station in this entry.
    entry->SetSignalingInterface(GetSignalInterface());
    entry->SetFnu(requested.fnu);
    entry->m_sUser = m_sUserName;
    return requested.fnu == L"pub" ? InvokePublication(*entry, requested) : InvokeFnuFeature(*entry, requested);
}

// Merges the request into the list entry, then picks the send form: a call feature, a park
// retrieval, an invocation per session or a plain one. The entry keeps the merged values, so
// CancelInvokeFeature restores them from the last known status.
int32_t CFeatureManager::InvokeFnuFeature(CBaseFeature& entry, CBaseFeature& requested)
{
    const Utils::CStringW name = requested.fnu;
    const Utils::CStringW action = requested.GetActionValue();
    // A request without an action leaves the state as it was.
    if (!action.IsEmpty())
        entry.state = action;
    entry.address = requested.address;
    // A missing group is taken from the entry. This must happen before the entry's attributes are
    // overwritten below, or the group would be lost from both.
    if (name == L"dial-intercom" && !requested.FindAttribute(L"qelto-zq-group"))
        requested.SetAttribute(L"qelto-zq-group", entry.GetAttributeValue(L"qelto-zq-group"));
    // Only the recording action is exchanged and the entry's other attributes stay. The request
    // fails when either side lacks that attribute.
    if (name == L"one-touch-recording") {
        const CFeatureAttribute* wanted = requested.FindAttribute(L"qelto-zq-action");
        if (!wanted || !entry.FindAttribute(L"qelto-zq-action"))
            return CBaseFeature::RESULT_FAILED;
        entry.SetAttribute(wanted->name, wanted->value.Get());
    } else if (name != L"auto-intercom") {
        entry.attributeList = requested.attributeList;
    }
    // A password such as "12a4" fails here without being sent. It is already in the entry by now,
    // but the caller clears it whatever the result.
    const Utils::CStringW password = requested.GetAttributeValue(kAgentPasswordAttribute);
    if (name == L"agent-login" && !password.IsEmpty() && !IsDigits(password))
        return CBaseFeature::RESULT_FAILED;
    if (name == L"transfer-to-voicemail")
        entry.m_bStateFollowsAction = false;
    int32_t result = 0;
    // True means the call feature path has dealt with the request and its result is final.
    if (InvokeCallFeature(entry, requested, result))
        return result;
    // The action has already set the state to "on". It is put back to "off", or the list would
    // show a forwarding that was not requested from the server.
    if (IsForwarding(name) && entry.state == L"on" && requested.GetDestination().IsEmpty()) {
        entry.state = L"off";
        return CBaseFeature::RESULT_FAILED;
    }
    // With an address given, the request acts for another station, so the user is replaced first
    // and the URI is then prepared from it.
    if ((IsForwarding(name) || name == L"sac") && !entry.address.IsEmpty()) {
        entry.m_sUser = UserAt(entry.address, m_sUserName);
        entry.PrepareInvocationURI();
    }
    // A park request that names an extension fetches a parked call instead of parking one.
    if (name == L"call-park" && requested.FindAttribute(L"qelto-zq-extension"))
        return InvokeParkRetrieval(requested);
    if (entry.trackFeaturePerSession)
        return InvokePerSession(entry);
    return entry.Invoke(-1);
}

// Cancels the invocation and puts the entry back to its last known status. Features with a
// destination are found by name and address, since several can share a name.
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
    // InvokeFnuFeature changed the entry before the server agreed, so the status list supplies the
    // values to return to. Without a status entry the changed values stay, and team entries are
    // left alone.
    if (status && name != L"team")
        entry->Assign(*status);
    FeatureStatusChanged(entry);
    return result;
}

void CFeatureManager::ForgetAgentPassword(CBaseFeature& feature, Msg::CFeatureInvocationRequest* pending)
{
    feature.ForgetAgentPassword();
    // The pointer is compared with the requests still held before it is used, because the request
    // may have been answered and freed during the invocation.
    for (const auto& kept : m_PendingRequests)
        if (kept.get() == pending)
            ClearAgentPassword(pending->feature.attributeList);
}

// Handles what the user does on a feature screen: 0 closes it, 1 selects a call of a team button,
// 2 submits the forwarding settings. Actions 1 and 2 for another feature end without an answer.
void CFeatureManager::OnFeatureActionRequest(const Msg::CFeatureActionRequest& request)
{
    ZH_LOCK_SCOPE(m_Lock);
    const CFeature& feature = request.feature;
    Utils::Log()->LogDebug(kInvocationLog, L"OnFeatureActionRequest(fnu= %ls).\n", feature.fnu.GetString());
    switch (request.action) {
    case 0:
        Utils::Log()->LogDebug(kInvocationLog, L"OnFeatureActionRequest: Screen closed (%s)\n",
                               feature.fnu.GetString());
        // Clears the mark on all entries of that name, whatever their address, in both lists. A
        // mark left behind would make InitializeCapsData treat the screen as still open.
        for (CBaseFeatureList* list : {&m_FeatureList, &m_PublicationList})
            for (unsigned i = 0; i < list->GetCount(); ++i)
                if (list->GetAt(static_cast<int>(i))->fnu == feature.fnu)
                    list->GetAt(static_cast<int>(i))->m_bScreenShown = false;
        RespondToFeatureAction(0, request);
        return;
    case 1: {
        if (feature.fnu != L"team")
            return;
        Utils::Log()->LogDebug(kInvocationLog, L"OnFeatureActionRequest: Select \"%s\"\n",
                               request.selection.GetString());
        CBaseFeature* team = m_FeatureList.FindByNameAndAddress(L"team", feature.address);
        if (!team) {
            RespondToFeatureAction(kNotFound, request);
            return;
        }
        // The selection is turned into a pickup request carrying the chosen call id, so it takes
        // the same path as a press of the team button.
        CBaseFeature selected;
        selected.SetFnu(L"team");
        selected.address = feature.address;
        selected.SetAttribute(L"qelto-zq-action", L"pickup");
        selected.SetAttribute(L"qelto-call-id", request.selection);
        const int32_t result = OnTeamButtonSelected(*team, selected);
        // The action is answered at once, so a request still in progress is reported as 0.
        RespondToFeatureAction(result == CBaseFeature::RESULT_IN_PROGRESS ? 0 : result, request);
        return;
    }
    case 2: {
        if (feature.fnu != L"enhanced-call-forwarding")
            return;
        CBaseFeature wanted;
        wanted.SetFnu(feature.fnu);
        wanted.attributeList = feature.attributeList;
        wanted.address = feature.address;
        wanted.SetSignalingInterface(GetSignalInterface());
        wanted.m_sUser = wanted.address.IsEmpty() ? m_sUserName : UserAt(wanted.address, m_sUserName);
        CBaseFeature* entry = m_FeatureList.FindByNameAndAddress(wanted.fnu, wanted.address);
        int32_t result = kNotFound;
        // A session id other than -1 means a request of this entry is still running, and a second
        // one is refused with 4.
        if (entry && entry->m_nSessionId != -1) {
            result = kBusyWithRequest;
        } else if (entry) {
            result = wanted.Invoke(-1);
            if (result == CBaseFeature::RESULT_IN_PROGRESS) {
                // The request was sent from a local object that ends with this case. Its session
                // moves to the list entry, where OnSignalingEvent can find it by session id.
                entry->m_nSessionId = wanted.m_nSessionId;
                entry->m_pSignalingInterface = wanted.m_pSignalingInterface;
                entry->m_tInvocationTime = wanted.m_tInvocationTime;
                // Stopped first so that the new request gets the full waiting time.
                m_InvocationResponseTimer.Stop();
                m_InvocationResponseTimer.Start();
            }
        }
        RespondToFeatureAction(result, request);
        return;
    }
    default:
        Utils::Log()->LogWarning(kInvocationLog, L"OnFeatureActionRequest: Unsupported action specified (%d).\n",
                                 static_cast<int>(request.action));
        RespondToFeatureAction(kNotSupported, request);
    }
}

// Passes line events to the feature whose session they belong to. Other kinds of events, and lines
// no listed feature started, are ignored.
void CFeatureManager::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    const auto* line = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    if (!line)
        return;
    ZH_LOCK_SCOPE(m_Lock);
    CBaseFeature* feature = m_FeatureList.FindBySessionId(line->lineNumber);
    if (!feature)
        return;
    // The reason of a refused request ends with its "to" when that names the
    // forwarding screen.
    const auto* error = dynamic_cast<const Msg::CSignalRemoteErrorEvent*>(&event);
    if (error && error->reason.Contains(L"qelto-zq-fnu=enhanced-call-forwarding")) {
        m_InvocationResponseTimer.Stop();
        // Sent before the feature handles the event, so it carries the feature as it was when the
        // request failed, with the agent password withheld.
        Msg::CFeatureActionRemoteErrorEvent remote;
        remote.feature = WithheldAgentPassword(*feature);
        remote.statusCode = error->responseCode;
        remote.reason = error->reason;
        GetMessageManager()->SendMessage(&remote, 0);
    }
    // The feature gets the event in every case, including an error already reported to the
    // forwarding screen.
    feature->OnSignalingEvent(event);
}

} // namespace Control
