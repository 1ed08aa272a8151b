// The merge: the origin's participants moved one by one, then its end.
#include "manager/conference/ConferenceMergeHelper.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/session/SessionNeighbours.h"
#include "message/ConferenceMessages.h"

namespace Control {

// Merges one conference into another by moving the participants one at a time and then ending the
// origin. Init must come first, as it supplies the observer, the own id and the registration for
// messages. Start fills m_toMove and posts the first move; each accepted answer in
// OnMessageReceived triggers the next, and an empty list triggers the end request, whose answer is
// reported to the observer. The ids, the list and the observer are shared between these steps, and
// Init, Start and OnMessageReceived take m_lock before working with them.
CConferenceMergeHelper::~CConferenceMergeHelper()
{
    Unregister();
    m_observer = nullptr;
}

// Both an observer and an own id are required: the one receives the result, the other lets Start
// leave the own participant out. On false nothing has been stored or registered.
bool CConferenceMergeHelper::Init(IConferenceMergeObserver* observer, const Utils::CStringW& ownId, int ownerListenerId)
{
    if (!observer || ownId.IsEmpty()) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"Conference Merge Helper: Init(): Invalid information entered to merge helper. Unable to initialize.\n");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_observer = observer;
    Register(ownId, ownerListenerId);
    return true;
}

// Returns true once the first move has been posted, not when the merge is done; the outcome
// arrives later through the observer. On false no request has been posted.
bool CConferenceMergeHelper::Start(CBaseConferenceSession* origin, CBaseConferenceSession* target)
{
    if (!origin || !target) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_SESSION,
            L"Conference Merge Helper: Start(): Invalid information entered to merge helper. Unable to start.\n");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    const void* self = this;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"Conference Merge Helper[%p]: Start(): From conference id= %d To conference to= %d.\n", self,
                          origin->GetConferenceId(), target->GetConferenceId());
    // Comes before the ids and the list are set, since the loop below only adds to m_toMove.
    Reset();
    m_originId = origin->GetConferenceId();
    m_targetId = target->GetConferenceId();
    Utils::CArray<CConferenceParticipant> participants;
    if (origin->GetParticipantList(participants) != 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Merge Helper[%p]: Start(): Unable to get participant list from the "
                              L"conference call. Unable to start the merge.\n",
                              self);
        return false;
    }
    bool ownSkipped = false;
    for (unsigned i = 0; i < participants.GetCount(); ++i) {
        const CConferenceParticipant& participant = *participants.GetAt(static_cast<int>(i));
        const Utils::CStringW& id = participant.participantId.Get();
        // Leaves out one entry only, the first with the own id or with no id. With own id 100 and
        // participants 100, 200, 100, the list to move is 200, 100.
        if (!ownSkipped && (id == m_ownId || id.IsEmpty())) {
            ownSkipped = true;
            continue;
        }
        m_toMove.Add(participant);
    }
    if (m_toMove.GetCount() == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Merge Helper[%p]: Start(): There is no participant identified for the "
                              L"merge. Unable to start.\n",
                              self);
        return false;
    }
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SESSION,
        L"Conference Merge Helper[%p]: Start(): Merge has been started from conference id= %d to conference id= %d.\n",
        self, m_originId, m_targetId);
    MoveNextParticipant();
    return true;
}

// Takes no lock itself; Start and OnMessageReceived call it with m_lock held. It posts the head of
// the list without removing it, so the list must have been shortened before the next call or the
// same participant would be moved again.
void CConferenceMergeHelper::MoveNextParticipant()
{
    const void* self = this;
    if (m_toMove.GetCount() > 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Merge Helper[%p]: from id= %d to conf id= %d. Moving participant %ls.\n",
                              self, m_originId, m_targetId, m_toMove.GetAt(0)->participantId.Get().GetString());
        PostMoveOfHead();
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"Conference Merge Helper[%p]: from id= %d to conf id= %d. MoveNextParticipant: No more "
                          L"participants to be moved. Merge has been completed.\n",
                          self, m_originId, m_targetId);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"Conference Merge Helper[%p]: from id= %d to conf id= %d. Ending conf id= %d.\n", self,
                          m_originId, m_targetId, m_originId);
    // Only the origin is ended. The merge is not finished with this request: completion is
    // reported when its response arrives.
    Msg::CEndConferenceRequest end;
    end.conferenceId = m_originId;
    PostRequest(end);
}

void CConferenceMergeHelper::OnMessageReceived(Msg::CBaseMessage* message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const void* self = this;
    if (auto* moved = dynamic_cast<Msg::CMoveParticipantResponse*>(message)) {
        // The list is empty once the end request is out, so a late move answer stops here and
        // cannot cause a second end request.
        if (!TakeAnswer(*moved) || m_toMove.GetCount() == 0)
            return;
        const Utils::CStringW* first = moved->participantIds.GetAt(0);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Merge Helper[%p]: ProcessMoveParticipantResponse: from id= %d to conf id= "
                              L"%d. participant %ls.\n",
                              self, m_originId, m_targetId, first ? first->GetString() : L"");
        // The answer has to be taken in before the next move, because MoveNextParticipant acts on
        // whatever m_toMove then holds.
        TakeMoveAnswer(*moved);
        MoveNextParticipant();
    } else if (auto* ended = dynamic_cast<Msg::CEndConferenceResponse*>(message)) {
        if (!TakeAnswer(*ended))
            return;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Conference Merge Helper[%p]: End(): Ending merge helper associated with conf id= %d "
                              L"(from conference id= %d to conference id= %d).\n",
                              self, m_originId, m_originId, m_targetId);
        if (IConferenceMergeObserver* observer = m_observer) {
            const int32_t result = static_cast<int32_t>(ended->statusCode);
            // The ids, the result and m_failed are captured by value, so the report keeps the
            // figures of this merge even if a later Start changes the members. The observer is
            // captured as a plain pointer and has to outlive the call.
            Report([observer, result, origin = m_originId, target = m_targetId, failed = m_failed] {
                observer->OnMergeCompleted(result, origin, target, failed);
            });
        }
    }
}

} // namespace Control
