// The engine's set-up calls: Init twice, channels, local receivers and
// their errors, the codec table and send codecs, interface references.
#include "testing/OsThreads.h"
#include "testing/PeerProcess.h"
#include "testing/WaitUntil.h"
#include "voiceengine/rtp/SpareSockets.h"
#include "voiceengine/tests/EngineFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

using namespace qvoe;
using enginetest::Engine;

TEST(EngineSetupTest, InitTwiceSucceedsAndChannelsNeedAStartedEngine)
{
    VoiceEngine* engine = VoiceEngine::Create();
    VoEBase* base = VoEBase::GetInterface(engine);
    EXPECT_EQ(base->CreateChannel(), -1);
    EXPECT_EQ(base->LastError(), VE_NOT_INITED);
    EXPECT_EQ(base->Init(), 0);
    EXPECT_EQ(base->Init(), 0);
    const int channel = base->CreateChannel();
    EXPECT_GE(channel, 0);
    EXPECT_EQ(base->DeleteChannel(channel), 0);
    EXPECT_EQ(base->DeleteChannel(channel), -1);
    EXPECT_EQ(base->LastError(), VE_CHANNEL_NOT_VALID);
    // An engine whose interfaces are still held is not deleted.
    EXPECT_FALSE(VoiceEngine::Delete(engine));
    EXPECT_EQ(base->Release(), 0);
    EXPECT_TRUE(VoiceEngine::Delete(engine));
    EXPECT_EQ(engine, nullptr);
}

// An idle engine wakes no thread: the reports' thread runs only while a
// channel receives or sends, not for a channel only set up.
TEST(EngineSetupTest, TheReportsThreadRunsOnlyWhileAChannelReceivesOrSends)
{
    const auto threads = [] { return TestThreads::CountOsThreadsNamed("VoE process"); };
    const int before = threads();
    Engine e;
    const int first = e.base->CreateChannel();
    const int second = e.base->CreateChannel();
    ASSERT_EQ(e.base->SetLocalReceiver(first, 0, kVoEDefault, "127.0.0.1"), 0);
    ASSERT_EQ(e.base->SetLocalReceiver(second, 0, kVoEDefault, "127.0.0.1"), 0);
    EXPECT_EQ(threads(), before);
    ASSERT_EQ(e.base->StartReceive(first), 0);
    ASSERT_EQ(e.base->StartReceive(second), 0);
    EXPECT_EQ(threads(), before + 1);
    ASSERT_EQ(e.base->StopReceive(first), 0);
    EXPECT_EQ(threads(), before + 1);
    ASSERT_EQ(e.base->StopReceive(second), 0);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return threads() == before; }));
    ASSERT_EQ(e.base->StartReceive(first), 0);
    EXPECT_EQ(threads(), before + 1);
    ASSERT_EQ(e.base->DeleteChannel(first), 0);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return threads() == before; }));
    ASSERT_EQ(e.base->DeleteChannel(second), 0);
}

// The sockets this process has open, but for the stock of spare ones.
size_t OpenSockets()
{
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0)
            ++count;
    }
    return count - qvoe::sparesockets::Count();
}

// A channel opens its sockets when they are needed: the receiver's pair with
// the local receiver, the monitoring copies' socket with their first
// destination (once), and deleting the channel closes them all.
TEST(EngineSetupTest, AChannelOpensEachSocketWhenItIsNeeded)
{
    Engine e;
    const size_t before = OpenSockets();
    const int channel = e.base->CreateChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(OpenSockets(), before);
    ASSERT_EQ(e.base->SetLocalReceiver(channel, 0, kVoEDefault, "127.0.0.1"), 0);
    EXPECT_EQ(OpenSockets(), before + 2);
    ASSERT_EQ(e.base->SetZelkSendDestination(channel, 5005, "127.0.0.1"), 0);
    EXPECT_EQ(OpenSockets(), before + 3);
    ASSERT_EQ(e.base->SetZelkSendDestination(channel, 5007, "127.0.0.1"), 0);
    EXPECT_EQ(OpenSockets(), before + 3);
    ASSERT_EQ(e.base->DeleteChannel(channel), 0);
    // The engine's process thread may still hold the channel for a moment.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return OpenSockets() == before; }));
}

TEST(EngineSetupTest, LocalReceiverErrorsTellABadAddressFromABusyPort)
{
    Engine e;
    const int first = e.Channel();
    const int port = e.LocalPort(first);
    ASSERT_GT(port, 0);
    const int second = e.base->CreateChannel();
    // A pair of ports free for UDP, for the receiver that succeeds.
    const int freePair = TestPeers::FreePortRun(2, 1, false);
    ASSERT_GT(freePair, 0);

    struct Case {
        int port;
        const char* address;
        int error;
    } cases[] = {
        {port, "127.0.0.1", VE_BINDING_SOCKET_TO_LOCAL_ADDRESS_FAILED},
        {freePair, "192.0.2.1", VE_INVALID_IP_ADDRESS}, // not this host's
        {freePair, "not-an-ip", VE_INVALID_IP_ADDRESS},
        {70000, "127.0.0.1", VE_INVALID_PORT_NMBR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.base->SetLocalReceiver(second, c.port, kVoEDefault, c.address), -1) << c.address << ":" << c.port;
        EXPECT_EQ(e.base->LastError(), c.error) << c.address << ":" << c.port;
    }
    // The caller's search for a free port goes on and finds one, with RTCP
    // on the next port.
    EXPECT_EQ(e.base->SetLocalReceiver(second, freePair, kVoEDefault, "127.0.0.1"), 0);
    int rtp = 0, rtcp = 0;
    EXPECT_EQ(e.base->GetLocalReceiver(second, rtp, rtcp, nullptr), 0);
    EXPECT_EQ(rtp, freePair);
    EXPECT_EQ(rtcp, freePair + 1);
}

// A channel that listens on every interface keeps its RTP and RTCP ports
// from other channels' receivers on every interface, but not from itself,
// and gives them up when it rebinds or goes.
TEST(EngineSetupTest, PortsHeldOnEveryInterfaceAreInUseUntilTheirChannelLetsGo)
{
    Engine e;
    const int holder = e.base->CreateChannel();
    const int other = e.base->CreateChannel();
    const int pair = TestPeers::FreePortRun(4, 1, false);
    ASSERT_GT(pair, 0);
    ASSERT_EQ(e.base->SetLocalReceiver(holder, pair, kVoEDefault, nullptr), 0) << e.base->LastError();
    for (const int port : {pair, pair - 1, pair + 1}) {
        EXPECT_EQ(e.base->SetLocalReceiver(other, port, kVoEDefault, nullptr), -1) << port;
        EXPECT_EQ(e.base->LastError(), VE_BINDING_SOCKET_TO_LOCAL_ADDRESS_FAILED) << port;
    }
    // The holder itself may bind them again; rebound elsewhere, it lets them
    // go.
    ASSERT_EQ(e.base->SetLocalReceiver(holder, pair, kVoEDefault, nullptr), 0) << e.base->LastError();
    ASSERT_EQ(e.base->SetLocalReceiver(holder, pair + 2, kVoEDefault, nullptr), 0) << e.base->LastError();
    EXPECT_EQ(e.base->SetLocalReceiver(other, pair, kVoEDefault, nullptr), 0) << e.base->LastError();
    EXPECT_EQ(e.base->DeleteChannel(other), 0);
    EXPECT_EQ(e.base->DeleteChannel(holder), 0);
    const int again = e.base->CreateChannel();
    EXPECT_EQ(e.base->SetLocalReceiver(again, pair + 2, kVoEDefault, nullptr), 0) << e.base->LastError();
}

TEST(EngineSetupTest, CodecTableEndsItsG729RowsWithTheTwentyMillisecondOne)
{
    Engine e;
    const int count = e.codec->NumOfCodecs();
    ASSERT_GT(count, 0);
    CodecInst last729{};
    bool sawPcmu = false, sawPcma = false, sawG722 = false;
    for (int i = 0; i < count; ++i) {
        CodecInst row{};
        ASSERT_EQ(e.codec->GetCodec(i, row), 0);
        if (row.pltype == 18)
            last729 = row;
        sawPcmu = sawPcmu || row.pltype == 0;
        sawPcma = sawPcma || row.pltype == 8;
        sawG722 = sawG722 || row.pltype == 9;
    }
    EXPECT_TRUE(sawPcmu && sawPcma && sawG722);
    EXPECT_EQ(last729.pacsize, 160);
    CodecInst row{};
    EXPECT_EQ(e.codec->GetCodec(count, row), -1);
    EXPECT_EQ(e.base->LastError(), VE_INVALID_LISTNR);
}

TEST(EngineSetupTest, SendCodecIsCheckedAgainstTheTable)
{
    Engine e;
    const int channel = e.base->CreateChannel();
    CodecInst unknown{96, "OPUS", 48000, 960, 1, 32000};
    EXPECT_EQ(e.codec->SetSendCodec(channel, unknown), -1);
    EXPECT_EQ(e.base->LastError(), VE_INVALID_PLNAME);
    CodecInst oddPacket = e.Codec("PCMU");
    oddPacket.pacsize = 100; // 12.5 ms
    EXPECT_EQ(e.codec->SetSendCodec(channel, oddPacket), -1);
    EXPECT_EQ(e.base->LastError(), VE_INVALID_PACSIZE);
    CodecInst pcma = e.Codec("PCMA");
    EXPECT_EQ(e.codec->SetSendCodec(channel, pcma), 0);
    CodecInst got{};
    EXPECT_EQ(e.codec->GetSendCodec(channel, got), 0);
    EXPECT_STREQ(got.plname, "PCMA");
    // Sending needs a destination.
    EXPECT_EQ(e.base->StartSend(channel), -1);
    EXPECT_EQ(e.base->LastError(), VE_DESTINATION_NOT_INITED);
}
