#pragma once
// Control::CConferenceSplitHelper: creates a new server conference and,
// once the local user has arrived in it, moves the chosen participants of
// the origin conference into it one at a time. A new conference of the
// basic kind is ended again and the split fails. Threads and matching:
// ConferenceMoveHelper.h; only the new conference's own arrival of the
// local user starts the moves.
#include "manager/conference/ConferenceMergeSplitObservers.h"
#include "manager/conference/ConferenceMoveHelper.h"

namespace Msg {
class CCreateConferenceResponse;
}

namespace Control {

class CBaseConferenceSession;

class CConferenceSplitHelper : public CConferenceMoveHelper {
public:
    CConferenceSplitHelper() = default;
    ~CConferenceSplitHelper() override;

    // False for a null observer. Reports run on the listener
    // `ownerListenerId` (the session manager's).
    bool Init(IConferenceSplitObserver* observer, const Utils::CStringW& ownId, int ownerListenerId);
    // False for a null origin, an unreadable list or nobody to move; else
    // the new conference is asked for with the media type.
    bool Start(CBaseConferenceSession* origin, const Utils::CArray<Utils::CStringW>& participantIds, int32_t mediaType);

    void OnMessageReceived(Msg::CBaseMessage* message) override;

private:
    void OnCreated(const Msg::CCreateConferenceResponse& created);
    void MoveNextParticipant();
    void ReportCompleted();

    IConferenceSplitObserver* m_observer = nullptr;
    bool m_failedSplit = true;
    bool m_awaitingLocalUser = false; // created: the moves wait for the local user
};

} // namespace Control
