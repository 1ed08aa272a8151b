// Stream framing: chunks of received bytes fed to a connection's framing as
// the network input feeds them, and the messages that reach the decoder.
#include "sipua/msg/SipMessageFraming.h"
#include "sipua/msg/tests/SipMessageTesting.h"
#include "sipua/support/SipAddress.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::CRecordingDecoder;

std::string FramedMessage(const std::string& contentLengthLine, const std::string& body)
{
    return "MESSAGE sip:bob@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bK7\r\n" +
           contentLengthLine + "\r\n\r\n" + body;
}

const std::string kFramedA = FramedMessage("Content-Length: 4", "abcd");
const std::string kFramedB = FramedMessage("Content-Length: 2", "ef");
const std::string kFramedC = FramedMessage("Content-Length: 3", "ghi");

// One call of ParseSipBuffer: its result and its `next`.
using FramingCall = std::pair<int32_t, int32_t>;

struct SFramingCase {
    const char* name;
    int32_t transport;
    int32_t maxSize;
    std::vector<std::string> chunks;
    std::vector<FramingCall> calls;
    std::vector<std::string> decoded;
    const char* logged; // a log text the case writes (its line's end as "\n"), or null
};

// Feeds each chunk as the network input does: again from `next` on while
// it is positive. Each call's bytes are a copy without a terminator, so a
// read beyond them shows under the address sanitizer.
std::vector<FramingCall> FeedChunks(CSipMessageFraming& framing, const std::vector<std::string>& chunks,
                                    int32_t maxSize)
{
    std::vector<FramingCall> calls;
    for (const std::string& chunk : chunks) {
        size_t offset = 0;
        for (;;) {
            const size_t size = chunk.size() - offset;
            std::unique_ptr<char[]> bytes(new char[size == 0 ? 1 : size]);
            memcpy(bytes.get(), chunk.data() + offset, size);
            int32_t next = -1;
            const int32_t result = framing.ParseSipBuffer(bytes.get(), static_cast<int32_t>(size), maxSize, next);
            calls.emplace_back(result, next);
            if (result != 1 || next <= 0)
                break;
            offset += static_cast<size_t>(next);
        }
    }
    return calls;
}

TEST(SipMessageFramingTest, ChunksAreFramedByTheirContentLength)
{
    const std::string headerOnly = kFramedA.substr(0, kFramedA.size() - 6);
    const std::string hundred(100, 'h');
    const SFramingCase cases[] = {
        {"datagram without its empty line", kTransportUdp, 4096, {headerOnly}, {{-1, -1}}, {}, nullptr},
        {"stream: kept, then completed",
         kTransportTcp,
         4096,
         {headerOnly, kFramedA.substr(headerOnly.size())},
         {{0, -1}, {1, -1}},
         {kFramedA},
         nullptr},
        {"two whole messages and half of a third",
         kTransportTcp,
         4096,
         {kFramedA + kFramedB + kFramedC.substr(0, 20), kFramedC.substr(20)},
         {{1, static_cast<int32_t>(kFramedA.size())}, {1, static_cast<int32_t>(kFramedB.size())}, {0, -1}, {1, -1}},
         {kFramedA, kFramedB, kFramedC},
         nullptr},
        {"datagram with bytes after its body: they are no message",
         kTransportUdp,
         4096,
         {kFramedA + "\r\n" + kFramedB},
         {{1, -1}},
         {kFramedA},
         "bytes after the body of a datagram discarded"},
        {"keep-alive line ends after a message",
         kTransportTcp,
         4096,
         {kFramedA + "\r\n\r\n"},
         {{1, -1}},
         {kFramedA},
         nullptr},
        {"body still short",
         kTransportTcp,
         4096,
         {FramedMessage("Content-Length: 10", "abcd")},
         {{0, -1}},
         {},
         nullptr},
        {"kept bytes and a chunk reaching the maximum",
         kTransportTcp,
         200,
         {hundred, hundred},
         {{0, -1}, {-1, -1}},
         {},
         "SIP msg too large. Message size= 200. Max allowed= 200\n"},
        {"one chunk of the maximum size",
         kTransportTcp,
         200,
         {std::string(200, 'h')},
         {{-1, -1}},
         {},
         "SIP msg too large. Message size= 200. Max allowed= 200.\n"},
        {"stream without Content-Length",
         kTransportTcp,
         4096,
         {FramedMessage("Expires: 4", "abcd")},
         {{-1, -1}},
         {},
         "Bad SIP msg\n"},
        {"datagram without Content-Length: the rest of the datagram is the body",
         kTransportUdp,
         4096,
         {FramedMessage("Expires: 4", "abcd\r\n")},
         {{1, -1}},
         {FramedMessage("Expires: 4", "abcd\r\n")},
         nullptr},
        {"negative Content-Length",
         kTransportTcp,
         4096,
         {FramedMessage("Content-Length: -4", "abcd")},
         {{-1, -1}},
         {},
         "negative or oversized Content-Length refused"},
        {"Content-Length at the 32-bit limit",
         kTransportTcp,
         4096,
         {FramedMessage("Content-Length: 2147483647", "abcd")},
         {{-1, -1}},
         {},
         nullptr},
        {"Content-Length beyond 64 bits",
         kTransportTcp,
         4096,
         {FramedMessage("Content-Length: 99999999999999999999999", "abcd")},
         {{-1, -1}},
         {},
         nullptr},
        {"largest Content-Length taken, body beyond the bytes",
         kTransportTcp,
         4096,
         {FramedMessage("Content-Length: 2147483646", "abcd")},
         {{0, -1}},
         {},
         nullptr},
        {"lower-case name",
         kTransportUdp,
         4096,
         {FramedMessage("content-length: 4", "abcd")},
         {{1, -1}},
         {FramedMessage("content-length: 4", "abcd")},
         nullptr},
        {"compact name with white space before the colon",
         kTransportUdp,
         4096,
         {FramedMessage("L \t: 4", "abcd")},
         {{1, -1}},
         {FramedMessage("L \t: 4", "abcd")},
         nullptr},
    };
    for (const SFramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CRecordingDecoder decoder;
        sSipTransportInfo transport = {"127.0.0.1", 5070, c.transport, nullptr};
        CSipMessageFraming framing(decoder, transport);
        EXPECT_EQ(FeedChunks(framing, c.chunks, c.maxSize), c.calls);
        EXPECT_EQ(decoder.messages, c.decoded);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(SipMessageFramingTest, DecoderGetsTheConnectionAndARefusalDropsTheKeptBytes)
{
    CRecordingDecoder decoder;
    int connection = 0;
    sSipTransportInfo transport = {"127.0.0.1", 5070, kTransportTcp, &connection};
    CSipMessageFraming framing(decoder, transport);
    decoder.accept = false;
    EXPECT_EQ(FeedChunks(framing, {kFramedA.substr(0, 30), kFramedA.substr(30)}, 4096),
              (std::vector<FramingCall>{{0, -1}, {-1, -1}}));
    EXPECT_EQ(decoder.host, "127.0.0.1");
    EXPECT_EQ(decoder.port, 5070);
    // The user agent's transport code goes through as held.
    EXPECT_EQ(decoder.transport, kTransportTcp);
    EXPECT_EQ(decoder.connection, &connection);
    // Nothing of the refused message is kept for the next one.
    decoder.accept = true;
    EXPECT_EQ(FeedChunks(framing, {kFramedB}, 4096), (std::vector<FramingCall>{{1, -1}}));
    EXPECT_EQ(decoder.messages.back(), kFramedB);
}

// A refused message whose end was found leaves the stream in step, with the
// offset of what follows; one whose end cannot be found does not.
TEST(SipMessageFramingTest, RefusalTellsWhetherTheStreamKeepsItsFraming)
{
    CRecordingDecoder decoder;
    decoder.accept = false;
    sSipTransportInfo transport = {"127.0.0.1", 5070, kTransportTcp, nullptr};
    CSipMessageFraming framing(decoder, transport);
    const std::string joined = kFramedA + kFramedB;
    int32_t next = -1;
    EXPECT_EQ(framing.ParseSipBuffer(joined.data(), static_cast<int32_t>(joined.size()), 4096, next), -1);
    EXPECT_EQ(next, static_cast<int32_t>(kFramedA.size()));
    EXPECT_FALSE(framing.IsFramingLost());

    const std::string unframed = FramedMessage("Expires: 4", "abcd");
    for (int32_t maxSize : {4096, 20}) {
        SCOPED_TRACE(maxSize);
        EXPECT_EQ(framing.ParseSipBuffer(unframed.data(), static_cast<int32_t>(unframed.size()), maxSize, next), -1);
        EXPECT_EQ(next, -1);
        EXPECT_TRUE(framing.IsFramingLost());
    }
}

} // namespace
} // namespace ZHSIP
