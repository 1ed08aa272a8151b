// The station's codec offer from the adaptor's formats and the
// configuration, and the intersection with the far end's codecs.
#include "AudioManagerFixture.h"

#include "testing/LogCapture.h"

#include <string>

namespace audiomanagertest {
namespace {

// Checks which codecs the audio manager offers and what remains after negotiation with a far end.
// The fixture fills a test adaptor with five formats; a test then sets parameters, initializes the
// manager and compares the result as "codec/payload type" strings. The second fixture builds on
// the first and adds calls whose transmit set is the far end's offer and whose receive set is the
// station's own. Order counts in these comparisons, since the lists are compared element by
// element.
constexpr int32_t kDtmf = 23;

class AudioCapabilitiesTest : public AudioManagerTest {
protected:
    // The adaptor offers G.711 µ-law and A-law, G.729 annex A, G.722 and
    // G.726, in that order.
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        // The arguments are payload type, then codec id, the reverse of the text that Formats
        // gives: this line shows up as "4/0" in the expected lists. The expected offers keep the
        // order of these calls.
        AddAdaptorFormat(0, 4);
        AddAdaptorFormat(8, 2);
        AddAdaptorFormat(18, 12);
        AddAdaptorFormat(9, 6);
        AddAdaptorFormat(2, 22);
    }
    // Every format gets the same remaining values, since the tests compare only codec ids and
    // payload types.
    void AddAdaptorFormat(int32_t payloadType, int32_t codecId)
    {
        const Utils::CAudioFormat format(payloadType, codecId, 8000, 2, 160, 1);
        adaptor.Capabilities().AddFormat(&format);
    }
    // "codec/payload type" of each format.
    static std::vector<std::string> Formats(const Utils::CMediaCapabilities& set)
    {
        std::vector<std::string> formats;
        for (unsigned i = 0; i < set.GetFormatCount(); ++i) {
            const Utils::CMediaFormat* format = set.GetFormatAt(static_cast<int>(i));
            formats.push_back(std::to_string(format->codecId) + "/" + std::to_string(format->payloadType));
        }
        return formats;
    }
    Utils::CMediaCapabilities Offer()
    {
        Utils::CMediaCapabilities set;
        manager.GetDefaultMediaCapabilities(set);
        return set;
    }
};

TEST_F(AudioCapabilitiesTest, TheOfferFiltersAndRenumbersTheAdaptorsCodecs)
{
    struct Case {
        const char* name;
        int32_t number;
        const wchar_t* value;
        std::vector<std::string> formats;
    };
    // Each row changes one parameter. In the default row G.726 enters with payload type 2 and is
    // offered as 110, and the telephone events, codec 23, are added at the end as 120 although the
    // adaptor has no such format.
    const Case cases[] = {
        {"defaults", Config::Param::EnableG711Alaw, L"1", {"4/0", "2/8", "12/18", "6/9", "22/110", "23/120"}},
        {"no A-law", Config::Param::EnableG711Alaw, L"0", {"4/0", "12/18", "6/9", "22/110", "23/120"}},
        {"no G.729", Config::Param::EnableG729, L"0", {"4/0", "2/8", "6/9", "22/110", "23/120"}},
        {"no G.722", Config::Param::EnableG722, L"0", {"4/0", "2/8", "12/18", "22/110", "23/120"}},
        {"no G.726", Config::Param::EnableG726, L"0", {"4/0", "2/8", "12/18", "6/9", "23/120"}},
        {"G.726 number", Config::Param::G726PayloadType, L"111", {"4/0", "2/8", "12/18", "6/9", "22/111", "23/120"}},
        {"DTMF number", Config::Param::DTMFPayloadType, L"101", {"4/0", "2/8", "12/18", "6/9", "22/110", "23/101"}},
        // In-band DTMF: no telephone events offered.
        {"in-band DTMF", Config::Param::SendDtmfType, L"1", {"4/0", "2/8", "12/18", "6/9", "22/110"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.number, c.value);
        Initialize();
        EXPECT_EQ(Formats(Offer()), c.formats);
        manager.Terminate();
        // Without this a row would leak into the next ones: after "no A-law" the entry "2/8" would
        // be missing from all later offers.
        Configuration().RestoreDefaultParameterValue(c.number);
    }
}

// 101 lies in the dynamic range of RTP payload types, 96 to 127, and is kept; 13 lies outside it
// and is replaced by the configured default, 120.
TEST_F(AudioCapabilitiesTest, ADtmfFormatOfTheAdaptorKeepsADynamicNumberOnly)
{
    struct Case {
        int32_t payloadType;
        int32_t offered;
    };
    for (const Case& c : {Case{101, 101}, Case{13, 120}}) {
        SCOPED_TRACE(c.payloadType);
        adaptor.Capabilities().RemoveAllFormats();
        // The mapping is cleared as well as the formats, so that no number from the set-up or from
        // the previous row can influence the offer.
        adaptor.Capabilities().GetPayloadMapping().RemoveAll();
        AddAdaptorFormat(c.payloadType, kDtmf);
        Initialize();
        const Utils::CMediaCapabilities offer = Offer();
        // Exactly one format also shows that the manager does not add its own telephone events
        // next to the adaptor's.
        ASSERT_EQ(offer.GetFormatCount(), 1u);
        EXPECT_EQ(offer.GetFormatAt(0)->payloadType, c.offered);
        manager.Terminate();
    }
}

// The agreed 101 wins over the default 120, which the same offer would carry without a mapping.
// The telephone events come last, hence the look at the final entry.
TEST_F(AudioCapabilitiesTest, AgreedPayloadTypesAreKept)
{
    Initialize();
    Utils::CPayloadTypeCodecMapping agreed;
    agreed.Add(Utils::CPayloadTypeCodecPair(101, kDtmf));
    const std::vector<std::string> formats = Formats(manager.GetSupportedMediaCapabilities(agreed));
    EXPECT_EQ(formats.back(), "23/101");
}

// The offer's debug lines are written only while the logger's level takes
// debug lines: a station that logs errors only writes none of them on each
// call.
TEST_F(AudioCapabilitiesTest, TheOffersDebugLinesFollowTheLoggersLevel)
{
    const char* const line = "CAudioManager::GetSupportedMediaCapabilities()";
    for (const int level : {Utils::LOG_ERROR, Utils::LOG_DEBUG}) {
        // A new capture for each level, so that lines written at one level cannot count for the
        // other.
        LogCapture log;
        Utils::CLogger::GetInstance()->SetLocalLogLevel(level);
        Offer();
        // Checks both directions at once: the line must be absent at the error level and present
        // at the debug level.
        EXPECT_EQ(log.Contains(line), level == Utils::LOG_DEBUG) << "level " << level;
    }
}

class CodecIntersectionTest : public AudioCapabilitiesTest {
protected:
    // A call whose far end offered the formats, this station's receive set
    // being its offer.
    Utils::CMediaSession Call(const std::vector<std::pair<int32_t, int32_t>>& offered)
    {
        Utils::CMediaSession session = AudioSession(1, 1);
        Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
        // The session comes with transmit formats of its own, which would otherwise mix with the
        // far end's offer.
        audio.txCapabilities.RemoveAllFormats();
        for (const auto& [payloadType, codecId] : offered) {
            const Utils::CAudioFormat format(payloadType, codecId, 8000, 2, 160, 1);
            audio.txCapabilities.AddFormat(&format);
        }
        // An EXPECT, because the ASSERT macros of GoogleTest can be used only in functions that
        // return void.
        EXPECT_EQ(manager.GetMediaCapabilities(&session, 0), 0);
        return session;
    }
};

TEST_F(CodecIntersectionTest, AnActiveCallReceivesOneVoiceCodecAHeldCallEveryCommonOne)
{
    Initialize();
    // Codec 3 is not among the adaptor's formats and so disappears from both sets. The rest keeps
    // the far end's order: A-law comes first here although the station lists µ-law first, and so
    // it is the one voice codec of the active call.
    const std::vector<std::pair<int32_t, int32_t>> offered = {{8, 2}, {0, 4}, {18, 12}, {101, kDtmf}, {3, 3}};
    struct Case {
        const char* name;
        void (*state)(Utils::CMediaState& state);
        std::vector<std::string> received;
    };
    const Case cases[] = {
        {"active", [](Utils::CMediaState& s) { s.SetSendReceive(true); }, {"2/8", "23/120"}},
        {"held", [](Utils::CMediaState& s) { s.SetSendOnly(true); }, {"2/8", "4/0", "12/18", "23/120"}},
        {"inactive", [](Utils::CMediaState& s) { s.SetInactive(true); }, {"2/8", "4/0", "12/18", "23/120"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new call for each row, since the negotiation changes both sets. The state is set
        // before it runs because the receive set depends on it.
        Utils::CMediaSession call = Call(offered);
        Utils::CBaseMediaConnection& audio = *call.GetAudioConnection();
        c.state(audio.state);
        EXPECT_EQ(manager.ProcessMediaCapabilities(&call, false, 0), 0);
        // The far end's numbers are what is sent; this station's what it
        // receives. A codec this station lacks is dropped.
        EXPECT_EQ(Formats(audio.txCapabilities), (std::vector<std::string>{"2/8", "4/0", "12/18", "23/101"}));
        EXPECT_EQ(Formats(audio.rxCapabilities), c.received);
    }
}

// The far end names codec 13 and the station has only 12, so comparing ids alone would find
// nothing in common. Both sets end up with the station's id and payload type 18.
TEST_F(CodecIntersectionTest, AFarEndOfferingOnlyAnnexBMatchesAnnexA)
{
    Initialize();
    Utils::CMediaSession call = Call({{18, 13}});
    EXPECT_EQ(manager.ProcessMediaCapabilities(&call, false, 0), 0);
    EXPECT_EQ(Formats(call.GetAudioConnection()->txCapabilities), std::vector<std::string>{"12/18"});
    EXPECT_EQ(Formats(call.GetAudioConnection()->rxCapabilities), std::vector<std::string>{"12/18"});
}

TEST_F(CodecIntersectionTest, APlainAnswerToAnSrtpOfferWithoutSrtpFails)
{
    Initialize();
    Utils::CMediaSession call = Call({{0, 4}});
    // The protocol is the only thing changed after the call is built; the offered codec is one the
    // station has, so a lack of common codecs cannot be the cause of the failure.
    call.GetAudioConnection()->protocol = Utils::MEDIA_PROTOCOL_SRTP;
    EXPECT_EQ(manager.ProcessMediaCapabilities(&call, false, 0), 1);
    EXPECT_EQ(manager.ProcessMediaCapabilities(nullptr, false, 0), 1);
}

} // namespace
} // namespace audiomanagertest
