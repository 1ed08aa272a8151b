// Two started sessions of one adaptor exchange RTP and RTCP over loopback:
// the call-quality view's statistics of each call after traffic, and what
// tshark reads off the wire: the DiffServ code point of their RTP and the
// SDES texts of their RTCP.
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/network/NetworkManager.h"
#include "manager/network/TestNetworkAdaptor.h"
#include "media/srtp/SRTPContext.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/tests/CallSessions.h"
#include "testing/CallAudio.h"
#include "testing/RequirePeer.h"
#include "testing/RtcpCaptureCheck.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/TestConfiguration.h"
#include "testing/WaitUntil.h"
#include "voiceengine/rtp/RtcpPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace WEQMedia;

namespace {

// The DSCP a call gets from configuration when no local QoS is set.
constexpr int kConfiguredDscp = 46;

class AdaptorRtcpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        adaptor = CWRTCAudioAdaptor::GetInstance();
        auto hardware = GetInterface<qvoe::VoEHardware>();
        ASSERT_EQ(hardware->SetPlayoutDevice(calltest::DeviceIndex(*hardware, true, "null")), 0);
        ASSERT_EQ(hardware->SetRecordingDevice(calltest::DeviceIndex(*hardware, false, "null")), 0);
        adaptor->SetMediaPortRange(32000, 32100);
        calltest::SessionPlan a, b;
        a.id = 1;
        b.id = 2;
        sessionA = calltest::MakeSession(a);
        sessionB = calltest::MakeSession(b);
        ASSERT_EQ(adaptor->CreateSession(sessionA), 0);
        ASSERT_EQ(adaptor->CreateSession(sessionB), 0);
        portA = sessionA.GetAudioConnection()->localAddress.GetPort();
        portB = sessionB.GetAudioConnection()->localAddress.GetPort();
        calltest::FaceEachOther(sessionA, sessionB);
    }
    void TearDown() override
    {
        adaptor->EndSession(sessionA, false, false);
        adaptor->EndSession(sessionB, false, false);
    }

    void StartBoth()
    {
        ASSERT_EQ(adaptor->StartSession(sessionA), 0);
        ASSERT_EQ(adaptor->StartSession(sessionB), 0);
    }

    // One call's statistics (the report gives the last started call's).
    static CCallStatistics StatisticsOf(int32_t id)
    {
        CCallStatistics statistics;
        CIPSessionsPool::Instance()->Get(id)->GetRTCPStatistics(statistics);
        return statistics;
    }

    std::shared_ptr<CWRTCAudioAdaptor> adaptor;
    Utils::CMediaSession sessionA{1}, sessionB{1};
    uint16_t portA = 0, portB = 0;
};

} // namespace

TEST_F(AdaptorRtcpTest, StatisticsOfACallAfterTrafficCarryCountersRoundTripAndCodecTexts)
{
    Utils::CStringA empty = adaptor->GetRTCPReport(Utils::CStringA("\n"));
    EXPECT_STREQ(empty.GetString(), "") << "no call is started yet";
    StartBoth();
    // A round trip needs a report each way; a dead-or-alive sample comes
    // every 2 s.
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        const CCallStatistics a = StatisticsOf(1), b = StatisticsOf(2);
        return a.roundTripMinimumMs >= 0 && b.roundTripMinimumMs >= 0 && a.aliveDetections > 0 && b.aliveDetections > 0;
    }));
    for (const int32_t id : {1, 2}) {
        const CCallStatistics s = StatisticsOf(id);
        EXPECT_GT(s.packetsSent, 0) << id;
        EXPECT_GT(s.packetsReceived, 0) << id;
        EXPECT_GT(s.bytesReceived, 0) << id;
        EXPECT_EQ(s.cumulativeLost, 0u) << id;
        EXPECT_EQ(s.deadDetections, 0) << id;
        EXPECT_GE(s.roundTripMaximumMs, s.roundTripMinimumMs) << id;
        EXPECT_EQ(s.remoteHost, "127.0.0.1") << id;
        EXPECT_EQ(s.remotePort, id == 1 ? portB : portA) << id;
        EXPECT_EQ(s.receiveCodec, "G.711 Mu-Law\\8000\\64") << id;
        EXPECT_EQ(s.transmitCodec, "G.711 Mu-Law\\8000\\64") << id;
    }

    CCallStatistics last;
    adaptor->GetRTCPReport(last);
    EXPECT_EQ(last.remotePort, portA) << "the call with the higher session id";
    EXPECT_GT(last.packetsReceived, 0);

    const std::string text = adaptor->GetRTCPReport(Utils::CStringA("|")).GetString();
    for (const std::string& field :
         {"Destination IP:\t127.0.0.1|Port:\t" + std::to_string(portB) + "|",
          "Destination IP:\t127.0.0.1|Port:\t" + std::to_string(portA) + "|",
          std::string("|Rx codec:\tG.711 Mu-Law\\8000\\64|Tx codec:\tG.711 Mu-Law\\8000\\64|Fraction Lost:\t0|"),
          std::string("|RTT last (Ms):\t"), std::string("|RTT Max (Ms):\t"),
          std::string("|Cumulative Lost (packets):\t0|"), std::string("|Number of dead detections:\t0|")})
        EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
    // Each call's block ends with the separator.
    EXPECT_EQ(text.back(), '|');
    EXPECT_EQ(text.find("Tx (packets):\t0|"), std::string::npos) << text;
}

TEST_F(AdaptorRtcpTest, RtpOfBothCallsCarriesTheConfiguredDscpOnTheWire)
{
    TestPeers::CRtpCaptureCheck capture;
    std::string error;
    if (!capture.Start({portA, portB}, error))
        QELTO_PEER_MISSING() << error;
    StartBoth();
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return StatisticsOf(1).packetsReceived >= 50 && StatisticsOf(2).packetsReceived >= 50; }));
    capture.Stop();
    auto streams = capture.Streams();
    for (const int port : {portA, portB}) {
        EXPECT_GE(streams[port].packets, 50) << port;
        EXPECT_EQ(streams[port].dscps, std::set<int>{kConfiguredDscp}) << port;
    }
}

TEST_F(AdaptorRtcpTest, RtcpCarriesTheSdesTextsAndTheCnameTheAdaptorGaveTheCall)
{
    // Sessions made before the account is set carry its CNAME from
    // creation: make them again. The CNAME names this host's address as the
    // network manager has it, asked for again once the network changed (a
    // new local address): sessions made with the first address, then the
    // host's address changes.
    TearDown();
    Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    static const bool loaded = TestConfig::LoadParameterTable(configuration);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(configuration.SetParameter(Config::Param::SipUserAccount, L"agent7", true, true), 0);
    auto hostAdaptor = std::make_unique<Network::CTestNetworkAdaptor>();
    Network::CTestNetworkAdaptor::SState& host = hostAdaptor->State();
    host.address = L"192.0.2.10";
    Network::CNetworkManager& network = *Network::CNetworkManager::GetInstance();
    network.SetAdaptor(std::move(hostAdaptor));
    ASSERT_TRUE(network.Initialize());
    SetUp();
    TearDown();
    host.address = L"192.0.2.20";
    adaptor->SetLocalIPAddress(L"127.0.0.1");
    SetUp();
    TestPeers::CRtcpCaptureCheck capture;
    std::string error;
    if (!capture.Start({portA + 1, portB + 1}, error)) {
        network.Stop();
        QELTO_PEER_MISSING() << error;
    }
    // An empty CNAME keeps the call's own; the phone and tool items go out.
    adaptor->SetSDESParamValues(L"", L"+15550100", L"agent desktop");
    StartBoth();
    // Each side's first report is out once the other holds a round trip.
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return StatisticsOf(1).roundTripMinimumMs >= 0 && StatisticsOf(2).roundTripMinimumMs >= 0; }));
    capture.Stop();
    network.Stop();
    configuration.SetParameter(Config::Param::SipUserAccount, L"", true, true);
    auto texts = capture.SdesTexts();
    for (const int port : {portA + 1, portB + 1}) {
        const std::set<std::string>& items = texts[port];
        EXPECT_EQ(items.count("+15550100"), 1u) << port;
        EXPECT_EQ(items.count("agent desktop"), 1u) << port;
        EXPECT_EQ(items.count("exsagent7@192.0.2.20"), 1u) << port;
    }
}

// The reports of an SRTP call are SRTCP up to its last, the BYE that ends
// its sending, while the same calls in plain RTP show their BYE and SDES in
// clear on either side's RTCP port. SRTCP is judged on the bytes: tshark
// reads its encrypted part as RTCP of random content, which now and then
// looks like a BYE or SDES header. Each SRTCP compound ends with its index
// word, the E flag set, and the 10-byte tag of AES_CM_128_HMAC_SHA1_80; a
// sender's indices count up by one, so none of its compounds, the BYE's
// neither, went out in clear; and none holds an SDES text the plain calls
// sent. Decrypted with the key its receiver holds, each side's last
// compound is the BYE that ended its sending.
TEST(AdaptorSrtcpTest, AnSrtpCallsFinalByeIsEncryptedToo)
{
    constexpr size_t kTrailer = 4 + 10;
    std::set<std::string> plainTexts;
    for (const int32_t suite : {0, 1}) {
        SCOPED_TRACE(suite);
        auto adaptor = CWRTCAudioAdaptor::GetInstance();
        auto hardware = GetInterface<qvoe::VoEHardware>();
        ASSERT_EQ(hardware->SetPlayoutDevice(calltest::DeviceIndex(*hardware, true, "null")), 0);
        ASSERT_EQ(hardware->SetRecordingDevice(calltest::DeviceIndex(*hardware, false, "null")), 0);
        adaptor->SetMediaPortRange(32200, 32300);
        const auto [a, b] = calltest::TalkingPlans(suite);
        Utils::CMediaSession sessionA = calltest::MakeSession(a), sessionB = calltest::MakeSession(b);
        ASSERT_EQ(adaptor->CreateSession(sessionA), 0);
        ASSERT_EQ(adaptor->CreateSession(sessionB), 0);
        const int portA = sessionA.GetAudioConnection()->localAddress.GetPort();
        const int portB = sessionB.GetAudioConnection()->localAddress.GetPort();
        calltest::FaceEachOther(sessionA, sessionB);
        TestPeers::CRtcpCaptureCheck capture;
        std::string error;
        if (!capture.Start({portA + 1, portB + 1}, error))
            QELTO_PEER_MISSING() << error;
        adaptor->SetSRTP(suite != 0);
        ASSERT_EQ(adaptor->StartSession(sessionA), 0);
        ASSERT_EQ(adaptor->StartSession(sessionB), 0);
        EXPECT_TRUE(TestThreads::WaitUntil([&] {
            CCallStatistics statistics;
            CIPSessionsPool::Instance()->Get(1)->GetRTCPStatistics(statistics);
            return statistics.roundTripMinimumMs >= 0;
        }));
        adaptor->EndSession(sessionA, false, false);
        adaptor->EndSession(sessionB, false, false);
        adaptor->SetSRTP(false);
        capture.Stop();
        if (suite == 0) {
            std::map<int, TestPeers::CRtcpCaptureCheck::SPort> ports = capture.Ports();
            for (const int port : {portA + 1, portB + 1}) {
                EXPECT_GT(ports[port].compounds, 0) << port;
                EXPECT_GT(ports[port].packetTypes[203], 0) << port << ": no BYE in clear";
                EXPECT_GT(ports[port].packetTypes[202], 0) << port << ": no SDES in clear";
            }
            // Texts long enough that ciphertext never holds them by chance.
            for (const auto& [port, texts] : capture.SdesTexts())
                for (const std::string& text : texts)
                    if (text.size() >= 4)
                        plainTexts.insert(text);
            EXPECT_FALSE(plainTexts.empty());
            continue;
        }
        // The word before the tag: the E flag and the 31-bit index.
        const auto indexWord = [&](const std::string& compound) {
            uint32_t word = 0;
            for (size_t at = compound.size() - kTrailer; at < compound.size() - kTrailer + 4; ++at)
                word = word << 8 | static_cast<uint8_t>(compound[at]);
            return word;
        };
        std::map<int, std::vector<std::string>> datagrams = capture.Datagrams();
        for (const int port : {portA + 1, portB + 1}) {
            SCOPED_TRACE(port);
            const std::vector<std::string>& sent = datagrams[port];
            EXPECT_GT(sent.size(), 1u);
            for (size_t i = 0; i < sent.size(); ++i) {
                ASSERT_GT(sent[i].size(), 8 + kTrailer) << "compound " << i;
                const uint32_t word = indexWord(sent[i]);
                EXPECT_NE(word & 0x80000000u, 0u) << "compound " << i << " is not encrypted";
                if (i > 0) {
                    EXPECT_EQ(word & 0x7fffffffu, (indexWord(sent[i - 1]) & 0x7fffffffu) + 1) << "compound " << i;
                }
                for (const std::string& text : plainTexts)
                    EXPECT_EQ(sent[i].find(text), std::string::npos) << "compound " << i << " holds \"" << text << "\"";
            }
            // What went to B's port is A's, which B decrypts.
            CSRTPContext receiver;
            receiver.Initialize(port == portB + 1 ? sessionB : sessionA, SRTP_PROTOCOL_SRTCP, REMOTE_SESSION_ORIGIN);
            std::optional<qvoe::ParsedRtcp> last;
            for (const std::string& compound : sent) {
                std::vector<uint8_t> plain(compound.size());
                int plainSize = 0;
                receiver.Decrypt(reinterpret_cast<const uint8_t*>(compound.data()), plain.data(),
                                 static_cast<int>(compound.size()), &plainSize);
                last = qvoe::ParseRtcp(plain.data(), static_cast<size_t>(plainSize));
                ASSERT_TRUE(last.has_value());
            }
            ASSERT_TRUE(last.has_value());
            EXPECT_EQ(last->byes.size(), 1u) << "the last compound is no BYE";
        }
    }
}
