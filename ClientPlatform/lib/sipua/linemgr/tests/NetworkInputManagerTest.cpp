// Network input: reads of several connections fed through InputNetworkBuffer,
// and the whole messages that reach the decoder.
#include "sipua/linemgr/NetworkInputManager.h"
#include "sipua/msg/tests/SipMessageTesting.h"
#include "sipua/support/SipAddress.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::CRecordingDecoder;

std::string Framed(const char* method, const std::string& body)
{
    return std::string(method) +
           " sip:bob@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bK7\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kA = Framed("MESSAGE", "abcd");
const std::string kB = Framed("INFO", "ef");
const std::string kC = Framed("NOTIFY", "ghi");

// Two connections' records: the decoder sees which one a message came on.
char g_records[2];

sSipTransportInfo Source(int32_t transport, ConnectionId connection)
{
    sSipTransportInfo source{};
    strcpy(source.mRemoteAddress, "127.0.0.1");
    source.mRemotePort = 5070;
    source.mTransport = transport;
    source.mConnection = &g_records[connection];
    return source;
}

// One step: a read of a connection, or (closed) the transport's report that
// the connection closed.
struct SStep {
    ConnectionId connection;
    std::string bytes;
    bool parsed = true; // a read's bytes are taken (decoded or kept)
    bool closed = false;
    int32_t transport = kTransportTcp;
};

SStep Closed(ConnectionId connection)
{
    SStep step{connection, ""};
    step.closed = true;
    return step;
}

struct SInputCase {
    const char* name;
    int32_t maxSize;
    std::vector<SStep> steps;
    std::vector<std::string> decoded;
    std::vector<ConnectionId> decodedOn;
    int32_t pendingAfter;
    const char* refused = ""; // the decoder refuses messages starting with it
};

void PrintTo(const SInputCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr int32_t kMax = CNetworkInputManager::kDefaultMaxMessageSize;

// kC cut so that its headers are split across reads.
const std::string kCHead = kC.substr(0, 30);
const std::string kCTail = kC.substr(30);

std::vector<SInputCase> InputCases()
{
    const std::string big = Framed("MESSAGE", std::string(200, 'x'));
    // A message too large to assemble whose body carries a request of its
    // own, cut so that a read begins with that request.
    const std::string inner = Framed("OPTIONS", "");
    const std::string carrier = Framed("MESSAGE", std::string(35000, 'x') + inner + std::string(5000, 'y'));
    const size_t innerAt = carrier.find(inner);
    return {
        {"one message in three reads",
         kMax,
         {{0, kA.substr(0, 25)}, {0, kA.substr(25, 50)}, {0, kA.substr(75)}},
         {kA},
         {0},
         0},
        {"two and a half messages in one read, the rest in the next",
         kMax,
         {{0, kA + kB + kCHead}, {0, kCTail}},
         {kA, kB, kC},
         {0, 0, 0},
         0},
        {"a read ending inside the next message keeps it pending", kMax, {{0, kA + "\r\n" + kCHead}}, {kA}, {0}, 1},
        {"keep-alives before, between and after messages, and alone",
         kMax,
         {{0, "\r\n\r\n"}, {0, "\r\n"}, {0, "\r\n\r\n" + kA + "\r\n\r\n"}, {0, "\r\n\r\n" + kB}, {0, "\r\n\r\n"}},
         {kA, kB},
         {0, 0},
         0},
        {"a message at the size limit is refused and its stream dropped until it closes; others go on",
         static_cast<int32_t>(big.size()),
         {{0, big, false}, {0, kA, false}, {1, kB}, Closed(0), {0, kC}},
         {kB, kC},
         {1, 0},
         0},
        {"reads that bring the held bytes to the size limit are refused, with the held bytes and what follows",
         static_cast<int32_t>(big.size()),
         {{0, big.substr(0, 100)}, {0, big.substr(100), false}, {0, kB, false}},
         {},
         {},
         0},
        {"a request inside the body of a message too large is never parsed",
         kMax,
         {{0, carrier.substr(0, 20000)},
          {0, carrier.substr(20000, innerAt - 20000), false},
          {0, carrier.substr(innerAt), false},
          {0, kA, false}},
         {},
         {},
         0},
        {"a framed message the decoder refuses is passed over exactly on a stream",
         kMax,
         {{0, kA + kB + kCHead}, {0, kCTail}},
         {kA, kB, kC},
         {0, 0, 0},
         0,
         "INFO"},
        {"a datagram refused by the decoder is a parse failure",
         kMax,
         {{0, kB, false, false, kTransportUdp}},
         {kB},
         {0},
         0,
         "INFO"},
        {"bytes after a datagram's body are no message of their own",
         kMax,
         {{0, kA + kB, true, false, kTransportUdp}},
         {kA},
         {0},
         0},
        {"a datagram holding part of a message is refused and nothing is kept",
         kMax,
         {{0, kA.substr(0, 40), false, false, kTransportUdp}, {0, kB, true, false, kTransportUdp}},
         {kB},
         {0},
         0},
        {"a datagram announcing more body than it holds is refused",
         kMax,
         {{0, kA.substr(0, kA.size() - 1), false, false, kTransportUdp}},
         {},
         {},
         0},
        {"closing a connection drops the bytes held for it",
         kMax,
         {{0, kCHead}, Closed(0), {0, kA}, Closed(1)},
         {kA},
         {0},
         0},
        {"two connections interleaved keep their own bytes",
         kMax,
         {{0, kA.substr(0, 30)}, {1, kB}, {0, kA.substr(30, 30)}, {1, kCHead}, {0, kA.substr(60)}, {1, kCTail}},
         {kB, kA, kC},
         {1, 0, 1},
         0},
    };
}

class NetworkInputTest : public ::testing::TestWithParam<SInputCase> {};

TEST_P(NetworkInputTest, FramesEachConnectionsReads)
{
    const SInputCase& c = GetParam();
    CRecordingDecoder decoder;
    decoder.refused = c.refused;
    CNetworkInputManager manager(decoder, c.maxSize);
    ASSERT_EQ(manager.Init(), kSuccessCode);
    manager.SetRunning();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const SStep& step = c.steps[i];
        if (step.closed) {
            EXPECT_EQ(manager.ConnectionClosed(step.connection), kSuccessCode) << "step " << i;
            continue;
        }
        // A copy without a terminator: a read beyond it shows under the
        // address sanitizer.
        std::vector<char> bytes(step.bytes.begin(), step.bytes.end());
        const uint32_t result = manager.InputNetworkBuffer(bytes.data(), static_cast<int32_t>(bytes.size()),
                                                           Source(step.transport, step.connection), step.connection);
        // A stream whose bytes are refused is out of step: its transport
        // closes it.
        const uint32_t refused =
            step.transport == kTransportUdp ? CNetworkInputManager::kParseFailure : kStreamInputRefused;
        EXPECT_EQ(result, step.parsed ? kSuccessCode : refused) << "step " << i;
    }
    EXPECT_EQ(decoder.messages, c.decoded);
    std::vector<void*> decodedOn;
    for (ConnectionId connection : c.decodedOn)
        decodedOn.push_back(&g_records[connection]);
    EXPECT_EQ(decoder.connections, decodedOn);
    EXPECT_EQ(manager.GetPendingCount(), c.pendingAfter);
}

INSTANTIATE_TEST_SUITE_P(Reads, NetworkInputTest, ::testing::ValuesIn(InputCases()),
                         [](const ::testing::TestParamInfo<SInputCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(NetworkInputManagerTest, LogsItsLifeAndDropsHeldBytesAtShutdown)
{
    LogCapture log;
    CRecordingDecoder decoder;
    CNetworkInputManager manager(decoder);
    EXPECT_EQ(manager.Init(), kSuccessCode);
    EXPECT_TRUE(log.Contains("CNetworkInputManager::Init().\n")) << log.Text();
    manager.SetRunning();
    EXPECT_EQ(
        manager.InputNetworkBuffer(kCHead.data(), static_cast<int32_t>(kCHead.size()), Source(kTransportTcp, 0), 0),
        kSuccessCode);
    EXPECT_TRUE(log.Contains("Buffered incomplete message")) << log.Text();
    EXPECT_EQ(manager.Shutdown(), kSuccessCode);
    EXPECT_TRUE(log.Contains("CNetworkInputManager::Shutdown().\n")) << log.Text();
    EXPECT_EQ(manager.GetPendingCount(), 0);
}

TEST(NetworkInputManagerTest, RefusesReadsWhenNotRunning)
{
    CRecordingDecoder decoder;
    CNetworkInputManager manager(decoder);
    manager.Init();
    EXPECT_EQ(manager.InputNetworkBuffer(kA.data(), static_cast<int32_t>(kA.size()), Source(kTransportTcp, 0), 0),
              CGenericManager::kNotRunning);
    EXPECT_EQ(manager.ConnectionClosed(0), CGenericManager::kNotRunning);
    EXPECT_TRUE(decoder.messages.empty());
}

// Two receiver threads feed their own connections at once, a message in
// two reads each time: the token keeps their framing apart.
TEST(NetworkInputManagerTest, ReceiverThreadsTakeTurns)
{
    constexpr int kRounds = 200;
    CRecordingDecoder decoder;
    CNetworkInputManager manager(decoder);
    manager.Init();
    manager.SetRunning();
    std::vector<std::thread> receivers;
    for (ConnectionId connection : {ConnectionId{0}, ConnectionId{1}}) {
        receivers.emplace_back([&manager, connection] {
            const std::string& message = connection == 0 ? kA : kB;
            const sSipTransportInfo source = Source(kTransportTcp, connection);
            for (int i = 0; i < kRounds; ++i) {
                EXPECT_EQ(manager.InputNetworkBuffer(message.data(), 40, source, connection), kSuccessCode);
                EXPECT_EQ(manager.InputNetworkBuffer(message.data() + 40, static_cast<int32_t>(message.size()) - 40,
                                                     source, connection),
                          kSuccessCode);
            }
        });
    }
    for (std::thread& receiver : receivers)
        receiver.join();
    ASSERT_EQ(decoder.messages.size(), 2u * kRounds);
    for (size_t i = 0; i < decoder.messages.size(); ++i)
        EXPECT_EQ(decoder.messages[i], decoder.connections[i] == &g_records[0] ? kA : kB) << i;
    EXPECT_EQ(manager.GetPendingCount(), 0);
}

} // namespace
} // namespace ZHSIP
