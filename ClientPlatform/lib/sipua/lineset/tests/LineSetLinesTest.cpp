// Reserving lines, the line IDs, the state check of the user-side
// operations and the line timer's cancel.
#include "LineSetTesting.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

#include <memory>

namespace ZHSIP {
namespace {

using testing::CRecordingSipServer;

// The server is declared before the line set, so it exists when the constructor body hands it to
// Initialize, and the line set is destroyed before the test gives up its own reference. Both share
// the one recording server, which lets a test change the name table or read the recorded calls
// after the line set has started.
struct LineSetLines : ::testing::Test {
    LineSetLines()
    {
        lineSet.Initialize("10.1.1.1", "sip:agent@example.test", kTransportTcp, "agent/1.0", 7, server, 5060, 0, 0);
        // Names resolve from this table. Its port 5070 differs from the 5060 given to Initialize,
        // so a line with remote port 5070 must have taken it from the resolved proxy.
        server->names["proxy.test"] = {"10.9.9.9", 5070};
    }

    std::shared_ptr<CRecordingSipServer> server = std::make_shared<CRecordingSipServer>();
    CLineSet lineSet{3};
};

TEST_F(LineSetLines, ReserveMakesAReservedLineAtTheHeadWithTheResolvedProxy)
{
    lineSet.SetDefaultProxy("example.test", "proxy.test");
    int32_t first = 0;
    int32_t second = 0;
    // With no URI given, the line takes the name set at Initialize as its local URI, as the lookup
    // of the first line shows further down.
    ASSERT_EQ(lineSet.Reserve(&first, nullptr, nullptr), kSuccessCode);
    ASSERT_EQ(lineSet.Reserve(&second, "sip:bob@example.test", "Bob"), kSuccessCode);
    EXPECT_EQ(second, first + 1);

    // New lines go in at the head, so index 0 holds the second reservation and the first has moved
    // down one place.
    auto* head = static_cast<SessionCtxt*>(lineSet.mLines.GetAt(0));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->mLineID, second);
    EXPECT_EQ(head->mLineState, LINESTATE_RESERVED);
    EXPECT_EQ(head->mTransport, kTransportTcp);
    EXPECT_STREQ(head->mDisplayName.GetText(), "Bob");
    EXPECT_STREQ(head->mRemoteHost.GetText(), "10.9.9.9");
    EXPECT_EQ(head->mRemotePort, 5070);
    EXPECT_STREQ(lineSet.FindLine(first)->mLocalUri.GetText(), "sip:agent@example.test");
    // The line set's own proxy setting keeps the name.
    EXPECT_STREQ(lineSet.mProxyHost.GetText(), "proxy.test");
}

TEST_F(LineSetLines, ReserveWritesTheLocalUriWithItsUserEncoded)
{
    lineSet.SetDefaultProxy("example.test", "proxy.test");
    struct Row {
        const char* uri;
        const char* localUri;
    } const rows[] = {
        {"1234", "sip:1234@proxy.test"},
        {"alice smith@example.test", "sip:alice%20smith@example.test"},
        {"+1#23@example.test", "sip:+1%2323@example.test"},
        {"sip:bob@example.test:5080;transport=tcp", "sip:bob@example.test:5080;transport=tcp"},
        {"tel:+15551234", "tel:+15551234"},
    };
    for (const Row& row : rows) {
        int32_t id = 0;
        ASSERT_EQ(lineSet.Reserve(&id, row.uri, nullptr), kSuccessCode) << row.uri;
        EXPECT_STREQ(lineSet.FindLine(id)->mLocalUri.GetText(), row.localUri) << row.uri;
    }
    // A URI reserved again, then at another default domain.
    server->names["other.test"] = {"10.9.9.8", 5070};
    // The same input runs twice at one domain and once at another. The local URI has to follow the
    // domain in force at the call, so a result kept from an earlier reservation must not outlive a
    // change of the default. The new domain also needs its entry in the name table, or Reserve
    // would fail on the proxy.
    for (const char* domain : {"proxy.test", "proxy.test", "other.test"}) {
        lineSet.SetDefaultProxy("example.test", domain);
        int32_t id = 0;
        ASSERT_EQ(lineSet.Reserve(&id, "1234", nullptr), kSuccessCode) << domain;
        EXPECT_EQ(std::string(lineSet.FindLine(id)->mLocalUri.GetText()), std::string("sip:1234@") + domain);
    }
}

TEST_F(LineSetLines, LineIdsStartAgainAtOneAfterTheLast)
{
    // The counter holds the next ID to hand out, not the last one used. Starting at 0x0EFFFFFD,
    // the three reservations get that value, then kLastLineId itself (0x0EFFFFFE), then 1. The
    // restart skips 0, which no lookup accepts as a line ID.
    lineSet.mNextLineId = kLastLineId - 1;
    int32_t ids[3] = {};
    for (int32_t& id : ids)
        ASSERT_EQ(lineSet.Reserve(&id, nullptr, nullptr), kSuccessCode);
    EXPECT_EQ(ids[0], 0x0EFFFFFD);
    EXPECT_EQ(ids[1], 0x0EFFFFFE);
    EXPECT_EQ(ids[2], 1);

    // Initialisation starts the IDs between 1 and 1106.
    CLineSet other(4);
    other.Initialize("10.1.1.1", "sip:b@example.test", kTransportUdp, "", 7, server, 5060, 0, 0);
    // The starting ID is not fixed, so only its bounds can be checked.
    EXPECT_GE(other.mNextLineId, 1);
    EXPECT_LE(other.mNextLineId, 1106);
}

TEST_F(LineSetLines, AProxyThatDoesNotResolveLeavesNoLine)
{
    LogCapture log;
    lineSet.SetDefaultProxy("example.test", "unknown.test:5080");
    int32_t id = 0;
    // The sum is 0x48000017. Reserve fails before a line enters the list, and it overwrites the
    // caller's ID with -1, so the 0 set above does not survive.
    EXPECT_EQ(lineSet.Reserve(&id, nullptr, nullptr), 0x48000000u + 23);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(lineSet.mLines.GetCount(), 0);
    // The port is split off before the name is looked up: "unknown.test:5080" asks for
    // "unknown.test", and asks once.
    EXPECT_EQ(server->resolveCalls, std::vector<std::string>{"unknown.test"});
    EXPECT_TRUE(log.Contains("CLineSet::Reserve Error ->Cannot resolve proxy"));

    // Without a transport nothing resolves either; without a proxy nothing
    // is asked.
    CLineSet unconnected(5);
    unconnected.SetDefaultProxy("example.test", "proxy.test");
    // This line set was never initialised and so has no server to ask. The caller gets the same
    // code as for a name that does not resolve.
    EXPECT_EQ(unconnected.Reserve(&id, nullptr, nullptr), 0x48000000u + 23);
    lineSet.SetDefaultProxy("example.test", "");
    EXPECT_EQ(lineSet.Reserve(&id, nullptr, nullptr), kSuccessCode);
    // The one recorded call is still that of the first attempt; neither the set without a server
    // nor the empty proxy added another.
    EXPECT_EQ(server->resolveCalls.size(), 1u);
    EXPECT_EQ(lineSet.FindLine(id)->mRemotePort, 0);
}

TEST_F(LineSetLines, RequestNumbersStartAgainAtOneAfterTheLargest)
{
    // Unlike the line ID counter, this one holds the last number given out and is raised before
    // use. Set to 2147483646, it yields 2147483647, the largest int32_t, and then 1 instead of
    // overflowing to a negative number.
    EXPECT_EQ(lineSet.NextRequestNumber(), 1);
    lineSet.mCSeqCounter = 2147483646;
    EXPECT_EQ(lineSet.NextRequestNumber(), 2147483647);
    EXPECT_EQ(lineSet.NextRequestNumber(), 1);
}

TEST_F(LineSetLines, OnlyTheAllowedStatesPassTheStateCheck)
{
    // One matching entry in the set is enough to pass. The values -1 and 64 lie outside the named
    // states and must fail even when a set is given, and an empty set lets no state through.
    struct Row {
        CAllowedStates allowed;
        int32_t state;
        bool passes;
    } const rows[] = {
        {{LINESTATE_RESERVED}, LINESTATE_RESERVED, true},
        {{LINESTATE_RESERVED}, LINESTATE_IDLE, false},
        {{LINESTATE_CONNECTED, LINESTATE_OUTBOUNDTRANSFER, LINESTATE_INBOUNDTRANSFER}, LINESTATE_INBOUNDTRANSFER, true},
        {{LINESTATE_CONNECTED, LINESTATE_OUTBOUNDTRANSFER}, LINESTATE_INBOUNDTRANSFER, false},
        {{LINESTATE_OPTIONS_IN_PROGRESS}, LINESTATE_OPTIONS_IN_PROGRESS, true},
        {{LINESTATE_IDLE}, -1, false},
        {{LINESTATE_IDLE}, 64, false},
        {{}, LINESTATE_IDLE, false},
    };
    // The line is never added to the list: the check works on the record it is handed and does not
    // look it up by ID.
    SessionCtxt line(&lineSet);
    line.mLineID = 42;
    for (const Row& row : rows) {
        line.mLineState = row.state;
        // A new capture for each row keeps a refusal logged by an earlier row from counting for
        // this one.
        LogCapture log;
        // The caller supplies the log text. It must take the line ID as %d and then the state name
        // as %s, in that order.
        EXPECT_EQ(lineSet.IsStateAllowed(line, row.allowed, "Test: Line <%d>. Incorrect state. Current state= %s.\n"),
                  row.passes)
            << row.state;
        const std::string refusal =
            std::string("Test: Line <42>. Incorrect state. Current state= ") + CLineSet::GetLineStateName(row.state);
        EXPECT_EQ(log.Contains(refusal), !row.passes) << row.state;
    }
}

// Adds a running event manager to the fixture. The constructor body runs after the line set is
// built, and the destructor body runs before the base's members go, so the line set's own final
// clean-up happens after the event manager has shut down.
struct LineSetTimers : LineSetLines {
    LineSetTimers() { EventMgr_Init(kUser); }
    ~LineSetTimers() override { EventMgr_Shutdown(kUser); }

    // A running timer on the line, as the timer code arms it.
    void Arm(SessionCtxt& line)
    {
        // The record has to exist before the event is queued, because the event manager writes the
        // event ID straight into it. A failed ASSERT leaves only this helper, not the test that
        // called it.
        line.mTimer = new SLineTimer(&lineSet, line.mLineID, 30);
        ASSERT_EQ(EventMgr_PutTimedEvent(lineSet.mIndex, "WaitForInviteResponseTimeout", 400, nullptr, 0, 30,
                                         &line.mTimer->eventId),
                  kSuccessCode);
    }

    static constexpr int32_t kUser = 5;
};

TEST_F(LineSetTimers, CancelFreesTheTimerOrKeepsItWhenItsEventIsGone)
{
    SessionCtxt line(&lineSet);
    line.mLineID = 8;
    // A line without a timer gets a code of its own, so a caller can tell "nothing to cancel" from
    // success.
    EXPECT_EQ(lineSet.CancelSessionTimeout(&line), 0x41000000u);

    Arm(line);
    // The ID is copied first because a successful cancel deletes the record that holds it.
    const uint32_t id = line.mTimer->id;
    ASSERT_EQ(FindLineTimer(id), line.mTimer);
    EXPECT_EQ(lineSet.CancelSessionTimeout(&line), kSuccessCode);
    EXPECT_EQ(line.mTimer, nullptr);
    EXPECT_EQ(FindLineTimer(id), nullptr);

    // An event that was delivered already cannot be cancelled: the record
    // stays for its expiry, without an event ID.
    Arm(line);
    // Cancelling the event behind the line set's back puts the timer in the same position as a
    // delivery: the ID it holds is no longer known to the event manager.
    ASSERT_EQ(EventMgr_CancelEvent(line.mTimer->eventId), kSuccessCode);
    EXPECT_TRUE(IsFailure(lineSet.CancelSessionTimeout(&line)));
    ASSERT_NE(line.mTimer, nullptr);
    EXPECT_EQ(line.mTimer->eventId, 0);
}

TEST_F(LineSetTimers, CleanupClosesEveryConnectionAndStopsEveryTimer)
{
    lineSet.AddAlternateLineSetName("sip:alias@example.test");
    int32_t ids[2] = {};
    for (int32_t& id : ids) {
        ASSERT_EQ(lineSet.Reserve(&id, nullptr, nullptr), kSuccessCode);
        SessionCtxt* line = lineSet.FindLine(id);
        // Connections open in the order of reservation, so opened[0] belongs to ids[0] and
        // opened[1] to ids[1].
        line->mConnection = server->OpenConnection("10.9.9.9", 5060, kTransportTcp, lineSet.mIndex);
        line->mLastRequest = CSipMessage::NewSipMessage();
        line->mRedirectContact = new CSipAddress;
    }
    SessionCtxt* timed = lineSet.FindLine(ids[1]);
    Arm(*timed);
    // Both IDs are copied now, since Cleanup deletes the lines and their timers and the pointers
    // must not be followed afterwards.
    const uint32_t timerId = timed->mTimer->id;
    const int32_t eventId = timed->mTimer->eventId;
    // A timer whose event is on its way goes with its line as well.
    SessionCtxt* delivered = lineSet.FindLine(ids[0]);
    Arm(*delivered);
    const uint32_t deliveredId = delivered->mTimer->id;
    ASSERT_EQ(EventMgr_CancelEvent(delivered->mTimer->eventId), kSuccessCode);
    lineSet.mCredentials = new AuthInfo;

    LogCapture log;
    lineSet.Cleanup();
    EXPECT_EQ(lineSet.mLines.GetCount(), 0);
    EXPECT_EQ(server->closed.size(), 2u);
    // Cleanup works from the head of the list, where the line reserved last stands, so connections
    // close in the reverse of the order they were opened.
    EXPECT_EQ(server->closed[0], server->opened[1].connection);
    EXPECT_EQ(server->closed[1], server->opened[0].connection);
    EXPECT_EQ(FindLineTimer(timerId), nullptr);
    EXPECT_EQ(FindLineTimer(deliveredId), nullptr);
    // The cancel has to fail here: success would mean that Cleanup had left the event queued for a
    // line that is gone.
    EXPECT_TRUE(IsFailure(EventMgr_CancelEvent(eventId)));
    EXPECT_EQ(lineSet.mAlternateNames.GetCount(), 0);
    EXPECT_EQ(lineSet.mCredentials, nullptr);
    EXPECT_EQ(lineSet.mSipServer, nullptr);
    // The line set has let go of its shared reference and only the fixture's remains.
    EXPECT_EQ(server.use_count(), 1);
    EXPECT_TRUE(lineSet.mLineSetName.IsEmpty());
    EXPECT_TRUE(lineSet.mLocalAddress.IsEmpty());
    EXPECT_TRUE(log.Contains("CLineSet::Cleanup - clearing lines list with <2> elements"));
    EXPECT_TRUE(log.Contains("CLineSet::Cleanup - deleting line <" + std::to_string(ids[1]) + ">"));
    EXPECT_TRUE(log.Contains("CLineSet::Cleanup - complete"));

    // A second clean-up, as the destructor runs it, finds nothing to do.
    lineSet.Cleanup();
    // The count stays at 2, so no connection is closed twice.
    EXPECT_EQ(server->closed.size(), 2u);
}

} // namespace
} // namespace ZHSIP
