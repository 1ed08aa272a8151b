// The merge and split helpers: what they post for which participants,
// which answers they take (only those to their own request in flight, and
// the local user's arrival in the new conference alone), what they report,
// and, through the real bus, that answers arriving on the default listener
// while Start still runs are taken in order and the reports reach the
// owner on its own listener's thread.
#include "manager/conference/ConferenceMergeHelper.h"
#include "manager/conference/ConferenceSessionBase.h"
#include "manager/conference/ConferenceSplitHelper.h"
#include "manager/conference/tests/ConferenceTestTexts.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageListener.h"
#include "message/ConferenceMessages.h"
#include "testing/BusCapture.h"
#include "testing/EventLog.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Control::CConferenceMergeHelper;
using Control::CConferenceSplitHelper;

// The two ids differ so that a text such as "31>32" shows the direction of a move and a swapped
// origin and target would fail the comparison.
constexpr int32_t kMergeTestOrigin = 31;
constexpr int32_t kMergeTestTarget = 32;
// The conference type with which a split goes on to its moves. A creation answered with type 1
// makes the split fail instead.
constexpr int32_t kMergeTestAdvanced = 2;

// Gives the calling thread's id as text, so that it can be stored by one thread and compared later
// by another.
std::string MergeTestThread()
{
    std::ostringstream id;
    id << std::this_thread::get_id();
    return id.str();
}

// A server conference whose participant list is given.
class CListedConference : public Control::CConferenceSessionBase {
public:
    CListedConference(int32_t id, std::initializer_list<const wchar_t*> ids)
        : CConferenceSessionBase(nullptr, nullptr, nullptr, id)
    {
        for (const wchar_t* participantId : ids) {
            CConferenceParticipant participant;
            participant.participantId.Set(participantId);
            m_participants.Add(participant);
        }
    }
    // Returned after the list has been filled. With 1 here the caller gets participants and a
    // failure together, which shows whether a helper goes by the result or merely by the list not
    // being empty.
    int32_t listResult = 0;
    int32_t GetParticipantList(Utils::CArray<CConferenceParticipant>& participants) override
    {
        // Appends to the caller's array without clearing it first.
        for (unsigned i = 0; i < m_participants.GetCount(); ++i)
            participants.Add(*m_participants.GetAt(static_cast<int>(i)));
        return listResult;
    }

private:
    Utils::CArray<CConferenceParticipant> m_participants;
};

// The owner: its reports as texts, with the thread they ran on.
class CHelperReports : public Control::IConferenceMergeObserver, public Control::IConferenceSplitObserver {
public:
    EventLog log;
    std::string lastThread;

    // Joins the ids with commas inside brackets: two ids give "[2001,2002]" and an empty list
    // gives "[]", so a report without failures can still be compared exactly.
    static std::string Ids(const Utils::CArray<Utils::CStringW>& ids)
    {
        std::string text = "[";
        for (unsigned i = 0; i < ids.GetCount(); ++i)
            text += (i ? "," : "") + ConferenceTest::Narrow(*ids.GetAt(static_cast<int>(i)));
        return text + "]";
    }
    void OnMergeCompleted(int32_t result, int32_t origin, int32_t target,
                          const Utils::CArray<Utils::CStringW>& failed) override
    {
        Note("merged " + std::to_string(result) + " " + std::to_string(origin) + ">" + std::to_string(target) + " " +
             Ids(failed));
    }
    void OnSplitConferenceCreated(int32_t origin, int32_t created) override
    {
        Note("created " + std::to_string(origin) + ">" + std::to_string(created));
    }
    void OnSplitCompleted(bool failed, int32_t origin, int32_t created,
                          const Utils::CArray<Utils::CStringW>& ids) override
    {
        Note(std::string("split ") + (failed ? "failed " : "done ") + std::to_string(origin) + ">" +
             std::to_string(created) + " " + Ids(ids));
    }

private:
    void Note(const std::string& report)
    {
        // Set before the report is recorded, so a test that has waited for the report in the log
        // then reads the thread that delivered it.
        lastThread = MergeTestThread();
        log.Record(report);
    }
};

// The owner's listener, where reports run, and what the helpers post.
struct MergeSplitFixture : ::testing::Test {
    CMessageListener owner;
    CHelperReports reports;
    // Requests are read back from here, and the fixture's tests pass the answers straight to the
    // helper on their own thread. Each step can therefore be checked before the next one happens;
    // only the reports cross to the owner's thread and need a wait.
    TestBus::BusCapture bus;

    void SetUp() override
    {
        owner.SetName(L"tMSM");
        ASSERT_EQ(owner.Start(), 0);
    }
    // Members are destroyed in reverse order, the reports before the listener, so the listener is
    // stopped here while the reports it calls still exist.
    void TearDown() override { owner.Stop(); }

    // The last move request posted, as "origin>target id".
    std::string LastMove() const
    {
        const auto moves = bus.Of<Msg::CMoveParticipantRequest>();
        if (moves.empty())
            return "none";
        // Shows the last request and its first id only, which is enough because the helpers'
        // requests are expected one participant at a time.
        const auto& move = *moves.back();
        return std::to_string(move.originConferenceId) + ">" + std::to_string(move.targetConferenceId) + " " +
               ConferenceTest::Narrow(*move.participantIds.GetAt(0));
    }
    template <class Request>
    unsigned LastRequestId() const
    {
        const auto requests = bus.Of<Request>();
        // Gives 0 when no such request has been posted.
        return requests.empty() ? 0 : requests.back()->requestId;
    }
    // A requestId of 0 means the id of the last move request posted; another value, such as 999,
    // plays an answer meant for someone else. Status 0 is success. The id is what the answer
    // claims was moved, which need not be the participant asked for.
    void AnswerMove(Control::CConferenceMoveHelper& helper, const wchar_t* id, unsigned status = 0,
                    unsigned requestId = 0)
    {
        Msg::CMoveParticipantResponse answer;
        answer.requestId = requestId ? requestId : LastRequestId<Msg::CMoveParticipantRequest>();
        answer.statusCode = status;
        answer.participantIds.Add(id);
        helper.OnMessageReceived(&answer);
    }
    // Answers the last create request. A failed or unfinished creation is played with the id -1,
    // since there is no conference to name yet.
    void AnswerCreate(CConferenceSplitHelper& helper, unsigned status, int32_t id, int32_t type)
    {
        Msg::CCreateConferenceResponse answer;
        answer.requestId = LastRequestId<Msg::CCreateConferenceRequest>();
        answer.statusCode = status;
        answer.conferenceId.Set(id);
        answer.conferenceType = type;
        helper.OnMessageReceived(&answer);
    }
    // The default id is the one the tests give to Init as the local user; another id plays
    // somebody else's arrival.
    void LocalUserEnters(CConferenceSplitHelper& helper, int32_t conferenceId, const wchar_t* id = L"1000")
    {
        Msg::CConferenceParticipantEnteredEvent entered;
        entered.conferenceId = conferenceId;
        CConferenceParticipant participant;
        participant.participantId.Set(id);
        entered.participants.Add(participant);
        helper.OnMessageReceived(&entered);
    }
};

TEST_F(MergeSplitFixture, MergeMovesEveryoneButTheLocalUserThenEndsTheOrigin)
{
    // The local user stands in the middle of the list, so leaving 1000 out depends on its id and
    // not on its position.
    CListedConference origin(kMergeTestOrigin, {L"2001", L"1000", L"2002"});
    CListedConference target(kMergeTestTarget, {L"1000"});
    CConferenceMergeHelper merge;
    ASSERT_TRUE(merge.Init(&reports, L"1000", owner.GetListenerId()));
    ASSERT_TRUE(merge.Start(&origin, &target));
    EXPECT_EQ(LastMove(), "31>32 2001");
    // An answer to another request, or a second answer, changes nothing.
    AnswerMove(merge, L"2001", 0, 999);
    EXPECT_EQ(bus.Of<Msg::CMoveParticipantRequest>().size(), 1u);
    // Status 1 puts 2001 on the failed list without stopping the merge: 2002 is still tried.
    AnswerMove(merge, L"2001", 1);
    AnswerMove(merge, L"2001", 0);
    EXPECT_EQ(LastMove(), "31>32 2002");
    EXPECT_EQ(bus.Of<Msg::CMoveParticipantRequest>().size(), 2u);
    // This answer has status 0 but names 2009. No answer in this test names 2002, so 2002 is
    // reported as failed too: a success counts only for the ids the answer lists.
    AnswerMove(merge, L"2009");
    const auto ends = bus.Of<Msg::CEndConferenceRequest>();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]->conferenceId, kMergeTestOrigin);
    Msg::CEndConferenceResponse ended;
    // The end request's own id has to be copied into the answer, or the helper would not take it
    // as the answer to its request.
    ended.requestId = ends[0]->requestId;
    merge.OnMessageReceived(&ended);
    ASSERT_TRUE(reports.log.WaitFor("merged"));
    // The origin is ended and the result is 0 although neither participant moved. Failed moves
    // show up only in the list, so an owner has to read both.
    EXPECT_EQ(reports.log.Events(), (std::vector<std::string>{"merged 0 31>32 [2001,2002]"}));
}

TEST_F(MergeSplitFixture, MergeOfTheLocalUserAndOneOtherMovesOne)
{
    CListedConference origin(kMergeTestOrigin, {L"1000", L"2001"});
    // An empty target list does not stop a merge; only the origin's participants matter for what
    // is moved.
    CListedConference target(kMergeTestTarget, {});
    CConferenceMergeHelper merge;
    ASSERT_TRUE(merge.Init(&reports, L"1000", owner.GetListenerId()));
    ASSERT_TRUE(merge.Start(&origin, &target));
    // One other participant is the smallest merge that can start. Its single answer leads directly
    // to the end request, with no second move.
    AnswerMove(merge, L"2001");
    EXPECT_EQ(bus.Of<Msg::CMoveParticipantRequest>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CEndConferenceRequest>().size(), 1u);
}

TEST_F(MergeSplitFixture, MergeAndSplitRefuseToStartWithNobodyToMove)
{
    CListedConference alone(kMergeTestOrigin, {L"1000"});
    CListedConference target(kMergeTestTarget, {});
    CConferenceMergeHelper merge;
    CConferenceSplitHelper split;
    EXPECT_FALSE(merge.Init(&reports, L"", owner.GetListenerId()));
    // Without an observer there would be nobody to report to, so Init refuses.
    EXPECT_FALSE(split.Init(nullptr, L"1000", owner.GetListenerId()));
    // The same two helpers are now initialised properly, so the refusals of Start below come from
    // the conferences and participants given and not from a missing Init.
    ASSERT_TRUE(merge.Init(&reports, L"1000", owner.GetListenerId()));
    ASSERT_TRUE(split.Init(&reports, L"1000", owner.GetListenerId()));
    LogCapture log;
    EXPECT_FALSE(merge.Start(&alone, &target));
    EXPECT_FALSE(merge.Start(&alone, nullptr));
    // Neither requested id can be moved: 1000 is the local user, and 2001 is not in this
    // conference.
    EXPECT_FALSE(split.Start(&alone, ConferenceTest::TextList({L"1000", L"2001"}), 0));
    CListedConference unreadable(kMergeTestOrigin, {L"2001"});
    // Here 2001 is both requested and listed, so the failed read is the only reason left for the
    // refusal.
    unreadable.listResult = 1;
    EXPECT_FALSE(split.Start(&unreadable, ConferenceTest::TextList({L"2001"}), 0));
    EXPECT_NE(log.Text().find("There is no participant identified for the merge. Unable to start."), std::string::npos);
    EXPECT_NE(log.Text().find("There is no participant to split to a new conference call. Unable to start."),
              std::string::npos);
    // A refused Start must leave no request behind, since no helper would be waiting for its
    // answer.
    EXPECT_TRUE(bus.Of<Msg::CMoveParticipantRequest>().empty());
    EXPECT_TRUE(bus.Of<Msg::CCreateConferenceRequest>().empty());
}

TEST_F(MergeSplitFixture, SplitCreatesWaitsForTheLocalUserAndMovesTheKnownParticipant)
{
    CListedConference origin(kMergeTestOrigin, {L"1000", L"2001", L"2002"});
    CConferenceSplitHelper split;
    ASSERT_TRUE(split.Init(&reports, L"1000", owner.GetListenerId()));
    // The request mixes three cases: 2001 is in the origin and gets moved, 2009 is unknown there
    // and is reported as failed, and 1000 is the local user and is neither moved nor reported.
    // 2002 is in the origin but was not asked for, so it is left alone.
    ASSERT_TRUE(split.Start(&origin, ConferenceTest::TextList({L"2001", L"2009", L"1000"}), 6));
    const auto creates = bus.Of<Msg::CCreateConferenceRequest>();
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0]->mediaType, 6);
    // Status 2 is progress, not an outcome: the helper keeps waiting and reports nothing. The
    // repeated success two lines on is dropped, as the single "created" in the final events shows.
    AnswerCreate(split, 2, -1, 0);
    AnswerCreate(split, 0, kMergeTestTarget, kMergeTestAdvanced);
    AnswerCreate(split, 0, kMergeTestTarget, kMergeTestAdvanced);
    // Only the local user's own arrival in the new conference starts the moves.
    LocalUserEnters(split, kMergeTestOrigin);
    // The right conference but the wrong participant, where the line above has the right
    // participant in the wrong conference. Both have to match.
    LocalUserEnters(split, kMergeTestTarget, L"2002");
    EXPECT_TRUE(bus.Of<Msg::CMoveParticipantRequest>().empty());
    LocalUserEnters(split, kMergeTestTarget);
    EXPECT_EQ(LastMove(), "31>32 2001");
    AnswerMove(split, L"2001");
    ASSERT_TRUE(reports.log.WaitFor("split"));
    // The split counts as done although 2009 could not be moved. As with a merge, such
    // participants appear in the list, while "failed" is kept for a conference that could not be
    // used.
    EXPECT_EQ(reports.log.Events(), (std::vector<std::string>{"created 31>32", "split done 31>32 [2009]"}));
    EXPECT_EQ(bus.Of<Msg::CMoveParticipantRequest>().size(), 1u);
}

TEST_F(MergeSplitFixture, SplitIntoABasicOrFailedConferenceFails)
{
    CListedConference origin(kMergeTestOrigin, {L"1000", L"2001"});
    CConferenceSplitHelper split;
    ASSERT_TRUE(split.Init(&reports, L"1000", owner.GetListenerId()));
    ASSERT_TRUE(split.Start(&origin, ConferenceTest::TextList({L"2001"}), 0));
    // The creation succeeds but with type 1, so conference 40 exists and cannot serve the split.
    // The helper has to end it, or it would be left over with nobody responsible for it.
    AnswerCreate(split, 0, 40, 1);
    const auto ends = bus.Of<Msg::CEndConferenceRequest>();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]->conferenceId, 40);
    // The helper can be started again after a failure without a new Init, and without an answer to
    // the end request it has just posted.
    ASSERT_TRUE(split.Start(&origin, ConferenceTest::TextList({L"2001"}), 0));
    AnswerCreate(split, 1, -1, 0);
    // Both failures give the same text, so the wait has to be for the second report; waiting for
    // one could compare the list too early. The new conference is given as -1 in both, even where
    // 40 had been created.
    ASSERT_TRUE(reports.log.WaitFor("split", 2));
    EXPECT_EQ(reports.log.Events(), (std::vector<std::string>{"split failed 31>-1 []", "split failed 31>-1 []"}));
    EXPECT_TRUE(bus.Of<Msg::CMoveParticipantRequest>().empty());
}

// The session manager's part on its listener "tMSM": every move, end and
// create request is answered at once, and a new conference is followed by
// the local user's arrival in it.
class CAnsweringManager : public IMessageListenerObserver {
public:
    explicit CAnsweringManager(CMessageListener& listener) : m_listener(listener) {}
    std::atomic<int> answered{0};
    std::string thread;

    void OnMessageReceived(Msg::CBaseMessage* message) override
    {
        // Noted on the listener's thread, so the test can compare it with the thread on which the
        // reports ran.
        thread = MergeTestThread();
        if (auto* move = dynamic_cast<Msg::CMoveParticipantRequest*>(message)) {
            Msg::CMoveParticipantResponse answer;
            // Echoing all requested ids makes each move a full success, which is why the test
            // expects empty failed lists.
            answer.participantIds = move->participantIds;
            m_listener.SendResponse(move, &answer);
        } else if (auto* end = dynamic_cast<Msg::CEndConferenceRequest*>(message)) {
            Msg::CEndConferenceResponse answer;
            m_listener.SendResponse(end, &answer);
        } else if (auto* create = dynamic_cast<Msg::CCreateConferenceRequest*>(message)) {
            // A progress answer goes out before the final one to the same request, so the split
            // must keep that request open after the first answer.
            Msg::CCreateConferenceResponse progress;
            progress.statusCode = 2;
            m_listener.SendResponse(create, &progress);
            Msg::CCreateConferenceResponse answer;
            answer.conferenceId.Set(kMergeTestTarget);
            answer.conferenceType = kMergeTestAdvanced;
            m_listener.SendResponse(create, &answer);
            // The arrival is an event and not an answer to a request, so it goes through the
            // message manager with the sender set by hand. It follows the creation answer because
            // the helper has to know the new conference's id to recognise the arrival.
            Msg::CConferenceParticipantEnteredEvent entered;
            entered.senderId = m_listener.GetListenerId();
            entered.conferenceId = kMergeTestTarget;
            CConferenceParticipant local;
            local.participantId.Set(L"1000");
            entered.participants.Add(local);
            GetMessageManager()->SendMessage(&entered, 0);
        } else {
            return;
        }
        ++answered;
    }

private:
    CMessageListener& m_listener;
};

TEST(ConferenceMergeSplitBusTest, AnswersOnTheDefaultListenerAndReportsOnTheOwnersThread)
{
    // The helpers receive their answers on the default listener, so it has to run before the first
    // Start.
    ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
    CMessageListener msm;
    msm.SetName(L"tMSM");
    ASSERT_EQ(msm.Start(), 0);
    CAnsweringManager manager(msm);
    Utils::CArray<int> categories;
    categories.Add(7);
    msm.AddObserverWithCategories(&manager, categories);
    CHelperReports reports;
    {
        CListedConference origin(kMergeTestOrigin, {L"1000", L"2001", L"2002", L"2003"});
        CListedConference target(kMergeTestTarget, {L"1000"});
        CConferenceMergeHelper merge;
        CConferenceSplitHelper split;
        ASSERT_TRUE(merge.Init(&reports, L"1000", msm.GetListenerId()));
        ASSERT_TRUE(split.Init(&reports, L"1000", msm.GetListenerId()));
        // Running the same two helpers five times shows that each is ready for a new Start once
        // its report is in. The conferences return fixed lists, so each round has the same
        // participants to move.
        for (int round = 0; round < 5; ++round) {
            ASSERT_TRUE(merge.Start(&origin, &target));
            // The log is never cleared, so the wait is for the running total: in round 0 for one
            // "merged", in round 4 for five.
            ASSERT_TRUE(reports.log.WaitFor("merged", static_cast<size_t>(round + 1)));
            ASSERT_TRUE(split.Start(&origin, ConferenceTest::TextList({L"2001", L"2003"}), 0));
            ASSERT_TRUE(reports.log.WaitFor("split", static_cast<size_t>(round + 1)));
        }
        EXPECT_EQ(reports.log.Count("merged 0 31>32 []"), 5u);
        EXPECT_EQ(reports.log.Count("created 31>32"), 5u);
        EXPECT_EQ(reports.log.Count("split done 31>32 []"), 5u);
        // The manager handles requests on the tMSM listener's thread, so equality shows the
        // reports reach the owner there although the answers came in elsewhere. The next check
        // rules out that everything simply ran on the test's own thread.
        EXPECT_EQ(reports.lastThread, manager.thread);
        EXPECT_NE(reports.lastThread, MergeTestThread());
    }
    msm.RemoveObserver(&manager);
    msm.Stop();
    GetMessageManager()->StopDefaultListener();
}

} // namespace
