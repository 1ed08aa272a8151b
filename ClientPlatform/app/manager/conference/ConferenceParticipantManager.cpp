// The participant manager's roster, its REFERs and its CCMP requests and
// results; the signal events of its REFERs and joining calls are in
// ConferenceParticipantEvents.cpp.
#include "manager/conference/ConferenceParticipantManager.h"

#include "adaptor/signal/ccmp/BaseCCMPAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "manager/conference/ConferenceParticipantManagerObserver.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/ISignalInterface.h"

namespace Control {

namespace {

constexpr int32_t kPartMgrDone = 0;
constexpr int32_t kPartMgrFailed = 1;
// The request is on its way and its outcome comes later through the session observer. It is
// neither success nor failure yet.
constexpr int32_t kPartMgrInProgress = 2;
constexpr int32_t kPartMgrNotSupported = 9;
constexpr int32_t kPartMgrSessionNotFound = 23;

} // namespace

CConferenceParticipantManager::CConferenceParticipantManager(CCMP::CBaseCCMPAdaptor* ccmpAdaptor,
                                                             ISignalInterface* signalInterface,
                                                             IConferenceSessionObserver* sessionObserver)
    : m_ccmpAdaptor(ccmpAdaptor), m_signalInterface(signalInterface), m_sessionObserver(sessionObserver)
{
}

CConferenceParticipantManager::~CConferenceParticipantManager()
{
    // Requests hand `this` to the adaptor for their results, so the manager has to leave it before
    // it goes, or a late result would reach a destroyed object.
    if (m_ccmpAdaptor)
        m_ccmpAdaptor->RemoveObserver(this);
}

// Call this before any request: the REFERs take their destination from the resource, addresses are
// completed with the prefix and domain, and each report carries the conference id.
bool CConferenceParticipantManager::SetConferenceInfo(const CConferenceResource& resource,
                                                      const Utils::CStringW& domain,
                                                      const Utils::CStringW& schemePrefix, int32_t conferenceId,
                                                      const Utils::CStringW& ownUser, const Utils::CStringW& ownUri,
                                                      int32_t mediaKind)
{
    m_resource = resource;
    m_domain = domain;
    m_schemePrefix = schemePrefix;
    m_conferenceId = conferenceId;
    m_ownUser = ownUser;
    m_ownUri = ownUri;
    m_mediaKind = mediaKind;
    // False means only that there is no CCMP adaptor, so muting, promoting and demoting will fail.
    // The values are stored all the same and REFERs can still be sent.
    return m_ccmpAdaptor != nullptr;
}

// --- the subscription's reports ---

void CConferenceParticipantManager::SetParticipantList(const Utils::CArray<CConferenceParticipant>& participants)
{
    // The new roster is built beside the old one, because FindParticipant has to search the old
    // one for drops under way. The list given replaces the roster whole: whoever is not in it is
    // gone.
    std::vector<CConferenceParticipantEntry> roster;
    for (unsigned i = 0; i < participants.GetCount(); ++i) {
        CConferenceParticipantEntry entry;
        entry.participant = *participants.GetAt(static_cast<int>(i));
        // A drop under way stays with its participant.
        const int old = FindParticipant(entry.participant.participantId.Get());
        if (old >= 0)
            entry.dropSessionId = m_roster[static_cast<size_t>(old)].dropSessionId;
        roster.push_back(entry);
    }
    m_roster.swap(roster);
}

// This and the other entered, updated and exited reports only pass the news on. They leave
// m_roster alone, which changes its members through SetParticipantList.
void CConferenceParticipantManager::OnParticipantEntered(const CConferenceParticipant& participant)
{
    if (m_sessionObserver)
        m_sessionObserver->OnConferenceParticipantEntered(participant, m_conferenceId);
}

void CConferenceParticipantManager::OnParticipantUpdated(const CConferenceParticipant& participant)
{
    if (m_sessionObserver)
        m_sessionObserver->OnConferenceParticipantUpdated(participant, m_conferenceId);
}

void CConferenceParticipantManager::OnParticipantExited(const Utils::CStringW& participantId)
{
    if (m_sessionObserver)
        m_sessionObserver->OnConferenceParticipantExited(participantId, m_conferenceId);
}

void CConferenceParticipantManager::OnParticipantsExited(const Utils::CArray<Utils::CStringW>& participantIds)
{
    if (m_sessionObserver)
        m_sessionObserver->OnConferenceParticipantsExited(participantIds, m_conferenceId);
}

void CConferenceParticipantManager::OnParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants)
{
    if (!m_sessionObserver)
        return;
    for (unsigned i = 0; i < participants.GetCount(); ++i) {
        // The manager observer hears of the local user before the session observer gets the list,
        // and once at most, as the loop stops at the first match.
        if (participants.GetAt(static_cast<int>(i))->localUser) {
            if (m_managerObserver)
                m_managerObserver->OnLocalUserJoined();
            break;
        }
    }
    m_sessionObserver->OnConferenceParticipantsEntered(participants, m_conferenceId);
}

void CConferenceParticipantManager::OnModeratorAccessChanged(const Utils::CStringW& uri,
                                                             const Utils::CStringW& passcode)
{
    // An empty value means no change, so the stored one is kept. The observer below still gets
    // both values as they came, empty ones included.
    if (!uri.IsEmpty())
        m_resource.moderatorConferenceURI = uri;
    if (!passcode.IsEmpty())
        m_resource.moderatorPassword = passcode;
    if (m_managerObserver)
        m_managerObserver->OnModeratorAccessChanged(uri, passcode);
}

void CConferenceParticipantManager::OnParticipantAccessChanged(const Utils::CStringW& uri,
                                                               const Utils::CStringW& passcode)
{
    // SendRefer and JoinParticipantSession use this URI as their destination, so a change here
    // redirects the requests that follow.
    if (!uri.IsEmpty())
        m_resource.participantConferenceURI = uri;
    if (!passcode.IsEmpty())
        m_resource.participantPassword = passcode;
    if (m_managerObserver)
        m_managerObserver->OnParticipantAccessChanged(uri, passcode);
}

void CConferenceParticipantManager::OnConferenceEntityChanged(const Utils::CStringW& entity)
{
    // An empty entity is dropped entirely: it neither overwrites the resource id nor reaches the
    // observer.
    if (entity.IsEmpty())
        return;
    m_resource.resourceID = entity;
    if (m_managerObserver)
        m_managerObserver->OnConferenceEntityChanged(entity);
}

void CConferenceParticipantManager::OnConferenceStateChanged(const CConference& conference)
{
    if (m_managerObserver)
        m_managerObserver->OnConferenceStateChanged(conference);
}

void CConferenceParticipantManager::OnSubscriptionFailed()
{
    if (m_managerObserver)
        m_managerObserver->OnSubscriptionFailed();
}

// --- the roster ---

int CConferenceParticipantManager::FindParticipant(const Utils::CStringW& idOrAddress) const
{
    Utils::CStringW id = idOrAddress;
    // The roster is searched by id, so a text with an "@" first goes through the signal interface
    // to get its user part. Without a signal interface the text is compared as it stands.
    if (id.Contains(L"@") && m_signalInterface)
        m_signalInterface->GetSipAddressUser(id, idOrAddress);
    for (size_t i = 0; i < m_roster.size(); ++i) {
        if (m_roster[i].participant.participantId.Get() == id)
            return static_cast<int>(i);
    }
    return -1;
}

const CConferenceParticipantEntry* CConferenceParticipantManager::RosterEntry(int index) const
{
    // Takes FindParticipant's result directly: its -1 becomes null. The pointer is good only until
    // the roster is next replaced, so it must not be kept.
    return index >= 0 && static_cast<size_t>(index) < m_roster.size() ? &m_roster[static_cast<size_t>(index)] : nullptr;
}

int32_t CConferenceParticipantManager::GetParticipant(CConferenceParticipant& participant,
                                                      const Utils::CStringW& participantId) const
{
    const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(participantId));
    // On failure the caller's participant is left untouched.
    if (!entry)
        return kPartMgrFailed;
    participant = entry->participant;
    return kPartMgrDone;
}

int32_t CConferenceParticipantManager::GetParticipantByAddress(CConferenceParticipant& participant,
                                                               const Utils::CStringW& address) const
{
    for (const CConferenceParticipantEntry& entry : m_roster) {
        // Compares the whole address exactly, without the reduction to an id that FindParticipant
        // does, so the same user with another host or scheme is not found.
        if (entry.participant.participantAddress.Get() == address) {
            participant = entry.participant;
            return kPartMgrDone;
        }
    }
    return kPartMgrFailed;
}

int32_t CConferenceParticipantManager::GetParticipants(Utils::CArray<CConferenceParticipant>& participants) const
{
    // The entries are appended, so the caller's array should come in empty. Joining calls and
    // pending dial-outs are not included, as they are in lists of their own.
    for (const CConferenceParticipantEntry& entry : m_roster)
        participants.Add(entry.participant);
    return kPartMgrDone;
}

void CConferenceParticipantManager::GetParticipantURI(Utils::CStringW& uri, const Utils::CStringW& participantId) const
{
    if (const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(participantId))) {
        MakeParticipantURI(uri, entry->participant);
        return;
    }
    // Somebody not in the roster still gets a URI, built from the id alone.
    CConferenceParticipant byId;
    byId.participantId.Set(participantId);
    MakeParticipantURI(uri, byId);
}

void CConferenceParticipantManager::MakeParticipantURI(Utils::CStringW& uri,
                                                       const CConferenceParticipant& participant) const
{
    // A known address is taken unchanged; only an id is completed.
    if (!participant.participantAddress.Get().IsEmpty()) {
        uri = participant.participantAddress.Get();
        return;
    }
    uri = participant.participantId.Get();
    // Scheme and host are both judged on the id as given, before the prefix is added. With the
    // prefix "sip:" and the domain "d", the id 4711 becomes sip:4711@d. The prefix must bring its
    // own colon, since it is simply put in front.
    const Utils::CURI parsed(uri);
    if (parsed.GetScheme().IsEmpty())
        uri = m_schemePrefix + uri;
    if (parsed.GetHost().IsEmpty())
        uri += Utils::CStringW(L"@") + m_domain;
}

bool CConferenceParticipantManager::IsParticipantManagerSession(int32_t sessionId) const
{
    // Unused line ids are negative, so without this test -1 would seem to belong to the manager.
    if (sessionId < 0)
        return false;
    for (const CConferenceParticipantEntry& entry : m_joiningParties) {
        // This has to be the same match as in ProcessJoiningPartyEvent, or a line claimed here
        // would find no entry when its event is handled.
        if (entry.joiningLineId == sessionId || (entry.callSession && entry.callSession->GetUALineId() == sessionId))
            return true;
    }
    for (const CConferenceParticipantEntry& entry : m_pendingDialOuts) {
        if (entry.dialOutSessionId == sessionId)
            return true;
    }
    for (const CConferenceParticipantEntry& entry : m_roster) {
        if (entry.dropSessionId == sessionId)
            return true;
    }
    return false;
}

// --- REFERs ---

int32_t CConferenceParticipantManager::SendRefer(int32_t sessionId, const Utils::CStringW& referTo,
                                                 const Utils::CStringW& referredBy)
{
    // Callers pass the result of StartSession straight in, and a negative one means no session was
    // started. They must also have checked m_signalInterface, which is used below without a test.
    if (sessionId < 0)
        return kPartMgrFailed;
    SReferRequest request;
    request.lineId = sessionId;
    // The REFER goes to the conference itself; `referTo` names the party the conference should
    // call or, with a BYE, drop.
    request.remoteUser = m_resource.participantConferenceURI;
    request.referTo = referTo;
    request.referredBy = referredBy;
    return m_signalInterface->Refer(request) == 0 ? kPartMgrDone : kPartMgrFailed;
}

int32_t CConferenceParticipantManager::AddParticipant(CConferenceParticipant& participant)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: AddParticipant(). Participant= %ls.\n", m_conferenceId,
                          participant.participantId.Get().GetString());
    CConferenceParticipantEntry entry;
    // Each dial-out gets a session of its own, and its id is how later events find this entry.
    entry.dialOutSessionId = m_signalInterface ? m_signalInterface->StartSession(false) : -1;
    Utils::CStringW address;
    MakeParticipantURI(address, participant);
    // The completed address is also written to the caller's participant, and the entry is copied
    // only after that, so later reports carry it too.
    participant.participantAddress.Set(address);
    entry.participant = participant;
    // The null test comes first, which keeps SendRefer from being reached without a signal
    // interface.
    if (!m_signalInterface || SendRefer(entry.dialOutSessionId, address, GetReferredByIdentity()) != kPartMgrDone) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"CONF[%d]: Add: Unable to send OOD REFER for the bridge dial-out Failed participant= %ls.\n",
            m_conferenceId, participant.participantId.Get().GetString());
        return kPartMgrFailed;
    }
    // The entry is stored only once the REFER is out, so a failed one leaves nothing pending.
    // ProcessDialOutEvent later removes it and reports the outcome.
    m_pendingDialOuts.push_back(entry);
    return kPartMgrInProgress;
}

int32_t CConferenceParticipantManager::JoinParticipantSession(CCallSession* session)
{
    // The call is transferred to the conference. Only a return of 1 counts as failure here; any
    // other value is taken as a transfer under way.
    if (!session || session->UnattendedTransfer(m_resource.participantConferenceURI) == kPartMgrFailed)
        return kPartMgrFailed;
    CConferenceParticipantEntry entry;
    entry.callSession = session;
    // The line is noted now, because NOTIFYs of the transfer are matched against it even if the
    // call's own line changes later.
    entry.joiningLineId = session->GetUALineId();
    m_joiningParties.push_back(entry);
    return kPartMgrInProgress;
}

int32_t CConferenceParticipantManager::DropParticipant(const Utils::CStringW& participantId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: DropParticipant(participant= %ls).\n", m_conferenceId,
                          participantId.GetString());
    return DropByRefer(participantId);
}

int32_t CConferenceParticipantManager::DropByRefer(const Utils::CStringW& participantId)
{
    // Either an id or an address will do, as FindParticipant accepts both.
    const int index = FindParticipant(participantId);
    if (index < 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: DropParticipant: %ls cannot be located within the conference call.\n",
                              m_conferenceId, participantId.GetString());
        return kPartMgrSessionNotFound;
    }
    // A reference, not a copy: the drop line has to be stored in the roster entry itself, where
    // ProcessDropEvent looks for it.
    CConferenceParticipantEntry& entry = m_roster[static_cast<size_t>(index)];
    entry.dropSessionId = m_signalInterface ? m_signalInterface->StartSession(false) : -1;
    // A REFER asks for an INVITE unless told otherwise. The method parameter turns it into a
    // request that the conference send this participant a BYE.
    const Utils::CStringW referTo = entry.participant.participantAddress.Get() + L";method=BYE";
    if (!m_signalInterface || SendRefer(entry.dropSessionId, referTo, {}) != kPartMgrDone) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"CONF[%d]: Add: Unable to send OOD REFER for the bridge drop. Drop failed for participant= %ls.\n",
            m_conferenceId, participantId.GetString());
        // Taken back so that no event matches a drop that never started and SetParticipantList
        // does not carry the line over.
        entry.dropSessionId = -1;
        return kPartMgrFailed;
    }
    // The participant is still in the roster at this point. ProcessDropEvent reports the outcome
    // when the REFER is answered.
    return kPartMgrInProgress;
}

Utils::CStringW CConferenceParticipantManager::GetReferredByIdentity() const
{
    return m_ownUri;
}

int32_t CConferenceParticipantManager::MoveParticipants(const Utils::CArray<Utils::CStringW>&,
                                                        const Utils::CArray<Utils::CStringW>&,
                                                        const CConferenceResource&)
{
    // Refuses without looking at its arguments and changes nothing, so no move result follows.
    return kPartMgrNotSupported;
}

// --- CCMP requests ---

int32_t CConferenceParticipantManager::Mute(const Utils::CArray<Utils::CStringW>& participantIds)
{
    return MuteOrUnmute(participantIds, true);
}

int32_t CConferenceParticipantManager::Unmute(const Utils::CArray<Utils::CStringW>& participantIds)
{
    return MuteOrUnmute(participantIds, false);
}

int32_t CConferenceParticipantManager::MuteOrUnmute(const Utils::CArray<Utils::CStringW>& participantIds, bool mute)
{
    if (!m_ccmpAdaptor)
        return kPartMgrFailed;
    Utils::CArray<Utils::CStringW> addresses;
    // An empty list is passed on as an empty address list, while a list in which nobody is found
    // fails below. The two must stay apart, or a request for unknown participants would go out as
    // one that names nobody.
    if (participantIds.GetCount() > 0) {
        for (unsigned i = 0; i < participantIds.GetCount(); ++i) {
            const Utils::CStringW& id = *participantIds.GetAt(static_cast<int>(i));
            // Unknown ids are logged and skipped, and the rest still go out: for "a" and "b" with
            // only "b" in the roster, the request holds the address of "b" alone.
            if (const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(id)))
                addresses.Add(entry->participant.participantAddress.Get());
            else
                Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                      mute ? L"CONF[%d]: Mute: Unable to locate participant= %ls.\n"
                                           : L"CONF[%d]: Unmute: Unable to locate participant= %ls.\n",
                                      m_conferenceId, id.GetString());
        }
        if (addresses.GetCount() == 0) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  mute ? L"CONF[%d]: Mute: Unable to locate any participant to mute.\n"
                                       : L"CONF[%d]: Unmute: Unable to locate any participant to unmute\n",
                                  m_conferenceId);
            return kPartMgrFailed;
        }
    }
    // The adaptor's return value goes back unchanged. The outcome for the participants comes later
    // through the mute or unmute response, which is why `this` is passed.
    return mute ? m_ccmpAdaptor->MuteParticipants(addresses, m_resource, this)
                : m_ccmpAdaptor->UnmuteParticipants(addresses, m_resource, this);
}

int32_t CConferenceParticipantManager::PromoteParticipant(const Utils::CStringW& participantId)
{
    const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(participantId));
    // Fails at once without an adaptor or for somebody not in the roster; nothing is sent and no
    // promotion result follows.
    if (!m_ccmpAdaptor || !entry)
        return kPartMgrFailed;
    return m_ccmpAdaptor->PromoteParticipant(entry->participant.participantAddress.Get(), m_resource, this);
}

int32_t CConferenceParticipantManager::DemoteModerator(const Utils::CStringW& participantId)
{
    const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(participantId));
    // The same conditions as for promoting. The request carries the roster's address, not the text
    // the caller gave.
    if (!m_ccmpAdaptor || !entry)
        return kPartMgrFailed;
    return m_ccmpAdaptor->DemoteParticipant(entry->participant.participantAddress.Get(), m_resource, this);
}

// --- CCMP results ---

void CConferenceParticipantManager::OnCCMPParticipantMuteResponse(const Utils::CArray<Utils::CStringW>& ids,
                                                                  int32_t result)
{
    ReportMuteResponse(ids, result, true);
}

void CConferenceParticipantManager::OnCCMPParticipantUnmuteResponse(const Utils::CArray<Utils::CStringW>& ids,
                                                                    int32_t result)
{
    ReportMuteResponse(ids, result, false);
}

void CConferenceParticipantManager::ReportMuteResponse(const Utils::CArray<Utils::CStringW>& ids, int32_t result,
                                                       bool mute)
{
    if (!m_sessionObserver)
        return;
    std::vector<CConferenceParticipantInfo> found;
    // The single word "all" stands in place of addresses. It is looked for in first position only,
    // and the observer then gets an empty list, which here means everybody and not nobody.
    if (ids.GetCount() > 0 && *ids.GetAt(0) == L"all") {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              mute ? L"Response for all mute operation\n" : L"Response for all unmute operation\n");
        m_sessionObserver->OnConferenceParticipantMuteResult(result, m_conferenceId, found, mute);
        return;
    }
    const wchar_t* const name = mute ? L"OnCCMPParticipantMuteResponse" : L"OnCCMPParticipantUnmuteResponse";
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        CConferenceParticipant participant;
        const Utils::CStringW& id = *ids.GetAt(static_cast<int>(i));
        // The requests were sent with addresses, so the answer is matched by address and turned
        // back into the ids the observer knows. Entries no longer in the roster are logged and
        // left out.
        if (GetParticipantByAddress(participant, id) == kPartMgrDone)
            found.push_back({participant.participantId.Get(), mute});
        else
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CONF[%d]: %ls: Unable to locate '%ls' in the roster list.\n", m_conferenceId, name,
                                  id.GetString());
    }
    // The observer is not called when nobody is found, because an empty list would read as the
    // answer for all.
    if (found.empty()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: %ls: Unable to locate any participant in roster list.\n", m_conferenceId,
                              name);
        return;
    }
    // The one result applies to each participant listed. `mute` says which operation was asked
    // for, so a failed result does not mean that state was reached.
    m_sessionObserver->OnConferenceParticipantMuteResult(result, m_conferenceId, found, mute);
}

void CConferenceParticipantManager::OnCCMPParticipantMoveResponse(const Utils::CArray<Utils::CStringW>& ids,
                                                                  const Utils::CStringW& conferenceId, int32_t result)
{
    if (!m_sessionObserver)
        return;
    if (result == kPartMgrDone)
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Move participant operation successfully completed by server.\n");
    Utils::CArray<Utils::CStringW> users;
    // The ids come as URIs and are cut down to their user part. The roster is not consulted, so
    // participants who have already left this conference are still reported.
    for (unsigned i = 0; i < ids.GetCount(); ++i)
        users.Add(Utils::CURI(*ids.GetAt(static_cast<int>(i))).GetUser());
    // Two conferences are named: the one in the server's answer, as text, and this manager's own,
    // by number.
    m_sessionObserver->OnConferenceParticipantMoveResult(result, conferenceId, m_conferenceId, users);
}

void CConferenceParticipantManager::OnCCMPParticipantPromoteResponse(const Utils::CStringW& id, int32_t result)
{
    if (!m_sessionObserver)
        return;
    // The observer gets the roster's record of the participant. If the participant has left in the
    // meantime, the result is only logged.
    if (const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(id)))
        m_sessionObserver->OnConferenceParticipantPromotionResult(result, m_conferenceId, entry->participant);
    else
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"CONF[%d]: OnCCMPParticipantPromoteResponse: Unable to locate '%ls' in the roster list.\n", m_conferenceId,
            id.GetString());
}

void CConferenceParticipantManager::OnCCMPParticipantDemoteResponse(const Utils::CStringW& id, int32_t result)
{
    if (!m_sessionObserver)
        return;
    // Handled like a promotion: without a roster entry there is nothing to hand over, and the
    // observer is not called.
    if (const CConferenceParticipantEntry* entry = RosterEntry(FindParticipant(id)))
        m_sessionObserver->OnConferenceParticipantDemotionResult(result, m_conferenceId, entry->participant);
    else
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"CONF[%d]: OnCCMPParticipantDemoteResponse: Unable to locate '%ls' in the roster list.\n", m_conferenceId,
            id.GetString());
}

// Deals with the joining calls alone. The roster and the pending dial-outs stay as they are, and
// the return value is true in every case.
bool CConferenceParticipantManager::End(bool keepTransfers)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF: CConferenceParticipantManager::End. Number of pending sessions= %d\n",
                          static_cast<int>(m_joiningParties.size()));
    for (const CConferenceParticipantEntry& entry : m_joiningParties) {
        if (!entry.callSession)
            continue;
        // Without `keepTransfers` each joining call is ended. With it the calls live on: one still
        // in Transferring goes back to Held, so it does not stay in a transfer nobody follows any
        // more, and calls in other states are left alone.
        if (!keepTransfers)
            entry.callSession->End(true);
        else if (entry.callSession->GetStateId() == CSessionState::Transferring)
            entry.callSession->SetState(CSessionState::Held);
    }
    // Once the list is empty, events on these lines are no longer matched as joins, and no join
    // result is reported for them.
    m_joiningParties.clear();
    return true;
}

} // namespace Control
