/*
 * Keeps the sessions in three vectors of unique_ptr and answers questions about them by walking
 * those vectors. Most lookups pass a small test to one of two templates, which give the first
 * matching entry or its index; removal turns an id into an index and unlinks that entry. The raw
 * pointers given out by plain lookups still belong to the list and end with the session. Nothing
 * here locks, so calls must not overlap with changes from another thread.
 */
#include "manager/session/SessionList.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Control {

namespace {

// The first entry of the list meeting the test, nullptr for none.
template <class T, class Test>
T* FirstOf(const std::vector<std::unique_ptr<T>>& list, Test test)
{
    for (const std::unique_ptr<T>& entry : list) {
        if (test(*entry))
            return entry.get();
    }
    return nullptr;
}

// The index is good only until the list changes, because erasing an entry moves the later ones
// down.
template <class T, class Test>
int IndexOf(const std::vector<std::unique_ptr<T>>& list, Test test)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (test(*list[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// Unlinks the entry at the index and hands it over; nullptr for -1.
template <class T>
T* Unlink(std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0)
        return nullptr;
    // Release must come before erase: erasing a unique_ptr that still holds the session would
    // delete the object about to be returned.
    T* entry = list[static_cast<size_t>(index)].release();
    list.erase(list.begin() + index);
    return entry;
}

// Refusing -1 up front keeps a session that itself reports -1 from being found or removed by that
// id.
template <class T>
int IndexOfSession(const std::vector<std::unique_ptr<T>>& list, int32_t sessionId)
{
    if (sessionId == -1)
        return -1;
    return IndexOf(list, [sessionId](const T& session) { return session.GetSessionId() == sessionId; });
}

// Starting and IncomingRinging are not in this set and fall to the default, while Held is in it.
// The test below treats Held the other way round, so the two are not opposites.
bool IsInProgressState(int32_t state)
{
    switch (state) {
    case CSessionState::LineReserved:
    case CSessionState::Ringing:
    case CSessionState::Active:
    case CSessionState::Holding:
    case CSessionState::Held:
    case CSessionState::Unholding:
    case CSessionState::Transferring:
        return true;
    default:
        return false;
    }
}

// The states that HasActiveCallSessions leaves out of its count.
bool IsIdleOrRingingOrHeldOrFailed(int32_t state)
{
    return state == CSessionState::Inactive || state == CSessionState::IncomingRinging ||
           state == CSessionState::Held || state == CSessionState::Failed;
}

void LogActiveCount(int count)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"Number of active call sessions: %d.", count);
}

} // namespace

// The explicit order matters: left to themselves, members are destroyed in reverse order of
// declaration, which would delete the conferences before the call sessions.
CSessionList::~CSessionList()
{
    m_callSessions.clear();
    m_imSessions.clear();
    m_conferences.clear();
}

// Null is dropped because every walk dereferences its entries without a check. A session must be
// added only once, since two entries would each delete it.
void CSessionList::AddCallSession(CCallSessionBase* session)
{
    if (session)
        m_callSessions.emplace_back(session);
}

void CSessionList::AddIMSession(CBaseSession* session)
{
    if (session)
        m_imSessions.emplace_back(session);
}

void CSessionList::AddConferenceSession(IConferenceSession* conference)
{
    if (conference)
        m_conferences.emplace_back(conference);
}

// --- by identity ----------------------------------------------------------------------------

CCallSessionBase* CSessionList::FindCallSession(int32_t sessionId, bool remove)
{
    // An index of -1 needs no check on the remove path, as Unlink answers nullptr for it; the
    // plain path has to check before it indexes the vector.
    const int index = IndexOfSession(m_callSessions, sessionId);
    if (remove)
        return Unlink(m_callSessions, index);
    return index < 0 ? nullptr : m_callSessions[static_cast<size_t>(index)].get();
}

CBaseSession* CSessionList::FindIMSession(int32_t sessionId, bool remove)
{
    const int index = IndexOfSession(m_imSessions, sessionId);
    if (remove)
        return Unlink(m_imSessions, index);
    return index < 0 ? nullptr : m_imSessions[static_cast<size_t>(index)].get();
}

// Call sessions come first, so a call hides an instant-message session with the same id. With the
// remove flag at most one session is unlinked, and the second list is untouched when the first had
// a match.
CBaseSession* CSessionList::FindSession(int32_t sessionId, bool remove)
{
    if (CBaseSession* call = FindCallSession(sessionId, remove))
        return call;
    return FindIMSession(sessionId, remove);
}

// Calls are searched before instant-message sessions, whichever was added earlier. The line is
// compared as given; no value is refused as the session id -1 is.
CBaseSession* CSessionList::FindSessionByLine(int32_t line) const
{
    auto onLine = [line](const CBaseSession& session) { return session.GetUALineId() == line; };
    if (CBaseSession* call = FirstOf(m_callSessions, onLine))
        return call;
    return FirstOf(m_imSessions, onLine);
}

// Looks at call sessions only; hosts reached through a conference are covered by
// FindConferenceHostByProperty.
CCallSessionBase* CSessionList::FindSessionByProperty(const Utils::CStringW& name) const
{
    return FirstOf(m_callSessions, [&name](const CCallSessionBase& session) { return session.HasProperty(name); });
}

// Counts from 0 within the call sessions alone. With ids 7, 9 and 12, session 12 has index 2, and
// index 1 once session 7 is removed.
int CSessionList::GetCallSessionIndex(int32_t sessionId) const
{
    return IndexOfSession(m_callSessions, sessionId);
}

int CSessionList::GetIMSessionIndex(int32_t sessionId) const
{
    return IndexOfSession(m_imSessions, sessionId);
}

// Conference ids are compared directly, without the special case for -1 that session ids have.
IConferenceSession* CSessionList::FindConferenceSession(int32_t conferenceId) const
{
    return FirstOf(m_conferences, [conferenceId](const IConferenceSession& conference) {
        return conference.GetConferenceId() == conferenceId;
    });
}

int CSessionList::GetConferenceIndex(int32_t conferenceId) const
{
    return IndexOf(m_conferences, [conferenceId](const IConferenceSession& conference) {
        return conference.GetConferenceId() == conferenceId;
    });
}

IConferenceSession* CSessionList::FindConferenceSessionByURI(const Utils::CStringW& uri) const
{
    return FirstOf(m_conferences,
                   [&uri](const IConferenceSession& conference) { return conference.GetConferenceURI() == uri; });
}

IConferenceSession* CSessionList::FindConferenceSessionByLine(int32_t line) const
{
    return FirstOf(m_conferences, [line](const IConferenceSession& conference) { return conference.HasLine(line); });
}

// Searches the hosts of conferences, not the list of call sessions. A conference may have no host,
// so the test checks for null before it reads the dialog id.
CCallSessionBase* CSessionList::FindHostSessionByDialogId(const Utils::CStringW& dialogId) const
{
    IConferenceSession* conference = FirstOf(m_conferences, [&dialogId](const IConferenceSession& entry) {
        const CCallSessionBase* host = entry.GetHostCallSession();
        return host && host->GetDialogId() == dialogId;
    });
    return conference ? conference->GetHostCallSession() : nullptr;
}

CCallSessionBase* CSessionList::FindCallSessionByDialogId(const Utils::CStringW& dialogId) const
{
    return FirstOf(m_callSessions,
                   [&dialogId](const CCallSessionBase& session) { return session.GetDialogId() == dialogId; });
}

CCallSessionBase* CSessionList::FindConferenceHostByProperty(const Utils::CStringW& name) const
{
    IConferenceSession* conference = FirstOf(m_conferences, [&name](const IConferenceSession& entry) {
        const CCallSessionBase* host = entry.GetHostCallSession();
        return host && host->HasProperty(name);
    });
    // The test matched the conference, so its host is asked for once more to get the session
    // itself.
    return conference ? conference->GetHostCallSession() : nullptr;
}

CCallSessionBase* CSessionList::GetEditDialingSession() const
{
    return FirstOf(m_callSessions, [](const CCallSessionBase& session) { return session.IsEditDialing(); });
}

// The state is tested along with the code, so a matching result code on a session in another state
// is ignored.
CCallSessionBase* CSessionList::FindFailedSessionByResultCode(int32_t resultCode) const
{
    return FirstOf(m_callSessions, [resultCode](const CCallSessionBase& session) {
        const int32_t state = session.GetStateId();
        return (state == CSessionState::Inactive || state == CSessionState::Failed) &&
               session.GetFailureResultCode() == resultCode;
    });
}

// --- by state -----------------------------------------------------------------------------------

CCallSessionBase* CSessionList::GetActiveCallSession(bool allowEarlyMedia, const CBaseSession* excluded) const
{
    Utils::CLogger* log = Utils::Log();
    for (const std::unique_ptr<CCallSessionBase>& entry : m_callSessions) {
        const CCallSessionBase& session = *entry;
        // Compared by address; with the default nullptr no session is skipped.
        if (&session == excluded)
            continue;
        const int32_t state = session.GetStateId();
        if (state == CSessionState::Active)
            return entry.get();
        // Ringing counts only if the caller allows it, early media is present and no hold was
        // requested meanwhile. Failing one of these, the session matches none of the later tests
        // and the walk goes on.
        if (allowEarlyMedia && state == CSessionState::Ringing && session.HasEarlyMedia() &&
            !session.IsHoldRequestedWhileRinging()) {
            log->LogDebug(Utils::LOG_CAT_SESSION,
                          L"GetActiveCallSession: Session[%d] is in 'ringing' state with early media.",
                          session.GetSessionId());
            return entry.get();
        }
        if (state == CSessionState::Starting) {
            log->LogDebug(Utils::LOG_CAT_SESSION, L"GetActiveCallSession: Session[%d] is in 'starting' state.",
                          session.GetSessionId());
            return entry.get();
        }
        if (state == CSessionState::LineReservingDigitStringComplete) {
            log->LogDebug(Utils::LOG_CAT_SESSION,
                          L"GetActiveCallSession: Session[%d] is in 'dialstring complete but line reserving' state.",
                          session.GetSessionId());
            return entry.get();
        }
    }
    return nullptr;
}

IConferenceSession* CSessionList::GetActiveConferenceSession() const
{
    return FirstOf(m_conferences, [](const IConferenceSession& conference) {
        return conference.GetConferenceState() == CSessionState::Active;
    });
}

IConferenceSession* CSessionList::GetConferenceInSetup() const
{
    return FirstOf(m_conferences, [](const IConferenceSession& conference) {
        return conference.GetConferenceState() == CSessionState::ConfSessionSetup;
    });
}

// Accepts the Active state alone, without the starting, early-media and line-reserving cases of
// GetActiveCallSession.
CCallSessionBase* CSessionList::GetFirstActiveCallSession() const
{
    return FirstOf(m_callSessions,
                   [](const CCallSessionBase& session) { return session.GetStateId() == CSessionState::Active; });
}

// Ringing here is a state of its own, apart from IncomingRinging, which HasIncomingRingingSession
// tests.
CCallSessionBase* CSessionList::GetRingingOrStartingCallSession() const
{
    return FirstOf(m_callSessions, [](const CCallSessionBase& session) {
        return session.GetStateId() == CSessionState::Ringing || session.GetStateId() == CSessionState::Starting;
    });
}

bool CSessionList::HasIncomingRingingSession() const
{
    return FirstOf(m_callSessions, [](const CCallSessionBase& session) {
               return session.GetStateId() == CSessionState::IncomingRinging;
           }) != nullptr;
}

bool CSessionList::IsInSessionState(int32_t state) const
{
    return CountSessionsInState(state) > 0;
}

// Adds both kinds together: two active calls and one active conference give 3. Instant-message
// sessions are not counted.
int CSessionList::CountSessionsInState(int32_t state) const
{
    int count = 0;
    for (const std::unique_ptr<CCallSessionBase>& session : m_callSessions)
        count += session->GetStateId() == state ? 1 : 0;
    for (const std::unique_ptr<IConferenceSession>& conference : m_conferences)
        count += conference->GetConferenceState() == state ? 1 : 0;
    return count;
}

// The exclusion applies to call sessions only. A conference in progress makes the answer true even
// if the excluded session takes part in it.
bool CSessionList::IsAnyOtherSessionInProgress(const CBaseSession* excluded) const
{
    for (const std::unique_ptr<CCallSessionBase>& session : m_callSessions) {
        if (session.get() != excluded && IsInProgressState(session->GetStateId()))
            return true;
    }
    for (const std::unique_ptr<IConferenceSession>& conference : m_conferences) {
        if (IsInProgressState(conference->GetConferenceState()))
            return true;
    }
    return false;
}

// Counts by exclusion, so a state not named in the helper, such as Starting, counts as active. One
// held call, one active call and a held conference give 1.
bool CSessionList::HasActiveCallSessions() const
{
    int count = 0;
    for (const std::unique_ptr<CCallSessionBase>& session : m_callSessions)
        count += IsIdleOrRingingOrHeldOrFailed(session->GetStateId()) ? 0 : 1;
    for (const std::unique_ptr<IConferenceSession>& conference : m_conferences)
        count += IsIdleOrRingingOrHeldOrFailed(conference->GetConferenceState()) ? 0 : 1;
    LogActiveCount(count);
    return count > 0;
}

// Stricter about what is idle than HasActiveCallSessions: held and failed calls on the interface
// count here.
bool CSessionList::HasActiveCallSessionsOnInterface(const ISignalInterface* signalInterface) const
{
    int count = 0;
    for (const std::unique_ptr<CCallSessionBase>& session : m_callSessions) {
        const int32_t state = session->GetStateId();
        if (session->GetSignalInterface() == signalInterface && state != CSessionState::Inactive &&
            state != CSessionState::IncomingRinging)
            ++count;
    }
    // Only Inactive is left out for conferences; the IncomingRinging exception above is for calls.
    for (const std::unique_ptr<IConferenceSession>& conference : m_conferences) {
        if (conference->GetSignalInterface() == signalInterface &&
            conference->GetConferenceState() != CSessionState::Inactive)
            ++count;
    }
    LogActiveCount(count);
    return count > 0;
}

bool CSessionList::IsAnySessionActive() const
{
    // Early media is not allowed here, but a starting call or one reserving its line with complete
    // digits already makes the answer true.
    if (GetActiveCallSession(false, nullptr) || GetActiveConferenceSession())
        return true;
    // A ringing call counts only while some call or conference is held. Starting calls were
    // answered above, so in practice this line decides for Ringing.
    return IsInSessionState(CSessionState::Held) && GetRingingOrStartingCallSession();
}

// --- removal --------------------------------------------------------------------------------------

bool CSessionList::RemoveCallSession(int32_t sessionId)
{
    // Session id -1 gives index -1 and takes the not-found path, leaving the list unchanged.
    const int index = IndexOfSession(m_callSessions, sessionId);
    if (index < 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"RemoveCallSession: Session (id= %d) can not be found.",
                               sessionId);
        return false;
    }
    // The caller holds the session and deletes it.
    Unlink(m_callSessions, index);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"RemoveCallSession: Session (id= %d) has been removed.", sessionId);
    return true;
}

// The id is looked up through GetConferenceIndex; an unknown one is logged and answered with
// false, and the list stays as it is.
bool CSessionList::RemoveConferenceSession(int32_t conferenceId)
{
    const int index = GetConferenceIndex(conferenceId);
    if (index < 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"RemoveConferenceSession: Conference (id= %d) cannot be found.",
                               conferenceId);
        return false;
    }
    // The pointer Unlink returns is dropped, so the caller must have fetched the conference
    // beforehand; afterwards the list can no longer find or delete it.
    Unlink(m_conferences, index);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"RemoveConferenceSession: Conference (id= %d) has been removed.",
                           conferenceId);
    return true;
}

// The copy holds plain pointers. Changing the list does not disturb a walk over it, but a session
// deleted meanwhile leaves its pointer in the copy dangling.
std::vector<CCallSessionBase*> CSessionList::GetCallSessions() const
{
    std::vector<CCallSessionBase*> sessions;
    for (const auto& session : m_callSessions)
        sessions.push_back(session.get());
    return sessions;
}

std::vector<IConferenceSession*> CSessionList::GetConferenceSessions() const
{
    std::vector<IConferenceSession*> conferences;
    for (const auto& conference : m_conferences)
        conferences.push_back(conference.get());
    return conferences;
}

// The pointers remain owned by the list, as in the two snapshots above.
std::vector<CBaseSession*> CSessionList::GetIMSessions() const
{
    std::vector<CBaseSession*> sessions;
    for (const auto& session : m_imSessions)
        sessions.push_back(session.get());
    return sessions;
}

} // namespace Control
