// One IP call against the real engine: the port search, codec choice,
// start, restart and end with and without the reservation, and the values
// a running call keeps.
#include "media/wrtc/IPCall.h"
#include "testing/LogCapture.h"
#include "media/wrtc/tests/CallSessions.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace WEQMedia;
using calltest::MakeSession;
using calltest::SessionPlan;

namespace {

// UDP ports held on every interface for the test's length.
class HeldPorts {
public:
    // Binds one socket per port and keeps it open, so a later bind to that port fails. A port
    // already in use is reported with its number, but the test goes on.
    explicit HeldPorts(const std::vector<int>& ports)
    {
        for (const int port : ports) {
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << port;
            m_fds.push_back(fd);
        }
    }
    ~HeldPorts()
    {
        for (const int fd : m_fds)
            close(fd);
    }

private:
    std::vector<int> m_fds;
};

bool Has(const LogCapture& log, const std::string& text)
{
    return log.Text().find(text) != std::string::npos;
}

// Reads the port from the call's own session, where the allocation stores the port it found.
uint16_t LocalPort(const CIPCall& call)
{
    return call.GetSession().GetAudioConnection()->localAddress.GetPort();
}

} // namespace

TEST(IPCallPortsTest, SearchTakesEvenPortsInOrder)
{
    // With these four held, 5010 is the only even port left between 5001 and 5010. The odd lower
    // bound moves up to 5002, and the search then goes on in steps of two.
    HeldPorts held({5002, 5004, 5006, 5008});
    LogCapture log;
    auto call = CIPCall::Create(MakeSession(SessionPlan()));
    call->AllocateLocalResources(Utils::CHostAddress(), 5001, 5010);
    EXPECT_EQ(LocalPort(*call), 5010);
    EXPECT_GE(call->GetChannelId(), 0);
    for (const int port : {5002, 5004, 5006, 5008})
        EXPECT_TRUE(Has(log, "SetLocalReceiver failed to allocate port # " + std::to_string(port) + " with error "))
            << port;
    EXPECT_TRUE(Has(log, "Successfully allocated port # 5010 for audio payload"));
    EXPECT_FALSE(Has(log, "port # 5003"));
    // Allocating again first gives the reserved port back.
    call->AllocateLocalResources(Utils::CHostAddress(), 5001, 5010);
    // Had the call kept 5010 to itself, this second search would have found every even port taken
    // and thrown.
    EXPECT_EQ(LocalPort(*call), 5010);
}

TEST(IPCallPortsTest, ExhaustedAndEmptyRangesFail)
{
    // The range 6000 to 6003 has two even candidates, 6000 and 6002, and both are held. The upper
    // bound is rounded down, which is why the log speaks of 6002 and not 6003.
    HeldPorts held({6000, 6002});
    LogCapture log;
    auto call = CIPCall::Create(MakeSession(SessionPlan()));
    EXPECT_THROW(call->AllocateLocalResources(Utils::CHostAddress(), 6000, 6003), audio_error);
    EXPECT_TRUE(Has(log, "Max port number has been reached, no available ports found. Stopped searching."));
    EXPECT_TRUE(Has(log, "in port range from 6000 to 6002 last tried port 6002"));
    // A failed search leaves the call without a channel.
    EXPECT_EQ(call->GetChannelId(), -1);

    // Rounding the bounds inward turns 5005 to 5005 into 5006 to 5004, which is refused as an
    // empty range.
    EXPECT_THROW(call->AllocateLocalResources(Utils::CHostAddress(), 5005, 5005), audio_error);
    EXPECT_TRUE(Has(log, "Invalid port range: min port 5006 max port 5004"));

    Utils::CMediaSession noHost = MakeSession(SessionPlan());
    // The adaptor address passed below is empty too, so neither source gives a host to bind to.
    noHost.GetAudioConnection()->localAddress = Utils::CHostAddress();
    EXPECT_THROW(CIPCall::Create(noHost)->AllocateLocalResources(Utils::CHostAddress(), 7000, 7010), audio_error);
    EXPECT_TRUE(Has(log, "Empty local IP address of audio connection"));
}

TEST(IPCallCodecTest, EngineCodecForAFormat)
{
    auto call = CIPCall::Create(MakeSession(SessionPlan()));
    qvoe::CodecInst codec{};
    // G.729 prefers the engine codec of 80 times the format's packet size;
    // with none fitting, the last of its payload type.
    const struct {
        int32_t packetSize;
        // 2 * 80 = 160 and 3 * 80 = 240 are both found. 4 * 80 = 320 matches no engine codec, so
        // the fallback gives 160.
        int pacsize;
    } g729[] = {{2, 160}, {3, 240}, {4, 160}};
    for (const auto& c : g729) {
        Utils::CAudioFormat format(18, 11, 8000, 2, c.packetSize, 1);
        ASSERT_TRUE(call->GetCodecInst(codec, &format));
        EXPECT_EQ(codec.pacsize, c.pacsize) << c.packetSize;
    }
    Utils::CAudioFormat muLaw(0, calltest::kMuLawCodec, 8000, 2, 160, 1);
    ASSERT_TRUE(call->GetCodecInst(codec, &muLaw));
    EXPECT_STREQ(codec.plname, "PCMU");
    // The codec value is the one that worked for mu-law above, so only payload type 77 can cause
    // the refusal.
    Utils::CAudioFormat unknown(77, calltest::kMuLawCodec, 8000, 2, 160, 1);
    LogCapture log;
    EXPECT_FALSE(call->GetCodecInst(codec, &unknown));
    EXPECT_TRUE(Has(log, "The payload type 77 is not supported by the audio adaptor"));
    // An unsupported format returns false, but a missing one throws.
    EXPECT_THROW(call->GetCodecInst(codec, nullptr), audio_error);
}

TEST(IPCallCodecTest, StartWithAnUnknownPayloadTypeIsACodecMismatch)
{
    SessionPlan plan;
    plan.payloadType = 77;
    plan.remotePort = 9000;
    auto call = CIPCall::Create(MakeSession(plan));
    // Reserved before the start, so that the end of the test can show that a failed start does not
    // give the channel back.
    call->AllocateLocalResources(Utils::CHostAddress(), 20000, 20100);
    try {
        call->Start(MakeSession(plan), false, false);
        ADD_FAILURE() << "no exception";
    } catch (const clientplatform_error& error) {
        EXPECT_EQ(error.GetCode(), 502);
        EXPECT_STREQ(error.what(),
                     "Client Platform error 502. Error message: VoIP session start failed: Codec mismatch.");
    }
    EXPECT_FALSE(call->IsStarted());
    EXPECT_GE(call->GetChannelId(), 0); // still reserved
}

TEST(IPCallLifecycleTest, RestartKeepsTheChannelAndEndDecidesOnTheReservation)
{
    SessionPlan plan;
    plan.remotePort = 9000;
    plan.dtmfPayload = 101;
    auto call = CIPCall::Create(MakeSession(plan));
    call->AllocateLocalResources(Utils::CHostAddress(), 20000, 20100);
    const int channel = call->GetChannelId();
    const uint16_t port = LocalPort(*call);
    // Taken after the allocation, so its local address already carries the reserved port.
    Utils::CMediaSession session = call->GetSession();

    call->Start(session, true, false);
    EXPECT_TRUE(call->IsStarted());
    EXPECT_TRUE(call->IsMuted());
    EXPECT_TRUE(call->IsOutOfBandDTMF());
    // Capturing begins after the first start, so the lines checked below come from the restart.
    LogCapture log;
    // Starting a started call first ends the running session, but keeps the reservation and the
    // audio devices, so the channel id does not change.
    call->Start(session, false, false);
    EXPECT_TRUE(Has(log, "Closing existing session 1"));
    EXPECT_TRUE(Has(log, "Ending Session ID: 1 Channel ID: " + std::to_string(channel) +
                             " Reservation: 1 Retain audio devices: 1"));
    EXPECT_EQ(call->GetChannelId(), channel);
    // The mute state comes from the start's second argument, so the restart with false clears the
    // mute set by the first start.
    EXPECT_FALSE(call->IsMuted());
    // Update keeps the channel's mute state.
    call->SetMute(true);
    call->Update(session);
    EXPECT_TRUE(call->IsMuted());

    // With both arguments true the channel outlives the session; with both false, as at the end of
    // this test, the id falls back to -1.
    call->End(true, true);
    EXPECT_FALSE(call->IsStarted());
    EXPECT_EQ(call->GetChannelId(), channel);
    // The reserved port serves the next start.
    call->Start(session, false, false);
    EXPECT_EQ(LocalPort(*call), port);
    call->End(false, false);
    EXPECT_EQ(call->GetChannelId(), -1);
    EXPECT_TRUE(Has(log, "Session Ended ID: 1"));
}

TEST(IPCallControlsTest, QoSValuesAreCheckedBeforeTheyAreStored)
{
    auto call = CIPCall::Create(MakeSession(SessionPlan()));
    const struct {
        int dscp, tag;
        // The cases run in order on one call, so a refused pair shows the values stored before it.
        // 64 is above the six-bit DSCP maximum of 63, and 8 is above the highest tag, 7. A pair is
        // stored whole or not at all: {-1, 3} leaves the tag at 6. A tag of -1 is accepted, and
        // {0, 7} covers the lower DSCP and upper tag limits.
        int storedDscp, storedTag;
    } cases[] = {{46, 6, 46, 6}, {64, 6, 46, 6}, {46, 8, 46, 6}, {-1, 3, 46, 6}, {46, -1, 46, -1}, {0, 7, 0, 7}};
    LogCapture log;
    for (const auto& c : cases) {
        call->SetQoS(c.dscp, c.tag);
        int dscp = 0, tag = 0;
        call->GetQoSParameters(dscp, tag);
        EXPECT_EQ(dscp, c.storedDscp) << c.dscp << "/" << c.tag;
        EXPECT_EQ(tag, c.storedTag) << c.dscp << "/" << c.tag;
    }
    EXPECT_TRUE(Has(log, "Incorrect QoS setting or QoS is disabled; doing nothing"));
}

TEST(IPCallControlsTest, CryptoTypeBySuiteAndOptions)
{
    // Options 5 and 4 give types 9 and 3 whichever of suites 1 and 2 is set. With option 1 the
    // suite decides between 7 and 8, and with 0 between 4 and 5. Option 2 changes nothing for
    // suite 1, which still gives 4. Suites 3 and 0 give 0.
    const struct {
        int32_t suite, options;
        int type;
    } cases[] = {{1, 5, 9}, {1, 1, 7}, {1, 4, 3}, {1, 0, 4}, {1, 2, 4}, {2, 5, 9},
                 {2, 1, 8}, {2, 4, 3}, {2, 0, 5}, {3, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SessionPlan plan;
        plan.suite = c.suite;
        plan.options = c.options;
        EXPECT_EQ(CIPCall::Create(MakeSession(plan))->GetCryptoType(), c.type) << c.suite << "/" << c.options;
    }
}

TEST(IPCallControlsTest, CodecInfoAndVolumeBeforeTheChannel)
{
    auto call = CIPCall::Create(MakeSession(SessionPlan()));
    // Both directions use the same codec here. Mu-law's 8000 samples of 8 bits each second make
    // the 64 kbit/s at the end.
    EXPECT_STREQ(call->GetCodecInfo(1).GetString(), "G.711 Mu-Law\\8000\\64");
    EXPECT_STREQ(call->GetCodecInfo(0).GetString(), "G.711 Mu-Law\\8000\\64");
    LogCapture log;
    // Nothing was allocated, so there is no channel whose volume could be scaled.
    EXPECT_THROW(call->ScalePlayoutVolume(0.5f), audio_error);
    EXPECT_TRUE(Has(log, "WEQMedia::CIPCall::ScalePlayoutVolume: Not initialized"));
    // A session on which no codec was set gives an empty text and does not throw.
    EXPECT_STREQ(CIPCall::Create(Utils::CMediaSession(1))->GetCodecInfo(1).GetString(), "");
}

TEST(IPCallControlsTest, StatisticsOfAChannelTheEngineDoesNotKnowKeepAddressAndCodecs)
{
    SessionPlan plan;
    plan.remotePort = 9000;
    auto call = CIPCall::Create(MakeSession(plan));
    LogCapture log;
    CCallStatistics statistics;
    // The call never allocated a channel, so the engine refuses the queries. The address and codec
    // can still be filled in because they come from the session.
    call->GetRTCPStatistics(statistics);
    EXPECT_EQ(statistics.remoteHost, "127.0.0.1");
    EXPECT_EQ(statistics.remotePort, 9000);
    EXPECT_EQ(statistics.receiveCodec, "G.711 Mu-Law\\8000\\64");
    EXPECT_EQ(statistics.packetsReceived, 0);
    EXPECT_EQ(statistics.roundTripMinimumMs, 0);
    // All four lines must appear, which shows that one failed query does not keep the later ones
    // from running.
    for (const char* line : {"GetRTCPStatistics failed with error ", "GetRTPStatistics failed with error ",
                             "GetRoundTripTimeSummary failed with error ", "GetDeadOrAliveSummary failed with error "})
        EXPECT_TRUE(Has(log, line)) << line;
}

TEST(IPCallSrtpTest, OnlyAContextWhoseKeyChangedIsKeyedAgain)
{
    SessionPlan plan;
    plan.remotePort = 9000;
    plan.suite = 1;
    plan.localKey = 0x11;
    plan.remoteKey = 0x22;
    auto call = CIPCall::Create(MakeSession(plan));
    call->AllocateLocalResources(Utils::CHostAddress(), 20000, 20100);
    // Restarts the call with the given plan and returns which contexts were keyed, in the order
    // SRTP receive, SRTP send, SRTCP receive, SRTCP send. The capture lives for one start, so
    // lines of earlier starts cannot count.
    const auto restart = [&](const SessionPlan& next) {
        LogCapture log;
        Utils::CMediaSession session = MakeSession(next);
        // A newly made session does not know the reserved port, so the running call's local
        // address is carried over.
        session.GetAudioConnection()->localAddress = call->GetSession().GetAudioConnection()->localAddress;
        call->Start(session, false, true);
        return std::vector<bool>{Has(log, "SRTP RX Context reInitialized"), Has(log, "SRTP TX Context reInitialized"),
                                 Has(log, "SRTCP RX Context reInitialized"),
                                 Has(log, "SRTCP TX Context reInitialized")};
    };
    using Keyed = std::vector<bool>;
    // The first start keys all four.
    EXPECT_EQ(restart(plan), Keyed({true, true, true, true}));
    // A moved peer with unchanged keys keeps the streams' state.
    SessionPlan moved = plan;
    moved.remotePort = 9100;
    EXPECT_EQ(restart(moved), Keyed({false, false, false, false}));
    // Each plan is copied from the one before, so a single value differs from the running session
    // and accounts for the result.
    SessionPlan newRemote = moved;
    newRemote.remoteKey = 0x33;
    // The remote key serves what the peer sends, so only the two receive contexts change. The
    // local key below does the same for the two send contexts.
    EXPECT_EQ(restart(newRemote), Keyed({true, false, true, false}));
    SessionPlan newLocal = newRemote;
    newLocal.localKey = 0x44;
    EXPECT_EQ(restart(newLocal), Keyed({false, true, false, true}));
    // The suite keys every context.
    SessionPlan newSuite = newLocal;
    newSuite.suite = 2;
    EXPECT_EQ(restart(newSuite), Keyed({true, true, true, true}));
    call->End(false, false);
}
