// baresip as an RTP peer: it answers our µ-law RTP with the tone of its
// input file and records ours; each codec's call carries its payload type;
// tshark reads the call's RTP as sound RTP and tells a bad datagram.
#include "testing/BaresipRtpPeer.h"
#include "testing/RequirePeer.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/UdpReceiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int16_t kMinus10Db = 10362;
constexpr double kOurTone = 1000;      // what we send baresip
constexpr double kBaresipTone = 600;   // what baresip's input file holds
constexpr int kSamplesPerPacket = 160; // 20 ms at 8 kHz

// G.711 µ-law: the sample each code stands for.
const std::array<int16_t, 256>& MulawTable()
{
    static const std::array<int16_t, 256> table = [] {
        std::array<int16_t, 256> values{};
        for (int code = 0; code < 256; ++code) {
            const int inverted = ~code & 0xff;
            const int magnitude = ((((inverted & 0x0f) << 3) + 0x84) << ((inverted >> 4) & 0x07)) - 0x84;
            values[static_cast<size_t>(code)] = static_cast<int16_t>((inverted & 0x80) != 0 ? -magnitude : magnitude);
        }
        return values;
    }();
    return table;
}

// The µ-law code nearest to the sample.
uint8_t MulawCode(int16_t sample)
{
    const auto& table = MulawTable();
    int best = 0;
    for (int code = 1; code < 256; ++code)
        if (std::abs(table[code] - sample) < std::abs(table[best] - sample))
            best = code;
    return static_cast<uint8_t>(best);
}

std::string RtpPacket(int payloadType, uint16_t sequence, uint32_t timestamp, const std::string& payload)
{
    std::string packet = {'\x80', static_cast<char>(payloadType)};
    for (const int shift : {8, 0})
        packet.push_back(static_cast<char>((sequence >> shift) & 0xff));
    for (const uint32_t word : {timestamp, 0x51a7e001u})
        for (const int shift : {24, 16, 8, 0})
            packet.push_back(static_cast<char>((word >> shift) & 0xff));
    return packet + payload;
}

// The samples of a 16-bit mono PCM WAV file, and its rate; none when it is
// not one.
std::vector<int16_t> ReadWav(const std::string& path, int& rate)
{
    const std::string bytes = TestFiles::ReadFileText(path);
    const auto little = [&bytes](size_t at, size_t size) {
        uint32_t value = 0;
        for (size_t i = 0; i < size && at + i < bytes.size(); ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return value;
    };
    std::vector<int16_t> samples;
    rate = 0;
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + little(at + 4, 4)) {
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt " && little(at + 8, 2) == 1 && little(at + 10, 2) == 1 && little(at + 22, 2) == 16)
            rate = static_cast<int>(little(at + 12, 4));
        if (id == "data" && rate > 0)
            for (size_t sample = at + 8; sample + 1 < bytes.size() && sample < at + 8 + little(at + 4, 4); sample += 2)
                samples.push_back(static_cast<int16_t>(little(sample, 2)));
    }
    return samples;
}

// What baresip sent in an exchange.
struct SFromBaresip {
    std::set<int> payloadTypes;
    std::vector<int16_t> samples; // its µ-law payloads, decoded
};

// For each of the first `packets` RTP packets baresip sends us, sends it
// 20 ms of our tone back as µ-law, so baresip's own pace sets ours.
SFromBaresip Exchange(UdpReceiver& ourRtp, int baresipPort, int packets)
{
    const std::vector<int16_t> tone = TestAudio::MakeTone(8000, kOurTone, packets * 20, kMinus10Db);
    SFromBaresip from;
    for (int i = 0; i < packets; ++i) {
        const std::string packet = ourRtp.Receive(5000);
        if (packet.size() < 12 || (static_cast<uint8_t>(packet[0]) >> 6) != 2) {
            ADD_FAILURE() << "packet " << i << " from baresip is missing or no RTP";
            break;
        }
        from.payloadTypes.insert(packet[1] & 0x7f);
        for (size_t at = 12; at < packet.size(); ++at)
            from.samples.push_back(MulawTable()[static_cast<uint8_t>(packet[at])]);
        std::string payload;
        for (int s = 0; s < kSamplesPerPacket; ++s)
            payload.push_back(static_cast<char>(MulawCode(tone[static_cast<size_t>(i * kSamplesPerPacket + s)])));
        EXPECT_TRUE(ourRtp.SendTo(baresipPort, RtpPacket(0, static_cast<uint16_t>(i),
                                                         static_cast<uint32_t>(i * kSamplesPerPacket), payload)));
    }
    return from;
}

// baresip's input: 10 s of its tone at 16 kHz, longer than any exchange
// here (baresip ends the call when it ends).
std::string WriteInput(const TempDir& dir)
{
    const std::string path = dir.Path() + "/input.wav";
    EXPECT_TRUE(TestAudio::WriteTestWav(path, TestAudio::MakeTone(16000, kBaresipTone, 10000, kMinus10Db), 16000));
    return path;
}

TEST(BaresipRtpPeer, SendsItsInputAndRecordsWhatItReceives)
{
    TempDir dir;
    UdpReceiver ourRtp;
    TestPeers::CBaresipRtpPeer peer;
    std::string error;
    if (!peer.Start(TestPeers::ERtpCodec::PCMU, ourRtp.Port(), WriteInput(dir), error))
        QELTO_PEER_MISSING() << error;
    const SFromBaresip from = Exchange(ourRtp, peer.RtpPort(), 100);
    ASSERT_TRUE(peer.Hangup(error)) << error;

    EXPECT_EQ(from.payloadTypes, std::set<int>{0});
    EXPECT_GE(TestAudio::ToneFraction(from.samples, 8000, kBaresipTone, -16), 0.9) << peer.Log();
    int rate = 0;
    const std::vector<int16_t> recorded = ReadWav(peer.ReceivedWav(), rate);
    EXPECT_EQ(rate, 8000) << peer.ReceivedWav();
    EXPECT_GE(recorded.size(), 80u * kSamplesPerPacket) << "most of our 100 packets are in baresip's recording";
    EXPECT_GE(TestAudio::ToneFraction(recorded, 8000, kOurTone, -16), 0.9);
    EXPECT_EQ(TestAudio::ToneFraction(recorded, 8000, kBaresipTone, -40), 0.0) << "baresip's own tone is not in it";
}

TEST(BaresipRtpPeer, CallsWithTheCodecOfTheAnswer)
{
    TempDir dir;
    const std::string input = WriteInput(dir);
    for (const TestPeers::ERtpCodec codec : {TestPeers::ERtpCodec::PCMA, TestPeers::ERtpCodec::G722}) {
        const int type = static_cast<int>(codec);
        SCOPED_TRACE(type);
        UdpReceiver ourRtp;
        TestPeers::CBaresipRtpPeer peer;
        std::string error;
        if (!peer.Start(codec, ourRtp.Port(), input, error))
            QELTO_PEER_MISSING() << error;
        const std::string packet = ourRtp.Receive(5000);
        ASSERT_GE(packet.size(), 12u) << peer.Log();
        EXPECT_EQ(packet[1] & 0x7f, type);
        EXPECT_TRUE(peer.Hangup(error)) << error;
        EXPECT_FALSE(peer.ReceivedWav().empty());
    }
}

TEST(RtpCaptureCheck, CountsBaresipsRtpAndTellsABadDatagram)
{
    TempDir dir;
    UdpReceiver ourRtp;
    TestPeers::CRtpCaptureCheck capture;
    std::string error;
    if (!capture.Start({ourRtp.Port()}, error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipRtpPeer peer;
    if (!peer.Start(TestPeers::ERtpCodec::PCMU, ourRtp.Port(), WriteInput(dir), error))
        QELTO_PEER_MISSING() << error;
    Exchange(ourRtp, peer.RtpPort(), 50);
    // Two bad datagrams: no RTP version 2, and a header extension missing.
    ASSERT_TRUE(ourRtp.SendTo(ourRtp.Port(), "no"));
    ASSERT_TRUE(ourRtp.SendTo(ourRtp.Port(), RtpPacket(0, 1, 0, "").replace(0, 1, 1, '\x90')));
    capture.Stop();
    EXPECT_TRUE(peer.Hangup(error)) << error;

    auto streams = capture.Streams();
    EXPECT_GE(streams[ourRtp.Port()].packets, 50);
    EXPECT_EQ(streams[ourRtp.Port()].payloadTypes, std::set<int>{0});
    EXPECT_EQ(streams[peer.RtpPort()].packets, 50);
    EXPECT_EQ(streams[peer.RtpPort()].payloadTypes, std::set<int>{0});
    const std::string problems = capture.Problems();
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 2) << problems;
}

} // namespace
