// The SDES SRTP offer from the media-encryption list, its keys per call,
// and the choice of the configuration and keys against the far end's
// crypto entries.
#include "AudioManagerFixture.h"

#include <cstring>
#include <string>

namespace audiomanagertest {
namespace {

using Utils::CCapabilityCfg;
using Utils::CCryptoParam;
using Utils::CKeyParam;
using Utils::CMediaCapabilities;

constexpr int32_t kSuite80 = Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80;
constexpr int32_t kSuite32 = Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32;
constexpr int32_t kUnencryptedSrtcp = Utils::SRTP_UNENCRYPTED_SRTCP;

class AudioSRTPTest : public AudioManagerTest {
protected:
    void Encryption(const wchar_t* list)
    {
        Set(Config::Param::EnableSRTP, L"1");
        Set(Config::Param::MediaEncryptionParameters, list);
    }
    // "protocol:suite/params/capability number/tag" per configuration.
    static std::vector<std::string> Offered(const CMediaCapabilities& set)
    {
        std::vector<std::string> offered;
        for (unsigned i = 0; i < set.GetCapabilityCfgCount(); ++i) {
            const CCapabilityCfg& c = *set.GetCapabilityCfgAt(static_cast<int>(i));
            std::string text = std::to_string(c.configNumber) + " " + std::to_string(c.protocol) + " t" +
                               std::to_string(c.transportCapNumber);
            for (unsigned e = 0; e < c.cryptoParams.GetCount(); ++e) {
                const CCryptoParam& p = *c.cryptoParams.GetAt(static_cast<int>(e));
                text += " " + std::to_string(p.suite) + "/" + std::to_string(p.sessionParams) + "/" +
                        std::to_string(p.capabilityNumber) + "/" + std::to_string(p.tag);
            }
            offered.push_back(text);
        }
        return offered;
    }
    static const CKeyParam& FirstKey(const CMediaCapabilities& set)
    {
        return *set.FirstCryptoParam()->keyParams.GetAt(0);
    }
    // An offer for the call session.
    CMediaCapabilities Offer(int32_t callSessionId, int expected = 0)
    {
        CMediaCapabilities set;
        EXPECT_EQ(manager.AddSRTPCapabilities(set, callSessionId), expected);
        return set;
    }
    // The far end's transmit set: one configuration of the protocol with a
    // crypto entry of the suite (none for suite 0) under the key byte.
    static CMediaCapabilities FarEnd(int32_t protocol, int32_t suite, int32_t params, uint8_t keyByte)
    {
        CMediaCapabilities set;
        CCapabilityCfg configuration(1, 0);
        configuration.protocol = protocol;
        if (suite != Utils::SRTP_SUITE_NONE) {
            CKeyParam key;
            std::memset(key.masterKey, keyByte, sizeof key.masterKey);
            CCryptoParam crypto(suite, params, 1, 1);
            crypto.AddKeyParam(key);
            configuration.AddCryptoParam(crypto);
        }
        set.AddCapabilityCfg(configuration);
        set.SetSRTPEnabled(true);
        return set;
    }
};

TEST_F(AudioSRTPTest, TheOfferFollowsTheMediaEncryptionList)
{
    struct Case {
        const wchar_t* enable;
        const wchar_t* list;
        const wchar_t* srtcp;
        int result;
        std::vector<std::string> offered;
    };
    const std::string p = std::to_string(kUnencryptedSrtcp);
    const Case cases[] = {
        {L"1", L"9", L"0", 0, {"1 1 t0"}},
        // With plain RTP allowed, capability negotiation offers SRTP as a
        // potential configuration; the RTP one carries the SRTP one's number.
        {L"1", L"1,2,9", L"0", 0, {"1 2 t1 1/" + p + "/1/1", "2 2 t1 2/" + p + "/2/2", "3 1 t1"}},
        {L"1", L"1,1,2", L"0", 0, {"1 2 t0 1/" + p + "/1/1", "2 2 t0 2/" + p + "/2/2"}},
        {L"1", L"5,8", L"1", 0, {"1 2 t0 1/1/1/1", "2 2 t0 2/5/2/2"}},
        {L"0", L"1,2,9", L"0", 1, {}},
    };
    Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(c.list).GetString());
        Set(Config::Param::EnableSRTP, c.enable);
        Set(Config::Param::MediaEncryptionParameters, c.list);
        Set(Config::Param::SRTCPEnabled, c.srtcp);
        const CMediaCapabilities offer = Offer(-1, c.result);
        EXPECT_EQ(Offered(offer), c.offered);
        EXPECT_EQ(offer.IsSRTPEnabled(), c.result == 0);
    }
}

TEST_F(AudioSRTPTest, KeysBelongToOneCallAndLiveWhileItDoes)
{
    Encryption(L"1");
    Initialize();
    const CMediaCapabilities first = Offer(1);
    const CMediaCapabilities second = Offer(2);
    const CMediaCapabilities again = Offer(1);
    // Two calls at once never share a key; a re-offer of one call keeps its
    // own, with its tags.
    EXPECT_NE(FirstKey(first), FirstKey(second));
    EXPECT_EQ(FirstKey(first), FirstKey(again));
    EXPECT_EQ(Offered(first), Offered(again));
    EXPECT_NE(FirstKey(first), CKeyParam());
    // A call without a call session id never reuses.
    EXPECT_NE(FirstKey(Offer(-1)), FirstKey(Offer(-1)));

    // Kept over a hold that keeps the resources, dropped at the end.
    Utils::CMediaSession session = AudioSession(5, 1);
    manager.EndSession(&session, true, 0);
    EXPECT_EQ(FirstKey(Offer(1)), FirstKey(first));
    manager.EndSession(&session, false, 0);
    EXPECT_NE(FirstKey(Offer(1)), FirstKey(first));
}

TEST_F(AudioSRTPTest, AFailingRandomSourceOffersNoSrtp)
{
    Encryption(L"1,9");
    Initialize();
    manager.SetRandomSource([](unsigned char*, int) { return 0; });
    const CMediaCapabilities offer = Offer(3, 1);
    EXPECT_EQ(offer.GetCapabilityCfgCount(), 0u);
    EXPECT_FALSE(offer.IsSRTPEnabled());
    // And a call that wanted SRTP gets no capabilities.
    Utils::CMediaSession session = AudioSession(5, 3);
    session.GetAudioConnection()->rxCapabilities.SetSRTPEnabled(true);
    EXPECT_EQ(manager.GetMediaCapabilities(&session, 0), 1);
}

TEST_F(AudioSRTPTest, TheAnswerEncryptsWithThisCallsKeyAndDecryptsWithTheFarEnds)
{
    Encryption(L"1");
    Initialize();
    const CMediaCapabilities ours = Offer(1);
    Offer(2); // another call's offer must not be taken
    CMediaCapabilities transmit = FarEnd(Utils::MEDIA_PROTOCOL_SRTP, kSuite80, kUnencryptedSrtcp, 0x5A);
    const CKeyParam theirs = FirstKey(transmit);
    CMediaCapabilities receive;
    EXPECT_EQ(manager.ProcessSRTPCapabilities(transmit, receive, 1), 0);
    EXPECT_EQ(FirstKey(transmit), FirstKey(ours));
    EXPECT_EQ(FirstKey(receive), theirs);
    EXPECT_EQ(transmit.FirstCryptoParam()->suite, kSuite80);
    EXPECT_TRUE(transmit.IsSRTPEnabled());
    EXPECT_TRUE(receive.IsSRTPEnabled());
    EXPECT_EQ(receive.GetCapabilityCfgCount(), 1u);
}

TEST_F(AudioSRTPTest, NoMatchingSuite)
{
    struct Case {
        const wchar_t* list;
        int32_t protocol;
        int32_t suite;
        int result;
    };
    // Plain RTP allowed (9): a far end without a match gives 9, one offering
    // RTP/AVP matches it; SRTP only: both fail.
    const Case cases[] = {
        {L"1,9", Utils::MEDIA_PROTOCOL_SRTP, kSuite32, 9},
        {L"1,9", Utils::MEDIA_PROTOCOL_RTP, Utils::SRTP_SUITE_NONE, 0},
        {L"1", Utils::MEDIA_PROTOCOL_SRTP, kSuite32, 1},
        {L"1", Utils::MEDIA_PROTOCOL_RTP, Utils::SRTP_SUITE_NONE, 1},
    };
    Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.protocol) + " " + std::to_string(c.suite));
        Encryption(c.list);
        Offer(1);
        CMediaCapabilities transmit = FarEnd(c.protocol, c.suite, kUnencryptedSrtcp, 1);
        CMediaCapabilities receive;
        EXPECT_EQ(manager.ProcessSRTPCapabilities(transmit, receive, 1), c.result);
        if (c.result == 0) {
            EXPECT_FALSE(transmit.IsSRTPEnabled() || receive.IsSRTPEnabled());
        }
        Utils::CMediaSession ended = AudioSession(1, 1);
        manager.EndSession(&ended, false, 0);
    }
}

TEST_F(AudioSRTPTest, AnSrtpCallThroughOfferAndAnswer)
{
    Encryption(L"2");
    Initialize();
    const Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    adaptor.Capabilities().AddFormat(&pcmu);
    Utils::CMediaSession session = AudioSession(1, 4);
    Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
    audio.rxCapabilities.SetSRTPEnabled(true);
    ASSERT_EQ(manager.GetMediaCapabilities(&session, 0), 0);
    audio.txCapabilities = FarEnd(Utils::MEDIA_PROTOCOL_SRTP, kSuite32, kUnencryptedSrtcp, 7);
    audio.txCapabilities.AddFormat(&pcmu);
    audio.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    EXPECT_EQ(manager.ProcessMediaCapabilities(&session, true, 0), 0);
    EXPECT_EQ(audio.protocol, Utils::MEDIA_PROTOCOL_SRTP);
    EXPECT_EQ(audio.rxCapabilities.FirstCryptoParam()->keyParams.GetAt(0)->masterKey[0], 7);
    manager.StartSession(&session);
    EXPECT_EQ(adaptor.CallsOf("SetSRTP"), std::vector<std::string>{"SetSRTP 1"});
}

} // namespace
} // namespace audiomanagertest
