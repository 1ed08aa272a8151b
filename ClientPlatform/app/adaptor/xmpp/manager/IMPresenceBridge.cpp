// CInstantMsgManager: the agent's presence over XMPP. The phone channel
// follows the calls, presence the user sets is merged in and published,
// the first own presence from the IM service makes the initial publish (or,
// when the service reports none, the sign-in does) and later ones become
// presence events; the sign-out publishes "offline".
#include "adaptor/xmpp/manager/InstantMsgManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/presence/events/RichPresenceEvent.h"
#include "message/CallEventMessages.h"
#include "message/PresenceMessages.h"

namespace InstantMsg {

using Utils::CStringW;
using Utils::LOG_CAT_IM;

namespace {

// Presence states and channels of the records.
enum : int32_t {
    kImPresenceOnline = 0,
    kImPresenceOffline = 1,
    kImPresenceAway = 2,
    kImPresenceOnPhoneCall = 4,
    kImPresenceOnConference = 5,
    kImPresenceBusy = 6,
    kImPresenceOnVacation = 11,
    kImPresenceNotAvailable = 12,
    kImPresenceOutOfOffice = 13,
    kImPresenceInvisible = 14,
};
// These three channels are the ones ImPresenceClassText has a name for, so a channel with another
// value can sit in m_ownPresence but leaves no tuple in a published event.
enum : int32_t { kImChannelEnterpriseIM = 1, kImChannelVideo = 4, kImChannelVoice = 5 };
// Activity codes (SipEvents::kActivityTexts).
enum : int32_t {
    kImActivityUnavailable = 0,
    kImActivityAvailable = 1,
    kImActivityAway = 3,
    kImActivityBusy = 5,
    kImActivityOnThePhone = 12,
    kImActivityVacation = 23,
};
// Retention marks of a tuple: the initial publish sets the remove mark on its tuples, the sign-out
// publish sets the retain mark. PresenceDataToRichPresence sets neither, so an ordinary publish
// keeps the tuple's default.
constexpr int32_t kImTupleRetain = 1;
constexpr int32_t kImTupleRemove = 2;
constexpr int32_t kImDispositionManual = 1;

Utils::CLogger* ImPresenceLog()
{
    return Utils::Log();
}

// Gives the class text a tuple is published under. Null means the channel has no class, and
// PresenceDataToRichPresence then skips it.
const wchar_t* ImPresenceClassText(int32_t channel)
{
    switch (channel) {
    case kImChannelEnterpriseIM:
        return L"Enterprise IM";
    case kImChannelVideo:
        return L"Video";
    case kImChannelVoice:
        return L"Phone";
    default:
        return nullptr;
    }
}

// Decides a tuple's basic status: closed becomes 0, open becomes 1. A call or a conference closes
// the channel just as offline does, while away, busy, vacation and out of office leave it open.
bool ImPresenceClosed(int32_t state)
{
    return state == kImPresenceOffline || state == kImPresenceNotAvailable || state == kImPresenceInvisible ||
           state == kImPresenceOnPhoneCall || state == kImPresenceOnConference;
}

// Adds the detail the basic status cannot carry: a channel on a call is closed and also has the
// on-the-phone activity. The result -1 stands for "no activity" because 0 is itself a valid code;
// online, offline, not available and invisible end there.
int32_t ImPresenceChannelActivity(int32_t state)
{
    switch (state) {
    case kImPresenceAway:
    case kImPresenceOutOfOffice:
        return kImActivityAway;
    case kImPresenceOnPhoneCall:
    case kImPresenceOnConference:
        return kImActivityOnThePhone;
    case kImPresenceBusy:
        return kImActivityBusy;
    case kImPresenceOnVacation:
        return kImActivityVacation;
    default:
        return -1;
    }
}

// Fills just the three fields named; the priority and the rest of the element keep their defaults.
CPresenceElement ImPresenceChannel(int32_t channel, int32_t state, const Utils::COptional<CStringW>& message)
{
    CPresenceElement element;
    element.channel = channel;
    element.state = state;
    element.message = message;
    return element;
}

// The message of the record's last EnterpriseIM channel.
Utils::COptional<CStringW> ImPresenceIMText(const CPresenceData& data)
{
    // Stays unset when there is no EnterpriseIM channel. The loop does not stop at a match, so a
    // later EnterpriseIM element replaces the text of an earlier one, even when its own message is
    // unset.
    Utils::COptional<CStringW> text;
    for (unsigned i = 0; i < data.channelData.GetCount(); ++i) {
        const CPresenceElement& element = *data.channelData.GetAt(static_cast<int>(i));
        if (element.channel == kImChannelEnterpriseIM)
            text = element.message;
    }
    return text;
}

} // namespace

// The response carries the result of the publish itself: kIMResultFailed when the agent is not
// signed in to the IM service, otherwise what the adaptor call returned.
void CInstantMsgManager::ProcessSetLocalUserPresenceRequest(const Msg::CSetLocalUserPresenceRequest& request)
{
    if (!IsSIPSignaling())
        return;
    Msg::CSetLocalUserPresenceResponse response;
    response.statusCode = static_cast<unsigned>(PublishIMPresence(request.presence));
    SendResponse(&request, &response);
}

void CInstantMsgManager::ProcessCallStateActiveEvent()
{
    SetPhoneChannelState(kImPresenceOnPhoneCall);
}

// Puts the phone channel back to online after a call as well as after a conference, since both
// states are written to the same voice element.
void CInstantMsgManager::ProcessCallStateIdleEvent()
{
    SetPhoneChannelState(kImPresenceOnline);
}

void CInstantMsgManager::ProcessSessionUpdatedEvent(const Msg::CSessionUpdatedEvent& event)
{
    // A session update without a conference id, or with -1, leaves the phone channel as it is;
    // only a real id turns it to the conference state.
    if (event.conferenceId.IsSet() && event.conferenceId.Get() != -1)
        SetPhoneChannelState(kImPresenceOnConference);
}

// Works only on a voice channel that m_ownPresence already holds. PublishInitialIMPresence puts it
// there and HandleLogout takes it away, so a call event outside that span publishes nothing and
// ends in the error log with kIMResultFailed.
void CInstantMsgManager::SetPhoneChannelState(int32_t state)
{
    int result = kIMResultFailed;
    CPresenceElement* voice = nullptr;
    for (unsigned i = 0; i < m_ownPresence.channelData.GetCount() && !voice; ++i) {
        CPresenceElement* element = m_ownPresence.channelData.GetAt(static_cast<int>(i));
        if (element->channel == kImChannelVoice)
            voice = element;
    }
    if (voice) {
        voice->state = state;
        // A copy is passed because MergeLocalPresence reads its argument while it writes
        // m_ownPresence. It has to be the whole record, not just the voice channel: a record
        // without person data would clear the person state the user has set.
        const CPresenceData own = m_ownPresence;
        result = PublishIMPresence(own);
    }
    if (result != 0)
        ImPresenceLog()->LogError(LOG_CAT_IM,
                                  L"Phone channel presence update failed , error code : %d. Error message= %s.\n",
                                  result, Config::ResultCodeToText(result).GetString());
}

// The common gate of the publishing methods: nothing goes to the adaptor unless m_loginState is
// LoggedIn. The sign-out therefore has to publish before it changes that state.
int CInstantMsgManager::PublishConverted(SipEvents::CRichPresenceEvent& event)
{
    if (m_loginState != LoggedIn)
        return kIMResultFailed;
    return WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.PublishPresence(event); });
}

// Merges the given record first and then publishes the whole of m_ownPresence, so channels the
// record does not name go out again with their last state. The lock covers both steps, which keeps
// another publish from slipping in between the merge and the send.
int CInstantMsgManager::PublishIMPresence(const CPresenceData& data)
{
    ZH_LOCK_SCOPE(m_presenceLock);
    MergeLocalPresence(data);
    SipEvents::CRichPresenceEvent event;
    PresenceDataToRichPresence(m_ownPresence, event);
    return PublishConverted(event);
}

// Updates matching channels in place and appends new ones; channels missing from the record stay
// untouched. With voice online and EnterpriseIM online, a record holding just EnterpriseIM busy
// changes the second and leaves the first. If the record names a channel twice, the later entry
// wins. The callers hold m_presenceLock.
void CInstantMsgManager::MergeLocalPresence(const CPresenceData& data)
{
    for (unsigned i = 0; i < data.channelData.GetCount(); ++i) {
        const CPresenceElement& channel = *data.channelData.GetAt(static_cast<int>(i));
        CPresenceElement* own = nullptr;
        for (unsigned j = 0; j < m_ownPresence.channelData.GetCount() && !own; ++j) {
            CPresenceElement* element = m_ownPresence.channelData.GetAt(static_cast<int>(j));
            if (element->channel == channel.channel)
                own = element;
        }
        if (own) {
            // Updating in place keeps the channel's position in the array, and the tuple id is
            // built from that position.
            own->state = channel.state;
            own->message = channel.message;
            own->priority = channel.priority;
        } else {
            m_ownPresence.channelData.Add(channel);
        }
    }
    // Person data is not merged like the channels: a record without it clears the own one, so a
    // person state lasts only as long as each new record repeats it.
    if (data.personData.IsSet())
        m_ownPresence.personData.Set(data.personData.Get());
    else
        m_ownPresence.personData.Clear();
}

// Announces voice and EnterpriseIM as online and video as offline, each with the text taken from
// the received record. The merge also gives m_ownPresence its voice channel, which
// SetPhoneChannelState needs for the call events that follow.
void CInstantMsgManager::PublishInitialIMPresence(const CPresenceData& received)
{
    ZH_LOCK_SCOPE(m_presenceLock);
    const Utils::COptional<CStringW> text = ImPresenceIMText(received);
    CPresenceData initial;
    initial.channelData.Add(ImPresenceChannel(kImChannelVoice, kImPresenceOnline, text));
    initial.channelData.Add(ImPresenceChannel(kImChannelEnterpriseIM, kImPresenceOnline, text));
    initial.channelData.Add(ImPresenceChannel(kImChannelVideo, kImPresenceOffline, text));
    MergeLocalPresence(initial);
    SipEvents::CRichPresenceEvent event;
    // Converts the three initial channels and not m_ownPresence, so other channels merged earlier
    // are not part of this publish.
    PresenceDataToRichPresence(initial, event);
    for (unsigned i = 0; i < event.SelectedTuples().GetCount(); ++i)
        event.SelectedTuples().GetAt(static_cast<int>(i))->retention = kImTupleRemove;
    const int status = PublishConverted(event);
    if (status != 0)
        ImPresenceLog()->LogError(LOG_CAT_IM, L"Initial presence publish failed. Status code : %d. \n", status);
}

// The IM service passes on only presence with a rich-presence body, and the
// client's initial presence carries none, so a service that does not report
// the own presence by itself would leave the phone channel unpublished for
// good. Once signed in and past the roster (the client's initial presence
// has gone out by then), the sign-in makes the initial publish itself,
// unless the own presence came first.
void CInstantMsgManager::PublishSignInPresence()
{
    if (m_loginState != LoggedIn || !m_rosterReceived || m_ownPresenceSeen || !IsSIPSignaling())
        return;
    // An empty record has no EnterpriseIM text, so the tuples go out without a note.
    PublishInitialIMPresence(CPresenceData());
    // With the flag set, an own presence the service sends later is treated as an ordinary update
    // and does not start a second initial publish.
    m_ownPresenceSeen = true;
}

// Builds a separate record with the three channels offline and leaves m_ownPresence as it is. The
// last EnterpriseIM text is kept as the note. Logout calls this while the state is still LoggedIn.
void CInstantMsgManager::PublishOfflineIMPresence()
{
    ZH_LOCK_SCOPE(m_presenceLock);
    const Utils::COptional<CStringW> text = ImPresenceIMText(m_ownPresence);
    CPresenceData offline;
    // The order is the same as in the initial publish, so voice, EnterpriseIM and video get the id
    // endings 1, 2 and 3 in both.
    for (int32_t channel : {kImChannelVoice, kImChannelEnterpriseIM, kImChannelVideo})
        offline.channelData.Add(ImPresenceChannel(channel, kImPresenceOffline, text));
    SipEvents::CRichPresenceEvent event;
    PresenceDataToRichPresence(offline, event);
    for (unsigned i = 0; i < event.SelectedTuples().GetCount(); ++i) {
        SipEvents::CPresenceTuple& tuple = *event.SelectedTuples().GetAt(static_cast<int>(i));
        tuple.retention = kImTupleRetain;
        tuple.basicStatus = 0;
    }
    const int status = PublishConverted(event);
    if (status != 0)
        ImPresenceLog()->LogError(LOG_CAT_IM, L"Offline presence publish failed. Status code : %d. \n", status);
}

void CInstantMsgManager::HandlePresenceUpdated(const SipEvents::CRichPresenceEvent& event)
{
    ImPresenceLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::OnPresenceUpdated\n");
    if (!IsSIPSignaling())
        return;
    // Both ids are brought to the same form before they are compared: lower case and without the
    // scheme, so an entity "xmpp:Agent7" and a user id "agent7" meet as "agent7".
    CStringW own = m_userId.Contains(L"xmpp:") ? m_userId.SubstringAfter(L"xmpp:") : m_userId;
    own.MakeLower();
    CStringW entity = event.GetEntity();
    entity.MakeLower();
    const int colon = entity.Find(L':');
    if (colon >= 0)
        entity = entity.Mid(colon + 1);
    if (!entity.Contains(own))
        return;
    CPresenceData data;
    RichPresenceToPresenceData(event, data);
    // The first own presence after a sign-in lends its text to the initial publish and is not
    // passed on as an event. HandleLogout clears the flag, so this happens anew for the next
    // sign-in.
    if (!m_ownPresenceSeen) {
        PublishInitialIMPresence(data);
        m_ownPresenceSeen = true;
        return;
    }
    const int id = GetContactIdForXMPPId(entity);
    if (id == -1) {
        ImPresenceLog()->LogError(LOG_CAT_IM, L"Presence received for unknown contact : %s, ignoring..\n",
                                  entity.GetString());
        return;
    }
    data.contactId.Set(id);
    Msg::CPresenceEvent presence;
    presence.presData.Add(data);
    PostMessage(&presence);
}

// Splits the tuples by class: "person" becomes the person data, where a later one replaces an
// earlier one, and the others become channels. Tuples without a class are dropped.
void CInstantMsgManager::RichPresenceToPresenceData(const SipEvents::CRichPresenceEvent& event,
                                                    CPresenceData& data) const
{
    for (int i = 0; i < event.GetTupleCount(); ++i) {
        const SipEvents::CPresenceTuple tuple = event.GetTuple(i);
        if (tuple.classText.IsEmpty())
            continue;
        CPresenceElement element;
        if (tuple.classText == L"person") {
            PresenceUtils::PersonTupleToElement(tuple, element);
            data.personData.Set(element);
            data.userId = m_userId;
        } else {
            PresenceUtils::TupleToElement(tuple, element);
            data.channelData.Add(element);
        }
    }
    // Without a person tuple the user id is still empty here, and the contact of the first tuple
    // is taken, even if that tuple was dropped above for having no class.
    if (data.userId.IsEmpty() && event.GetTupleCount() > 0)
        data.userId = event.GetTuple(0).contact;
}

// Rebuilds the event's tuples from scratch, with the entity carrying the "xmpp:" scheme whether or
// not m_userId has it. Retention is left for the callers to set afterwards.
void CInstantMsgManager::PresenceDataToRichPresence(const CPresenceData& data,
                                                    SipEvents::CRichPresenceEvent& event) const
{
    Utils::CArray<SipEvents::CPresenceTuple>& tuples = event.SelectedTuples();
    tuples.DeleteAll();
    const CStringW presentity = m_userId.Contains(L"xmpp:") ? m_userId : L"xmpp:" + m_userId;
    event.SetEntity(presentity);
    const int colon = m_userId.Find(L':');
    // The base of the tuple ids is the user id without its scheme and with "@" turned into "_":
    // user "agent" in domain "host" gives "agent_host", and the first channel gets "agent_host_1".
    CStringW idBase = colon < 0 ? m_userId : m_userId.Mid(colon + 1);
    idBase.Replace(L"@", L"_");
    // The number is the channel's place in the record, counted from 1 and including skipped
    // channels: if the second of three has no class text, the ids end in 1 and 3.
    for (unsigned n = 1; n <= data.channelData.GetCount(); ++n) {
        const CPresenceElement& channel = *data.channelData.GetAt(static_cast<int>(n - 1));
        const wchar_t* classText = ImPresenceClassText(channel.channel);
        if (!classText)
            continue;
        SipEvents::CPresenceTuple tuple;
        tuple.classText = classText;
        tuple.id.Format(L"%ls_%d", idBase.GetString(), static_cast<int>(n));
        tuple.basicStatus = ImPresenceClosed(channel.state) ? 0 : 1;
        const int32_t activity = ImPresenceChannelActivity(channel.state);
        if (activity >= 0)
            tuple.activities.Add(activity);
        // The person state is expressed through the EnterpriseIM tuple alone. Its activity is
        // added after the channel's own, so an away channel with a busy person carries 3 and then
        // 5, while an offline person closes the tuple whatever the channel state was.
        if (channel.channel == kImChannelEnterpriseIM && data.personData.IsSet()) {
            tuple.disposition = kImDispositionManual;
            switch (data.personData.Get().state) {
            case kImPresenceOnline:
                tuple.activities.Add(kImActivityAvailable);
                break;
            case kImPresenceOffline:
                tuple.basicStatus = 0;
                break;
            case kImPresenceBusy:
                tuple.activities.Add(kImActivityBusy);
                break;
            case kImPresenceNotAvailable:
                tuple.activities.Add(kImActivityUnavailable);
                break;
            case kImPresenceOutOfOffice:
                tuple.activities.Add(kImActivityVacation);
                break;
            default:
                break;
            }
        }
        if (channel.message.IsSet() && !channel.message.Get().IsEmpty())
            tuple.note = channel.message.Get();
        tuple.contact = presentity;
        // Channel priorities are whole hundredths and the tuple takes a fraction: 50 becomes 0.5
        // and 100 becomes 1.0.
        tuple.priority = static_cast<float>(channel.priority) / 100.0f;
        tuples.Add(tuple);
    }
}

} // namespace InstantMsg
