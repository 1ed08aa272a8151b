#pragma once
// Control::CConferenceMoveHelper: what the merge and split helpers share.
// Both observe the default listener "tDefaultListener" for the calls and
// conferences category, post their requests from it one at a time, and move
// participants one by one from the origin conference into the target.
//
// Threads: Start runs on the owner's thread, answers arrive on the default
// listener's; both hold the helper's lock, so an answer that comes back
// while Start still runs waits for it. Only answers to the helper's own
// request in flight are taken. Reports to the owner's observer run on the
// owner's listener thread (a callback timer of that listener), never on
// the default listener's.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ConferenceRecords.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Msg {
class CBaseRequest;
class CBaseResponse;
class CMoveParticipantResponse;
} // namespace Msg

namespace Control {

class CConferenceMoveHelper : public IMessageListenerObserver {
public:
    CConferenceMoveHelper(const CConferenceMoveHelper&) = delete;
    CConferenceMoveHelper& operator=(const CConferenceMoveHelper&) = delete;

protected:
    CConferenceMoveHelper();
    // A report not yet run is dropped.
    ~CConferenceMoveHelper() override;

    // Leaves the default listener, waiting for a call in progress: each
    // helper's destructor calls it first, before its own part goes.
    void Unregister();

    // Stores the own id, joins the default listener for category 7 and sends
    // reports to the listener `ownerListenerId`.
    void Register(const Utils::CStringW& ownId, int ownerListenerId);
    // Posts the request from the default listener and waits for its answer
    // alone. Under the lock.
    void PostRequest(Msg::CBaseRequest& request);
    // Whether the answer is to the request in flight.
    bool AnswersRequest(const Msg::CBaseResponse& response) const;
    // The same, and a final answer: the request is no longer waited for.
    bool TakeAnswer(const Msg::CBaseResponse& response);
    // Posts the move of the head of the list from origin to target.
    void PostMoveOfHead();
    // A move answer for another participant than the head, or with a
    // non-zero status, marks the head failed; the head leaves the list.
    void TakeMoveAnswer(const Msg::CMoveParticipantResponse& response);
    // Empties both lists and forgets a request in flight. Under the lock.
    void Reset();
    // Runs the report on the owner's listener thread; it must touch
    // nothing of the helper (it may run while the helper goes away).
    void Report(std::function<void()> report);

    std::mutex m_lock;
    Utils::CArray<CConferenceParticipant> m_toMove;
    Utils::CArray<Utils::CStringW> m_failed;
    int32_t m_originId = -1;
    int32_t m_targetId = -1;
    Utils::CStringW m_ownId;

private:
    void RunReports();

    bool m_registered = false;
    unsigned m_requestInFlight = 0; // 0: none
    std::mutex m_reportLock;        // guards m_reports
    std::vector<std::function<void()>> m_reports;
    Msg::CTimerMessage m_reportTimer;
};

} // namespace Control
