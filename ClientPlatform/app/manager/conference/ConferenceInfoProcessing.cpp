// What a conference-info document does to the subscription's records: the
// conference-level data (entity, access data, state), the participant list
// rebuilt from a full document or changed by a partial one, and each
// participant built from its user and first endpoint.
#include "manager/conference/ConferenceSubscriptionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/xml/MarkupText.h"
#include "manager/conference/ConferenceSubscriptionObserver.h"
#include "manager/conference/UserIdentities.h"
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/signal/ISignalInterface.h"

namespace Control {

namespace {

// Element states, endpoint statuses, joining methods and media statuses of
// conference-info documents.
constexpr int32_t kInfoStateDeleted = 2;
// Endpoint statuses decide what a partial document does to a participant: pending keeps a newcomer
// out of the list, disconnecting and disconnected remove a known one, and on-hold sets a flag.
constexpr int32_t kEndpointPending = 0;
constexpr int32_t kEndpointOnHold = 4;
constexpr int32_t kEndpointDisconnecting = 7;
constexpr int32_t kEndpointDisconnected = 8;
constexpr int32_t kJoinedDialedOut = 1;
constexpr int32_t kJoinedFocusOwner = 2;
constexpr int32_t kMediaRecvOnly = 0;
constexpr int32_t kMediaSendRecv = 2;
constexpr int32_t kPasscodeConferee = 0;
constexpr int32_t kPasscodeModerator = 1;
constexpr int32_t kPasscodeCoChair = 2;

const wchar_t kUnknownParticipant[] = L"Unknown";

// Dereferences the element without a check, so the index must be below the list's GetCount().
template <class T>
const T& InfoAt(const Utils::CArray<T>& list, unsigned index)
{
    return *list.GetAt(static_cast<int>(index));
}

// Looks at the first role only and ignores case, so "Moderator" matches. The user must have at
// least one role; both callers test the count first. The lowering works on a copy because the
// document is const.
bool FirstRoleIsModerator(const SipEvents::CUser_type& user)
{
    Utils::CStringW role = InfoAt(user.roles, 0);
    return role.MakeLower() == L"moderator";
}

} // namespace

// Without a signal interface the result is empty, which AddParticipantToList then turns into the
// "Unknown" id.
Utils::CStringW CConferenceSubscriptionManager::UserPart(const Utils::CStringW& address) const
{
    Utils::CStringW user;
    if (m_signalInterface)
        m_signalInterface->GetSipAddressUser(user, address);
    return user;
}

// Returns the index of the first match or -1. The index holds only until the list is next changed.
// Records built by AddParticipantToList never have an empty id, so an empty id matches none of
// them.
int CConferenceSubscriptionManager::FindParticipantById(const Utils::CStringW& participantId) const
{
    for (unsigned i = 0; i < m_participants.GetCount(); ++i)
        if (InfoAt(m_participants, i).participantId.Get() == participantId)
            return static_cast<int>(i);
    return -1;
}

// Applies the conference-level part of a document, full or partial. Fields that the document
// leaves out keep their stored values, which is what lets a partial document carry changes only.
void CConferenceSubscriptionManager::ProcessConferenceInfo(const SipEvents::CConference_type& info)
{
    // An empty entity never erases the known one, and a repeated entity causes no report.
    if (!info.entity.IsEmpty() && info.entity != m_resource.resourceID) {
        m_resource.resourceID = info.entity;
        m_conference.conferenceURI = info.entity;
        if (m_observer)
            m_observer->OnConferenceEntityChanged(info.entity);
    }
    const Utils::CArray<SipEvents::CUri_type>& uris = info.description.confUris;
    for (unsigned i = 0; i < uris.GetCount(); ++i) {
        const SipEvents::CUri_type& entry = InfoAt(uris, i);
        if (entry.passcodeTypePresent)
            UpdateAccess(entry.passcodeType, entry.uri, entry.conferencePassword);
    }
    // Entity and access data are handled by now. Without a state element the user count, lock,
    // features and maximum below stay as they were and no state change is reported.
    if (!info.conferenceStatePresent)
        return;
    const SipEvents::CConference_state_type& state = info.conferenceState;
    if (state.userCountPresent)
        m_conference.conferenceParticipantCount.Set(state.userCount);
    if (state.lockedPresent)
        m_conference.conferenceLocked.Set(state.locked);
    const Utils::CArray<SipEvents::CName_value_type>& features = state.extendedFeatures.data;
    for (unsigned i = 0; i < features.GetCount(); ++i) {
        const SipEvents::CName_value_type& feature = InfoAt(features, i);
        // A feature without values says nothing about on or off, so the stored flag is kept; it
        // also keeps the read of value 0 below within the list.
        if (feature.values.GetCount() == 0)
            continue;
        // Only the exact text "true" switches a feature on; any other first value counts as off.
        // The video flag is stored inverted: "true" for video sets conferenceVideoDisabled to
        // false.
        const bool on = InfoAt(feature.values, 0) == L"true";
        if (feature.name == L"lecture")
            m_conference.conferenceLectureOn.Set(on);
        else if (feature.name == L"continue")
            m_conference.conferenceContinueAfterModeratorHangup.Set(on);
        else if (feature.name == L"video")
            m_conference.conferenceVideoDisabled.Set(!on);
        else if (feature.name == L"tones")
            m_conference.conferenceEntryExitTonesOn.Set(on);
    }
    if (info.description.maximumUserCountPresent)
        m_conference.maxNumParticipantsAllowed.Set(info.description.maximumUserCount);
    // Reported for each document that carries a state element, even when no value differs from
    // before.
    if (m_observer)
        m_observer->OnConferenceStateChanged(m_conference);
}

// Stores one URI and password pair and reports it only if something changed. Unknown passcode
// types are ignored.
void CConferenceSubscriptionManager::UpdateAccess(int32_t passcodeType, const Utils::CStringW& uri,
                                                  const Utils::CStringW& password)
{
    const bool conferee = passcodeType == kPasscodeConferee;
    if (!conferee && passcodeType != kPasscodeModerator && passcodeType != kPasscodeCoChair)
        return;
    // Moderator and co-chair entries share the moderator fields. Type 0 writes the participant
    // pair, types 1 and 2 the moderator pair, so of two differing entries of types 1 and 2 the
    // later one remains.
    Utils::CStringW& storedUri = conferee ? m_resource.participantConferenceURI : m_resource.moderatorConferenceURI;
    Utils::CStringW& storedPassword = conferee ? m_resource.participantPassword : m_resource.moderatorPassword;
    if (storedUri == uri && storedPassword == password)
        return;
    // The values are stored before the observer is checked, so the resource stays current even
    // with nobody listening.
    storedUri = uri;
    storedPassword = password;
    if (!m_observer)
        return;
    if (conferee)
        m_observer->OnParticipantAccessChanged(storedUri, storedPassword);
    else
        m_observer->OnModeratorAccessChanged(storedUri, storedPassword);
}

// Builds a record from the user and its first endpoint, appends it and returns its index. It does
// not look for an existing record or check the cap, and it notifies nobody; the callers do that.
int CConferenceSubscriptionManager::AddParticipantToList(const SipEvents::CUser_type& user)
{
    Utils::CLogger* log = Utils::Log();
    CConferenceParticipant participant;
    participant.participantAddress.Set(user.entity);
    // Where the name comes from depends on the naming mode: TRQS takes the user's display text, KW
    // the endpoint's further down. In other modes the name is left unset here.
    if (m_namingMode == NAMING_TRQS && !user.displayText.IsEmpty())
        participant.participantName.Set(user.displayText);
    int index = -1;
    // With no endpoint there is no media, hold or joining data to read, so the record gets only
    // its address and id. The id is then the whole entity, not just its user part.
    if (user.endpoints.GetCount() == 0) {
        if (user.entity.IsEmpty()) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"CONF[%d]: AddParticipantToList: Received Empty URI as participant in the entity attribute "
                         L"of user info. Adding the participant as \"Unknown\".\n",
                         m_conferenceId);
            participant.participantId.Set(kUnknownParticipant);
        } else {
            participant.participantId.Set(user.entity);
        }
        m_participants.Add(participant, &index);
        return index;
    }
    const SipEvents::CEndpoint_type& endpoint = InfoAt(user.endpoints, 0);
    Utils::CStringW id = endpoint.entity;
    // In TRQS mode a dialled-out participant is known by the user and not by the endpoint that was
    // reached: user 200 on endpoint 9200 gets the id 200. Otherwise the endpoint's entity gives
    // the id.
    if (m_namingMode == NAMING_TRQS && endpoint.entity != user.entity && endpoint.joiningMethod == kJoinedDialedOut)
        id = user.entity;
    if (!id.IsEmpty())
        id = UserPart(id);
    // Catches both an entity that was empty from the start and one whose user part came out empty.
    if (id.IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: AddParticipantToList: Received Empty URI as participant. Adding the participant as "
                     L"\"Unknown\".\n",
                     m_conferenceId);
        id = kUnknownParticipant;
    }
    participant.participantId.Set(id);
    if (m_namingMode == NAMING_KW && !endpoint.displayText.IsEmpty())
        participant.participantName.Set(endpoint.displayText);
    // Compared after the reduction to the user part, so m_ownUser and the own identities have to
    // be in that form to match.
    participant.localUser = id == m_ownUser || ContainsIdentity(m_ownIdentities, id);
    if (endpoint.status == kEndpointOnHold)
        participant.participantOnHold.Set(true);
    // The focus owner counts as moderator whatever its roles say. The role count is tested first
    // because FirstRoleIsModerator reads role 0 unchecked.
    if (endpoint.joiningMethod == kJoinedFocusOwner || (user.roles.GetCount() > 0 && FirstRoleIsModerator(user)))
        participant.participantModerator.Set(true);
    UpdateParticipantMedia(participant, endpoint);
    m_participants.Add(participant, &index);
    return index;
}

// Carries the endpoint's media over to a new or known participant. Media missing from the document
// change nothing, so earlier values survive a partial update.
void CConferenceSubscriptionManager::UpdateParticipantMedia(CConferenceParticipant& participant,
                                                            const SipEvents::CEndpoint_type& endpoint) const
{
    for (unsigned i = 0; i < endpoint.media.GetCount(); ++i) {
        const SipEvents::CMedia_type& medium = InfoAt(endpoint.media, i);
        // A medium without an id is never taken for the audio by its id.
        const bool audioById = !medium.id.IsEmpty() && medium.id == m_resource.audioID.Get();
        if (audioById || medium.type == L"audio") {
            // Status 0 means muted and 2 means not muted; any other status leaves the flag alone.
            // For a known participant, status 1 thus keeps the previous mute state.
            if (medium.status == kMediaRecvOnly)
                participant.participantMuted.Set(true);
            else if (medium.status == kMediaSendRecv)
                participant.participantMuted.Set(false);
            if (!medium.srcId.IsEmpty())
                participant.participantAudioId.Set(XML::ParseInt32(medium.srcId.GetString()));
        }
        if (medium.type == L"video") {
            participant.participantHasVideo.Set(true);
            if (!medium.srcId.IsEmpty())
                participant.participantVideoId.Set(XML::ParseInt32(medium.srcId.GetString()));
        }
    }
}

// Replaces the whole list. Observers see each old participant leave and each new one enter, even
// those present in both, and then get the complete list.
void CConferenceSubscriptionManager::ProcessFullNotification(const SipEvents::CConference_type& info)
{
    ProcessConferenceInfo(info);
    // The copy must be made before DeleteAll, as the exit report below needs the old ids.
    const Utils::CArray<CConferenceParticipant> old(m_participants);
    m_participants.DeleteAll();
    for (unsigned i = 0; i < info.users.GetCount(); ++i)
        if (InfoAt(info.users, i).state != kInfoStateDeleted)
            AddParticipantToList(InfoAt(info.users, i));
    // The list has been rebuilt by now, so a missing observer costs only the reports.
    if (!m_observer)
        return;
    if (old.GetCount() > 0) {
        Utils::CArray<Utils::CStringW> exited;
        for (unsigned i = 0; i < old.GetCount(); ++i)
            exited.Add(InfoAt(old, i).participantId.Get());
        m_observer->OnParticipantsExited(exited);
    }
    if (m_participants.GetCount() > 0)
        m_observer->OnParticipantsEntered(m_participants);
    // Nothing is sent when the list was empty and stays empty, but a list that has just become
    // empty is sent.
    if (old.GetCount() > 0 || m_participants.GetCount() > 0)
        m_observer->SetParticipantList(m_participants);
}

// Applies changes user by user to the existing list. Single changes are reported along the way,
// and the whole list follows once at the end instead of once per user.
void CConferenceSubscriptionManager::ProcessPartialNotification(const SipEvents::CConference_type& info)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: ProcessPartialNotification(). Number of users in the notification= %d. \n",
                          m_conferenceId, static_cast<int>(info.users.GetCount()));
    ProcessConferenceInfo(info);
    unsigned changed = 0;
    for (unsigned i = 0; i < info.users.GetCount(); ++i)
        if (ProcessPartialUser(InfoAt(info.users, i)))
            ++changed;
    if (m_observer && changed > 0)
        m_observer->SetParticipantList(m_participants);
}

// Returns false only when a participant to be removed was not found. True means that the user was
// dealt with, not that the list changed: pending users and those beyond the cap return true as
// well.
bool CConferenceSubscriptionManager::ProcessPartialUser(const SipEvents::CUser_type& user)
{
    Utils::CLogger* log = Utils::Log();
    if (user.state == kInfoStateDeleted)
        return RemoveParticipant(user);
    if (user.endpoints.GetCount() == 0) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: ProcessPartialNotification(). Received partial notification is not about "
                     L"participant deletion and has no 'endpoint' information. \n",
                     m_conferenceId);
        return true;
    }
    const SipEvents::CEndpoint_type& endpoint = InfoAt(user.endpoints, 0);
    // Treated like a deletion, and like one it finds the record by the user's address. The
    // disconnecting case below finds it by the endpoint's id instead.
    if (endpoint.status == kEndpointDisconnected) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: ProcessPartialNotification(). Received endpoint status='disconnected' indication "
                     L"instead of state='deleted'. \n",
                     m_conferenceId);
        return RemoveParticipant(user);
    }
    const int found = FindParticipantById(UserPart(endpoint.entity));
    if (found >= 0) {
        CConferenceParticipant& participant = *m_participants.GetAt(found);
        if (endpoint.status == kEndpointDisconnecting) {
            // The exit is reported before the removal because the id is read through a reference
            // into the list, which must not be used after RemoveAt.
            if (m_observer)
                m_observer->OnParticipantExited(participant.participantId.Get());
            m_participants.RemoveAt(found);
            return true;
        }
        if (endpoint.status == kEndpointOnHold)
            participant.participantOnHold.Set(true);
        UpdateParticipantMedia(participant, endpoint);
        // A known participant can lose the moderator flag here if its first role is a different
        // one. Without roles in the document the flag stays.
        if (user.roles.GetCount() > 0)
            participant.participantModerator.Set(FirstRoleIsModerator(user));
        if (m_observer)
            m_observer->OnParticipantUpdated(participant);
        return true;
    }
    // A participant who is still pending gets no record yet; a later document with another status
    // adds it.
    if (endpoint.status == kEndpointPending)
        return true;
    // The cap applies only if m_participantCap is set, and only to newcomers; updates and removals
    // are handled above regardless. Adding someone clears m_capReported, so the message appears
    // once each time the list fills up, not once per ignored participant.
    if (!m_participantCap || m_participants.GetCount() < kParticipantCap) {
        m_capReported = false;
        const int added = AddParticipantToList(user);
        if (m_observer)
            m_observer->OnParticipantEntered(*m_participants.GetAt(added));
    } else if (!m_capReported) {
        m_capReported = true;
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CONF[%d]: AddParticipant: Maximum num of participants (25) has been reached. Ignoring "
                     L"incoming conference notify packets.\n",
                     m_conferenceId);
    }
    return true;
}

// Removes the first record whose address equals the user's entity. The address is compared, not
// the participant id, because the id may be only a user part or "Unknown".
bool CConferenceSubscriptionManager::RemoveParticipant(const SipEvents::CUser_type& user)
{
    for (unsigned i = 0; i < m_participants.GetCount(); ++i) {
        if (InfoAt(m_participants, i).participantAddress.Get() != user.entity)
            continue;
        if (m_observer)
            m_observer->OnParticipantExited(InfoAt(m_participants, i).participantId.Get());
        m_participants.RemoveAt(static_cast<int>(i));
        return true;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: RemoveParticipant(). Unable to locate participant in the participant list. "
                          L"Participant's XCOND ID: %s.\n",
                          m_conferenceId, user.entity.GetString());
    return false;
}

} // namespace Control
