// Invocation requests by feature: the checks that answer at once, the
// publish form per publication type, the call forms through the session
// side, supervisor assist and the feature actions.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "core/base/TextConversion.h"
#include "message/SignalLineEvents.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Control::CBaseFeature;
using Control::CFeatureManager;

// Fixture for requests that go straight into the manager, without a bus or a server. SetUp
// registers publication buttons and named features; a test then passes a request to
// OnMessageReceived and reads the outcome in three places: the messages posted, the publishes and
// URIs recorded by signal, and the calls recorded by calls. The manager keeps login state, pending
// requests and feature entries between requests, so a test that sends several has to reset or
// settle these itself.
class FeatureRequestTest : public FeatureManagerFixture {
protected:
    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        manager.SetAgentAddress(L"sip:agent-77@pbx.test");
        int32_t location = 10;
        for (const wchar_t* type : {L"aux-work", L"work-code", L"logout-ovr", L"assist", L"sip-sobsrv"}) {
            // Locations count up in list order: aux-work is 10, work-code 11, logout-ovr 12,
            // assist 13 and sip-sobsrv 14. The requests below name these numbers, so a type
            // inserted in the middle shifts the ones after it.
            CBaseFeature pub = Feature(L"pub");
            pub.pubType.Set(type);
            pub.location.Set(location++);
            ASSERT_TRUE(manager.AddFeature(pub, CFeatureManager::MODE_PUBLICATION));
        }
        for (const wchar_t* name :
             {L"call-forwarding-all", L"call-pickup", L"priority-call", L"aut-msg-wt", L"call-park", L"agent-login"}) {
            CBaseFeature feature = Feature(name);
            ASSERT_TRUE(manager.AddFeature(feature, CFeatureManager::MODE_NONE));
        }
        // What the publication templates of these buttons hold.
        manager.GetFeatureList().FindByPubType(L"logout-ovr")->m_Publish.requestedOverridePresent = true;
        manager.GetFeatureList().FindByPubType(L"assist")->m_Publish.requestedSupAssistPresent = true;
        // This address comes back as the pending assist target and in the status posted on expiry.
        manager.GetFeatureList().FindByPubType(L"assist")->address = L"sip:sup@pbx.test";
        CBaseFeature intercom = Feature(L"auto-intercom");
        intercom.location.Set(30);
        ASSERT_TRUE(manager.AddFeature(intercom, CFeatureManager::MODE_NONE));
        // Takes out the list events that the registrations posted, so that a test does not start
        // with them.
        Posted<Msg::CFeatureListEvent>();
    }

    // Builds a request with the fixed id 7. An empty type or a negative location leaves that field
    // unset, which is how features without a publication type or button are named; type must not
    // be null, because its first character is read.
    static Msg::CFeatureInvocationRequest Request(const wchar_t* name, const wchar_t* type, int32_t location,
                                                  const CAttributePairs& attributes, const wchar_t* state = L"")
    {
        Msg::CFeatureInvocationRequest request = InvocationRequest(7, name, attributes);
        if (type[0] != L'\0')
            request.feature.pubType.Set(type);
        // Zero counts as a location and is set; the rows pass -1 to leave it out.
        if (location >= 0)
            request.feature.location.Set(location);
        request.feature.state = state;
        return request;
    }
    // The status code of the one answer posted, or -1 for none.
    int64_t Answer()
    {
        // Reading the answers also removes them, so a second call returns -1 unless something new
        // was posted. The tests use this to tell a late answer from an earlier one.
        const auto answers = Posted<Msg::CFeatureInvocationResponse>();
        EXPECT_LE(answers.size(), 1u);
        // The code is widened to 64 bits so that -1 for "none" cannot be mistaken for an unsigned
        // status code.
        return answers.empty() ? -1 : static_cast<int64_t>(answers[0]->statusCode);
    }
    std::string LastBody() const
    {
        // With nothing published this is an empty string: a search for expected text then fails,
        // but a check that text is absent passes. Rows with notInBody therefore also give an
        // inBody.
        return signal.publishes.empty() ? std::string() : Utils::WideToUtf8(signal.publishes.back().body).GetString();
    }
};

// Every row runs against the same manager, with one request per row. A row expects either an
// immediate answer or -1 with a PUBLISH or FNU request sent, and the counts show that a refused
// request sent nothing.
TEST_F(FeatureRequestTest, EachRequestIsCheckedSentOrAnsweredByItsForm)
{
    struct SRow {
        const char* what;
        Msg::CFeatureInvocationRequest request;
        int32_t loginState;
        int64_t answer;        // -1: none yet (the request went out)
        size_t publishes;      // PUBLISH requests sent
        size_t uris;           // FNU requests sent
        size_t calls;          // calls started
        const char* inBody;    // in the PUBLISH body, when not empty
        const char* notInBody; // not in it, when not empty
    };
    // The login check depends on the publication type: at login state 0 aux-work and logout-ovr
    // are answered 21007, while work-code with code 42 still goes out. A missing or malformed
    // argument is answered 1, and only where the form needs it: forwarding needs a destination for
    // "on" but not for "off", and priority-call needs an extension but call-pickup does not.
    const SRow rows[] = {
        {"aux-work with a reason code", Request(L"pub", L"aux-work", 10, {{L"qelto-zq-reason-code", L"3"}}), 1, -1, 1,
         0, 0, "<reasonCode>3</reasonCode>", ""},
        {"aux-work without a reason code", Request(L"pub", L"aux-work", 10, {}), 1, -1, 1, 0, 0, "<requestedAux",
         "reasonCode"},
        {"aux-work while logged out", Request(L"pub", L"aux-work", 10, {}), 0, 21007, 0, 0, 0, "", ""},
        {"work-code without a code", Request(L"pub", L"work-code", 11, {}), 0, 1, 0, 0, 0, "", ""},
        {"work-code with a code, logged out", Request(L"pub", L"work-code", 11, {{L"cwc-code", L"42"}}), 0, -1, 1, 0, 0,
         "<code>42</code>", ""},
        {"logout-ovr while logged out", Request(L"pub", L"logout-ovr", 12, {{L"qelto-zq-action", L"on"}}), 0, 21007, 0,
         0, 0, "", ""},
        {"logout-ovr on", Request(L"pub", L"logout-ovr", 12, {{L"qelto-zq-action", L"on"}}), 1, -1, 1, 0, 0,
         "<overrideState>true</overrideState>", ""},
        {"service observing", Request(L"pub", L"sip-sobsrv", 14, {{L"soEntity", L"2002"}, {L"mode", L"listen"}}), 1, -1,
         1, 0, 0, "<soType>Basic</soType>", "requestedEndSO"},
        {"a publication type no entry has", Request(L"pub", L"no-such-type", 10, {}), 1, 8, 0, 0, 0, "", ""},
        {"forwarding on without a destination", Request(L"call-forwarding-all", L"", -1, {{L"qelto-zq-action", L"on"}}),
         0, 1, 0, 0, 0, "", ""},
        {"forwarding off without a destination",
         Request(L"call-forwarding-all", L"", -1, {{L"qelto-zq-action", L"off"}}), 0, -1, 0, 1, 0, "", ""},
        {"a password with a letter", Request(L"agent-login", L"", -1, {{L"qelto-zq-agent-password", L"12a4"}}), 0, 1, 0,
         0, 0, "", ""},
        {"an all-digit password", Request(L"agent-login", L"", -1, {{L"qelto-zq-agent-password", L"1234"}}), 0, -1, 0,
         1, 0, "", ""},
        {"call-pickup without an extension", Request(L"call-pickup", L"", -1, {}), 0, 0, 0, 0, 1, "", ""},
        {"priority-call without an extension", Request(L"priority-call", L"", -1, {}), 0, 1, 0, 0, 0, "", ""},
        {"intercom in state on", Request(L"auto-intercom", L"", 30, {}, L"on"), 0, 1, 0, 0, 0, "", ""},
        {"message waiting", Request(L"aut-msg-wt", L"", -1, {}), 0, 21019, 0, 0, 0, "", ""},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The recorders add up over requests, so they are emptied to make the sizes below count
        // this row alone.
        signal.publishes.clear();
        signal.invokedUris.clear();
        calls.calls.clear();
        // Set for every row, since the manager would otherwise keep the state of the row before.
        manager.SetAgentLoginState(row.loginState);
        manager.OnMessageReceived(row.request);
        // This also removes the answer, so the check after the second press sees only what that
        // press posts.
        EXPECT_EQ(row.answer, Answer());
        EXPECT_EQ(row.publishes, signal.publishes.size());
        EXPECT_EQ(row.uris, signal.invokedUris.size());
        EXPECT_EQ(row.calls, calls.calls.size());
        if (row.inBody[0] != '\0') {
            EXPECT_NE(std::string::npos, LastBody().find(row.inBody)) << LastBody();
        }
        if (row.notInBody[0] != '\0') {
            EXPECT_EQ(std::string::npos, LastBody().find(row.notInBody)) << LastBody();
        }
        // An invocation still out is cancelled by pressing again, unanswered.
        if (row.answer == -1) {
            // Without this the request would still be pending when the next row starts; the first
            // two rows, for example, press the same aux-work button. The counts were compared
            // before this press, so whatever it sends is not part of them.
            manager.OnMessageReceived(row.request);
            EXPECT_EQ(-1, Answer());
        }
        // Holds for all outcomes: a refused request leaves no entry, a started call has been
        // answered, and a sent request has just been cancelled.
        EXPECT_TRUE(manager.GetPendingRequests().empty());
    }
    // The refused requests, and the forwarding request that was sent and then cancelled, must not
    // leave a feature showing as on.
    EXPECT_EQ(Utils::CStringW(L"off"), manager.GetFeatureList().FindByName(L"priority-call")->state);
    EXPECT_EQ(Utils::CStringW(L"off"), manager.GetFeatureList().FindByName(L"call-forwarding-all")->state);
}

// The recorded calls are not cleared between the steps, so the expected size grows from 1 to 3 and
// each step looks at its own index.
TEST_F(FeatureRequestTest, CallFormsGoThroughTheSessionSide)
{
    manager.OnMessageReceived(Request(L"priority-call", L"", -1, {{L"qelto-zq-extension", L"2002"}}));
    ASSERT_EQ(1u, calls.calls.size());
    EXPECT_EQ(Utils::CStringW(L"2002"), calls.calls[0].remote);
    // The call has two addresses: the remote party is the extension 2002, while the request goes
    // to the station's own 2001 with the feature and the extension as URI parameters.
    EXPECT_EQ(Utils::CStringW(L"sip:2001@pbx.test;qelto-zq-fnu=priority-call;qelto-zq-extension=2002"),
              calls.calls[0].requestUri);
    EXPECT_EQ(Utils::CStringW(L"priority-call"), calls.calls[0].property);
    EXPECT_FALSE(calls.calls[0].pickup);
    EXPECT_EQ(0, Answer()) << "answered once the call started";
    // By the time the request is answered the feature's entry already holds a session id.
    EXPECT_EQ(70, manager.GetFeatureList().FindByName(L"priority-call")->m_nSessionId);

    // Retrieving from the park extension ends the parked call and calls the
    // extension as "call-unpark".
    manager.OnMessageReceived(Request(L"call-park", L"", -1, {{L"qelto-zq-extension", L"8100"}}));
    // The parked call is looked up by its property "call-park". The new call carries "call-unpark"
    // instead, so ending by property cannot hit the retrieving call.
    EXPECT_EQ(std::vector<Utils::CStringW>{L"call-park"}, calls.endedByProperty);
    ASSERT_EQ(2u, calls.calls.size());
    EXPECT_EQ(Utils::CStringW(L"call-unpark"), calls.calls[1].property);
    // Find gives -1 when the text is absent, so this checks that the URI contains it.
    EXPECT_NE(-1, calls.calls[1].requestUri.Find(L"qelto-zq-fnu=call-unpark"));
    EXPECT_FALSE(calls.calls[1].pickup);
    EXPECT_EQ(0, Answer());

    // A pick-up call is announced as the ringing call it picks up.
    manager.OnMessageReceived(Request(L"call-pickup", L"", -1, {}));
    ASSERT_EQ(3u, calls.calls.size());
    EXPECT_TRUE(calls.calls[2].pickup);
    EXPECT_EQ(0, Answer());

    // A session manager that refuses passes its code on.
    calls.startResult = 527;
    manager.OnMessageReceived(Request(L"call-pickup", L"", -1, {}));
    EXPECT_EQ(527, Answer());
}

// An assist request reports on two channels. The status event carries the outcome, while the
// invocation answer is 0 for all three refusals: logged out posts status 8 and answer 0. A request
// that was sent posts status 1 and has no answer yet.
TEST_F(FeatureRequestTest, SupervisorAssistPostsItsStatus)
{
    struct SRow {
        const char* what;
        int32_t loginState;
        bool assistCall;
        int32_t freeAppearance;
        int32_t status; // the status posted
        size_t publishes;
        int64_t answer;
    };
    // The "sent" row has to stay last: the checks after the loop read its PUBLISH body and the
    // pending assist it leaves behind.
    const SRow rows[] = {
        {"logged out", 0, false, 1, 8, 0, 0},
        {"another assist call", 1, true, 1, 9, 0, 0},
        {"no call appearance", 1, false, -1, 7, 0, 0},
        {"sent", 1, false, 1, 1, 1, -1},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        signal.publishes.clear();
        manager.SetAgentLoginState(row.loginState);
        calls.assistCall = row.assistCall;
        // Differs from the button's own address on purpose, so the target check after the loop
        // shows that the pending target comes from the button and not from the session side.
        calls.assistTarget = L"sip:other-sup@pbx.test";
        calls.freeAppearance = row.freeAppearance;
        Msg::CFeatureInvocationRequest request = Request(L"pub", L"assist", 13, {});
        manager.OnMessageReceived(request);
        const auto statuses = Posted<Msg::CFeatureStatusEvent>();
        // An assertion that stops the test, because the first element is read next.
        ASSERT_EQ(1u, statuses.size());
        EXPECT_EQ(row.status, static_cast<int32_t>(statuses[0]->status));
        EXPECT_EQ(row.publishes, signal.publishes.size());
        EXPECT_EQ(row.answer, Answer());
    }
    // The request names no call, so the dialog id is the text "none". The pending assist is kept
    // under the same text, which is why the lookups below use it.
    EXPECT_NE(std::string::npos, LastBody().find("<dialogID>none</dialogID>")) << LastBody();
    EXPECT_TRUE(manager.IsSupervisorAssistPending(L"none"));
    EXPECT_EQ(Utils::CStringW(L"sip:sup@pbx.test"), manager.GetPendingAssistTarget());
    // Clearing works by dialog id: a different id leaves the assist pending, and the matching one
    // removes both the assist and its target.
    manager.ClearPendingSupervisorAssist(L"other");
    EXPECT_TRUE(manager.IsSupervisorAssistPending(L"none"));
    manager.ClearPendingSupervisorAssist(L"none");
    EXPECT_FALSE(manager.IsSupervisorAssistPending(L"none"));
    EXPECT_TRUE(manager.GetPendingAssistTarget().IsEmpty());
}

// The expiry message is handed to the manager directly, so the test does not wait for a real
// timer.
TEST_F(FeatureRequestTest, SupervisorAssistFailsWhenTheServerNeverTakesItUp)
{
    manager.SetAgentLoginState(1);
    Msg::CTimerMessage expired;
    // The timer id and the listener id mark this as the manager's own assist timer running out.
    expired.Init(CFeatureManager::TIMER_SUPERVISOR_ASSIST, timers.ListenerId(), 2000, L"assist", kOwner);
    const struct {
        const char* what;
        bool clearedFirst; // the session manager saw the assist call come
        int64_t status;    // posted on expiry, -1 for none
    } rows[] = {{"never taken up", false, 3}, {"taken up", true, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        manager.OnMessageReceived(Request(L"pub", L"assist", 13, {}));
        ASSERT_EQ(1u, Posted<Msg::CFeatureStatusEvent>().size());
        // Success for the PUBLISH ends the invocation but not the pending assist: in the first row
        // the expiry still posts status 3 after this.
        manager.RespondToFeatureInvocation(0, L"pub", 13);
        // Called only to remove the answer just posted.
        Answer();
        if (row.clearedFirst)
            manager.ClearPendingSupervisorAssist(L"none");
        manager.OnMessageReceived(expired);
        const auto statuses = Posted<Msg::CFeatureStatusEvent>();
        // A status of -1 stands for no event: "taken up" expects zero events, "never taken up"
        // expects one.
        ASSERT_EQ(row.status < 0 ? 0u : 1u, statuses.size());
        if (row.status >= 0) {
            EXPECT_EQ(row.status, static_cast<int64_t>(statuses[0]->status));
            EXPECT_EQ(Utils::CStringW(L"sip:sup@pbx.test"), statuses[0]->address);
        }
        // Both ways end with nothing pending, which the next row relies on when it presses the
        // button again.
        EXPECT_FALSE(manager.IsSupervisorAssistPending(L"none"));
        // A late second expiry says nothing more.
        manager.OnMessageReceived(expired);
        EXPECT_TRUE(Posted<Msg::CFeatureStatusEvent>().empty());
    }
}

// Action 0 reports that the screen was closed and clears the shown flag, answered 0. Action 3 is
// not known and is answered 9, so the requester still gets a reply.
TEST_F(FeatureRequestTest, ActionsAnswerByTheirKind)
{
    // Set by hand, since no screen is opened here; otherwise the check after the close would prove
    // nothing.
    manager.GetFeatureList().FindByName(L"call-park")->m_bScreenShown = true;
    Msg::CFeatureActionRequest closed;
    closed.feature.fnu = L"call-park";
    closed.action = 0;
    manager.OnMessageReceived(closed);
    EXPECT_FALSE(manager.GetFeatureList().FindByName(L"call-park")->m_bScreenShown);
    Msg::CFeatureActionRequest unknown;
    unknown.action = 3;
    manager.OnMessageReceived(unknown);
    const auto answers = Posted<Msg::CFeatureActionResponse>();
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ(0u, answers[0]->statusCode);
    EXPECT_EQ(9u, answers[1]->statusCode);
    EXPECT_EQ(Utils::CStringW(L"not supported"), answers[1]->reason);
}

// Walks one feature through three presses and two refusals. The first press is sent, the second is
// turned away while the first is out, and the third goes out after a refusal has freed the
// feature.
TEST_F(FeatureRequestTest, ForwardingFromItsScreenReportsTheServersRefusal)
{
    CBaseFeature forwarding = Feature(L"enhanced-call-forwarding");
    ASSERT_TRUE(manager.AddFeature(forwarding, CFeatureManager::MODE_NONE));
    Msg::CFeatureActionRequest invoke;
    invoke.feature.fnu = L"enhanced-call-forwarding";
    invoke.action = 2;
    manager.OnMessageReceived(invoke);
    manager.OnMessageReceived(invoke);
    auto answers = Posted<Msg::CFeatureActionResponse>();
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ(2u, answers[0]->statusCode) << "sent";
    EXPECT_EQ(4u, answers[1]->statusCode) << "one is still out";
    // Two presses but one URI: the press answered 4 sent nothing.
    ASSERT_EQ(1u, signal.invokedUris.size());
    EXPECT_TRUE(manager.GetInvocationResponseTimer().IsActive());

    // A refusal on the session that does not name the forwarding request
    // (its reason carries no "to" of it) is only the feature's.
    Msg::CSignalRemoteErrorEvent refused;
    // A refusal finds its feature by session, so the line number has to be the session id the
    // feature holds now.
    refused.lineNumber = manager.GetFeatureList().FindByName(L"enhanced-call-forwarding")->m_nSessionId;
    refused.responseCode = 486;
    refused.reason = L"Busy Here";
    manager.OnSignalingEvent(refused);
    EXPECT_TRUE(Posted<Msg::CFeatureActionRemoteErrorEvent>().empty());
    // The refusal that does not name the request also leaves the response timer running.
    EXPECT_TRUE(manager.GetInvocationResponseTimer().IsActive());

    // The reason as the signaling adaptor gives it: the request's "to"
    // follows the server's text.
    manager.OnMessageReceived(invoke);
    // A second URI shows that the unnamed refusal did end the invocation; had it still been out,
    // this press would have been answered 4 without sending.
    ASSERT_EQ(2u, signal.invokedUris.size());
    // Read again, because the new request may run on another session than the refused one.
    refused.lineNumber = manager.GetFeatureList().FindByName(L"enhanced-call-forwarding")->m_nSessionId;
    refused.reason = L"Busy Here<sip:4711@pbx.test;qelto-zq-fnu=enhanced-call-forwarding>";
    manager.OnSignalingEvent(refused);
    const auto errors = Posted<Msg::CFeatureActionRemoteErrorEvent>();
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(486, errors[0]->statusCode);
    // The reason is passed on whole, with the "to" part that was used to recognise the request.
    EXPECT_EQ(refused.reason, errors[0]->reason);
    EXPECT_EQ(Utils::CStringW(L"enhanced-call-forwarding"), errors[0]->feature.fnu);
    EXPECT_FALSE(manager.GetInvocationResponseTimer().IsActive());
}

} // namespace
