// The CCMP adaptor's SIP side with a recording INFO sender and a test clock:
// the answers of an INFO as observer results (provisional, SIP errors,
// CCMP response codes, a plain INFO answer), renumbering, the 180-second
// time-out, mute of an empty selection as mute-all, observers removed; and
// the pool's adaptor (no signaling interface), where only the requests on
// one user complete, over HTTP against the kit's CCMP server.
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "adaptor/signal/ccmp/CCMPResultMap.h"
#include "core/base/TextConversion.h"
#include "message/SignalRequestEvents.h"
#include "testing/CcmpServerPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a CCCMPAdaptor from both ends: a test calls a request method, a send function captures
// the INFO body and hands out the request id, and the test then feeds back an answer event with
// that id and compares the strings the observer recorded. The sender, the clock and the id counter
// are members of the fixture, so time moves only when a test adds to m_now, and an answer finds a
// request only after it was sent. The last test swaps the sender for a null signaling interface
// and a local HTTP server, where return values take the place of observer calls.
std::string SipNarrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// The comma goes in front of each id but the first, so 2001 and 2002 give "2001,2002" and an empty
// array gives an empty string.
std::string SipJoin(const Utils::CArray<Utils::CStringW>& ids)
{
    std::string joined;
    for (unsigned i = 0; i < ids.GetSize(); ++i)
        joined += (i ? "," : "") + SipNarrow(*ids.GetAt(static_cast<int>(i)));
    return joined;
}

// Every result an observer is told, as "<operation> <ids> <result>".
class CRecordingObserver : public CCMP::ICCMPAdaptorObserver {
public:
    void OnCCMPParticipantMuteResponse(const Utils::CArray<Utils::CStringW>& ids, int32_t result) override
    {
        calls.push_back("mute " + SipJoin(ids) + " " + std::to_string(result));
    }
    void OnCCMPParticipantUnmuteResponse(const Utils::CArray<Utils::CStringW>& ids, int32_t result) override
    {
        calls.push_back("unmute " + SipJoin(ids) + " " + std::to_string(result));
    }
    void OnCCMPParticipantMoveResponse(const Utils::CArray<Utils::CStringW>& ids, const Utils::CStringW& conference,
                                       int32_t result) override
    {
        calls.push_back("move " + SipJoin(ids) + " " + SipNarrow(conference) + " " + std::to_string(result));
    }
    void OnCCMPParticipantPromoteResponse(const Utils::CStringW& id, int32_t result) override
    {
        calls.push_back("promote " + SipNarrow(id) + " " + std::to_string(result));
    }
    void OnCCMPLockOffResponse(int32_t result) override { calls.push_back("lock-off " + std::to_string(result)); }
    void OnCCMPTonesOnResponse(int32_t result) override { calls.push_back("tones-on " + std::to_string(result)); }
    void OnCCMPOtherResponse(const Utils::CStringW& id, int32_t value) override
    {
        calls.push_back("other " + SipNarrow(id) + " " + std::to_string(value));
    }

    // Grows in call order and is cleared only by a test, so comparing the whole vector also proves
    // that nothing else was reported.
    std::vector<std::string> calls;
};

// One call of the send function, with the body as UTF-8 so that tests can search it with plain
// string finds.
struct SSentInfo {
    int32_t dialogId;
    std::string body;
    int32_t contentKind;
};

class CCMPAdaptorSipTest : public ::testing::Test {
protected:
    CCMPAdaptorSipTest()
        : m_adaptor([this](int32_t dialog, const Utils::CStringW& body, int32_t kind, int32_t& requestId) {
              // The call is recorded before the result is returned, so a send that is made to fail
              // still shows up here and still uses up an id.
              m_sent.push_back({dialog, SipNarrow(body), kind});
              // The adaptor learns the id through this reference. A test can foretell it: it is
              // m_nextRequestId before the request, or one less than that afterwards.
              requestId = m_nextRequestId++;
              return m_sendResult;
          })
    {
        // Read through the fixture at each call, so a change of m_now takes effect at once and no
        // test has to wait.
        m_adaptor.SetClock([this] { return m_now; });
        m_adaptor.SetUserInfo(L"alice", L"alice-secret");
        m_conference.resourceID = L"xcon:c1@conf.test";
        m_conference.moderatorPassword = L"2222";
        m_conference.audioID.Set(L"1");
        // The dialog is what lets requests on this conference go as an INFO; a default-made
        // conference has none.
        m_conference.dialogIdentifier = 4;
    }

    // The answer of the INFO with the request id in dialog 4: a CCMP answer
    // event with the bodies, or a plain INFO answer without.
    static Msg::CSignalInfoResponseEvent* Answer(int32_t requestId, int32_t status, bool ccmp,
                                                 const std::vector<std::string>& bodies = {})
    {
        Msg::CSignalInfoResponseEvent* event = nullptr;
        // Only the CCMP event has bodies, so any that are passed along with a plain answer are
        // dropped.
        if (ccmp) {
            auto* answer = new Msg::CSignalCCMPResponseEvent;
            for (const std::string& body : bodies)
                answer->bodies.Add(Utils::MultiByteToWideString(body.c_str(), static_cast<int>(body.size())));
            event = answer;
        } else {
            event = new Msg::CSignalInfoResponseEvent;
        }
        // The same 4 as m_conference.dialogIdentifier, so the answer belongs to the dialog in
        // which the request was sent.
        event->lineNumber = 4;
        event->CSeqNum = requestId;
        event->responseCode = status;
        return event;
    }
    // Gives back what the adaptor returns, which is true even for an id that no request has (999
    // and 12345 below). Whether an answer had an effect is therefore judged by the observer's
    // calls and the pending count. The event is freed on return.
    bool Deliver(int32_t requestId, int32_t status, bool ccmp, const std::vector<std::string>& bodies = {})
    {
        std::unique_ptr<Msg::CSignalInfoResponseEvent> event(Answer(requestId, status, ccmp, bodies));
        return m_adaptor.OnNetworkMessageReceived(event.get());
    }
    Utils::CArray<Utils::CStringW> Ids(const std::vector<const wchar_t*>& ids)
    {
        Utils::CArray<Utils::CStringW> list;
        for (const wchar_t* id : ids)
            list.Add(Utils::CStringW(id));
        return list;
    }

    LogCapture m_log;
    std::vector<SSentInfo> m_sent;
    // Ids run 100, 101, 102 in the order of sending, and some tests use these numbers as literals.
    int32_t m_nextRequestId = 100;
    // 0 lets a send succeed; the mute test sets 1 to make it fail.
    int32_t m_sendResult = 0;
    // In seconds, the unit of kPendingTimeoutSeconds, which is added to it.
    int64_t m_now = 5000;
    // Declared after the members that its send function and clock use, so it is built after them
    // and destroyed before them.
    CCMP::CCCMPAdaptor m_adaptor;
    CConferenceResource m_conference;
    CRecordingObserver m_observer;
};

TEST_F(CCMPAdaptorSipTest, InfoAnswersBecomeTheObserversResults)
{
    using TestPeers::CCcmpServer;
    struct SAnswer {
        int32_t status;
        bool ccmp;
        std::vector<std::string> bodies;
    };
    struct SInfoCase {
        const char* name;
        std::vector<SAnswer> answers;
        std::vector<std::string> calls;
    };
    // The SIP status is judged before the body: 486 gives 1 although its body says 200. After a
    // 200, the CCMP code decides: 200 and 202 give 0, while 409 becomes 22009 and 299 becomes
    // 10001. A CCMP answer without a body counts as success, but a plain INFO answer gives 1 even
    // with status 200.
    const std::vector<SInfoCase> cases = {
        {"180 then 200 with code 200", {{180, true, {}}, {200, true, {CCcmpServer::User(200)}}}, {"promote 2001 0"}},
        {"code 202", {{200, true, {CCcmpServer::User(202)}}}, {"promote 2001 0"}},
        {"code 409", {{200, true, {CCcmpServer::User(409)}}}, {"promote 2001 22009"}},
        {"code 424", {{200, true, {CCcmpServer::User(424)}}}, {"promote 2001 22014"}},
        {"code 404", {{200, true, {CCcmpServer::User(404)}}}, {"promote 2001 524"}},
        {"code 511", {{200, true, {CCcmpServer::User(511)}}}, {"promote 2001 529"}},
        {"code 299", {{200, true, {CCcmpServer::User(299)}}}, {"promote 2001 10001"}},
        {"200 without a body", {{200, true, {}}}, {"promote 2001 0"}},
        {"a plain INFO answer", {{200, false, {}}}, {"promote 2001 1"}},
        {"a SIP error", {{486, true, {CCcmpServer::User(200)}}}, {"promote 2001 1"}},
        {"a body that is not CCMP", {{200, true, {"<html/>"}}}, {"promote 2001 1"}},
    };
    for (const SInfoCase& c : cases) {
        m_observer.calls.clear();
        // Taken before the request, because the sender counts it up during the call.
        const int32_t requestId = m_nextRequestId;
        // 2 means that the request is on its way as an INFO and the observer will get the result.
        // The other tests meet 0 for done at once, 1 for refused or failed, and 10 for no way to
        // send it.
        ASSERT_EQ(2, m_adaptor.PromoteParticipant(L"2001", m_conference, &m_observer)) << c.name;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_TRUE(Deliver(requestId, c.answers[i].status, c.answers[i].ccmp, c.answers[i].bodies)) << c.name;
            // Only the last answer may complete the request. In the row "180 then 200", i is 0
            // after the 180, so the observer must still be silent and one request pending.
            if (i + 1 < c.answers.size()) {
                EXPECT_TRUE(m_observer.calls.empty()) << c.name << ": still pending";
                EXPECT_EQ(1, m_adaptor.PendingCount()) << c.name;
            }
        }
        EXPECT_EQ(c.calls, m_observer.calls) << c.name;
        EXPECT_EQ(0, m_adaptor.PendingCount()) << c.name;
    }
    // Each row sends the same promote, so looking at the last one is enough.
    const SSentInfo& sent = m_sent.back();
    EXPECT_EQ(4, sent.dialogId);
    EXPECT_EQ(CCMP::CCCMPAdaptor::kContentTypeCCMP, sent.contentKind);
    // A promote goes out as an update whose body names the moderator.
    EXPECT_NE(std::string::npos, sent.body.find("<operation>update</operation>"));
    EXPECT_NE(std::string::npos, sent.body.find("moderator"));
    // The eleven rows used the ids 100 to 110, so 999 was never handed out. The message still
    // counts as handled, and only the log tells of it.
    EXPECT_TRUE(Deliver(999, 200, true));
    EXPECT_TRUE(m_log.Contains("Can not find the pending request"));
}

TEST_F(CCMPAdaptorSipTest, UnansweredRequestTimesOutOnlyAfter180Seconds)
{
    // Both requests are sent at the same clock time, so they reach the limit together; one is
    // answered in time and the other is left.
    ASSERT_EQ(2, m_adaptor.SetConferenceLockMode(m_conference, false, &m_observer));
    const int32_t renumbered = m_nextRequestId - 1;
    ASSERT_EQ(2, m_adaptor.SetConferenceTones(m_conference, true, &m_observer));
    const int32_t tones = m_nextRequestId - 1;

    // The lock request is renumbered by the SIP layer.
    Msg::CSignalInfoSeqNumberChangeEvent change;
    change.lineNumber = 4;
    change.oldCSeqNum = renumbered;
    change.newCSeqNum = 700;
    EXPECT_TRUE(m_adaptor.OnNetworkRequestIdChanged(&change));
    // The first change moved the pending request from 100 to 700, so the second finds no 100.
    // Unlike an unknown answer, this returns false.
    EXPECT_FALSE(m_adaptor.OnNetworkRequestIdChanged(&change)) << "the old id is gone";

    m_now += CCMP::CCCMPAdaptor::kPendingTimeoutSeconds;
    // No request has this id, so an observer call at this point could only come from a time-out.
    // The age is 5180 - 5000 = 180, and the limit must be exceeded.
    EXPECT_TRUE(Deliver(12345, 200, true));
    EXPECT_TRUE(m_observer.calls.empty()) << "exactly 180 s is not yet a time-out";
    EXPECT_EQ(2, m_adaptor.PendingCount());
    EXPECT_TRUE(Deliver(700, 200, true, {TestPeers::CCcmpServer::User(200)}));
    EXPECT_EQ((std::vector<std::string>{"lock-off 0"}), m_observer.calls);

    // The age is now 181, so the sweep removes the tones request and reports 50 for it.
    m_now += 1;
    m_adaptor.SweepTimedOut();
    EXPECT_EQ((std::vector<std::string>{"lock-off 0", "tones-on 50"}), m_observer.calls);
    EXPECT_EQ(0, m_adaptor.PendingCount());
    EXPECT_TRUE(m_log.Contains("GetPendingRequest(): Remove timed out request for Unknown"));
    // The tones request had id 101, which the sweep has already taken out.
    EXPECT_TRUE(Deliver(tones, 200, true));
    EXPECT_EQ(2u, m_observer.calls.size()) << "a late answer finds nothing";
}

TEST_F(CCMPAdaptorSipTest, MuteOfAnEmptySelectionMutesAll)
{
    ASSERT_EQ(2, m_adaptor.MuteParticipants(Ids({}), m_conference, &m_observer));
    ASSERT_EQ(1u, m_sent.size());
    const std::string& body = m_sent[0].body;
    // An empty id list is not sent as an empty list: it becomes one user with the entity "all",
    // and the observer is told "all" as well.
    EXPECT_NE(std::string::npos, body.find("usersRequest"));
    EXPECT_NE(std::string::npos, body.find("entity=\"all\""));
    EXPECT_NE(std::string::npos, body.find("<conference-password>2222</conference-password>"));
    // The literal ids in this test follow the order of sending, so another request put in ahead of
    // these would shift them.
    ASSERT_TRUE(Deliver(100, 200, true));
    EXPECT_EQ((std::vector<std::string>{"mute all 0"}), m_observer.calls);

    ASSERT_EQ(2, m_adaptor.UnmuteParticipants(Ids({L"2001", L"2002"}), m_conference, &m_observer));
    ASSERT_EQ(2, m_adaptor.MoveParticipants(Ids({L"2003"}), m_conference, m_conference, &m_observer));
    // The unmute and the move are both pending here, so each answer has to find its own request by
    // id.
    ASSERT_TRUE(Deliver(101, 200, true));
    EXPECT_EQ("unmute 2001,2002 0", m_observer.calls.back());
    ASSERT_TRUE(Deliver(102, 200, true));
    EXPECT_EQ("move 2003 xcon:c1@conf.test 0", m_observer.calls.back());

    // Removed observers hear of nothing; a failed send leaves nothing pending.
    ASSERT_EQ(2, m_adaptor.DeleteConference(m_conference, &m_observer));
    // The delete is still unanswered, and removing its observer drops the request too: the count
    // falls from 1 to 0.
    m_adaptor.RemoveObserver(&m_observer);
    EXPECT_EQ(0, m_adaptor.PendingCount());
    m_sendResult = 1;
    EXPECT_EQ(1, m_adaptor.SetConferenceTones(m_conference, true, &m_observer));
    EXPECT_EQ(0, m_adaptor.PendingCount());
    // The sender is still set to fail with 1, so the 10 shows that this request never got as far
    // as the sender.
    EXPECT_EQ(10, m_adaptor.MuteParticipants(Ids({L"2001"}), CConferenceResource(), &m_observer))
        << "no dialog and no HTTP side";
    EXPECT_TRUE(m_log.Contains("SendSIPRequest: error calling SendData."));
    EXPECT_FALSE(m_log.Contains("alice-secret"));
}

TEST_F(CCMPAdaptorSipTest, InputChecksAnswerOneAndDropsNeverGoInAnInfo)
{
    // Has no resource ID, which is what the delete, lock and video requests must refuse.
    CConferenceResource none;
    EXPECT_EQ(1, m_adaptor.DeleteConference(none, &m_observer));
    EXPECT_EQ(1, m_adaptor.DropParticipant(L"", m_conference, &m_observer));
    EXPECT_EQ(1, m_adaptor.MoveParticipant(0, L"", m_conference, m_conference, &m_observer));
    EXPECT_EQ(1, m_adaptor.MoveParticipants(Ids({}), m_conference, m_conference, &m_observer));
    EXPECT_EQ(1, m_adaptor.PromoteParticipant(L"", m_conference, &m_observer));
    EXPECT_EQ(1, m_adaptor.SetConferenceLockMode(none, true, &m_observer));
    EXPECT_EQ(1, m_adaptor.SetConferenceVideoMode(none, true, &m_observer));
    // The sender records failed calls too, so an empty list proves that the checks come before
    // sending.
    EXPECT_TRUE(m_sent.empty());
    EXPECT_TRUE(m_log.Contains("SetLockMode(): No conference identifier received."));
    // A drop never goes in an INFO, also in a conference with a dialog; this
    // adaptor has no HTTP side.
    EXPECT_EQ(10, m_adaptor.DropParticipant(L"2001", m_conference, &m_observer));
    // The drop got 10 and not the 1 of the input checks, so its input was accepted and it was the
    // way to send it that was lacking.
    EXPECT_TRUE(m_sent.empty());
}

TEST(CCMPPoolAdaptorTest, WithoutSignalingOnlyRequestsOnOneUserCompleteOverHttp)
{
    using TestPeers::CCcmpServer;
    LogCapture log;
    CCcmpServer server;
    // Only user requests get a rule, as the test expects no other kind to arrive.
    server.Rule("user", "*", {server.Body(CCcmpServer::User(200))});
    std::string error;
    if (!server.Start(error))
        QELTO_PEER_MISSING() << "CCMP server peer not available: " << error;
    // Declared before the adaptor, which is given its address, so it outlives the adaptor.
    CHTTPInterface http;
    // The cast settles which constructor is meant, since the adaptor can also be built from a send
    // function.
    CCMP::CCCMPAdaptor adaptor(static_cast<ISignalInterface*>(nullptr));
    const std::string url = server.ServiceUrl();
    ASSERT_TRUE(adaptor.Initialize(&http, Utils::MultiByteToWideString(url.c_str(), static_cast<int>(url.size())),
                                   L"127.0.0.1", static_cast<uint32_t>(server.Port())));
    ASSERT_TRUE(adaptor.SetUserInfo(L"alice", L"alice-secret"));
    CConferenceResource x;
    x.resourceID = L"xcon:x@conf.test";
    x.moderatorPassword = L"Mod-Pass-Wren";
    // x has a dialog, yet its requests still get 10 below: without a signaling interface the
    // dialog is no help.
    x.dialogIdentifier = 4;
    CConferenceResource y;
    y.resourceID = L"xcon:y@conf.test";
    y.moderatorPassword = L"3333";
    CRecordingObserver observer;
    Utils::CArray<Utils::CStringW> none;
    Utils::CArray<Utils::CStringW> one;
    one.Add(Utils::CStringW(L"2001"));
    Utils::CArray<Utils::CStringW> two = one;
    two.Add(Utils::CStringW(L"2002"));

    // Neither an empty selection, which means all, nor two ids can go as a request on one user.
    // The same call with one id completes further down.
    EXPECT_EQ(10, adaptor.MuteParticipants(none, x, &observer));
    EXPECT_EQ(10, adaptor.MuteParticipants(two, x, &observer));
    EXPECT_EQ(10, adaptor.MoveParticipants(two, x, y, &observer));
    EXPECT_EQ(10, adaptor.DeleteConference(x, &observer));
    EXPECT_EQ(10, adaptor.SetConferenceLockMode(x, true, &observer));
    EXPECT_EQ(10, adaptor.SetConferenceLectureMode(x, true, &observer));
    EXPECT_EQ(10, adaptor.SetConferenceContinueMode(x, false, &observer));
    EXPECT_TRUE(server.Received().empty());

    EXPECT_EQ(0, adaptor.MuteParticipants(one, x, &observer));
    EXPECT_EQ(0, adaptor.PromoteParticipant(L"2001", x, &observer));
    EXPECT_EQ(0, adaptor.DropParticipant(L"2001", x, &observer));
    // The first argument picks the way to move: 0 creates the user in y, and 1 sends an update on
    // x that names y.
    EXPECT_EQ(0, adaptor.MoveParticipant(0, L"2001", x, y, &observer));
    EXPECT_EQ(0, adaptor.MoveParticipant(1, L"2001", x, y, &observer));
    // Takes the place of the first rule for the demote, whose code 403 reaches the caller as 1.
    server.Rule("user", "*", {server.Body(CCcmpServer::User(403))});
    EXPECT_EQ(1, adaptor.DemoteParticipant(L"2001", x, &observer));
    EXPECT_TRUE(observer.calls.empty()) << "over HTTP the caller gets the result";
    EXPECT_EQ(0, adaptor.PendingCount());

    // In order of arrival these are mute, promote, drop, the two moves and demote. Only the move
    // with 0 is addressed to y.
    std::vector<std::string> sent;
    for (const auto& request : server.Received())
        sent.push_back(request.kind + " " + request.confObjID + " " + request.operation);
    EXPECT_EQ((std::vector<std::string>{"user xcon:x@conf.test update", "user xcon:x@conf.test update",
                                        "user xcon:x@conf.test delete", "user xcon:y@conf.test create",
                                        "user xcon:x@conf.test update", "user xcon:x@conf.test update"}),
              sent);
    const auto received = server.Received();
    // Index 3 is the move with 0. It carries x's pass code as the existing one and y's as the
    // conference password, so both conferences must have theirs set.
    EXPECT_NE(std::string::npos, received[3].body.find("existingConferencePasscode>Mod-Pass-Wren<"));
    EXPECT_NE(std::string::npos, received[3].body.find("<conference-password>3333</conference-password>"));
    EXPECT_NE(std::string::npos, received[4].body.find("move"));
    EXPECT_NE(std::string::npos, received[4].body.find("xcon:y@conf.test"));
    // Shows that requests are logged at all; without it, the two checks that follow would also
    // pass on an empty log.
    EXPECT_TRUE(log.Contains("Sending {"));
    EXPECT_FALSE(log.Contains("Mod-Pass-Wren")) << "pass codes and passwords are masked";
    EXPECT_FALSE(log.Contains("alice-secret"));

    // Without Initialize it has no HTTP side either, so even the drop that worked above gets 10.
    CCMP::CCCMPAdaptor unready(static_cast<ISignalInterface*>(nullptr));
    EXPECT_EQ(10, unready.DropParticipant(L"2001", x, &observer)) << "no HTTP interface";
}

} // namespace
