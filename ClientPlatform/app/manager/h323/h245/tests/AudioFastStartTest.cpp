#include "asn1per/World.h"
#include "manager/h323/h245/H245AnnexLAudio.h"
#include "manager/h323/h245/SrtpCoding.h"
#include "signal/dorvanix/QxASN1PduTypes.h"
#include "testing/FakeMediaManager.h"
#include "testing/LogCapture.h"
#include "testing/RecordingQoS.h"
#include "testing/h323/AesCryptoSession.h"

#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using asn1per::Value;

constexpr const char* kFsH245 = "MULTIMEDIA-SYSTEM-CONTROL";

// How a received structure is made.
struct SFsCase {
    const char* name;
    bool reverse;
    const char* dataType;  // "nullData", "audioData", "h235Media"
    int suiteArc;          // 91, 92, another arc, or 0 for no SrtpCryptoCapability
    bool encryptionSync;
    bool withIv;
    bool mediaChannels;
    int expected;
};

class AudioFastStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        ASSERT_EQ(QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H245_OLC), 0u);
        media.onCreateSession = [](Utils::CMediaSession* session) {
            session->GetAudioConnection()->localAddress.SetPort(40000);
        };
        H245::SAudioSettings settings;
        settings.localAddress = L"127.0.0.1";
        ASSERT_TRUE(audio.initialize(&media, settings));
        audio.SetCryptoSession(&crypto);
    }

    std::vector<uint8_t> KeySync(bool withIv)
    {
        asn1per::World world;
        Value keys = world.Make("H235-SRTP", "SrtpKeys");
        Value& key = keys.Append();
        key.Set("masterKey").octets.assign(16, 0x2B);
        key.Set("masterSalt").octets.assign(14, 0x7E);
        std::vector<uint8_t> plain;
        EXPECT_EQ(world.Encode(keys, plain), 0);
        uint8_t iv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
        std::vector<uint8_t> encrypted(plain.size());
        crypto.GetEncrypter()->EncryptWithIV(plain.data(), static_cast<int>(plain.size()), iv, encrypted.data());
        Value h235Key = world.Make("H235-SECURITY-MESSAGES", "H235Key");
        Value& material = h235Key.Select("secureSharedSecret");
        material.Set("paramS");
        if (withIv)
            material.Set("paramS").Set("iv").octets.assign(iv, iv + 12);
        material.Set("genericKeyMaterial").octets = encrypted;
        std::vector<uint8_t> octets;
        EXPECT_EQ(world.Encode(h235Key, octets), 0);
        return octets;
    }

    std::vector<uint8_t> Structure(const SFsCase& c, int number)
    {
        Value olc = coding.world.Make(kFsH245, "OpenLogicalChannel");
        olc.Set("forwardLogicalChannelNumber").number = number;
        Value& forward = olc.Set("forwardLogicalChannelParameters");
        Value* parameters = &forward;
        if (c.reverse) {
            forward.Set("dataType").Select("nullData");
            forward.Set("multiplexParameters").Select("none");
            parameters = &olc.Set("reverseLogicalChannelParameters");
        }
        Value& dataType = parameters->Set("dataType");
        const std::string kind = c.dataType;
        if (kind == "nullData") {
            dataType.Select("nullData");
        } else if (kind == "audioData") {
            dataType.Select("audioData").Select("g711Ulaw64k").number = 20;
        } else {
            Value& media = dataType.Select("h235Media");
            Value& security = media.Set("encryptionAuthenticationAndIntegrity");
            if (c.suiteArc != 0) {
                Value& generic = security.Set("genericH235SecurityCapability");
                generic.Set("capabilityIdentifier").Select("standard").arcs = H245::kSrtpCapabilityOid;
                asn1per::World world;
                Value capability = world.Make("H235-SRTP", "SrtpCryptoCapability");
                Value& info = capability.Append();
                info.Set("cryptoSuite").arcs = {0, 0, 8, 235, 0, 4, static_cast<uint32_t>(c.suiteArc)};
                info.Set("sessionParams").Set("unencryptedSrtcp").number = 1;
                EXPECT_EQ(world.Encode(capability, generic.Set("nonCollapsingRaw").octets), 0);
            }
            media.Set("mediaType").Select("audioData").Select("g711Alaw64k").number = 20;
        }
        Value& h2250 = parameters->Set("multiplexParameters").Select("h2250LogicalChannelParameters");
        h2250.Set("sessionID").number = 1;
        if (c.mediaChannels) {
            for (const char* name : {"mediaChannel", "mediaControlChannel"}) {
                Value& ip = h2250.Set(name).Select("unicastAddress").Select("iPAddress");
                ip.Set("network").octets = {127, 0, 0, 5};
                ip.Set("tsapIdentifier").number = std::string(name) == "mediaChannel" ? 30000 : 30001;
            }
        }
        if (c.encryptionSync) {
            Value& sync = olc.Set("encryptionSync");
            sync.Set("synchFlag").number = 0;
            sync.Set("h235Key").octets = KeySync(c.withIv);
        }
        std::vector<uint8_t> octets;
        EXPECT_EQ(coding.world.Encode(olc, octets), 0) << coding.world.ErrorText();
        return octets;
    }

    int Process(const SFsCase& c, int number, int activeCall = 0)
    {
        const std::vector<uint8_t> octets = Structure(c, number);
        H245::CLogicalChannel reader(coding);
        EXPECT_EQ(reader.DecodeFastStartElement(octets.data(), static_cast<uint32_t>(octets.size())), 0);
        return audio.processFastStart(reader, activeCall);
    }

    Utils::CBaseMediaConnection& Connection() { return *audio.CallInfo().mediaSession.GetAudioConnection(); }

    QxASN1Context coding;
    CFakeMediaManager media;
    TestPeers::CAesCryptoSession crypto;
    H245::CH245AnnexLAudio audio;
};

TEST_F(AudioFastStartTest, BranchTable)
{
    const SFsCase cases[] = {
        {"reverse nullData", true, "nullData", 0, false, false, false, 4},
        {"forward nullData", false, "nullData", 0, false, false, false, 4},
        {"reverse plain audio", true, "audioData", 0, false, false, true, 0},
        {"forward plain audio", false, "audioData", 0, false, false, false, 0},
        {"reverse SRTP with keys", true, "h235Media", 91, true, true, true, 0},
        {"forward SRTP-32 with keys", false, "h235Media", 92, true, true, false, 0},
        {"plain audio with an encryption sync", true, "audioData", 0, true, true, true, 0},
        {"h235Media without encryption sync", true, "h235Media", 91, false, false, true, 6},
        {"h235Media with an unknown suite", true, "h235Media", 99, true, true, true, 6},
        {"h235Media without a generic capability", false, "h235Media", 0, true, true, false, 6},
        {"keys without an iv", true, "h235Media", 91, true, false, true, 6},
        {"reverse without media channels", true, "audioData", 0, false, false, false, 6},
    };
    for (const SFsCase& c : cases) {
        const std::vector<uint8_t> octets = Structure(c, 3);
        H245::CLogicalChannel reader(coding);
        ASSERT_EQ(reader.DecodeFastStartElement(octets.data(), static_cast<uint32_t>(octets.size())), 0) << c.name;
        EXPECT_EQ(audio.processFastStartOLC(reader), c.expected) << c.name;
    }
}

TEST_F(AudioFastStartTest, AcceptedSrtpPairInsertsTheKeysAndStartsTheMediaAfterTheSecond)
{
    const SFsCase forward{"forward", false, "h235Media", 91, true, true, false, 0};
    const SFsCase reverse{"reverse", true, "h235Media", 91, true, true, true, 0};
    EXPECT_EQ(Process(forward, 1), 0);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "StartSession"), 0);
    EXPECT_EQ(Process(reverse, 2), 0);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "StartSession"), 1);
    EXPECT_EQ(audio.FastStartCounter(), 0u);

    EXPECT_EQ(audio.CallInfo().GetTxChannel(), 1);
    EXPECT_EQ(audio.CallInfo().GetRxChannel(), 2);
    EXPECT_EQ(Connection().remoteAddress.GetPort(), 30000);
    for (const Utils::CMediaCapabilities* capabilities : {&Connection().rxCapabilities, &Connection().txCapabilities}) {
        EXPECT_TRUE(capabilities->IsSRTPEnabled());
        const Utils::CCryptoParam* crypto = capabilities->FirstCryptoParam();
        ASSERT_NE(crypto, nullptr);
        EXPECT_EQ(crypto->suite, Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80);
        EXPECT_EQ(crypto->sessionParams, Utils::SRTP_UNENCRYPTED_SRTCP);
        ASSERT_EQ(crypto->keyParams.GetCount(), 1u);
        EXPECT_EQ(crypto->keyParams.GetAt(0)->masterKey[0], 0x2B);
        EXPECT_EQ(crypto->keyParams.GetAt(0)->masterKey[15], 0x2B);
        EXPECT_EQ(crypto->keyParams.GetAt(0)->masterSalt[13], 0x7E);
        EXPECT_EQ(capabilities->GetFormatCount(), 1u);
    }
}

TEST_F(AudioFastStartTest, AnErrorDoesNotAdvanceThePairAndANullPairStopsKeepingTheDevices)
{
    const SFsCase bad{"no sync", true, "h235Media", 91, false, false, true, 6};
    const SFsCase null{"null", true, "nullData", 0, false, false, false, 4};
    EXPECT_EQ(Process(null, 1), 4);
    EXPECT_EQ(Process(bad, 2), 6);
    EXPECT_EQ(audio.FastStartCounter(), 1u);
    EXPECT_EQ(Process(null, 2), 4);
    EXPECT_EQ(audio.FastStartCounter(), 0u);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "EndSession"), 1);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "StartSession"), 0);

    // Without an active call (the call held) a null pair stops the media
    // too, releasing the devices.
    LogCapture log;
    EXPECT_EQ(Process(null, 1, -1), 4);
    EXPECT_EQ(Process(null, 2, -1), 4);
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "EndSession"), 2);
    EXPECT_TRUE(log.Contains("H245AnnexLAudio::StopMedia entered, bRetainAudioDevices = 0"));
}

TEST_F(AudioFastStartTest, KeysUnderAnIvNeedTheCryptoSession)
{
    audio.SetCryptoSession(nullptr);
    const SFsCase srtp{"srtp", true, "h235Media", 91, true, true, true, 6};
    const std::vector<uint8_t> octets = Structure(srtp, 2);
    H245::CLogicalChannel reader(coding);
    ASSERT_EQ(reader.DecodeFastStartElement(octets.data(), static_cast<uint32_t>(octets.size())), 0);
    EXPECT_EQ(audio.processFastStartOLC(reader), 6);
}

TEST_F(AudioFastStartTest, KeyMaterialLongerThanTheKeyBufferIsRefused)
{
    asn1per::World world;
    Value key = world.Make("H235-SECURITY-MESSAGES", "H235Key");
    Value& material = key.Select("secureSharedSecret");
    material.Set("paramS").Set("iv").octets.assign(12, 0x11);
    material.Set("genericKeyMaterial").octets.assign(150, 0x22);
    Utils::CKeyParam keys;
    EXPECT_FALSE(audio.processSecureSharedSecretCapability(key.Alternative(), keys));
}

TEST_F(AudioFastStartTest, QoSRecordsByProtocol)
{
    H323::QoSInfo info;
    info.priority = 5;
    info.dscp = 46;
    EXPECT_TRUE(audio.SetQoSInfo(0x7F000001, 1719, 0x7F000002, 1719, 17, info));
    EXPECT_EQ(audio.RasRecord().dscp, 46);
    EXPECT_EQ(audio.RasRecord().remotePort, 1719);
    info.dscp = 26;
    EXPECT_TRUE(audio.SetQoSInfo(0x7F000001, 5000, 0x7F000002, 1720, 6, info));
    EXPECT_EQ(audio.CallSignalRecord().dscp, 26);
    info.dscp = 10;
    EXPECT_FALSE(audio.SetQoSInfo(0x7F000001, 5000, 0x7F000002, 1720, 132, info));
    EXPECT_EQ(audio.RasRecord().dscp, 46);
    EXPECT_EQ(audio.CallSignalRecord().dscp, 26);
}

TEST_F(AudioFastStartTest, OpeningTheMediaMarksTheSignallingSocketsWithValuesAboveZeroOnly)
{
    TestPeers::CRecordingQoSAdaptor& qos = TestPeers::RecordingQoS();
    qos.Take();
    H323::QoSInfo ras;
    ras.dscp = 46;
    ras.priority = -1;
    H323::QoSInfo signalling;
    signalling.dscp = 0;
    signalling.priority = 5;
    ASSERT_TRUE(audio.SetQoSInfo(0x7F000001, 1719, 0x7F000002, 1719, 17, ras));
    ASSERT_TRUE(audio.SetQoSInfo(0x7F000001, 20000, 0x7F000002, 1720, 6, signalling));
    EXPECT_TRUE(qos.Take().empty()) << "recorded, not applied yet";
    ASSERT_TRUE(audio.openMediaInResources(inet_addr("127.0.0.1"), inet_addr("127.0.0.1"), inet_addr("127.0.0.2")));
    EXPECT_EQ(qos.Take(), (std::vector<std::string>{"set 127.0.0.1:1719 -> 127.0.0.2:1719 46 1",
                                                    "tag 127.0.0.1:20000 -> 127.0.0.2:1720 5 2"}));
}

TEST_F(AudioFastStartTest, TheProposalNamesTheSessionsRtpPortAndCloseForgetsTheRecords)
{
    ASSERT_TRUE(audio.openMediaInResources(inet_addr("127.0.0.1"), inet_addr("127.0.0.1"), inet_addr("127.0.0.2")));
    EXPECT_TRUE(audio.IsMediaOpen());
    EXPECT_TRUE(audio.openMediaInResources(inet_addr("127.0.0.1"), inet_addr("127.0.0.1"), inet_addr("127.0.0.2")));
    EXPECT_EQ(std::count(media.calls.begin(), media.calls.end(), "CreateSession"), 1);

    H245::CLogicalChannel builder(coding, H245::kAudioSessionId, 0);
    ASSERT_TRUE(audio.prepareFastStartProposal(builder));
    ASSERT_EQ(builder.Output().size(), 10u);
    H245::CLogicalChannel reader(coding);
    ASSERT_EQ(reader.DecodeFastStartElement(builder.Output()[1].data(), static_cast<uint32_t>(builder.Output()[1].size())), 0);
    const Value& h2250 =
        reader.Decoded()->At("reverseLogicalChannelParameters").At("multiplexParameters").Alternative();
    EXPECT_EQ(h2250.At("mediaChannel").Alternative().Alternative().At("tsapIdentifier").number, 40000);
    EXPECT_EQ(h2250.At("mediaControlChannel").Alternative().Alternative().At("tsapIdentifier").number, 40001);

    H323::QoSInfo info;
    info.dscp = 46;
    ASSERT_TRUE(audio.SetQoSInfo(1, 2, 3, 4, 17, info));
    audio.closeMediaInResources();
    EXPECT_FALSE(audio.IsMediaOpen());
    EXPECT_EQ(audio.RasRecord().dscp, -1);
}

} // namespace
