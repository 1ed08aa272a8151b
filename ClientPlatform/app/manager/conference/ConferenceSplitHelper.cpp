// The split: the new conference, the local user's arrival in it, then the
// chosen participants moved one by one.
#include "manager/conference/ConferenceSplitHelper.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/session/SessionNeighbours.h"
#include "message/ConferenceMessages.h"

namespace Control {

namespace {

// The status of a creation answer that is not final yet. OnCreated takes 0 as success and every
// other value as failure.
constexpr unsigned kSplitInProgress = 2;
// A created conference of this type cannot serve as the target: OnCreated asks for its end and
// reports a failed split.
constexpr int32_t kSplitBasicConference = 1;

} // namespace

// Unregisters while the members still exist, because OnMessageReceived uses them. Reports already
// handed over carry their own copy of the observer pointer, so clearing the member does not recall
// them and the observer must outlive them.
CConferenceSplitHelper::~CConferenceSplitHelper()
{
    Unregister();
    m_observer = nullptr;
}

// Has to precede Start, which does not check for an observer; without one the split would run but
// nobody would be told.
bool CConferenceSplitHelper::Init(IConferenceSplitObserver* observer, const Utils::CStringW& ownId, int ownerListenerId)
{
    if (!observer) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"Conference Split Helper[%p]: Start(): Invalid information entered to split helper. Unable to start.\n",
            static_cast<const void*>(this));
        return false;
    }
    // OnMessageReceived takes the same lock, so a message that arrives right after registration
    // waits until the observer is in place. The mutex is not recursive: Register must not call
    // back into this object on the same thread.
    std::lock_guard<std::mutex> lock(m_lock);
    m_observer = observer;
    Register(ownId, ownerListenerId);
    return true;
}

// Sorts the wanted ids and asks for the new conference; the moves follow from OnMessageReceived. A
// false result is the whole answer, as the observer hears nothing in that case.
bool CConferenceSplitHelper::Start(CBaseConferenceSession* origin, const Utils::CArray<Utils::CStringW>& participantIds,
                                   int32_t mediaType)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const void* self = this;
    if (!origin) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Split Helper[%p]: Start(): Invalid conference identifier was passed to the "
                              L"split helper object. Unable to start.\n",
                              self);
        return false;
    }
    m_originId = origin->GetConferenceId();
    // Stays -1 until a usable conference is created, so a failed creation is reported with -1 as
    // its target.
    m_targetId = -1;
    m_awaitingLocalUser = false;
    m_failedSplit = true;
    Reset();
    Utils::CArray<CConferenceParticipant> participants;
    if (origin->GetParticipantList(participants) != 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Split Helper[%p]: Start(): Unable to get participant list from the "
                              L"conference call. Unable to start the split.\n",
                              self);
        return false;
    }
    // With participants A, B and the local user, the wanted ids A, X and the local user's own give
    // m_toMove = {A} and m_failed = {X}. The local user is left out because the moves wait for
    // that arrival anyway. Empty ids are dropped without a trace.
    for (unsigned i = 0; i < participantIds.GetCount(); ++i) {
        const Utils::CStringW& id = *participantIds.GetAt(static_cast<int>(i));
        if (id.IsEmpty())
            continue;
        // Points into the local participant list, hence the copy that goes into m_toMove below.
        const CConferenceParticipant* found = nullptr;
        for (unsigned j = 0; j < participants.GetCount() && !found; ++j) {
            if (participants.GetAt(static_cast<int>(j))->participantId.Get() == id)
                found = participants.GetAt(static_cast<int>(j));
        }
        if (!found)
            m_failed.Add(id);
        else if (id != m_ownId)
            m_toMove.Add(*found);
    }
    // Checked before anything is posted, so no empty conference is created. Ids already put in
    // m_failed are not reported then.
    if (m_toMove.GetCount() == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Split Helper[%p]: Start(): There is no participant to split to a new "
                              L"conference call. Unable to start.\n",
                              self);
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Conference Split Helper: Create new conference with media %d\n",
                          mediaType);
    Msg::CCreateConferenceRequest create;
    create.mediaType = mediaType;
    PostRequest(create);
    return true;
}

// Drives the split in three stages, all under the lock: the creation answer names the target, the
// local user's entry there starts the first move, and each move answer triggers the next.
void CConferenceSplitHelper::OnMessageReceived(Msg::CBaseMessage* message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (auto* created = dynamic_cast<Msg::CCreateConferenceResponse*>(message)) {
        OnCreated(*created);
    } else if (auto* entered = dynamic_cast<Msg::CConferenceParticipantEnteredEvent*>(message)) {
        // An entry event that lists several participants does not count, even with the local user
        // among them.
        const CConferenceParticipant* only =
            entered->participants.GetCount() == 1 ? entered->participants.GetAt(0) : nullptr;
        if (m_awaitingLocalUser && entered->conferenceId == m_targetId && only &&
            only->participantId.Get() == m_ownId) {
            // Cleared before the first move, so that a repeated entry event cannot post the same
            // participant again.
            m_awaitingLocalUser = false;
            MoveNextParticipant();
        }
    } else if (auto* moved = dynamic_cast<Msg::CMoveParticipantResponse*>(message)) {
        // An answer to someone else's request is left alone. With the list empty there is no move
        // to account for, and going on would report completion again.
        if (!TakeAnswer(*moved) || m_toMove.GetCount() == 0)
            return;
        const Utils::CStringW* first = moved->participantIds.GetAt(0);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Split Helper[%p]: ProcessMoveParticipantResponse(): conference id= %d, "
                              L"moved participant= %ls.\n",
                              static_cast<const void*>(this), m_originId, first ? first->GetString() : L"");
        // Must precede MoveNextParticipant, which looks at the head of the list again to choose
        // whom to move.
        TakeMoveAnswer(*moved);
        MoveNextParticipant();
    }
}

void CConferenceSplitHelper::OnCreated(const Msg::CCreateConferenceResponse& created)
{
    // Only compares; the request stays open because an in-progress answer is followed by another
    // one that must still match.
    if (!AnswersRequest(created))
        return;
    if (created.statusCode == kSplitInProgress) {
        // The final answer to the same request follows.
        m_failedSplit = false;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Split Helper: New (split) conference creation in progress\n");
        return;
    }
    TakeAnswer(created);
    if (created.statusCode != 0) {
        m_failedSplit = true;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Split Helper: New conference creation has failed.\n");
    } else if (created.conferenceType == kSplitBasicConference) {
        m_failedSplit = true;
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"Conference Split Helper: New conference creation has returned basic conference type.\n");
        // The unwanted conference would otherwise stay behind on the server. m_targetId is not
        // set, so none of its entry events can start a move.
        Msg::CEndConferenceRequest end;
        end.conferenceId = created.conferenceId.Get();
        PostRequest(end);
    } else {
        m_targetId = created.conferenceId.Get();
        m_failedSplit = false;
        // No move is posted here: the origin's participants stay where they are until the local
        // user has entered the target.
        m_awaitingLocalUser = true;
        if (IConferenceSplitObserver* observer = m_observer) {
            Utils::Log()->LogInfo(
                Utils::LOG_CAT_SESSION,
                L"Conference Split Helper[%p]: Original conf id= %d, New conference id= %d has been created.\n",
                static_cast<const void*>(this), m_originId, m_targetId);
            // Captures values and not this, since the report runs on the owner's listener, where
            // the helper's members may have changed and are not locked.
            Report([observer, origin = m_originId, target = m_targetId] {
                observer->OnSplitConferenceCreated(origin, target);
            });
        }
    }
    // Reached only with a final answer. After a success the helper stays active and completion
    // comes from MoveNextParticipant.
    if (m_failedSplit) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Split Helper: Conference creation has failed. Ending the conference split "
                              L"helper.\n");
        ReportCompleted();
    }
}

// Keeps one move under way at a time. For m_toMove = {A, B}, the local user's entry posts A, the
// answer for A posts B, and the answer for B finds the list empty and reports completion.
void CConferenceSplitHelper::MoveNextParticipant()
{
    if (m_toMove.GetCount() > 0) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"Conference Split Helper[%p]: Conf id= %d, MoveNextParticipant: Moving participant %ls.\n",
            static_cast<const void*>(this), m_originId, m_toMove.GetAt(0)->participantId.Get().GetString());
        PostMoveOfHead();
        return;
    }
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SESSION,
        L"Conference Split Helper: MoveNextParticipant: No more participants to be moved. Split has been completed.\n");
    ReportCompleted();
}

void CConferenceSplitHelper::ReportCompleted()
{
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SESSION,
        L"Conference Split Helper[%p]: End(): Ending split helper associated with conference id= %d.\n",
        static_cast<const void*>(this), m_originId);
    if (IConferenceSplitObserver* observer = m_observer) {
        // The flag tells only whether the creation failed. A split can complete with failed =
        // false and still list ids, such as those Start did not find in the origin.
        Report([observer, failed = m_failedSplit, origin = m_originId, target = m_targetId, ids = m_failed] {
            observer->OnSplitCompleted(failed, origin, target, ids);
        });
    }
}

} // namespace Control
