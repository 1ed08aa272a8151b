// The merge and split helpers' shared part: the registration, the requests
// and their answers, the moves one by one and the reports on the owner's
// thread.
#include "manager/conference/ConferenceMoveHelper.h"

#include "manager/message/BaseMessageListener.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ConferenceMessages.h"

namespace Control {

namespace {

constexpr int kMoveHelperCategory = 7; // calls and conferences
// Reports wait only the shortest delay the timer allows. The timer serves to change threads, not
// to put a report off.
constexpr unsigned kMoveHelperReportDelayMs = Msg::CTimerMessage::MINIMUM_TIMEOUT_MS;

} // namespace

CConferenceMoveHelper::CConferenceMoveHelper() = default;

// Each derived destructor has already called Unregister, so the call here normally finds
// m_registered false and does nothing.
CConferenceMoveHelper::~CConferenceMoveHelper()
{
    Unregister();
}

void CConferenceMoveHelper::Unregister()
{
    if (m_registered)
        GetDefaultListener()->RemoveObserver(this);
    m_registered = false;
}

void CConferenceMoveHelper::Register(const Utils::CStringW& ownId, int ownerListenerId)
{
    // The own id and the report timer are set before the observer is added, because answers can
    // arrive on the other thread as soon as it is.
    m_ownId = ownId;
    m_reportTimer.InitCallback([this] { RunReports(); }, ownerListenerId, kMoveHelperReportDelayMs,
                               L"Conference helper reports", -1);
    // A second Register renews the id and the timer but does not add the observer twice.
    if (!m_registered) {
        Utils::CArray<int> categories;
        categories.Add(kMoveHelperCategory);
        GetDefaultListener()->AddObserverWithCategories(this, categories);
        m_registered = true;
    }
}

void CConferenceMoveHelper::PostRequest(Msg::CBaseRequest& request)
{
    request.clientId = 0;
    request.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    GetDefaultListener()->SendRequest(&request);
    // The id is stored after the send. An answer that comes back at once still finds it, because
    // its handler waits for the lock the caller holds.
    m_requestInFlight = request.requestId;
}

bool CConferenceMoveHelper::AnswersRequest(const Msg::CBaseResponse& response) const
{
    // The test for 0 keeps a response with request id 0 from matching while nothing is waited for.
    return m_requestInFlight != 0 && response.requestId == m_requestInFlight;
}

bool CConferenceMoveHelper::TakeAnswer(const Msg::CBaseResponse& response)
{
    if (!AnswersRequest(response))
        return false;
    // Clearing the id means a second answer with the same id is refused.
    m_requestInFlight = 0;
    return true;
}

// The list must not be empty, since the head is read without a check. The head stays in the list
// until TakeMoveAnswer removes it.
void CConferenceMoveHelper::PostMoveOfHead()
{
    Msg::CMoveParticipantRequest move;
    move.originConferenceId = m_originId;
    move.targetConferenceId = m_targetId;
    move.participantIds.Add(m_toMove.GetAt(0)->participantId.Get());
    PostRequest(move);
}

void CConferenceMoveHelper::TakeMoveAnswer(const Msg::CMoveParticipantResponse& response)
{
    // `head` refers into m_toMove, so it has to be copied to m_failed before RemoveAt. With head
    // "a", an answer naming "b" with status 0, or naming nobody, marks "a" failed.
    const Utils::CStringW& head = m_toMove.GetAt(0)->participantId.Get();
    const Utils::CStringW* moved = response.participantIds.GetAt(0);
    if (!moved || *moved != head || response.statusCode != 0)
        m_failed.Add(head);
    m_toMove.RemoveAt(0);
}

void CConferenceMoveHelper::Reset()
{
    m_toMove.DeleteAll();
    m_failed.DeleteAll();
    m_requestInFlight = 0;
}

void CConferenceMoveHelper::Report(std::function<void()> report)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_reportLock);
        first = m_reports.empty();
        m_reports.push_back(std::move(report));
    }
    // Only the first report waiting arms the timer; its run takes them all.
    if (first)
        m_reportTimer.Start();
}

void CConferenceMoveHelper::RunReports()
{
    std::vector<std::function<void()>> reports;
    {
        std::lock_guard<std::mutex> lock(m_reportLock);
        // The list is swapped out under the lock and run without it, so a report may itself call
        // Report. That call finds the list empty and arms the timer again.
        reports.swap(m_reports);
    }
    for (const auto& report : reports)
        report();
}

} // namespace Control
