// The manager over its real socket, with clients of the kit's SEQPACKET
// client and the core's side played on the bus: registration, the call
// requests and their checks, the call creation, the events and their
// fan-out, the framing, and the shutdown's disconnect requests.
#include "external/extapp/ExtAppManager.h"
#include "external/extapp/tests/ExtAppTesting.h"

#include "core/base/TextConversion.h"
#include "manager/message/CoreMsgManager.h"
#include "message/AudioMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "testing/BusCapture.h"
#include "testing/ExtAppClient.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ExtAppAPI;
using namespace ExtAppTesting;

namespace {

using namespace std::chrono_literals;

// Runs a fresh manager for each test, in this process. Clients talk to it through the socket,
// while the test plays the core: it reads what the manager posted from bus and sends the core's
// messages through GetMessageManager().
class ExtAppManagerTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running. The wait for the socket file is
    // needed because a Connect made before the file exists would fail.
    void SetUp() override
    {
        manager = std::make_unique<CExtAppManager>();
        ASSERT_TRUE(manager->StartListener());
        ASSERT_TRUE(manager->StartInterface());
        path = Utils::CIPCSocket::GetSocketPath(CExtAppManager::PipeName()).GetString();
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return access(path.c_str(), F_OK) == 0; }, 10s));
    }

    // The assertion leaves only this helper, not the calling test: after a failed connect the test
    // is marked failed but goes on.
    void Connect(CExtAppClient& client) { ASSERT_TRUE(client.Connect(path)); }

    // Sends the request and gives the next message the client receives.
    Json::Value Ask(CExtAppClient& client, const std::string& kind, const std::string& suffix,
                    const std::string& body)
    {
        // The next message need not be the answer: an event still queued for this client is
        // returned in its place. Tests therefore read the pending events of a registered client
        // before they ask.
        EXPECT_TRUE(client.Send(Envelope(Name(kind, suffix), body)));
        return Parse(client.Receive());
    }

    // The id matters beyond the answer, since later events to this client carry it as their
    // transactionId. Both texts are put into the JSON unescaped, so they must hold no quotes or
    // backslashes.
    Json::Value Register(CExtAppClient& client, const std::string& suffix, const std::string& id = "reg",
                         const std::string& application = "crm")
    {
        return Ask(client, "RegisterRequest", suffix,
                   R"({"transactionId": ")" + id + R"(", "applicationId": ")" + application + R"("})");
    }

    // The client asks for a call to 2000 (version 1): the core's answer to
    // the create-session request that puts on the bus.
    Msg::CCreateSessionResponse AnswerFor(CExtAppClient& caller)
    {
        // Only requestId is filled in, which ties the answer to the waiting request; the test adds
        // a connectionId or a statusCode and sends it itself, and so controls what the core
        // reports around it. It takes the first create request on the bus, so it suits only the
        // first creation of a test.
        Msg::CCreateSessionResponse answer;
        EXPECT_TRUE(caller.Send(
            Envelope(Name("call.CreateRequest", ".v1"), R"({"transactionId": "c", "remotePartyNumber": "2000"})")));
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CCreateSessionRequest>().empty(); }));
        const auto requests = bus.Of<Msg::CCreateSessionRequest>();
        if (!requests.empty())
            answer.requestId = requests.front()->requestId;
        return answer;
    }
    // The ended flag and the state text are independent here: a call that ends needs both L"ended"
    // and true. Repeating an id reports a change of the same call, a new id another call.
    static void ReportCall(int32_t id, const wchar_t* state, bool ended = false)
    {
        Msg::CGenericCallSessionInformationChangedEvent event;
        event.SessionInfo.connectionId = id;
        event.SessionInfo.callState = state;
        event.SessionInfo.RemotePartyNumber = L"2000";
        event.SessionInfo.SessionEnded = ended;
        GetMessageManager()->SendMessage(&event, 0);
    }

    // Members are built in this order and destroyed in reverse. The directory must exist before
    // runtime takes its path, and both variables are set before SetUp creates the manager and asks
    // for the socket path. At the end the manager goes before the bus, the log, the environment
    // and the directory that it may still use while shutting down.
    TempDir dir;
    ScopedEnv runtime {"XDG_RUNTIME_DIR", dir.Path().c_str()};
    ScopedEnv user {"USER", "tester"};
    LogCapture log;
    TestBus::BusCapture bus;
    // Held by pointer so that SetUp can create it once the environment stands, and a test can
    // destroy it early to watch the shutdown from its clients.
    std::unique_ptr<CExtAppManager> manager;
    std::string path;
};

// Joins code and text with one space, as in "409 applicationId 'crm' is already registered", so
// that a table row can hold both in one string. An answer without these members gives a single
// space, which matches no expected error.
std::string ErrorOf(const Json::Value& root)
{
    const Json::Value body = BodyOf(root);
    return body["errorCode"].asString() + " " + body["errorMessage"].asString();
}

} // namespace

TEST_F(ExtAppManagerTest, RegistrationIsAnsweredInItsVersionAndOnlyAnIdenticalRepeatIsAccepted)
{
    CExtAppClient client;
    Connect(client);
    Json::Value answer = Register(client, ".v1.2", "r1");
    EXPECT_EQ(TypeOf(answer), Name("RegisterResponse", ".v1.2"));
    // Compares the whole list of names, so any additional member in the response fails the test.
    EXPECT_EQ(BodyOf(answer).getMemberNames(), std::vector<std::string>{"transactionId"});
    EXPECT_EQ(BodyOf(answer)["transactionId"].asString(), "r1");

    struct Case {
        const char* what;
        std::string suffix, id, application, type, error;
    };
    // The rows share one connection and build on the registration r1 made above, so their order
    // counts. The accepted repeat r2 comes first and the three refused ones after it; the event at
    // the end must still carry r2 and .v1.2, which shows that a refusal leaves the registration as
    // it was. Each error comes in the version of the refused request: the .v1 row gets a .v1 error
    // although the client is registered with .v1.2.
    const Case cases[] = {
        {"an identical repeat", ".v1.2", "r2", "crm", Name("RegisterResponse", ".v1.2"), ""},
        {"another application", ".v1.2", "r3", "dialer", Name("Error", ".v1.2"),
         "409 applicationId 'crm' is already registered"},
        {"another version", ".v1", "r4", "crm", Name("Error", ".v1"), "409 applicationId 'crm' is already registered"},
        {"no application", ".v1.1", "r5", "", Name("Error", ".v1.1"), "406 applicationId is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer = Register(client, c.suffix, c.id, c.application);
        EXPECT_EQ(TypeOf(answer), c.type);
        // A refusal carries the transaction id of the request it refuses, not that of the standing
        // registration.
        EXPECT_EQ(BodyOf(answer)["transactionId"].asString(), c.id);
        if (!c.error.empty())
            EXPECT_EQ(ErrorOf(answer), c.error);
    }
    // Events carry the transaction id of the registration accepted last.
    ReportCall(3, L"alerting");
    const Json::Value event = Parse(client.Receive());
    EXPECT_EQ(TypeOf(event), Name("call.UpdatedEvent", ".v1.2"));
    EXPECT_EQ(BodyOf(event)["transactionId"].asString(), "r2");
}

TEST_F(ExtAppManagerTest, CallRequestsAreCheckedInOrderAndPostTheirCoreRequests)
{
    CExtAppClient client;
    Connect(client);
    Register(client, ".v1");
    // Call 31 has to be known before the rows below can name it. Its event is read at once, or the
    // first Ask would take it for its answer.
    ReportCall(31, L"established");
    ASSERT_EQ(TypeOf(Parse(client.Receive())), Name("call.UpdatedEvent", ".v1"));

    struct Case {
        const char* what;
        std::string kind, body;
        std::string type;   // of the answer
        std::string error;  // "code text" of an error answer
    };
    // The error rows pin which check wins. Call 99 without muted gives 404 and not 406, so the
    // call is looked up before the members are checked; "x1" gives 400 and not 404, because it
    // yields no id to look up. The accepted rows show how loosely values are read: "0x1F" is 1 *
    // 16 + 15 = 31, "31.9" is cut to 31, and the texts "TRUE" and "true" count as booleans, while
    // the number 1 for held does not.
    const Case cases[] = {
        {"an unknown call before a missing member", "call.MuteRequest", R"({"transactionId": "t", "callId": "99"})",
         "Error", "404 Call ID doesn't match any existing calls"},
        {"letters in callId", "call.AcceptRequest", R"({"transactionId": "t", "callId": "x1"})", "Error",
         "400 callId is missing"},
        {"no callId", "call.IgnoreRequest", R"({"transactionId": "t"})", "Error", "400 callId is missing"},
        {"held as a number", "call.HoldRequest", R"({"transactionId": "t", "callId": "31", "held": 1})", "Error",
         "406 held is missing"},
        {"no muted", "call.MuteRequest", R"({"transactionId": "t", "callId": "31"})", "Error", "406 muted is missing"},
        {"no digits", "call.DTMFRequest", R"({"transactionId": "t", "callId": "31", "dtmfstring": ""})", "Error",
         "406 dtmfstring is missing"},
        {"an empty number to call", "call.CreateRequest", R"({"transactionId": "t", "remotePartyNumber": ""})",
         "Error", "400 remotePartyNumber is missing"},
        {"no transactionId", "call.HoldRequest", R"({"callId": "31", "held": true})", "Error",
         "406 transactionId is missing"},
        {"video", "call.VideoRequest", R"({"transactionId": "t"})", "Error", "503 Media Service not available"},
        {"camera", "call.BlockCameraRequest", R"({"transactionId": "t", "blockCamera": true})", "Error",
         "503 Media Service not available"},
        {"devices without a media service", "call.ActiveAudioDeviceRequest", R"({"transactionId": "t"})", "Error",
         "503 Media Service not available"},
        {"hold by a hexadecimal id, held in capitals", "call.HoldRequest",
         R"({"transactionId": "t", "callId": "0x1F", "held": "TRUE"})", "call.HoldResponse", ""},
        {"resume by a fractional id", "call.HoldRequest", R"({"transactionId": "t", "callId": "31.9", "held": false})",
         "call.HoldResponse", ""},
        {"accept", "call.AcceptRequest", R"({"transactionId": "t", "callId": "31"})", "call.AcceptResponse", ""},
        {"ignore", "call.IgnoreRequest", R"({"transactionId": "t", "callId": "31"})", "call.IgnoreResponse", ""},
        {"mute", "call.MuteRequest", R"({"transactionId": "t", "callId": "31", "muted": "true"})",
         "call.MuteResponse", ""},
        {"digits", "call.DTMFRequest", R"({"transactionId": "t", "callId": "31", "dtmfstring": "12#"})",
         "call.DTMFResponse", ""},
        {"end", "call.TerminateRequest", R"({"transactionId": "t", "callId": "31"})", "call.TerminateResponse", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Json::Value answer = Ask(client, c.kind, ".v1", c.body);
        EXPECT_EQ(TypeOf(answer), Name(c.type, ".v1"));
        // The row without a transactionId expects an empty one back. The search is for the quoted
        // value "t", which the member name "transactionId" does not match, as its quote is
        // followed by more letters.
        EXPECT_EQ(BodyOf(answer)["transactionId"].asString(), c.body.find("\"t\"") != std::string::npos ? "t" : "");
        if (!c.error.empty())
            EXPECT_EQ(ErrorOf(answer), c.error);
        else
            EXPECT_EQ(BodyOf(answer)[Name("Call", ".v1")]["callId"].asString(), "31");
    }
    // The call can be ended a second time: the core has not reported it as ended, so it is still
    // listed, now with the state "ending". This request and the "end" row make up the two
    // CEndSessionRequest counted below.
    const Json::Value ended = Ask(client, "call.TerminateRequest", ".v1", R"({"transactionId": "e", "callId": "31"})");
    EXPECT_EQ(BodyOf(ended)[Name("Call", ".v1")]["callState"].asString(), "ending");

    // The posted requests, each for call 31.
    ASSERT_EQ(bus.Of<Msg::CHoldSessionRequest>().size(), 1u);
    // The counts are exact, so they also prove that the refused rows posted nothing. The hold
    // comes from the hexadecimal row and the resume from the fractional one; the hold rows with a
    // wrong held or no transactionId added none.
    EXPECT_EQ(bus.Of<Msg::CHoldSessionRequest>()[0]->connectionId, 31);
    ASSERT_EQ(bus.Of<Msg::CUnholdSessionRequest>().size(), 1u);
    ASSERT_EQ(bus.Of<Msg::CAcceptSessionRequest>().size(), 1u);
    ASSERT_EQ(bus.Of<Msg::CDenySessionRequest>().size(), 1u);
    ASSERT_EQ(bus.Of<Msg::CEndSessionRequest>().size(), 2u);
    ASSERT_EQ(bus.Of<Msg::CSessionMediaActionRequest>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CSessionMediaActionRequest>()[0]->action, 3);
    ASSERT_EQ(bus.Of<Msg::CPlayDTMFStringEvent>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CPlayDTMFStringEvent>()[0]->DTMFString, Utils::CStringW(L"12#"));
    // The only create row has an empty number and is refused before anything reaches the bus.
    EXPECT_TRUE(bus.Of<Msg::CCreateSessionRequest>().empty());

    // The client is registered with .v1 but asks in .v1.1: a response follows the version of its
    // request, while events follow the registration. Here the Call member is an array, unlike the
    // single object in the answers above.
    const Json::Value calls = Ask(client, "call.GetCallsRequest", ".v1.1", R"({"transactionId": "g"})");
    EXPECT_EQ(TypeOf(calls), Name("call.GetCallsResponse", ".v1.1"));
    ASSERT_EQ(BodyOf(calls)[Name("Call", ".v1.1")].size(), 1u);
    EXPECT_EQ(BodyOf(calls)[Name("Call", ".v1.1")][0]["callId"].asString(), "31");
}

TEST_F(ExtAppManagerTest, EachClientGetsEventsInItsOwnVersionAndAnUnregisteredOneNone)
{
    CExtAppClient first;
    CExtAppClient second;
    CExtAppClient silent;
    Connect(first);
    Connect(second);
    Connect(silent);
    Register(first, ".v1", "one");
    Register(second, ".v1.2", "two");
    // One report reaches both registered clients, each in its own version and with its own
    // transaction id. The silent client is checked further down, where an event sent to it would
    // be read in place of its answer.
    ReportCall(7, L"alerting");
    const Json::Value v1 = Parse(first.Receive());
    const Json::Value v12 = Parse(second.Receive());
    EXPECT_EQ(TypeOf(v1), Name("call.UpdatedEvent", ".v1"));
    EXPECT_EQ(BodyOf(v1)["transactionId"].asString(), "one");
    EXPECT_FALSE(BodyOf(v1)[Name("Call", ".v1")].isMember("audioDirection"));
    EXPECT_EQ(TypeOf(v12), Name("call.UpdatedEvent", ".v1.2"));
    EXPECT_EQ(BodyOf(v12)["transactionId"].asString(), "two");
    // The comparison is with a JSON string: muted is written as the text "false", and a JSON
    // boolean would not be equal to it.
    EXPECT_EQ(BodyOf(v12)[Name("Call", ".v1.2")]["muted"], Json::Value("false"));
    EXPECT_TRUE(BodyOf(v12)[Name("Call", ".v1.2")].isMember("ZUOPUserData"));
    // The unregistered client's first message is the answer to its request.
    EXPECT_EQ(TypeOf(Ask(silent, "call.GetCallsRequest", ".v1", R"({"transactionId": "s"})")),
              Name("call.GetCallsResponse", ".v1"));

    // A device's new name; the ringer's sends nothing.
    Msg::CAudioDeviceNameChangedEvent ringer;
    // Sent before the speaker's event on purpose. Had the ringer's name been passed on, the next
    // message read would hold "Bell" and the checks on the speaker would fail.
    ringer.deviceType = 2;
    ringer.deviceName = L"Bell";
    GetMessageManager()->SendMessage(&ringer, 0);
    Msg::CAudioDeviceNameChangedEvent speaker;
    speaker.deviceType = 0;
    speaker.deviceName = L"Speaker";
    GetMessageManager()->SendMessage(&speaker, 0);
    const Json::Value device = Parse(second.Receive());
    EXPECT_EQ(TypeOf(device), Name("device.ActiveAudioDeviceChangedEvent", ".v1.2"));
    EXPECT_EQ(BodyOf(device)["playbackDevice.v1.2"]["deviceName"].asString(), "Speaker");
    // Only the device that changed is in the event; the other one is left out rather than sent
    // empty.
    EXPECT_FALSE(BodyOf(device).isMember("recordingDevice.v1.2"));

    // An ended call is reported and leaves the list, also one first reported ended.
    ReportCall(7, L"ended", true);
    // Call 8 was never reported before, yet it gives an event too. Afterwards the list is empty,
    // and then the response has no Call member at all, not an empty array.
    ReportCall(8, L"ended", true);
    EXPECT_EQ(BodyOf(Parse(second.Receive()))[Name("Call", ".v1.2")]["callId"].asString(), "7");
    EXPECT_EQ(BodyOf(Parse(second.Receive()))[Name("Call", ".v1.2")]["callId"].asString(), "8");
    EXPECT_FALSE(BodyOf(Ask(second, "call.GetCallsRequest", ".v1.2", R"({"transactionId": "g"})"))
                     .isMember(Name("Call", ".v1.2")));
}

// One failing client must not stop the fan-out. The first report meets the failing send, and the
// second shows that the manager goes on serving the remaining client after it.
TEST_F(ExtAppManagerTest, AClientWhoseSendFailsIsClosedAndTheOthersStillGetTheEvent)
{
    CExtAppClient broken;
    CExtAppClient next;
    Connect(broken);
    Connect(next);
    Register(broken, ".v1", "b");
    Register(next, ".v1.1", "n");
    // The broken client takes nothing more: the server's send to it fails.
    ASSERT_EQ(shutdown(broken.Fd(), SHUT_RD), 0);
    ReportCall(4, L"alerting");
    const Json::Value event = Parse(next.Receive());
    EXPECT_EQ(TypeOf(event), Name("call.UpdatedEvent", ".v1.1"));
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return log.Text().find("Unable to send: ") != std::string::npos; }));
    ReportCall(4, L"established");
    EXPECT_EQ(BodyOf(Parse(next.Receive()))[Name("Call", ".v1.1")]["callState"].asString(), "established");
}

// A client that does not read fills its queue: the sends to it then fail at
// once and it is closed, while the other client gets every event and its
// answers without waiting (no send waits under the manager's lock).
TEST_F(ExtAppManagerTest, AClientThatDoesNotReadHoldsUpNoOther)
{
    CExtAppClient idle;
    CExtAppClient reader;
    Connect(idle);
    Connect(reader);
    Register(idle, ".v1", "i");
    Register(reader, ".v1", "r");
    // Far more events than the idle client's queue holds.
    constexpr int kEvents = 600;
    // Every round reports a new call, with ids from 1001 to 1600, and the reader takes its event
    // before the next report. Its own queue thus stays short, and only the idle client's can fill
    // up. If a send to the idle client blocked, the reader's 5 s would run out and the round would
    // fail.
    for (int id = 1; id <= kEvents; ++id) {
        ReportCall(1000 + id, L"alerting");
        const Json::Value event = Parse(reader.Receive(5s));
        ASSERT_EQ(TypeOf(event), Name("call.UpdatedEvent", ".v1")) << "event " << id;
    }
    // The next message must be the response itself, which also shows that the reader has no
    // surplus event waiting.
    EXPECT_EQ(TypeOf(Register(reader, ".v1", "again")), Name("RegisterResponse", ".v1"));
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return log.Text().find("Unable to send: ") != std::string::npos; }));
    EXPECT_TRUE(idle.WaitClosed(10s)) << "the idle client is closed once a send to it failed";
}

// Clients are bounded: one more than the bound is closed as it connects,
// and a place that becomes free is taken again.
TEST_F(ExtAppManagerTest, ConnectionsAreBounded)
{
    // The clients must all stay open until the extra one has been refused, since one that goes out
    // of scope frees its place.
    std::vector<std::unique_ptr<CExtAppClient>> clients;
    for (size_t i = 0; i < CExtAppManager::kMaxClients; ++i) {
        clients.push_back(std::make_unique<CExtAppClient>());
        Connect(*clients.back());
        // Waiting for the response makes sure that the manager has taken this client in. A bare
        // connect may still sit in the socket's backlog, uncounted, when the extra client arrives.
        ASSERT_EQ(TypeOf(Register(*clients.back(), ".v1", "c" + std::to_string(i))), Name("RegisterResponse", ".v1"));
    }
    CExtAppClient extra;
    Connect(extra);
    // The connect itself succeeds, as the kernel completes it before the manager accepts; the
    // refusal shows only in the connection being closed.
    EXPECT_TRUE(extra.WaitClosed(10s));
    EXPECT_TRUE(log.Text().find("Too many clients") != std::string::npos);
    clients.front()->Close();
    // The closed one goes at the next connection, message or core message:
    // until the manager saw it go, a new client is still one too many and
    // closed, so each try is a client of its own.
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            // Each step may fail while the place is still taken, for instance the send on a
            // connection already closed. The chain then gives false and the next round tries again
            // with a new client, as this one is closed when it goes out of scope.
            CExtAppClient later;
            return later.Connect(path) &&
                   later.Send(Envelope(Name("RegisterRequest", ".v1"),
                                       R"({"transactionId": "l", "applicationId": "crm"})")) &&
                   TypeOf(Parse(later.Receive(2s))) == Name("RegisterResponse", ".v1");
        },
        10s));
}

// Takes every free descriptor below a lowered limit, so that the next accept
// fails with EMFILE; gives them and the limit back when it goes.
class CDescriptorsTaken {
public:
    // The limit is lowered before the descriptors are taken, or the loop would run up to the
    // process's full limit. With 20 as the highest open descriptor the limit becomes 28, so the
    // numbers up to 27 can be used; dup fills the gaps and the rest until it fails.
    CDescriptorsTaken()
    {
        getrlimit(RLIMIT_NOFILE, &m_limit);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        rlimit lowered = m_limit;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 8;
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = dup(STDERR_FILENO)) >= 0;)
            m_taken.push_back(fd);
    }
    ~CDescriptorsTaken()
    {
        // Frees the descriptors first, then restores the saved limit. This is why the test keeps
        // the object in a block of its own: the listener can accept again as soon as the block
        // ends.
        for (int fd : m_taken)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    // A copy would close the same numbers a second time, by then perhaps descriptors of someone
    // else.
    CDescriptorsTaken(const CDescriptorsTaken&) = delete;
    CDescriptorsTaken& operator=(const CDescriptorsTaken&) = delete;

private:
    rlimit m_limit{};
    std::vector<int> m_taken;
};

// A client that connects while the process has no descriptor left waits;
// the listener does not end (nor spin) and answers it once one is free.
TEST_F(ExtAppManagerTest, AcceptingGoesOnAfterTheDescriptorsRanOut)
{
    CExtAppClient client;
    // Opened ahead of the connect, because once the descriptors are taken the client could get no
    // socket of its own either.
    ASSERT_TRUE(client.Open());
    // Linux keeps at most 15 characters of a thread's name, and this text is exactly 15 long; it
    // has to match the shortened name.
    const auto ticks = [] { return TestThreads::CpuTicksOfThreadsNamed("tExtAppSocketLi"); };
    const long before = ticks();
    {
        CDescriptorsTaken full;
        // Connect and send work without an accept: the kernel queues the connection and the
        // message with it. The request is therefore already waiting when the listener gets its
        // descriptor, and the client need not send it again.
        ASSERT_TRUE(client.Connect(path));
        ASSERT_TRUE(
            client.Send(Envelope(Name("RegisterRequest", ".v1"), R"({"transactionId": "e", "applicationId": "crm"})")));
        // Short: the sanitizers' own checks need a descriptor now and then.
        std::this_thread::sleep_for(300ms);
    }
    // Trying again at once would take the whole 300 ms (30 ticks).
    EXPECT_LE(ticks() - before, 5) << "the listener waits between its tries";
    const Json::Value answer = Parse(client.Receive(10s));
    EXPECT_EQ(TypeOf(answer), Name("RegisterResponse", ".v1"));
    EXPECT_TRUE(log.Text().find("trying again in a moment") != std::string::npos);
    // And the next client too.
    CExtAppClient next;
    Connect(next);
    EXPECT_EQ(TypeOf(Register(next, ".v1")), Name("RegisterResponse", ".v1"));
}

// The caller never registers: a call can be created without it, and the next message it receives
// is then the response, with no event before it. The watcher is registered and stands for the
// other clients during the wait.
TEST_F(ExtAppManagerTest, TheCallCreationWaitsWithoutTheLockAndAnswersWithTheReportedState)
{
    CExtAppClient caller;
    CExtAppClient watcher;
    Connect(caller);
    Connect(watcher);
    Register(watcher, ".v1", "w");
    ASSERT_TRUE(caller.Send(Envelope(Name("call.CreateRequest", ".v1.2"),
                                     R"({"transactionId": "c", "remotePartyNumber": "2000", "subject": "Order 7"})")));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !bus.Of<Msg::CCreateSessionRequest>().empty(); }));
    const auto request = bus.Of<Msg::CCreateSessionRequest>().front();
    EXPECT_EQ(request->remoteAddress, Utils::CStringW(L"2000"));
    EXPECT_EQ(request->subject, Utils::CStringW(L"Order 7"));

    // While the caller waits, the core reports the new call: the watcher
    // hears of it at once.
    ReportCall(5, L"remote alerting");
    const Json::Value event = Parse(watcher.Receive());
    EXPECT_EQ(BodyOf(event)[Name("Call", ".v1")]["callState"].asString(), "remote alerting");

    Msg::CCreateSessionResponse answer;
    // The answer is matched to the waiting request by this id; the connectionId beside it names
    // the call that was reported above.
    answer.requestId = request->requestId;
    answer.connectionId = 5;
    GetMessageManager()->SendMessage(&answer, 0);
    const Json::Value created = Parse(caller.Receive());
    ASSERT_EQ(TypeOf(created), Name("call.CreateResponse", ".v1.2")) << created.toStyledString();
    const Json::Value call = BodyOf(created)[Name("Call", ".v1.2")];
    EXPECT_EQ(call["callId"].asString(), "5");
    EXPECT_EQ(call["callState"].asString(), "remote alerting") << "no initiated record over the reported one";
    // ReportCall sets no subject, so this text can only come from the create request: the reported
    // state and the requested subject meet in one record.
    EXPECT_EQ(call["subject"].asString(), "Order 7");
}

TEST_F(ExtAppManagerTest, TheCallCreatedIsListedAsInitiatedBeforeTheCoresReportThatFollowsItsAnswer)
{
    CExtAppClient caller;
    CExtAppClient watcher;
    Connect(caller);
    Connect(watcher);
    Register(watcher, ".v1", "w");
    // The answer and, right behind it, the core's first report of the call,
    // before the waiting request has taken the answer up.
    Msg::CCreateSessionResponse answer = AnswerFor(caller);
    // From here on the two messages follow each other without a pause. If the initiated record
    // were made only when the waiting request wakes up, the core's report could overtake it and
    // the watcher would see the states in the wrong order.
    answer.connectionId = 6;
    GetMessageManager()->SendMessage(&answer, 0);
    ReportCall(6, L"remote alerting");
    // Both records carry the call's id, the initiated one the id the
    // answer gave.
    const Json::Value first = Parse(watcher.Receive());
    EXPECT_EQ(BodyOf(first)[Name("Call", ".v1")]["callState"].asString(), "initiated");
    EXPECT_EQ(BodyOf(first)[Name("Call", ".v1")]["callId"].asString(), "6");
    const Json::Value second = Parse(watcher.Receive());
    EXPECT_EQ(BodyOf(second)[Name("Call", ".v1")]["callState"].asString(), "remote alerting");
    EXPECT_EQ(BodyOf(second)[Name("Call", ".v1")]["callId"].asString(), "6");
    const Json::Value created = Parse(caller.Receive());
    EXPECT_EQ(TypeOf(created), Name("call.CreateResponse", ".v1")) << created.toStyledString();
}

TEST_F(ExtAppManagerTest, ACallThatEndsRightAfterItsAnswerIsAnsweredButNotListed)
{
    CExtAppClient caller;
    Connect(caller);
    Msg::CCreateSessionResponse answer = AnswerFor(caller);
    // The call is over before the caller may have its response. The creation did succeed, though,
    // so the caller gets a response with the id and not an error.
    answer.connectionId = 7;
    GetMessageManager()->SendMessage(&answer, 0);
    ReportCall(7, L"ended", true);
    const Json::Value created = Parse(caller.Receive());
    ASSERT_EQ(TypeOf(created), Name("call.CreateResponse", ".v1")) << created.toStyledString();
    EXPECT_EQ(BodyOf(created)[Name("Call", ".v1")]["callId"].asString(), "7");
    // Once the core's report is handled the call is gone from the list.
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        const Json::Value listed = Ask(caller, "call.GetCallsRequest", ".v1", R"({"transactionId": "l"})");
        // A missing Call member counts as size 0 too, which is how an empty list arrives. The list
        // is asked for repeatedly, as the caller's response may come before the end of the call
        // has been handled.
        return BodyOf(listed)[Name("Call", ".v1")].size() == 0;
    }));
}

TEST_F(ExtAppManagerTest, AFailedCallCreationIsAnsweredAsSoonAsTheCoreSaysSo)
{
    CExtAppClient caller;
    Connect(caller);
    Msg::CCreateSessionResponse answer = AnswerFor(caller);
    // A status other than 0 marks the failure; connectionId keeps its default, as there is no call
    // to name.
    answer.statusCode = 1;
    // Taken before the answer is sent. An error that came from the wait running out would need at
    // least about kCreateWaitMs, so a shorter time shows that the core's answer ended the wait.
    const auto sent = std::chrono::steady_clock::now();
    GetMessageManager()->SendMessage(&answer, 0);
    const Json::Value error = Parse(caller.Receive());
    EXPECT_EQ(ErrorOf(error), "500 Call creation failed");
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(CExtAppManager::kCreateWaitMs));
}

TEST_F(ExtAppManagerTest, FramingFaultsCloseOnlyTheirConnectionOrDropOnlyTheirMessage)
{
    CExtAppClient other;
    Connect(other);
    Register(other, ".v1");
    struct Case {
        const char* what;
        std::string bytes;
        bool closes;
    };
    // The rows that close break the packet's size; the others only have unusable contents. The
    // second needs its length of 11 spelled out, or the string would stop before the NUL and test
    // the missing NUL again. The nested one has 50001 bytes, below the bound of 98304, so it
    // passes the framing and fails only in the JSON reader. An empty packet is read as 0 bytes,
    // which on a socket looks the same as a peer that has closed.
    const Case cases[] = {
        {"no closing NUL", Envelope(Name("RegisterRequest", ".v1"), R"({"transactionId": "x", "applicationId": "a"})"),
         false},
        {"a body that is no JSON", std::string("{\"x\": [[[[\0", 11), false},
        {"nesting past the reader's bound", std::string(50000, '[') + '\0', false},
        {"an empty message", std::string(), true},
        {"one byte over the bound", std::string(98305, ' '), true},
        {"far over the bound", std::string(150000, ' '), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExtAppClient client;
        Connect(client);
        ASSERT_TRUE(client.SendRaw(c.bytes));
        if (c.closes) {
            EXPECT_TRUE(client.WaitClosed());
        } else {
            // The connection still serves its next request.
            EXPECT_EQ(TypeOf(Register(client, ".v1")), Name("RegisterResponse", ".v1"));
        }
    }
    EXPECT_NE(log.Text().find("Ignoring incomplete IPC message: "), std::string::npos);
    // The other client was not affected.
    EXPECT_EQ(TypeOf(Ask(other, "call.GetCallsRequest", ".v1", R"({"transactionId": "o"})")),
              Name("call.GetCallsResponse", ".v1"));
}

TEST_F(ExtAppManagerTest, UnregisterClosesWithoutAnswerAndShutdownSendsEachClientItsDisconnect)
{
    CExtAppClient leaving;
    CExtAppClient unregistered;
    CExtAppClient registered;
    Connect(leaving);
    Connect(unregistered);
    Connect(registered);
    Register(leaving, ".v1.1");
    ASSERT_TRUE(leaving.Send(Envelope(Name("UnregisterRequest", ".v1.1"), R"({"transactionId": "u"})")));
    EXPECT_TRUE(leaving.WaitClosed());
    Register(registered, ".v1.2");
    // Destroys the manager while two clients are still connected. They read afterwards, which
    // works because messages already in a client's queue stay readable once the other end is
    // closed.
    manager.reset();
    // A client that never registered has no version of its own and gets the request in .v1.
    const Json::Value v1 = Parse(unregistered.Receive());
    EXPECT_EQ(TypeOf(v1), Name("DisconnectRequest", ".v1"));
    EXPECT_FALSE(BodyOf(v1)["transactionId"].asString().empty());
    const Json::Value v12 = Parse(registered.Receive());
    EXPECT_EQ(TypeOf(v12), Name("DisconnectRequest", ".v1.2"));
    // One transaction id is shared by all the disconnect requests of a shutdown, whatever their
    // version.
    EXPECT_EQ(BodyOf(v12)["transactionId"], BodyOf(v1)["transactionId"]);
    EXPECT_TRUE(registered.WaitClosed());
}
