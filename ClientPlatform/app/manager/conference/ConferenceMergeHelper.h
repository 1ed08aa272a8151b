#pragma once
// Control::CConferenceMergeHelper: moves every participant of one server
// conference (the origin) into another (the target), one move request at a
// time, then ends the origin and reports the end's status. The local user
// is never moved. Threads and matching: ConferenceMoveHelper.h.
#include "manager/conference/ConferenceMergeSplitObservers.h"
#include "manager/conference/ConferenceMoveHelper.h"

namespace Control {

class CBaseConferenceSession;

class CConferenceMergeHelper : public CConferenceMoveHelper {
public:
    CConferenceMergeHelper() = default;
    ~CConferenceMergeHelper() override;

    // False for a null observer or an empty own id. Reports run on the
    // listener `ownerListenerId` (the session manager's).
    bool Init(IConferenceMergeObserver* observer, const Utils::CStringW& ownId, int ownerListenerId);
    // False when either is null, the origin's list cannot be read or holds
    // nobody to move; else the first move is posted.
    bool Start(CBaseConferenceSession* origin, CBaseConferenceSession* target);

    void OnMessageReceived(Msg::CBaseMessage* message) override;

private:
    void MoveNextParticipant();

    IConferenceMergeObserver* m_observer = nullptr;
};

} // namespace Control
