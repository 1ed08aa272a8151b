/*
 * Keeps the state that the conference kinds have in common and gives the answers that hold until a
 * kind overrides them. The constructor settles the id and the collaborators, and Start stores the
 * media address that PrepareLegMedia later puts into each leg's offer. The lookups by session id
 * and RemoveLeg go through FindLegIndex, so they agree on what counts as a leg's match. Operations
 * without shared behaviour return kResultMethodNotSupported and leave their arguments untouched.
 * Nothing here locks, so the id counter and the legs have to be used from one thread.
 */
#include "manager/conference/ConferenceSessionBase.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/BaseMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/ContactDirectory.h"
#include "manager/session/SessionObserver.h"

#include <ctime>

namespace Control {
namespace {

// Shared by all conferences of the process. It moves on only when an id is taken from it; explicit
// ids leave it as it is.
int32_t g_nextConferenceId = 1;

} // namespace

// With the counter at 7, an explicitId of -1 gives this conference 7 and leaves the counter at 8,
// while an explicitId of 20 is used as given and the counter stays at 7. The start time is that of
// construction, not of the call to Start.
CConferenceSessionBase::CConferenceSessionBase(IConferenceSessionObserver* conferenceObserver,
                                               ISessionObserver* sessionObserver, ISessionHelper* sessionHelper,
                                               int32_t explicitId)
    : m_conferenceId(explicitId == -1 ? g_nextConferenceId++ : explicitId), m_conferenceObserver(conferenceObserver),
      m_sessionObserver(sessionObserver), m_sessionHelper(sessionHelper),
      m_startTime(static_cast<int32_t>(std::time(nullptr)))
{
    // Fetched once and kept. Without a helper, or with one that returns null, the member stays
    // null and Start answers kResultNotInitialized.
    if (m_sessionHelper)
        m_signalInterface = m_sessionHelper->GetSignalInterface();
}

// The observers, the helper, the signal interface and the focus call are plain pointers and are
// not deleted here. A request still held is freed by its unique_ptr.
CConferenceSessionBase::~CConferenceSessionBase() = default;

// Ids in use are not looked at, so a value at or below one that a living conference holds will be
// handed out a second time.
void CConferenceSessionBase::ResetConferenceIdCounter(int32_t next)
{
    g_nextConferenceId = next;
}

// Goes through the virtual GetFocusSession, so a kind that overrides that one gets a matching host
// session without overriding this.
CCallSessionBase* CConferenceSessionBase::GetHostCallSession() const
{
    return GetFocusSession();
}

CCallSessionBase* CConferenceSessionBase::GetSessionForLineAppearance(int32_t, const Utils::CStringW&) const
{
    return nullptr;
}

int32_t CConferenceSessionBase::Start(const Utils::CHostAddress& localMediaAddress)
{
    // Stored before the check, so the address is kept even when the result is
    // kResultNotInitialized.
    m_localMediaAddress = localMediaAddress;
    const bool complete = m_conferenceObserver && m_sessionObserver && m_sessionHelper && m_signalInterface;
    return complete ? Config::kResultSuccess : Config::kResultNotInitialized;
}

// Start has to come first: before it the local media address is still the default-constructed one.
// Audio is always offered, video only on request, both for sending and receiving.
void CConferenceSessionBase::PrepareLegMedia(CCallSession& call, bool withVideo) const
{
    Utils::CMediaSession information;
    Utils::CAudioConnection audio;
    audio.localAddress = m_localMediaAddress;
    audio.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
    information.AddConnection(audio);
    if (withVideo) {
        Utils::CVideoConnection video;
        video.localAddress = m_localMediaAddress;
        video.SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
        information.AddConnection(video);
    }
    call.PrepareMediaCapabilities(information);
}

int32_t CConferenceSessionBase::End(int32_t)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::Hold(int32_t)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::Unhold()
{
    return Config::kResultMethodNotSupported;
}

// False covers three cases: no focus call, a call whose security is not yet set, and one set to
// unsecured.
bool CConferenceSessionBase::IsAudioSecure() const
{
    if (!m_focusCall)
        return false;
    const Utils::COptional<bool> secure = m_focusCall->GetAudioSecurity();
    // IsSet is asked first, so Get is reached only when there is a value.
    return secure.IsSet() && secure.Get();
}

Utils::CBaseMediaConnection* CConferenceSessionBase::GetAudioConnection()
{
    return m_focusCall ? m_focusCall->GetAudioConnection() : nullptr;
}

// The session reference is not written, so a caller must judge by the result and not by the
// pointer.
int32_t CConferenceSessionBase::AddParticipant(const Utils::CStringW&, const Utils::CStringW&, CCallSession*&)
{
    return Config::kResultMethodNotSupported;
}

// Holds a clone, so the caller's message may go away after the call. TakePendingRequest moves the
// clone out and leaves the slot empty; a request that is replaced before that is logged and lost.
void CConferenceSessionBase::QueuePendingRequest(const Msg::CBaseMessage& request)
{
    if (m_pendingRequest)
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CBaseConferenceSession::QueuePendingRequest: Overwriting queued message id=%d.\n",
                              m_pendingRequest->typeId);
    m_pendingRequest.reset(request.Clone());
}

int32_t CConferenceSessionBase::AddParticipant(const Utils::CStringW&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::MuteParticipants(const Utils::CArray<Utils::CStringW>&, bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::HoldParticipant(const Utils::CStringW&, bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::MoveParticipants(CBaseConferenceSession&, const Utils::CArray<Utils::CStringW>&)
{
    return Config::kResultMethodNotSupported;
}

// The list stays as the caller passed it. CConferenceSplitHelper::Start takes the non-zero result
// as a reason to refuse, so a kind must override this before it can be split.
int32_t CConferenceSessionBase::GetParticipantList(Utils::CArray<CConferenceParticipant>&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::PromoteParticipant(const Utils::CStringW&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::DemoteModerator(const Utils::CStringW&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::RenameParticipant(const Utils::CStringW&, const Utils::CStringW&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::Split(const Utils::CArray<Utils::CStringW>&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::Merge(CBaseConferenceSession&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::Rename(const Utils::CStringW&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::Mute(bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::Secure(bool)
{
    return Config::kResultMethodNotSupported;
}

// Follows the order of the legs and includes legs that have no call, which the lookups by session
// id and line pass over.
Utils::CArray<Utils::CStringW> CConferenceSessionBase::GetParticipantIds() const
{
    Utils::CArray<Utils::CStringW> ids;
    for (const CConferenceLeg& leg : m_legs)
        ids.Add(leg.participantId);
    return ids;
}

int32_t CConferenceSessionBase::SetLectureMode(bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::SetContinueAfterModeratorHangup(bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::SetLock(bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::SetVideo(bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::SetEntryExitTones(bool)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::JoinParticipant(CCallSession*, int32_t)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::DropParticipant(const Utils::CStringW&)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::DropParticipant(int32_t)
{
    return Config::kResultMethodNotSupported;
}

int32_t CConferenceSessionBase::GetFocusSessionId() const
{
    return m_focusCall ? m_focusCall->GetSessionId() : -1;
}

// Removing session 9 from legs with sessions 4, 9 and 12 finds index 1, and 12 moves from index 2
// to 1. Indexes from FindLegIndex and iterators into GetLegs must therefore not be kept across
// this call.
bool CConferenceSessionBase::RemoveLeg(int32_t sessionId)
{
    Utils::CLogger* log = Utils::Log();
    const int index = FindLegIndex(sessionId);
    if (index < 0) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"RemoveConferenceLeg: session id= %d is not found.\n", sessionId);
        return false;
    }
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: RemoveParticipantFromArray: Removing element at index %d.\n",
                 m_conferenceId, index);
    m_legs.erase(m_legs.begin() + index);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"RemoveConferenceLeg: session id= %d has been removed.\n", sessionId);
    return true;
}

CCallSession* CConferenceSessionBase::FindLegBySessionId(int32_t sessionId) const
{
    const int index = FindLegIndex(sessionId);
    // FindLegIndex skips legs without a call, so null here means only that no leg matched.
    return index < 0 ? nullptr : m_legs[static_cast<size_t>(index)].call;
}

// Returns the first match, so when two legs share a line the earlier one in the list wins. HasLine
// rests on this result.
CCallSession* CConferenceSessionBase::FindLegByLine(int32_t lineNumber) const
{
    for (const CConferenceLeg& leg : m_legs)
        if (leg.call && leg.call->GetUALineId() == lineNumber)
            return leg.call;
    return nullptr;
}

int CConferenceSessionBase::FindLegIndex(int32_t sessionId) const
{
    for (size_t index = 0; index < m_legs.size(); ++index)
        if (m_legs[index].call && m_legs[index].call->GetSessionId() == sessionId)
            return static_cast<int>(index);
    return -1;
}

// A found contact always overwrites the name, even with an empty one when both parts are empty; -1
// leaves it untouched.
int32_t CConferenceSessionBase::LookUpContactName(const Utils::CStringW& address, Utils::CStringW& name)
{
    IContactDirectory* directory = GetContactDirectory();
    SContactName contact;
    // The null check must stay first, since the directory is used in the same condition.
    if (!directory || !directory->FindContactByHandle(Utils::CURI(address).GetUser(), contact))
        return -1;
    // "Ann" with no last name gives "Ann", "Lee" with no first name gives "Lee", and both give
    // "Ann Lee", so no stray space appears.
    if (contact.firstName.IsEmpty() || contact.lastName.IsEmpty())
        name = contact.lastName.IsEmpty() ? contact.firstName : contact.lastName;
    else
        name = contact.firstName + L" " + contact.lastName;
    return contact.contactId;
}

} // namespace Control
