// Line manager: start and stop by several users through the flat functions,
// a start that fails at the SIP port, and the processor thread that takes
// parsed messages off the input queue.
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/linemgr/tests/LineManagerDispatchTesting.h"
#include "sipua/lineset/LineRequests.h"

#include "sip/msg/Message.h"
#include "sipua/msg/tests/SipMessageTesting.h"

#include "testing/PeerProcess.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ZHSIP {
namespace {

using testing::AddDialogLine;
using testing::CDispatchedLineSet;
using testing::RequestText;
using testing::SDispatchBench;
using testing::SetSource;
using testing::SRequestFields;

constexpr const char* kStartAlice = "sip:alice@example.com";
// Same address as the To header of the BYE requests below, so they are meant for the line set the
// fixture adds under this name.
constexpr const char* kStartAgent = "sip:agent@127.0.0.1";

// The flat functions of the line manager with a result that need it
// started, called with plausible arguments.
std::vector<std::pair<const char*, std::function<uint32_t()>>> LineFunctions()
{
    // Static because the lambdas capture nothing and run after this function has returned, yet
    // pass the addresses of these two objects. The calls share them, so a value written by one is
    // seen by the next.
    static COwnedList<Utils::CStringW> attributes;
    static int32_t lineId = 0;
    return {
        {"InitializeLineSet",
         [] { return LineMgr_InitializeLineSet("127.0.0.1", kStartAlice, kTransportUdp, "agent", 1, 0, 0, 0, 5060); }},
        {"InitializeRegLineSet", [] { return LineMgr_InitializeRegLineSet("127.0.0.1", 1, 0, 0, 0, 5060); }},
        {"DestroyLineSet", [] { return LineMgr_DestroyLineSet(kStartAlice, 0); }},
        {"DestroyLine", [] { return LineMgr_DestroyLine(kStartAlice, 1, 0); }},
        {"DestroyRegLineSet", [] { return LineMgr_DestroyRegLineSet(0); }},
        {"SetDefaultLineSet", [] { return LineMgr_SetDefaultLineSet(kStartAlice, 0); }},
        {"SetDefaultProxy", [] { return LineMgr_SetDefaultProxy(kStartAlice, "example.com", "127.0.0.1", 0); }},
        {"SetLoginInfo", [] { return LineMgr_SetLoginInfo(kStartAlice, "alice", "secret", 0, nullptr); }},
        {"InputNetworkBuffer",
         [] {
             // Zeroed, so the call gets a defined source address; the two bytes passed with it are
             // a bare CRLF, the form of a keep-alive rather than a request.
             sSipTransportInfo address{};
             return LineMgr_InputNetworkBuffer("\r\n", 2, address);
         }},
        {"LineReserve", [] { return LineMgr_LineReserve(kStartAlice, &lineId, nullptr, nullptr, 0); }},
        {"LineGetMediaConnection", [] { return LineMgr_LineGetMediaConnection(kStartAlice, 1, 0, nullptr, 0, 0); }},
        {"LineGetSessionBandwidthAttrs",
         [] { return LineMgr_LineGetSessionBandwidthAttrs(kStartAlice, 1, 0, &attributes, 0); }},
        {"LineSetSessionBandwidthAttrs",
         [] { return LineMgr_LineSetSessionBandwidthAttrs(kStartAlice, 1, &attributes, 0); }},
        {"LineGetAttachment", [] { return LineMgr_LineGetAttachment(kStartAlice, 1, "1", nullptr, 0); }},
        {"LineSetObservingLine", [] { return LineMgr_LineSetObservingLine(kStartAlice, 1, 2, 0); }},
        {"LineSetCorrelatedLineID", [] { return LineMgr_LineSetCorrelatedLineID(kStartAlice, 1, 2, 0); }},
        {"RegisterUser",
         [] {
             // Lives in the lambda's frame, so the pointer handed over is valid just for the
             // length of the call.
             const sLMRegAttributes binding{"sip:alice@127.0.0.1", 5060, nullptr, 60};
             return LineMgr_RegisterUser("sip:alice@example.com", nullptr, nullptr, nullptr, kTransportUdp, &binding,
                                         nullptr, 0, 0, 0, nullptr);
         }},
        {"LineSubscribe",
         [] {
             sLMSubscribeRequest request;
             request.lineId = 1;
             request.target = "sip:bob@example.com";
             return LineMgr_LineSubscribe(kStartAlice, &request, 0);
         }},
        {"LineSubscribeAccept", [] { return LineMgr_LineSubscribeAccept(kStartAlice, 1, 200, 60, 0); }},
        {"LineNotify", [] { return LineMgr_LineNotify(kStartAlice, 1, "active", nullptr, nullptr, 0, 0); }},
        {"LinePublish",
         [] { return LineMgr_LinePublish(kStartAlice, 1, "sip:alice@example.com", 60, "presence", nullptr, 0, 1, 0); }},
        {"LineInfo", [] { return LineMgr_LineInfo(kStartAlice, 1, nullptr, 0, nullptr, 0); }},
        {"LinePageMessage",
         [] { return LineMgr_LinePageMessage(kStartAlice, 1, "sip:bob@example.com", nullptr, 0, 0); }},
        {"LineSessionMessage",
         [] { return LineMgr_LineSessionMessage(kStartAlice, 1, "sip:bob@example.com", nullptr, 0, 0); }},
        {"LineSendOptions",
         [] {
             const sLMRegAttributes binding{"sip:alice@127.0.0.1", 5060, nullptr, 60};
             return LineMgr_LineSendOptions(1, kStartAlice, nullptr, nullptr, kTransportUdp, 0, &binding, nullptr, 0);
         }},
    };
}

// Every function answers that no line manager is started.
void ExpectNoLineManager()
{
    // The loop keeps the temporary vector alive until it ends. Printing the name tells which
    // function gave another answer, since the check itself is the same for all entries.
    for (const auto& [name, call] : LineFunctions())
        EXPECT_EQ(call(), kGeneralFailureCode) << name;
    // Checked apart from the table because its result is a found flag, 1 or 0, and not a result
    // code: without a manager it answers 0, where the table's functions answer
    // kGeneralFailureCode.
    CStr callId;
    CStr localTag;
    CStr remoteTag;
    EXPECT_EQ(LineMgr_GetLineDialogInfo(1, callId, localTag, remoteTag), 0);
}

// Starts the one manager behind the flat functions for the given user and returns the raw result,
// so that tests can expect a refusal as well as a success. That manager outlives a test unless its
// last user stops it, so each test that starts it must also shut it down.
uint32_t StartOnPort(int port, int32_t user)
{
    return LineMgr_InitializeLineManager(nullptr, CLineManager::kAdaptorEventType, "127.0.0.1", port, nullptr, 0, user);
}

// A BYE on line 7 of the dialog AddDialogLine makes, registered as the
// stack glue makes the messages it queues.
CSipMessage* QueuedBye()
{
    SRequestFields fields;
    fields.method = "BYE";
    fields.to = "<sip:agent@127.0.0.1>;tag=lt7";
    fields.callId = "call-7";
    const auto parsed = SipMessageTesting::Parsed(RequestText(fields));
    CSipMessage* message = CSipMessage::NewSipMessage();
    // The clone stands on its own once the parsed original goes at the end of this function, so
    // one call adds one live message. The caller owns the result until AddMessageToQueue answers
    // 1; if the queue refuses it, the caller must delete it.
    message->CloneCSipMessage(*parsed);
    SetSource(*message, "127.0.0.1", kTransportUdp);
    return message;
}

// Counts message objects across the whole process, so a single reading says little. Tests compare
// it with the baseline taken in SetUp: before + 1 means one queued message is still alive, before
// means that it has been freed.
int32_t LiveMessages()
{
    return com::qelto::sip::_Message::getObjectCount();
}

TEST(LineManagerStartTest, ContentRecordIsEmptiedWithoutALineManager)
{
    const char body[] = "hello";
    // Filled in all three fields, so that each check below sees a value change. The closing call
    // with null has no result to look at; the test there is that it returns.
    sLMContent content{"text/plain", body, 5};
    LineMgr_InitContent(&content);
    EXPECT_EQ(content.contentType, nullptr);
    EXPECT_EQ(content.data, nullptr);
    EXPECT_EQ(content.length, 0);
    LineMgr_InitContent(nullptr);
}

TEST(LineManagerStartTest, UserAbove31IsRefused)
{
    // 32 is the first number refused. It is tried on a manager object directly and then through
    // the flat function, where a free port is drawn so that the port cannot be the reason for the
    // failure.
    CLineManager manager;
    EXPECT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", 5060, nullptr, 0, 32), kGeneralFailureCode);
    EXPECT_EQ(StartOnPort(TestPeers::FreeUdpTcpPort(), 32), kGeneralFailureCode);
    ExpectNoLineManager();
    // The refused start left a line manager that never started; the last
    // stop deletes it.
    EXPECT_EQ(LineMgr_Shutdown(5), kSuccessCode);
}

TEST(LineManagerStartTest, LastOfTwoUsersStopsTheLineManager)
{
    ExpectNoLineManager();
    const int port = TestPeers::FreeUdpTcpPort();
    ASSERT_EQ(StartOnPort(port, 0), kSuccessCode);
    // The port is already held by the first start, so this success shows that the second user
    // joins the running manager instead of opening a server of its own.
    ASSERT_EQ(StartOnPort(port, 3), kSuccessCode);
    ASSERT_EQ(LineMgr_InitializeLineSet("127.0.0.1", kStartAlice, kTransportUdp, "agent", 1, 0, 0, 0, port),
              kSuccessCode);

    // The failure code here means that the manager is still in use: user 0 is gone but user 3
    // remains. The line reserved next proves that the manager and its line set still work.
    EXPECT_EQ(LineMgr_Shutdown(0), kGeneralFailureCode);
    int32_t lineId = -1;
    EXPECT_EQ(LineMgr_LineReserve(kStartAlice, &lineId, nullptr, nullptr, 0), kSuccessCode);
    CStr callId;
    CStr localTag;
    CStr remoteTag;
    // Uses the id that LineReserve wrote over the -1, and 1 says that the line was found.
    EXPECT_EQ(LineMgr_GetLineDialogInfo(lineId, callId, localTag, remoteTag), 1);

    EXPECT_EQ(LineMgr_Shutdown(3), kSuccessCode);
    ExpectNoLineManager();
    // With the manager gone this answers the general failure. After a start that failed at the
    // port the manager object still exists, and the same call answers kNotRunning instead, as the
    // next test checks.
    EXPECT_EQ(LineMgr_SetDNSServer("127.0.0.1"), kGeneralFailureCode);
    EXPECT_EQ(LineMgr_Shutdown(3), kGeneralFailureCode);
    // Started again, it begins afresh.
    ASSERT_EQ(StartOnPort(port, 0), kSuccessCode);
    // A different code from the general failure: the manager runs, but the line set made for this
    // address before the stop no longer exists.
    EXPECT_EQ(LineMgr_LineReserve(kStartAlice, &lineId, nullptr, nullptr, 0),
              LineManagerFailure(kInvalidLineSetParameters));
    EXPECT_EQ(LineMgr_Shutdown(0), kSuccessCode);
}

TEST(LineManagerStartTest, StartFailingAtTheSipPortLeavesNothingRunning)
{
    // The port is drawn below the kernel's range for outgoing connections and
    // held for both transports, so no other test's connection can hold it
    // when the manager starts on it again.
    int port = 0;
    int udp = -1;
    int tcp = -1;
    // Drawing a port and binding it are separate steps, so another process can take it in between;
    // hence up to 50 tries. TCP is tried only once UDP is bound, so tcp >= 0 means both are held.
    // If UDP binds and TCP fails, the next round closes the UDP socket before drawing another
    // port.
    for (int attempt = 0; attempt < 50 && tcp < 0; ++attempt) {
        if (udp >= 0)
            close(udp);
        port = TestPeers::FreeUdpTcpPort();
        udp = TestPeers::BindLoopback(SOCK_DGRAM, port, nullptr);
        tcp = udp >= 0 ? TestPeers::BindLoopback(SOCK_STREAM, port, nullptr) : -1;
    }
    ASSERT_GE(tcp, 0);

    EXPECT_EQ(StartOnPort(port, 0), LineManagerFailure(kLineManagerError));
    ExpectNoLineManager();
    // Tells a failed start from no start at all: the functions above answer the same in both
    // cases, but here the manager exists and is not running.
    EXPECT_EQ(LineMgr_SetDNSServer("127.0.0.1"), CGenericManager::kNotRunning);

    // Both sockets must be closed before the second start, which needs the same port. Its success,
    // and that of user 0's stop at the end, show that the failed start left neither a socket nor a
    // user behind.
    close(udp);
    close(tcp);
    ASSERT_EQ(StartOnPort(port, 0), kSuccessCode);
    EXPECT_EQ(LineMgr_InitializeLineSet("127.0.0.1", kStartAlice, kTransportUdp, "agent", 1, 0, 0, 0, port),
              kSuccessCode);
    EXPECT_EQ(LineMgr_Shutdown(0), kSuccessCode);
}

// When asked, keeps a copy of a BYE on its line, as a line keeps the
// requests of its dialog: the request's transaction then ends when the line
// goes.
class CKeepingLineSet : public CDispatchedLineSet {
public:
    using CDispatchedLineSet::CDispatchedLineSet;

    void RequestBye(int32_t lineId, CSipMessage* request) override
    {
        // The base class records the call first, so it is already in the list when kept is raised.
        CDispatchedLineSet::RequestBye(lineId, request);
        SessionCtxt* line = FindLine(lineId);
        if (keep && line != nullptr) {
            // A copy is needed because the dispatched request is deleted after the handler
            // returns. The line takes ownership of the copy and frees it when it goes.
            CSipMessage* copy = CSipMessage::NewSipMessage();
            copy->CloneCSipMessage(*request);
            line->SetDialogRequest(copy);
            // Raised last: a test that sees it true can read the recorded calls and count
            // messages, as the handler's work on both is done.
            kept = true;
        }
    }

    // A plain bool is enough because the test sets it before handing in the message that leads to
    // the handler. The flag below is atomic because the test polls it while the processor thread
    // may write it.
    bool keep = false;
    std::atomic<bool> kept{false};
};

// A running manager started with its SIP server on a free port, whose
// line set holds the dialog of line 7.
class LineManagerProcessorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before AddLineSet, which makes its line set through this factory; the
        // downcast below relies on the object being a CKeepingLineSet.
        manager.SetLineSetFactory([this](int32_t index) {
            auto* keeping = new CKeepingLineSet(index);
            bench.lineSets.push_back(keeping);
            return keeping;
        });
        bench.AddLineSet(kStartAgent, "127.0.0.1");
        lineSet = static_cast<CKeepingLineSet*>(bench.lineSets.back());
        AddDialogLine(*lineSet, 7, "call-7", "lt7", "ft1");
        // Taken after the dialog is set up and before any test message exists, so later
        // differences come from the messages the test feeds in.
        before = LiveMessages();
        ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", TestPeers::FreeUdpTcpPort(), nullptr, 0, 0),
                  kSuccessCode);
    }

    SDispatchBench bench;
    // Bound to the bench's manager, so bench must stay declared before it: members are initialized
    // in order of declaration.
    CLineManager& manager = bench.Manager();
    CKeepingLineSet* lineSet = nullptr;
    int32_t before = 0;
};

TEST_F(LineManagerProcessorTest, QueuedMessageIsDispatchedUnderTheTokenAndDeleted)
{
    // The test thread takes the processing token itself, which holds the processor back at a known
    // point until EndProcessing.
    ASSERT_EQ(manager.StartProcessing(true), kSuccessCode);
    ASSERT_EQ(manager.AddMessageToQueue(QueuedBye()), 1);
    // The processor has taken the message and waits for the token.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return manager.GetWaiterCount() == 1; }));
    EXPECT_EQ(LiveMessages(), before + 1);
    EXPECT_TRUE(lineSet->calls.empty());
    manager.EndProcessing();

    // Waits for the deletion and not for the handler: the message is deleted after its dispatch,
    // so once the count is back at the baseline the list of calls is complete and can be read from
    // this thread.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return LiveMessages() == before; }));
    EXPECT_EQ(lineSet->Handlers(), std::vector<std::string>{"RequestBye"});
    EXPECT_EQ(manager.Shutdown(0), kSuccessCode);
}

TEST_F(LineManagerProcessorTest, ReceivedDatagramReachesItsLineSet)
{
    SRequestFields fields;
    fields.method = "BYE";
    fields.to = "<sip:agent@127.0.0.1>;tag=lt7";
    fields.callId = "call-7";
    fields.via = "SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-datagram";
    std::string datagram;
    // The request text has bare line feeds, while SIP ends header lines with CRLF, so a carriage
    // return goes in before each one.
    for (char c : RequestText(fields)) {
        if (c == '\n')
            datagram += '\r';
        datagram += c;
    }
    sSipTransportInfo source{};
    std::strcpy(source.mRemoteAddress, "127.0.0.1");
    source.mRemotePort = 5070;
    source.mTransport = kTransportUdp;

    // Set before the input, since the handler may run on the processor thread before
    // InputNetworkBuffer has even returned.
    lineSet->keep = true;
    EXPECT_EQ(manager.InputNetworkBuffer(datagram.data(), static_cast<int32_t>(datagram.size()), source, 1),
              kSuccessCode);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return lineSet->kept.load(); }));
    EXPECT_EQ(lineSet->Handlers(), std::vector<std::string>{"RequestBye"});
    // Three bytes that form no complete request are refused although the manager runs. The last
    // check gets the same code for the full datagram, there because the manager has stopped.
    EXPECT_EQ(manager.InputNetworkBuffer("BYE", 3, source, 1), LineManagerFailure(kLineManagerError));
    // The line keeps the request, whose transaction the stack holds: it ends
    // with the line, while the stack still exists.
    EXPECT_GT(LiveMessages(), before);
    EXPECT_EQ(manager.Shutdown(0), kSuccessCode);
    EXPECT_EQ(LiveMessages(), before);
    EXPECT_EQ(manager.InputNetworkBuffer(datagram.data(), static_cast<int32_t>(datagram.size()), source, 1),
              LineManagerFailure(kLineManagerError));
}

TEST_F(LineManagerProcessorTest, ShutdownFreesTheMessagesStillQueued)
{
    ASSERT_EQ(manager.StartProcessing(true), kSuccessCode);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(manager.AddMessageToQueue(QueuedBye()), 1);
    // One waiter means that the processor holds the first of the five messages and waits for the
    // token, with the other four still queued. The final count therefore covers both the message
    // in hand and those in the queue.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return manager.GetWaiterCount() == 1; }));

    uint32_t stopped = 0;
    // Runs on its own thread because Shutdown waits for the token this thread holds; called here
    // it would never return. The result is a plain variable, read after the join.
    std::thread stop([&] { stopped = manager.Shutdown(0); });
    // Shutdown waits for the holder of the token.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !manager.IsRunning(); }));
    manager.EndProcessing();
    stop.join();
    EXPECT_EQ(stopped, kSuccessCode);
    EXPECT_EQ(LiveMessages(), before);

    // A stopped manager does not take the message, so it still belongs to the test, which deletes
    // it.
    CSipMessage* late = QueuedBye();
    EXPECT_EQ(manager.AddMessageToQueue(late), static_cast<int32_t>(LineManagerFailure(kLineManagerError)));
    CSipMessage::DeleteSipMessage(late);
}

// The transport's receiver threads keep handing bytes over while the manager
// stops and starts again: no call may reach the network input once it is
// being deleted (AddressSanitizer and ThreadSanitizer watch the rounds).
TEST_F(LineManagerProcessorTest, InputDuringShutdownNeverReachesADeletedNetworkInput)
{
    sSipTransportInfo source{};
    std::strcpy(source.mRemoteAddress, "127.0.0.1");
    source.mRemotePort = 5070;
    source.mTransport = kTransportUdp;
    std::atomic<bool> stop{false};
    std::atomic<int> handled{0};
    std::vector<std::thread> receivers;
    for (int i = 0; i < 2; ++i) {
        receivers.emplace_back([&] {
            while (!stop.load()) {
                // Calls that arrive between a stop and the next start fail, which is expected;
                // they are not counted and the loop just tries again.
                if (manager.InputNetworkBuffer("\r\n", 2, source, 1) == kSuccessCode)
                    ++handled;
            }
        });
    }
    for (int round = 0; round < 20; ++round) {
        // Round 0 uses the manager that SetUp started, so 20 rounds make 20 stops but 19 starts
        // here, each on a newly drawn port.
        if (round > 0) {
            ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", TestPeers::FreeUdpTcpPort(), nullptr, 0, 0),
                      kSuccessCode);
        }
        const int start = handled.load();
        // Makes sure that input is really flowing before each stop: if 100 calls had succeeded at
        // the start of the round, it waits for the 121st. Without this, Shutdown could finish
        // before a receiver got in and the overlap would go untested.
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return handled.load() > start + 20; })) << "round " << round;
        EXPECT_EQ(manager.Shutdown(0), kSuccessCode);
    }
    // The receivers run through all the stops and starts and end only here. They use the locals
    // above by reference, so they must be joined before the test returns.
    stop = true;
    for (std::thread& receiver : receivers)
        receiver.join();
}

} // namespace
} // namespace ZHSIP
