// The time-outs of a line's transactions: a request without a final
// response and a response without its ACK or PRACK. What each tells the
// application, what it sends, and whether the line ends or goes on.
#include "LineSetEventQueue.h"
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "testing/LogCapture.h"
#include "sipua/msg/CSipMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

constexpr char kTimeoutLineSetName[] = "sip:agent@example.com";
constexpr char kTimeoutIdentity[] = "lineSetName=sip:agent@example.com&lineNumber=5";
constexpr char kRequestTimeout[] = "&responseCode=408&reason=Request Timeout";
constexpr char kResponseTimeout[] = "&responseCode=999&reason=Timeout";
// To and From of kDialogRequest, counted.
constexpr char kDialogUris[] = "&to[19]sip:bob@example.com&from[21]sip:agent@example.com";

// An INVITE of the line's dialog, as a line keeps it: To tagged, two Vias
// (a relaying line's own on top).
constexpr char kDialogRequest[] = "INVITE sip:bob@example.com SIP/2.0\n"
                                  "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-own\n"
                                  "Via: SIP/2.0/UDP 198.51.100.7:5060;branch=z9hG4bK-far\n"
                                  "From: \"Agent\" <sip:agent@example.com>;tag=f1\n"
                                  "To: <sip:bob@example.com>;tag=t1\n"
                                  "Call-ID: call-1\n"
                                  "CSeq: 7 INVITE\n"
                                  "Contact: <sip:bob@198.51.100.7>\n"
                                  "Content-Length: 0\n\n";

class LineSetTimeoutTest : public ::testing::Test {
protected:
    static constexpr int32_t kIndex = 6;
    static constexpr int32_t kEventType = 3006;
    static constexpr int32_t kLineId = 5;

    void SetUp() override
    {
        ASSERT_TRUE(m_events.Open(kIndex, kEventType));
        m_lineSet.mLineSetName.Assign(kTimeoutLineSetName);
        m_lineSet.mEventType = kEventType;
        m_lineSet.mSipServer = m_server;
        m_lineSet.mCallControl = m_calls;
        m_lineSet.mSignalBus = m_bus;
    }
    void TearDown() override
    {
        m_lineSet.Cleanup();
        m_events.Close();
    }

    SessionCtxt* AddLine(int32_t state, bool withDialogRequest = true)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, kLineId, state);
        line->mRemoteHost.Assign("198.51.100.7");
        if (withDialogRequest) {
            CSipMessage* kept = CSipMessage::NewSipMessage();
            kept->CloneCSipMessage(*Parsed(kDialogRequest));
            line->SetDialogRequest(kept);
        }
        return line;
    }

    CLineSet m_lineSet{kIndex};
    testing::CLineSetEventQueue m_events;
    std::shared_ptr<testing::CRecordingSipServer> m_server = std::make_shared<testing::CRecordingSipServer>();
    std::shared_ptr<CRecordingCallControl> m_calls = std::make_shared<CRecordingCallControl>();
    std::shared_ptr<CRecordingSignalBus> m_bus = std::make_shared<CRecordingSignalBus>();
};

// ---- a request without a final response ----

TEST_F(LineSetTimeoutTest, RequestTimeoutReportsByMethodAndStateAndEndsOrResumesTheLine)
{
    const std::string report = std::string(kTimeoutIdentity) + kRequestTimeout + kDialogUris;
    const std::string subscriptionEnded =
        std::string(kTimeoutIdentity) + "&from[21]sip:agent@example.com&to[19]sip:bob@example.com&state=terminated";
    struct SRow {
        const char* method;
        int32_t state;
        std::vector<std::string> events;
        int32_t stateAfter; // LINESTATE_IDLE: the line is gone
    } const rows[] = {
        {"INVITE", LINESTATE_CANCELPENDING, {"REMOTE_ERROR " + report}, LINESTATE_IDLE},
        {"INVITE", LINESTATE_WAITINGFORPRACKRESPONSE, {"REMOTE_ERROR " + report}, LINESTATE_IDLE},
        {"BYE", LINESTATE_BYEPENDING, {"LOCAL_DISCONNECT " + report}, LINESTATE_IDLE},
        {"MESSAGE", LINESTATE_OUTBOUNDIM, {"IM_RESPONSE " + report}, LINESTATE_IDLE},
        {"SUBSCRIBE",
         LINESTATE_SUBSCRIBEPENDING,
         {"SUBSCRIBE_RESPONSE " + report, "REMOTE_NOTIFICATION " + subscriptionEnded},
         LINESTATE_IDLE},
        {"INFO", LINESTATE_OUTBOUNDINFO, {"INFO_RESPONSE " + report}, LINESTATE_CONNECTED},
        {"REFER", LINESTATE_OUTBOUNDTRANSFER, {"TRANSFER_RESPONSE " + report}, LINESTATE_CONNECTED},
        {"NOTIFY", LINESTATE_SUBSCRIBEACCEPTED, {"SUBSCRIBER_TERMINATED " + report}, LINESTATE_IDLE},
        // An ended line only goes, whatever timed out.
        {"INFO", LINESTATE_TERMINATED, {}, LINESTATE_IDLE},
        // A CANCEL's time-out leaves the INVITE's to report; other pairs
        // change nothing either.
        {"CANCEL", LINESTATE_CANCELPENDING, {}, LINESTATE_CANCELPENDING},
        {"BYE", LINESTATE_CONNECTED, {}, LINESTATE_CONNECTED},
        {nullptr, LINESTATE_OUTBOUNDINFO, {}, LINESTATE_OUTBOUNDINFO},
    };
    for (const SRow& row : rows) {
        const std::string label =
            std::string(row.method != nullptr ? row.method : "(null)") + " in " + CLineSet::GetLineStateName(row.state);
        AddLine(row.state);
        m_lineSet.HandleRegisterTimeout(kLineId, row.method);
        EXPECT_EQ(m_events.TakeEvents(), row.events) << label;
        SessionCtxt* line = m_lineSet.FindLine(kLineId);
        EXPECT_EQ(line != nullptr ? line->mLineState : LINESTATE_IDLE, row.stateAfter) << label;
        EXPECT_TRUE(m_server->sent.empty()) << label;
        m_lineSet.ResetLine(line);
    }
}

TEST_F(LineSetTimeoutTest, RequestTimeoutOfALineWithoutDialogRequestCarriesNoAddresses)
{
    AddLine(LINESTATE_OUTBOUNDINFO, false);
    m_lineSet.HandleRegisterTimeout(kLineId, "INFO");
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{"INFO_RESPONSE " + std::string(kTimeoutIdentity) + kRequestTimeout}));
}

TEST_F(LineSetTimeoutTest, RegisterTimeoutClosesTheConnectionAndEndsTheLineSilently)
{
    SessionCtxt* line = AddLine(LINESTATE_REGISTRATIONPENDING);
    void* connection = m_server->OpenConnection("192.0.2.50", 5060, kTransportUdp, kIndex);
    line->mConnection = connection;
    LogCapture log;
    m_lineSet.HandleRegisterTimeout(kLineId, "REGISTER");

    EXPECT_EQ(m_server->closed, (std::vector<void*>{connection}));
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_TRUE(log.Contains("CLineSet::HandleRegisterTimeout: Timer expired for lineID <5>")) << log.Text();
    EXPECT_TRUE(log.Contains("CLineSet::HandleRegisterTimeout: for lineID <5> - done")) << log.Text();
}

TEST_F(LineSetTimeoutTest, RelayedRequestTimeoutAnswersTheFarEndWith408)
{
    for (const auto& [method, state] : {std::pair<const char*, int32_t>{"INVITE", LINESTATE_RELAYINVITE},
                                        {"MESSAGE", LINESTATE_RELAYIM},
                                        {"SUBSCRIBE", LINESTATE_RELAYSUBSCRIBE}}) {
        m_server->sent.clear();
        AddLine(state);
        m_lineSet.HandleRegisterTimeout(kLineId, method);

        ASSERT_EQ(m_server->sent.size(), 1u) << method;
        CSipMessage& response = *m_server->sent[0].message;
        int32_t code = 0;
        response.GetStatusCode(code);
        CStr reason;
        response.GetReasonPhrase(reason);
        EXPECT_EQ(code, 408) << method;
        EXPECT_STREQ(reason.GetText(), "Request Timeout") << method;
        // Our own Via is gone: the response goes back along the far end's.
        CStr branch;
        response.GetViaParam(0, "branch", branch);
        EXPECT_STREQ(branch.GetText(), "z9hG4bK-far") << method;
        EXPECT_TRUE(m_events.TakeEvents().empty()) << method;
        EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr) << method;
    }
}

TEST_F(LineSetTimeoutTest, UnansweredInviteOrPublishGoesToTheFastResponseHandling)
{
    for (const auto& [method, state] : {std::pair<const char*, int32_t>{"INVITE", LINESTATE_OUTBOUNDNEGOTIATION},
                                        {"PUBLISH", LINESTATE_PUBLISHPENDING}}) {
        m_calls->hangups.clear();
        m_bus->fastResponseEvents.clear();
        AddLine(state);
        m_lineSet.HandleRegisterTimeout(kLineId, method);
        EXPECT_EQ(m_calls->hangups, (std::vector<int32_t>{kLineId})) << method;
        EXPECT_EQ(m_bus->fastResponseEvents, (std::vector<int32_t>{kIndex})) << method;
        EXPECT_EQ(m_events.TakeEvents(),
                  (std::vector<std::string>{"LOCAL_DISCONNECT " + std::string(kTimeoutIdentity) + kRequestTimeout}))
            << method;
        EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr) << method;
    }
}

// With the line set hanging up its own line, as the line manager wires it:
// an INVITE that never got any response cannot be cancelled, and the line
// does not stay behind as a call.
TEST_F(LineSetTimeoutTest, InviteWithoutAnyResponseEndsTheLineThroughTheRealHangup)
{
    m_lineSet.mCallControl = std::shared_ptr<ILineCallControl>(std::shared_ptr<ILineCallControl>(), &m_lineSet);
    AddLine(LINESTATE_OUTBOUNDNEGOTIATION);
    m_lineSet.HandleRegisterTimeout(kLineId, "INVITE");
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
    EXPECT_TRUE(m_server->sent.empty());
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{"LOCAL_DISCONNECT " + std::string(kTimeoutIdentity) + kRequestTimeout}));
    EXPECT_EQ(m_bus->fastResponseEvents, (std::vector<int32_t>{kIndex}));
}

// ---- a response without its ACK or PRACK ----

TEST_F(LineSetTimeoutTest, UnacknowledgedOkHangsUpAndReportsTimeout)
{
    SessionCtxt* line = AddLine(LINESTATE_WAITINGFORACK);
    line->mLastResponse = CSipMessage::NewSipMessage();
    ASSERT_TRUE(IsSuccess(m_lineSet.ArmInviteResponseReTxTimer(line, 1)));
    m_lineSet.ResponseTimeout(kLineId, "INVITE");

    EXPECT_EQ(m_calls->hangups, (std::vector<int32_t>{kLineId}));
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{"REMOTE_ERROR " + std::string(kTimeoutIdentity) + kResponseTimeout}));
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
}

TEST_F(LineSetTimeoutTest, ResponseTimeoutInOtherStates)
{
    struct SRow {
        const char* method;
        int32_t state;
        std::vector<std::string> events;
        int32_t stateAfter; // LINESTATE_IDLE: the line is gone
    } const rows[] = {
        {"INVITE", LINESTATE_TERMINATED, {"REMOTE_ERROR " + std::string(kTimeoutIdentity) + kResponseTimeout}, LINESTATE_IDLE},
        // A pending BYE ends the line on its own time-out.
        {"INVITE", LINESTATE_BYEPENDING, {}, LINESTATE_BYEPENDING},
        {"INVITE", LINESTATE_CONNECTED, {}, LINESTATE_IDLE},
        // Only INVITE responses wait for an acknowledgement.
        {"MESSAGE", LINESTATE_TERMINATED, {}, LINESTATE_TERMINATED},
        {nullptr, LINESTATE_WAITINGFORACK, {}, LINESTATE_WAITINGFORACK},
    };
    for (const SRow& row : rows) {
        const std::string label =
            std::string(row.method != nullptr ? row.method : "(null)") + " in " + CLineSet::GetLineStateName(row.state);
        AddLine(row.state);
        m_lineSet.ResponseTimeout(kLineId, row.method);
        EXPECT_EQ(m_events.TakeEvents(), row.events) << label;
        SessionCtxt* line = m_lineSet.FindLine(kLineId);
        EXPECT_EQ(line != nullptr ? line->mLineState : LINESTATE_IDLE, row.stateAfter) << label;
        EXPECT_TRUE(m_calls->hangups.empty()) << label;
        m_lineSet.ResetLine(line);
    }
}

TEST_F(LineSetTimeoutTest, ReliableRingingWithoutPrackIsFollowedBy504AndRemoteDisconnect)
{
    AddLine(LINESTATE_WAITINGFORPRACKREQUEST);
    m_lineSet.ResponseTimeout(kLineId, "INVITE");

    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& response = *m_server->sent[0].message;
    int32_t code = 0;
    response.GetStatusCode(code);
    CStr reason;
    response.GetReasonPhrase(reason);
    EXPECT_EQ(code, 504);
    EXPECT_STREQ(reason.GetText(), "Server Time-out");
    EXPECT_EQ(response.GetNumContacts(), 1);
    EXPECT_EQ(m_server->sent[0].transaction, 1);
    // The 504 answers the far end's INVITE: its To is the far end's.
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{"REMOTE_DISCONNECT " + std::string(kTimeoutIdentity) + kDialogUris}));
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
}

TEST_F(LineSetTimeoutTest, Unsent504EndsTheLineWithoutReport)
{
    AddLine(LINESTATE_WAITINGFORPRACKREQUEST);
    m_server->sendResult = -1;
    m_lineSet.ResponseTimeout(kLineId, "INVITE");
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);
}

} // namespace
} // namespace ZHSIP
