// Conversion between the message media formats and the engine formats, in
// both directions, and the media information of a connection.
#include "media/AudioFormat.h"
#include "media/MediaConversion.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// ToEngineFormat hands back a base class pointer, so the codec table names the concrete class it
// expects by one of these values.
enum eClass { AUDIO, H261, H263, H264 };

// The casts also accept derived classes, so AUDIO holds for any format built on the audio format.
bool IsOfClass(const Utils::CMediaFormat& format, eClass expected)
{
    switch (expected) {
    case AUDIO:
        return dynamic_cast<const Utils::CAudioFormat*>(&format) != nullptr;
    case H261:
        return dynamic_cast<const Utils::CH261Format*>(&format) != nullptr;
    case H263:
        return dynamic_cast<const Utils::CH263Format*>(&format) != nullptr;
    case H264:
        return dynamic_cast<const Utils::CH264Format*>(&format) != nullptr;
    }
    // Every listed class returns inside the switch; this covers a value outside the enumeration
    // and gives the function a result on each path.
    return false;
}

Utils::CArray<int32_t> List(std::initializer_list<int32_t> values)
{
    Utils::CArray<int32_t> list;
    for (int32_t v : values)
        list.Add(v);
    return list;
}

// The copy keeps the order of the list, and a vector can be compared and printed directly by the
// test macros.
std::vector<int32_t> Values(const Utils::CArray<int32_t>& list)
{
    std::vector<int32_t> values;
    // The count is unsigned while the index is passed as int, hence the cast. GetAt gives a
    // pointer to the element.
    for (unsigned i = 0; i < list.GetCount(); ++i)
        values.push_back(*list.GetAt(static_cast<int>(i)));
    return values;
}

// The conversion is checked with EXPECT because ASSERT needs a function returning void. After a
// failure the caller still gets a format and its own checks go on.
Msg::CMediaFormat Back(const Utils::CMediaFormat& engine)
{
    Msg::CMediaFormat format;
    EXPECT_TRUE(Msg::CMediaConversion().ToMessageFormat(engine, format));
    return format;
}

TEST(MediaConversion, CodecValuesMapByTheTableBothWays)
{
    // Each row goes from message codec to engine id and class and then back. The trip loses
    // information where the engine has no id: 17, 24, 25, 31 and -1 become an audio format with id
    // 0 and return as 0. The video codecs have different numbers on each side, for example 26
    // becomes 31 and returns as 26.
    const struct {
        etCODEC codec;
        int32_t engineId;
        eClass engineClass;
        etCODEC back;
    } cases[] = {
        {0, 0, AUDIO, 0},    {2, 2, AUDIO, 2},     {16, 16, AUDIO, 16},   {17, 0, AUDIO, 0},
        {18, 18, AUDIO, 18}, {23, 23, AUDIO, 23},  {24, 0, AUDIO, 0},     {25, 0, AUDIO, 0},
        {26, 31, H261, 26},  {27, 34, H263, 27},   {28, 108, H263, 28},   {29, 107, H263, 29},
        {30, 109, H264, 30}, {31, 0, AUDIO, 0},    {-1, 0, AUDIO, 0},
    };
    Msg::CMediaConversion conversion;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        Msg::CMediaFormat format;
        format.codec = c.codec;
        auto engine = conversion.ToEngineFormat(format);
        // Even an unknown codec such as -1 gives a format and not null.
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->codecId, c.engineId);
        EXPECT_TRUE(IsOfClass(*engine, c.engineClass));
        EXPECT_EQ(Back(*engine).codec, c.back);
    }
    // Engine ids that have no message codec of their own.
    for (int32_t id : {17, 24, 25, 26, 30, 110, 200})
        EXPECT_EQ(Msg::CMediaConversion::EngineIdToMessageCodec(id), 0) << id;
}

TEST(MediaConversion, DefaultMessageFormatGivesAnEmptyAudioFormat)
{
    // With no audio part in the message, the sample rate, frame rate, packet size and channels all
    // end at 0, while the payload type and the bit rate keep -1 as their unset value.
    auto engine = Msg::CMediaConversion().ToEngineFormat(Msg::CMediaFormat());
    auto* audio = dynamic_cast<Utils::CAudioFormat*>(engine.get());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codecId, 0);
    EXPECT_EQ(audio->payloadType, -1);
    EXPECT_EQ(audio->maxBitRate, -1);
    EXPECT_TRUE(audio->codecName.IsEmpty());
    EXPECT_EQ(audio->sampleRate, 0);
    EXPECT_EQ(audio->frameRate, 0);
    EXPECT_EQ(audio->packetSize, 0);
    EXPECT_EQ(audio->channels, 0);
}

TEST(MediaConversion, CommonFieldsAndAudioPart)
{
    Msg::CMediaFormat format;
    format.codec = 24;  // "AMRWB"
    format.payloadType = 100;
    format.codecString = L"AMR-WB";
    format.maxBitRate = 24;
    format.audioFormat.SetPresent();
    format.audioFormat.Value().sampleRate = 16000;
    format.audioFormat.Value().frameRate = 1;
    format.audioFormat.Value().packetSize = 320;
    format.audioFormat.Value().channels = 1;
    format.videoFormat.SetPresent();  // no video class: ignored

    auto engine = Msg::CMediaConversion().ToEngineFormat(format);
    auto* audio = dynamic_cast<Utils::CAudioFormat*>(engine.get());
    ASSERT_NE(audio, nullptr);
    // The codec has no engine id and falls to 0, so the name and the audio values are all that
    // still tell what it was.
    EXPECT_EQ(audio->codecId, 0);
    EXPECT_EQ(audio->payloadType, 100);
    EXPECT_EQ(audio->codecName, L"AMR-WB");
    EXPECT_EQ(audio->maxBitRate, 24);
    EXPECT_EQ(audio->sampleRate, 16000);
    EXPECT_EQ(audio->packetSize, 320);

    // A format derived from the audio format reports an audio part too.
    Utils::CAMRWBFormat amr;
    Msg::CMediaFormat back = Back(amr);
    // The codec is not recovered from the name: the text says AMR-WB, yet the value is 0.
    EXPECT_EQ(back.codec, 0);
    EXPECT_EQ(back.codecString, L"AMR-WB");
    EXPECT_EQ(back.payloadType, 100);
    ASSERT_TRUE(back.audioFormat.IsSet());
    EXPECT_EQ(back.audioFormat.Get().sampleRate, 16000);
    EXPECT_EQ(back.audioFormat.Get().channels, 1);
    EXPECT_FALSE(back.videoFormat.IsSet());
}

TEST(MediaConversion, EngineNameComesFromTheMessageEvenWhenEmpty)
{
    Msg::CMediaFormat format;
    format.codec = 30;
    auto engine = Msg::CMediaConversion().ToEngineFormat(format);
    EXPECT_TRUE(engine->codecName.IsEmpty());
}

TEST(MediaConversion, H261CarriesQcifAndCifOnly)
{
    Msg::CMediaFormat format;
    format.codec = 26;
    format.videoFormat.SetPresent();
    format.videoFormat.Value().subType = 3;
    Msg::CH261Format& part = format.videoFormat.Value().h261.Value();
    // The engine format takes no value for this size, so the 4 is lost and the way back shows the
    // message default of -1.
    part.sqcifMPI = 4;
    // The engine keeps 16 bits: 65537 is 0x10001, which leaves 1.
    part.qcifMPI = 65537;
    part.cifMPI = 2;
    part.stillImageTransmission = true;

    auto engine = Msg::CMediaConversion().ToEngineFormat(format);
    auto* h261 = dynamic_cast<Utils::CH261Format*>(engine.get());
    ASSERT_NE(h261, nullptr);
    EXPECT_EQ(h261->qcifMPI, 1);
    EXPECT_EQ(h261->cifMPI, 2);
    EXPECT_EQ(h261->subType, 3);
    EXPECT_TRUE(h261->stillImageTransmission);
    EXPECT_FALSE(h261->videoBadMBsCap);

    Msg::CMediaFormat back = Back(*h261);
    ASSERT_TRUE(back.videoFormat.IsSet());
    EXPECT_EQ(back.videoFormat.Get().subType, 3);
    // Only the part matching the codec may be read after the trip, so its presence is asserted
    // before its values are used.
    ASSERT_TRUE(back.videoFormat.Get().h261.IsSet());
    const Msg::CH261Format& backPart = back.videoFormat.Get().h261.Get();
    EXPECT_EQ(backPart.qcifMPI, 1);
    EXPECT_EQ(backPart.cifMPI, 2);
    EXPECT_EQ(backPart.sqcifMPI, -1);
    EXPECT_TRUE(backPart.stillImageTransmission);
    EXPECT_FALSE(back.audioFormat.IsSet());
}

TEST(MediaConversion, H263MasksAndCustomPicture)
{
    Msg::CMediaConversion conversion;
    Msg::CH263Format part;
    part.cifMPI = 1;
    // This is cut to 16 bits as well, so 0x10002 leaves 2.
    part.cif16MPI = 0x10002;
    // The list holds bit numbers and the engine a mask: 1 gives 2 and 3 gives 8, together 10.
    // Number 7 is outside the range carried and adds nothing, so the way back lists only 1 and 3.
    part.annexes = List({1, 3, 7});
    part.errorCompensation = true;

    // The part is converted straight into an engine object, without the choice of class by codec.
    // The 27 found later on the way back comes from the codec id this class starts with.
    Utils::CH263Format engine;
    EXPECT_TRUE(conversion.ConvertH263Format(part, engine));
    EXPECT_EQ(engine.annexes, 10);
    EXPECT_EQ(engine.rtpPacking, 0);  // empty list: not the engine's default
    EXPECT_EQ(engine.cifMPI, 1);
    EXPECT_EQ(engine.cif16MPI, 2);
    EXPECT_EQ(engine.sqcifMPI, 0xffff);  // the message default -1, cut to 16 bits
    EXPECT_EQ(engine.customMPI.mpi, 0);  // mpi not above 0: not carried
    EXPECT_TRUE(engine.errorCompensation);

    Msg::CMediaFormat back = Back(engine);
    const Msg::CH263Format& backPart = back.videoFormat.Get().h263.Get();
    ASSERT_TRUE(back.videoFormat.Get().h263.IsSet());
    EXPECT_EQ(Values(backPart.annexes), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(backPart.RFC.GetCount() == 0);
    EXPECT_FALSE(backPart.customMPI.IsSet());
    EXPECT_EQ(back.codec, 27);

    // Bits 1 and 0 give 2 + 1 = 3, and 9 is dropped. The way back reads the mask from the lowest
    // bit up, so the list returns as 0, 1 and not in the order given.
    part.RFC = List({1, 0, 9});
    // 65538 is cut to 2, which is above 0, so this time the custom picture is carried together
    // with its size.
    part.customMPI.Value().mpi = 65538;
    part.customMPI.Value().xMax = 352;
    part.customMPI.Value().yMax = 288;
    // The same engine object is filled again, so the new values must replace the earlier ones,
    // such as the packing mask of 0.
    conversion.ConvertH263Format(part, engine);
    EXPECT_EQ(engine.rtpPacking, 3);
    EXPECT_EQ(engine.customMPI.mpi, 2);
    EXPECT_EQ(engine.customMPI.xMax, 352);

    // This assignment replaces what backPart refers to, so the new values are read through a fresh
    // reference.
    back = Back(engine);
    const Msg::CH263Format& again = back.videoFormat.Get().h263.Get();
    EXPECT_EQ(Values(again.RFC), (std::vector<int32_t>{0, 1}));
    ASSERT_TRUE(again.customMPI.IsSet());
    EXPECT_EQ(again.customMPI.Get().mpi, 2);
    EXPECT_EQ(again.customMPI.Get().yMax, 288);
}

TEST(MediaConversion, H264RoundTrip)
{
    Msg::CMediaFormat format;
    format.codec = 30;
    format.payloadType = 97;
    format.videoFormat.SetPresent();
    // This is a reference into the message, so the lines below fill the format that gets
    // converted, and the full part is still at hand for the comparison at the end.
    Msg::CH264Format& part = format.videoFormat.Value().h264.Value();
    part.profile = 1;
    // The engine keeps 8 bits of this value, so 0x1e0 becomes 0xe0.
    part.profile_iop = 0x1e0;
    part.level = 8;
    // Too large for 16 bits: 70000 - 65536 leaves 4464. The 3600 in the next line fits and returns
    // unchanged.
    part.customMaxMBPS = 70000;
    part.customMaxFS = 3600;
    part.customMaxDPB = 1;
    part.customMaxBR = 2;
    part.customMaxCPB = 3;
    part.packetizationMode = 1;
    part.redundantPicCap = true;
    part.parameterAdd = false;
    part.maxRcmdNaluSize = 1400;
    part.nearSpropParameterSets = L"Z0IAHpWoKA9k,aM48gA==";
    part.farSpropParameterSets = L"far";

    auto engine = Msg::CMediaConversion().ToEngineFormat(format);
    auto* h264 = dynamic_cast<Utils::CH264Format*>(engine.get());
    ASSERT_NE(h264, nullptr);
    EXPECT_EQ(h264->profileIOP, 0xe0);
    EXPECT_EQ(h264->customMaxMBPS, 70000 - 65536);
    EXPECT_FALSE(h264->parameterAdd);

    Msg::CMediaFormat back = Back(*h264);
    EXPECT_EQ(back.codec, 30);
    EXPECT_EQ(back.payloadType, 97);
    ASSERT_TRUE(back.videoFormat.Get().h264.IsSet());
    // The expected part starts as the complete input and only the two shortened fields are
    // adjusted, so the single comparison also covers every field not named here.
    Msg::CH264Format expected = part;
    expected.profile_iop = 0xe0;
    expected.customMaxMBPS = 70000 - 65536;
    EXPECT_TRUE(back.videoFormat.Get().h264.Get() == expected);
}

TEST(MediaConversion, H264SvcHasAVideoPartButNoCodecPart)
{
    Utils::CVideoFormat svc;
    svc.codecId = Utils::ENGINE_CODEC_H264_SVC;
    // The name is derived from the codec id, so this has to follow the assignment above.
    svc.UpdateCodecName();
    Msg::CMediaFormat back = Back(svc);
    EXPECT_EQ(back.codec, 0);
    EXPECT_EQ(back.codecString, L"H.264 SVC");
    // Being a video format is enough for the general video part; the three codec parts each need
    // their own class, which a plain video format is not.
    ASSERT_TRUE(back.videoFormat.IsSet());
    EXPECT_FALSE(back.videoFormat.Get().h261.IsSet());
    EXPECT_FALSE(back.videoFormat.Get().h263.IsSet());
    EXPECT_FALSE(back.videoFormat.Get().h264.IsSet());
    EXPECT_FALSE(back.audioFormat.IsSet());
}

TEST(MediaConversion, MediaTypesToMask)
{
    // Type 0 sets bit value 1 and type 1 sets 2. Bits are combined and not added, so {1, 1} gives
    // 2 and not 4. Types 2, 3 and 4 have no bit, so {0, 1, 4} gives 3.
    const struct {
        std::initializer_list<int32_t> types;
        int mask;
    } cases[] = {
        {{}, 0}, {{0}, 1}, {{1, 1}, 2}, {{0, 1, 4}, 3}, {{4, 2, 3}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Msg::CMediaConversion::MediaTypesToMask(List(c.types)), c.mask);
}

// The framework builds a new fixture for each test, so the changes one test makes to the
// connection do not reach the next.
class FillMediaInformation : public ::testing::Test {
protected:
    FillMediaInformation()
    {
        connection.localAddress = Utils::CHostAddress(L"192.0.2.10", 5004);
        // A host name instead of a numeric address shows that the text is passed on as it stands.
        connection.remoteAddress = Utils::CHostAddress(L"media.example.net", 6000);
        connection.protocol = Utils::MEDIA_PROTOCOL_SRTP;
        connection.bandwidth = 512;
        // The two directions differ, so the media state in the result tells which of them was
        // read.
        connection.state.txState = Utils::MEDIA_STATE_ACTIVE;
        connection.state.rxState = Utils::MEDIA_STATE_MUTED;
        Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
        Utils::CH263Format h263;
        // The three sets differ in content: audio and H.263 for transmit, H.263 alone for the far
        // end and H.264 for receive. The codecs in the result thus show which set was used.
        connection.txCapabilities.AddFormat(&pcmu);
        connection.txCapabilities.AddFormat(&h263);
        connection.farEndCapabilities.AddFormat(&h263);
        Utils::CH264Format h264;
        connection.rxCapabilities.AddFormat(&h264);
    }

    CMediaInformation Fill(int capabilitySet)
    {
        CMediaInformation information;
        information.mediaFormats.Add(Msg::CMediaFormat());  // replaced by the fill
        // The 1 is the media type and is passed through to the result.
        Msg::CMediaConversion::FillMediaInformation(information, connection, 1, capabilitySet);
        return information;
    }

    Utils::CVideoConnection connection;
};

TEST_F(FillMediaInformation, TransmitSetMarksVideoFormatsAsTransmitCodecs)
{
    CMediaInformation info = Fill(Msg::CMediaConversion::TX_CAPABILITIES);
    EXPECT_EQ(info.mediaType, 1);
    EXPECT_EQ(info.protocol, L"SRTP");
    EXPECT_EQ(info.mediaMaxBitRate, 512);
    EXPECT_EQ(info.mediaState, 1);  // "active"
    EXPECT_EQ(info.localIPAddress, L"192.0.2.10");
    EXPECT_EQ(info.localRtpPort, 5004);
    EXPECT_EQ(info.remoteIPAddress, L"media.example.net");
    EXPECT_EQ(info.remoteRtpPort, 6000);
    EXPECT_EQ(info.remoteRTCPAddress, L"media.example.net");
    // RTCP uses the same host on the next port up, here 6000 + 1.
    EXPECT_EQ(info.remoteRTCPPort, 6001);
    ASSERT_EQ(info.mediaFormats.GetCount(), 2u);
    EXPECT_EQ(info.mediaFormats.GetAt(0)->codec, 4);
    EXPECT_FALSE(info.mediaFormats.GetAt(0)->videoFormat.IsSet());
    EXPECT_EQ(info.mediaFormats.GetAt(1)->codec, 27);
    // The mark depends on the set asked for and not on the format: the same H.263 format from the
    // far end's set comes back without it.
    EXPECT_TRUE(info.mediaFormats.GetAt(1)->videoFormat.Get().isTxCodec);
}

TEST_F(FillMediaInformation, ReceiveAndFarEndSets)
{
    CMediaInformation rx = Fill(Msg::CMediaConversion::RX_CAPABILITIES);
    EXPECT_EQ(rx.mediaState, 2);  // "muted", from the receive state
    ASSERT_EQ(rx.mediaFormats.GetCount(), 1u);
    EXPECT_EQ(rx.mediaFormats.GetAt(0)->codec, 30);
    EXPECT_FALSE(rx.mediaFormats.GetAt(0)->videoFormat.Get().isTxCodec);

    CMediaInformation farEnd = Fill(Msg::CMediaConversion::FAR_END_CAPABILITIES);
    EXPECT_EQ(farEnd.mediaState, 1);  // from the transmit state
    ASSERT_EQ(farEnd.mediaFormats.GetCount(), 1u);
    EXPECT_FALSE(farEnd.mediaFormats.GetAt(0)->videoFormat.Get().isTxCodec);

    // 3 names none of the sets. The list is still cleared, which removes the entry Fill put in,
    // and the state is -1, but the addresses and ports are filled as usual.
    CMediaInformation unknown = Fill(3);
    EXPECT_EQ(unknown.mediaState, -1);
    EXPECT_EQ(unknown.mediaFormats.GetCount(), 0u);
    EXPECT_EQ(unknown.remoteRtpPort, 6000);
}

TEST_F(FillMediaInformation, StatesPortsAndProtocol)
{
    // The engine states 1, 2 and 3 become 0, 1 and 2. A state outside that range, such as 0 or 4,
    // becomes 3, which is distinct from the -1 of an unknown set.
    const struct {
        int32_t state;
        etMEDIA_STATE expected;
    } states[] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}, {4, 3}};
    for (const auto& s : states) {
        connection.state.txState = s.state;
        // Set 0 takes its state from the transmit direction, the one changed in this loop.
        EXPECT_EQ(Fill(0).mediaState, s.expected) << s.state;
    }

    connection.protocol = Utils::MEDIA_PROTOCOL_RTP;
    connection.remoteAddress.SetPort(0);
    CMediaInformation info = Fill(0);
    EXPECT_EQ(info.protocol, L"RTP");
    EXPECT_EQ(info.remoteRtpPort, 0);
    // Port 0 gets no special treatment, so the RTCP port is simply 0 + 1.
    EXPECT_EQ(info.remoteRTCPPort, 1);

    connection.remoteAddress.SetPort(65535);
    info = Fill(0);
    EXPECT_EQ(info.remoteRtpPort, 65535);
    // The sum is held in more than 16 bits, so 65535 + 1 gives 65536 and does not wrap to 0.
    EXPECT_EQ(info.remoteRTCPPort, 65536);
}

} // namespace
