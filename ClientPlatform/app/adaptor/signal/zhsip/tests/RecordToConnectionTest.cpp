// Received user agent media records into media connections: media types,
// codecs, directions, bandwidths, video parameters and the SRTP
// configurations.
#include "adaptor/signal/zhsip/RecordText.h"
#include "adaptor/signal/zhsip/UAMediaConnectionHelper.h"
#include "testing/LogCapture.h"
#include "media/AudioFormat.h"
#include "media/VideoFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Param = std::pair<std::string, std::string>;

// A received record of the media type with the address, port and direction.
struct CReceived {
    // The defaults describe an accepted stream: a real address, a nonzero port and both
    // directions. A test overrides just the value it examines.
    explicit CReceived(const char* mediaType, const char* address = "192.0.2.7", int32_t port = 5004,
                       int32_t direction = ZHSIP::kDirectionSendRecv)
    {
        RecordText::Set(record.szMediaType, mediaType);
        RecordText::Set(record.szConnectionAddress, address);
        RecordText::Set(record.szTransport, "RTP/AVP");
        record.nPort = port;
        record.nDirection = direction;
    }
    // The format arrays are the vectors below, not the record's own.
    ~CReceived()
    {
        // This body runs before the members are destroyed, so the pointers are null by the time
        // the record's own destructor runs and it cannot reach storage that the vectors own.
        record.pAudioFormats = nullptr;
        record.pVideoFormats = nullptr;
        record.pOtherFormats = nullptr;
    }
    // A copied record would still point into the vectors of the object it was copied from, so
    // copying is ruled out.
    CReceived(const CReceived&) = delete;
    CReceived& operator=(const CReceived&) = delete;

    template <class Format>
    static void Fill(Format& format, const char* payloadType, const char* name, const std::vector<Param>& params)
    {
        RecordText::Set(format.szPayloadType, payloadType);
        RecordText::Set(format.szEncodingName, name);
        // The parameter array has to get its size before pParams is indexed. With no parameters
        // the loop below does not run.
        format.ResetParams(static_cast<int32_t>(params.size()));
        for (std::size_t i = 0; i < params.size(); ++i) {
            RecordText::Set(format.pParams[i].szFormatName, params[i].first);
            RecordText::Set(format.pParams[i].szFormatValue, params[i].second);
        }
    }
    // One audio format per call, in order.
    void AddAudio(const char* payloadType, const char* name, const std::vector<Param>& params = {},
                  int32_t packetTime = 20, int32_t frameDuration = 10)
    {
        // Growing the vector can move its elements, so the record's pointer and count are set
        // again after each append. The count field is shared by the audio, video and other
        // formats, so one record should be filled with one kind only.
        audio.emplace_back();
        Fill(audio.back(), payloadType, name, params);
        // A test that needs another clock rate overwrites it in audio.back() after this call; the
        // record sees the change because it points at the same element.
        audio.back().nClockRate = 8000;
        audio.back().nPacketTime = packetTime;
        audio.back().nFrameDuration = frameDuration;
        audio.back().nChannels = 1;
        record.pAudioFormats = audio.data();
        record.nFormatCount = static_cast<int32_t>(audio.size());
    }
    void AddVideo(const char* payloadType, const char* name, const std::vector<Param>& params = {})
    {
        video.emplace_back();
        Fill(video.back(), payloadType, name, params);
        record.pVideoFormats = video.data();
        record.nFormatCount = static_cast<int32_t>(video.size());
    }
    void AddOther(const char* text)
    {
        other.emplace_back();
        RecordText::Set(other.back().szFormat, text);
        record.pOtherFormats = other.data();
        record.nFormatCount = static_cast<int32_t>(other.size());
    }
    // Texts keep the order of the calls, which lets the bandwidth test put the same texts in
    // different orders.
    void AddBandwidth(const wchar_t* text) { record.bandwidths.Append(new Utils::CStringW(text)); }

    // Members are destroyed in reverse order, so the three vectors are gone before this record is.
    // Without the destructor above, its format pointers would dangle at that moment.
    ZHSIP::sLMMediaConnection record;
    // The format arrays live here; the record only points at them.
    std::vector<ZHSIP::sLMAudioFormat> audio;
    std::vector<ZHSIP::sLMVideoFormat> video;
    std::vector<ZHSIP::sLMOtherFormat> other;
};

// The media type is compared with its case: "audio" gives a connection, while "Audio" gives null
// just as an unknown or empty type does.
TEST(CreateMediaConnection, MediaTypeChoosesTheConnectionClass)
{
    const struct {
        const char* mediaType;
        int32_t expected; // 0: no connection
    } cases[] = {
        {"audio", Utils::MEDIA_CONNECTION_AUDIO},
        {"video", Utils::MEDIA_CONNECTION_VIDEO},
        {"application", Utils::MEDIA_CONNECTION_APPLICATION},
        {"control", Utils::MEDIA_CONNECTION_CONTROL},
        {"Audio", 0},
        {"text", 0},
        {"", 0},
    };
    // One helper serves all the rows, so anything a record left behind in it would show up in the
    // rows that follow.
    CUAMediaConnectionHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mediaType);
        CReceived received(c.mediaType);
        Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
        if (c.expected == 0) {
            EXPECT_EQ(connection, nullptr);
            // Null is the expected result here, and the checks below would dereference it.
            continue;
        }
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(connection->GetMediaType(), c.expected);
        EXPECT_EQ(connection->remoteAddress.GetAddress(), L"192.0.2.7");
        EXPECT_EQ(connection->remoteAddress.GetPort(), 5004);
        EXPECT_EQ(connection->protocol, Utils::MEDIA_PROTOCOL_RTP);
    }
    // A null record is answered with null and is not dereferenced.
    EXPECT_EQ(helper.CreateMediaConnection(nullptr), nullptr);
}

TEST(CreateMediaConnection, AudioEncodingNamesGiveCodecs)
{
    CReceived received("audio");
    received.AddAudio("0", "pcmu");
    received.AddAudio("8", "PCMA");
    received.AddAudio("9", "G722");
    received.AddAudio("4", "g723");
    // The three G729 rows separate codec id from flag. "no" gives id 12; a missing annexb and
    // "yes" both give 13, yet the annexB flag is true for "yes" alone.
    received.AddAudio("18", "G729", {{"annexb", "no"}});
    received.AddAudio("19", "G729");
    received.AddAudio("20", "G729", {{"annexb", "yes"}});
    received.AddAudio("96", "G726-32");
    received.AddAudio("101", "telephone-event", {{"0-15", ""}});
    received.AddAudio("97", "iLBC", {{"mode", "30"}});
    received.AddAudio("98", "AMR-WB", {{"octet-align", "1"}});
    received.AddAudio("99", "AMR-WB", {{"octet-align", "0"}});
    // A codec name without a match is kept, not dropped: it gets codec id 0 and its name in upper
    // case, while the log shows the name as received.
    received.AddAudio("100", "opus");
    // This format has neither a numeric payload type nor a name and is left out: fourteen formats
    // go in and thirteen are expected.
    received.AddAudio("x", "");

    CUAMediaConnectionHelper helper;
    LogCapture capture;
    Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
    ASSERT_NE(connection, nullptr);
    const struct {
        int32_t payloadType, codecId;
        const wchar_t* name;
    } expected[] = {
        {0, 4, L"PCMU"},   {8, 2, L"PCMA"},      {9, 6, L"G722"},
        {4, 9, L"G723"},   {18, 12, L"G729"},    {19, 13, L"G729"},
        {20, 13, L"G729"}, {96, 22, L"G726-32"}, {101, 23, L"TELEPHONE-EVENT"},
        {97, 25, L"ILBC"}, {98, 24, L"AMR-WB"},  {99, 24, L"AMR-WB"},
        {100, 0, L"OPUS"},
    };
    const Utils::CMediaCapabilities& formats = connection->txCapabilities;
    // The count is asserted first because the loop indexes expected[] by the connection's own
    // count; a surplus format would read past the table.
    ASSERT_EQ(formats.GetFormatCount(), std::size(expected));
    for (unsigned i = 0; i < formats.GetFormatCount(); ++i) {
        SCOPED_TRACE(i);
        const auto* format = dynamic_cast<const Utils::CAudioFormat*>(formats.GetFormatAt(static_cast<int>(i)));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->payloadType, expected[i].payloadType);
        EXPECT_EQ(format->codecId, expected[i].codecId);
        EXPECT_EQ(format->codecName, expected[i].name);
        EXPECT_EQ(format->sampleRate, 8000);
        // Despite its name, frameRate holds frames per packet: 20 ms of packet time over 10 ms
        // frames gives 2.
        EXPECT_EQ(format->frameRate, 2);
        EXPECT_EQ(format->packetSize, 160); // 20 ms at 8 kHz
        EXPECT_EQ(format->channels, 1);
    }
    // The indexes are positions in the expected table, so 4, 5 and 6 are the three G729 rows. The
    // cast to a reference throws if the format has another class, which fails the test.
    auto annexB = [&](int i) { return dynamic_cast<Utils::CG729Format&>(*formats.GetFormatAt(i)).annexB; };
    EXPECT_FALSE(annexB(4));
    EXPECT_FALSE(annexB(5));
    EXPECT_TRUE(annexB(6));
    // Positions 10 and 11 are the two AMR-WB rows, with octet-align "1" and "0"; both have codec
    // id 24, so the flag alone tells them apart.
    auto octetAlign = [&](int i) { return dynamic_cast<Utils::CAMRWBFormat&>(*formats.GetFormatAt(i)).octetAlign; };
    EXPECT_TRUE(octetAlign(10));
    EXPECT_FALSE(octetAlign(11));
    EXPECT_TRUE(capture.Contains("could not match codec name of <opus>"));
}

// A received packet time in milliseconds becomes samples at the format's
// clock rate; what cannot be converted leaves the format's default.
TEST(CreateMediaConnection, PacketTimeBecomesSamplesAtTheClockRate)
{
    const struct {
        const char* name;
        int32_t clockRate, packetTime, frameDuration;
        int32_t samples, framesPerPacket;
    } cases[] = {
        {"PCMU", 8000, 20, 10, 160, 2},    // two 10 ms frames
        {"G723", 8000, 30, 30, 240, 1},    // one 30 ms frame
        {"AMR-WB", 16000, 40, 20, 640, 2}, // two 20 ms frames
        {"opus", 48000, 20, 0, 960, 0},    // no frame duration: frames per packet stay unset
        {"AMR-WB", 0, 20, 20, 320, 1},     // no clock rate: AMR-WB's own 320 samples
        {"PCMU", 8000, 0, 10, 0, 0},       // no packet time
    };
    CUAMediaConnectionHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.packetTime << " ms at " << c.clockRate << " Hz");
        CReceived received("audio");
        received.AddAudio("96", c.name, {}, c.packetTime, c.frameDuration);
        // AddAudio has set 8000, so the row's clock rate must be written after it and before the
        // conversion.
        received.audio.back().nClockRate = c.clockRate;
        Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
        ASSERT_NE(connection, nullptr);
        const auto* format = dynamic_cast<const Utils::CAudioFormat*>(connection->txCapabilities.GetFormatAt(0));
        ASSERT_NE(format, nullptr);
        // Samples are packet time times clock rate over 1000: 40 ms at 16000 Hz gives 640. Frames
        // are packet time over frame duration, 40 / 20 = 2. Each result stands alone: opus gets
        // 960 samples without a frame count, and AMR-WB without a clock rate still gets 20 / 20 =
        // 1 frame.
        EXPECT_EQ(format->packetSize, c.samples);
        EXPECT_EQ(format->frameRate, c.framesPerPacket);
    }
}

// The record states the far end's direction, so the states are mirrored: a far end that only sends
// leaves this side's transmission muted and its reception active.
TEST(CreateMediaConnection, DeclaredDirectionIsSeenFromThisSide)
{
    const int32_t muted = Utils::MEDIA_STATE_MUTED, active = Utils::MEDIA_STATE_ACTIVE, idle = Utils::MEDIA_STATE_IDLE;
    // The port is decisive first: 0 gives idle whatever the direction. Next, an all-zero or empty
    // address turns kDirectionSendRecv into a hold, but kDirectionSendRecvStated stays active both
    // ways at the same address. An unset direction gives idle, which differs from the muted states
    // of an inactive one.
    const struct {
        int32_t direction;
        const char* address;
        int32_t port;
        int32_t tx, rx;
    } cases[] = {
        {ZHSIP::kDirectionSendOnly, "192.0.2.7", 5004, muted, active},
        {ZHSIP::kDirectionRecvOnly, "192.0.2.7", 5004, active, muted},
        {ZHSIP::kDirectionSendRecv, "192.0.2.7", 5004, active, active},
        {406, "192.0.2.7", 5004, active, active},
        {ZHSIP::kDirectionInactive, "192.0.2.7", 5004, muted, muted},
        {ZHSIP::kDirectionSendRecvStated, "192.0.2.7", 5004, active, active},
        {ZHSIP::kDirectionUnset, "192.0.2.7", 5004, idle, idle},
        // The far end holds the call by the all-zero address: it only sends.
        {ZHSIP::kDirectionSendRecv, "0.0.0.0", 5004, muted, active},
        {ZHSIP::kDirectionSendRecv, "", 5004, muted, active},
        {ZHSIP::kDirectionSendRecvStated, "0.0.0.0", 5004, active, active},
        // A rejected stream stays idle whatever it declares.
        {ZHSIP::kDirectionSendRecv, "192.0.2.7", 0, idle, idle},
        {ZHSIP::kDirectionSendOnly, "192.0.2.7", 0, idle, idle},
    };
    CUAMediaConnectionHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.address << ":" << c.port);
        CReceived received("audio", c.address, c.port, c.direction);
        Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(connection->state.txState, c.tx);
        EXPECT_EQ(connection->state.rxState, c.rx);
    }
}

TEST(CreateMediaConnection, TransportAndBandwidthTexts)
{
    // "TCP/BFCP" is recognised in lower case too, but "rtp/savp" is not taken for "RTP/SAVP": it
    // gets 1, the value of "RTP/AVP", as does the unlisted "UDP/TLS/RTP/SAVP".
    const struct {
        const char* transport;
        int32_t protocol;
    } transports[] = {
        {"RTP/AVP", 1},      {"RTP/SAVP", 2}, {"TCP/BFCP", 3},         {"tcp/bfcp", 3},
        {"TCP/TLS/BFCP", 4}, {"rtp/savp", 1}, {"UDP/TLS/RTP/SAVP", 1},
    };
    CUAMediaConnectionHelper helper;
    for (const auto& c : transports) {
        CReceived received("application");
        RecordText::Set(received.record.szTransport, c.transport);
        EXPECT_EQ(helper.CreateMediaConnection(&received.record)->protocol, c.protocol) << c.transport;
    }

    // The kind of text decides before its position: TIAS wins over AS, and AS over CT. TIAS is
    // divided by 1000, so 64000 gives 64 and 500 gives 0. Case and spaces do not matter, and 0x20
    // is read as hexadecimal 32. Negative, unknown, valueless and non-numeric texts are passed
    // over; if nothing remains the result is -1.
    const struct {
        std::vector<const wchar_t*> texts;
        int32_t bandwidth;
    } bandwidths[] = {
        {{L"AS:512", L"CT:1000"}, 512},
        {{L"CT:1000", L"AS:512"}, 512},
        {{L"CT:1000", L"CT:300"}, 300},
        {{L"TIAS:64000", L"AS:512", L"CT:1000"}, 64},
        {{L"AS:512", L"TIAS:64000", L"AS:128"}, 64},
        {{L"TIAS:500"}, 0},
        {{L" as : 0x20 "}, 32},
        {{L"AS:-5", L"X-YZ:7", L"AS", L"CT:many"}, -1},
        {{}, -1},
    };
    for (const auto& c : bandwidths) {
        CReceived received("audio");
        for (const wchar_t* text : c.texts)
            received.AddBandwidth(text);
        // Each row has its own capture, so a message logged for an earlier row cannot satisfy or
        // spoil the check below.
        LogCapture capture;
        EXPECT_EQ(helper.CreateMediaConnection(&received.record)->bandwidth, c.bandwidth)
            << (c.texts.empty() ? L"" : c.texts[0]);
        // The message has to appear exactly when the result is -1. "TIAS:500" gives 0, which
        // counts as a found bandwidth and must not log it.
        EXPECT_EQ(capture.Contains("No Valid Media Level Bandwidth Parameter found for media <audio>"),
                  c.bandwidth < 0);
    }
}

// The first format of a video record with one format of the name and
// parameters.
template <class Format>
const Format* VideoFormatOf(CUAMediaConnectionHelper& helper, const char* name, const std::vector<Param>& params,
                            const char* payloadType = "96")
{
    // The record ends with this function while callers go on reading the returned format, so a
    // converted format has to hold its own copies of names and values.
    CReceived received("video");
    // The stream's bandwidth becomes 384, a value the H263 and VP8 checks later find in
    // maxBitRate.
    received.AddBandwidth(L"AS:384");
    received.AddVideo(payloadType, name, params);
    Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
    // Null stands for no connection, for a format count other than one and, through the cast
    // below, for a format of another class. Callers therefore assert the pointer before using it.
    if (connection == nullptr || connection->txCapabilities.GetFormatCount() != 1)
        return nullptr;
    return dynamic_cast<const Format*>(connection->txCapabilities.GetFormatAt(0));
}

TEST(CreateMediaConnection, H264Parameters)
{
    CUAMediaConnectionHelper helper;
    // This capture spans the whole test and its messages add up, so each check looks for a text
    // that names its own parameter and value.
    LogCapture capture;
    const auto* h264 = VideoFormatOf<Utils::CH264Format>(helper, "h264",
                                                         {{"profile-level-id", "42e01f"},
                                                          {"packetization-mode", "5"},
                                                          {"max-rcmd-nalu-size", "0x400"},
                                                          {"max-mbps", "245760"},
                                                          {"max-fs", "3600"},
                                                          {"sprop-parameter-sets", "Z0IAHpWoKA9k,aM48gA=="},
                                                          {"parameter-add", "0"},
                                                          {"redundant-pic-cap", "1"},
                                                          {"x-unknown", "1"},
                                                          {"max-cpb", ""}});
    ASSERT_NE(h264, nullptr);
    EXPECT_EQ(h264->codecId, Utils::ENGINE_CODEC_H264);
    EXPECT_EQ(h264->codecName, L"H264");
    EXPECT_EQ(h264->payloadType, 96);
    // The id "42e01f" is read as three hexadecimal bytes: 0x42 gives profile 0, 0xe0 is kept as it
    // is, and 0x1f, which is 31 for level 3.1, gives level index 8 with a bit rate of 14000.
    EXPECT_EQ(h264->profile, 0);
    EXPECT_EQ(h264->profileIOP, 0xe0);
    EXPECT_EQ(h264->level, 8);
    EXPECT_EQ(h264->maxBitRate, 14000);
    // The received mode 5 is stored as 3, so this field need not equal the text that came in.
    EXPECT_EQ(h264->packetizationMode, 3);
    // Numbers may carry a hexadecimal prefix: 0x400 is 1024.
    EXPECT_EQ(h264->maxRcmdNaluSize, 1024);
    // The received 245760 is held at the maximum; cut down to 16 bits it would have become 49152,
    // a plausible but false limit.
    EXPECT_EQ(h264->customMaxMBPS, 65535); // beyond the 16-bit field
    EXPECT_EQ(h264->customMaxFS, 3600);
    // The value is kept as one text, with its comma and the padding "==", and is not split or
    // decoded here.
    EXPECT_EQ(h264->farSpropParameterSets, L"Z0IAHpWoKA9k,aM48gA==");
    EXPECT_FALSE(h264->parameterAdd);
    EXPECT_TRUE(h264->redundantPicCap);
    // An unknown parameter and one with an empty value are each logged and passed over; the other
    // parameters of the same format still take effect.
    EXPECT_TRUE(capture.Contains("Unsupported video format parameter <x-unknown = 1>"));
    EXPECT_TRUE(capture.Contains("Error Empty name or value <max-cpb = > for Codec H264"));

    // A malformed profile-level-id leaves level 1 that every new format gets.
    const struct {
        // The first value has five digits, which is not three bytes. The second has the right
        // length but "zz" is not hexadecimal. Each case has its own message.
        const char* value;
        const char* message;
    } refused[] = {
        {"42e01", "profile-level-id was not 3 bytes long <profile-level-id = 42e01>"},
        {"42e0zz", "unable to parse profile-level-id <profile-level-id = 42e0zz>"},
    };
    for (const auto& c : refused) {
        h264 = VideoFormatOf<Utils::CH264Format>(helper, "H264", {{"profile-level-id", c.value}});
        ASSERT_NE(h264, nullptr);
        // The format itself survives a refused id: level index 0 and bit rate 64 are the values it
        // started with.
        EXPECT_EQ(h264->level, 0);
        EXPECT_EQ(h264->maxBitRate, 64);
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    }

    // max-br sets the bit rate until a later profile-level-id resets it.
    h264 = VideoFormatOf<Utils::CH264Format>(helper, "H264", {{"max-br", "2000"}});
    EXPECT_EQ(h264->customMaxBR, 2000);
    EXPECT_EQ(h264->maxBitRate, 2000);
    h264 = VideoFormatOf<Utils::CH264Format>(helper, "H264", {{"max-br", "2000"}, {"profile-level-id", "4d0028"}});
    // Parameters are applied in the order received. The id "4d0028" gives profile 1 and, from 0x28
    // (40, level 4), index 10, whose 20000 replaces the 2000 that max-br had just set.
    EXPECT_EQ(h264->profile, 1);
    EXPECT_EQ(h264->level, 10);
    EXPECT_EQ(h264->maxBitRate, 20000);
}

TEST(CreateMediaConnection, H263AndH261Parameters)
{
    CUAMediaConnectionHelper helper;
    LogCapture capture;
    const auto* h263 = VideoFormatOf<Utils::CH263Format>(
        helper, "H263-1998",
        {{"CUSTOM", "352,288,2"}, {"qcif", "1"}, {"CIF4", "3"}, {"F", "1"}, {"J", "1"}, {"T", "2"}, {"BPP", "256"}});
    ASSERT_NE(h263, nullptr);
    EXPECT_EQ(h263->codecId, Utils::ENGINE_CODEC_H263_1998);
    // The encoding name decides the version: "H263-1998" gives 2, while the plain "H263" further
    // down gives 1.
    EXPECT_EQ(h263->version, 2);
    // The CUSTOM value "352,288,2" is split at its commas into width, height and picture interval.
    EXPECT_EQ(h263->customMPI.xMax, 352);
    EXPECT_EQ(h263->customMPI.yMax, 288);
    EXPECT_EQ(h263->customMPI.mpi, 2);
    // The parameter was received as "qcif", so its name is matched without regard to case.
    EXPECT_EQ(h263->qcifMPI, 1);
    EXPECT_EQ(h263->cif4MPI, 3);
    // Each accepted annex adds its own bit. T arrived with the value 2, which is refused and
    // logged, so it adds no bit and the mask must equal F and J exactly.
    EXPECT_EQ(h263->annexes, Utils::CH263Format::ANNEX_F | Utils::CH263Format::ANNEX_J);
    EXPECT_EQ(h263->bpp, 256);
    EXPECT_TRUE(capture.Contains("ConvertUAToH263Params: Error Unsupported video format parameter <T = 2>"));
    // A video format has no bit rate of its own: the stream's is taken.
    EXPECT_EQ(h263->maxBitRate, 384);

    // CUSTOM needs three numbers. With two it is logged as invalid and the interval stays 0, but
    // the format is still created.
    h263 = VideoFormatOf<Utils::CH263Format>(helper, "H263", {{"CUSTOM", "352,288"}});
    ASSERT_NE(h263, nullptr);
    EXPECT_EQ(h263->version, 1);
    EXPECT_EQ(h263->customMPI.mpi, 0);
    EXPECT_TRUE(capture.Contains("Invalid H.263 param <CUSTOM = 352,288>"));

    const auto* h261 = VideoFormatOf<Utils::CH261Format>(helper, "H261", {{"QCIF", "2"}, {"CIF", "4"}, {"D", "1"}});
    ASSERT_NE(h261, nullptr);
    EXPECT_EQ(h261->qcifMPI, 2);
    EXPECT_EQ(h261->cifMPI, 4);
    EXPECT_TRUE(h261->stillImageTransmission);

    // A video codec without a match is kept as a general video format with codec id 0. Its payload
    // type still comes from the record, here 100 instead of the default 96.
    const auto* other = VideoFormatOf<Utils::CVideoFormat>(helper, "VP8", {{"max-fr", "30"}}, "100");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->codecId, 0);
    EXPECT_EQ(other->payloadType, 100);
    EXPECT_EQ(other->maxBitRate, 384);
}

TEST(CreateMediaConnection, ApplicationFormatsAreNumbers)
{
    CReceived received("application");
    RecordText::Set(received.record.szTransport, "TCP/BFCP");
    received.AddOther("5");
    // An application format need not be a number. "*" becomes payload type 0 and still takes its
    // place in the list, so the count stays 2.
    received.AddOther("*");
    CUAMediaConnectionHelper helper;
    Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->protocol, Utils::MEDIA_PROTOCOL_BFCP);
    ASSERT_EQ(connection->txCapabilities.GetFormatCount(), 2u);
    EXPECT_EQ(connection->txCapabilities.GetFormatAt(0)->payloadType, 5);
    EXPECT_EQ(connection->txCapabilities.GetFormatAt(1)->payloadType, 0);
    EXPECT_EQ(connection->txCapabilities.GetFormatAt(1)->codecId, 0);
}

// A crypto attribute of the attribute capability with one key parameter.
ZHSIP::sLMCryptoAttribute* CryptoAttribute(int32_t capabilityId, int32_t tag, const char* suite, const char* method,
                                           uint8_t firstKeyByte)
{
    // The attribute and its key are allocated here, and each caller passes the result straight on
    // to a record's crypto list.
    auto* attribute = new ZHSIP::sLMCryptoAttribute;
    attribute->nCapabilityId = capabilityId;
    attribute->nTag = tag;
    attribute->nSessionFlags = ZHSIP::kCryptoUnencryptedSrtcp;
    RecordText::Set(attribute->szSuite, suite);
    auto* key = new ZHSIP::sLMKeyParam;
    RecordText::Set(key->szMethod, method);
    // Bytes count up from the given first one, so a converted byte shows both which attribute it
    // came from and its offset. Starting at 1, offset 15 holds 16 and offset 16 holds 17.
    for (int i = 0; i < ZHSIP::kKeySaltSize; ++i)
        key->keySalt[i] = static_cast<uint8_t>(firstKeyByte + i);
    RecordText::Set(key->szLifetime, "2^31");
    RecordText::Set(key->szMkiValue, "1");
    key->nMkiLength = 4;
    attribute->keyParams.Append(key);
    return attribute;
}

TEST(CreateMediaConnection, CapabilityConfigurationsTakeTheirCryptoAttributes)
{
    CReceived received("audio");
    // With negotiation set, the attribute ids of a configuration refer to capability numbers; the
    // next test covers the case where they are positions.
    received.record.bNegotiation = 1;
    auto* tcap = new ZHSIP::sLMTransportCap;
    tcap->nId = 1;
    tcap->transport.Assign("RTP/SAVP");
    received.record.transportCaps.Append(tcap);
    // The three attributes differ in one respect each: the first is fully supported, the second
    // has an unsupported suite, and the third a supported suite with an unsupported key method.
    received.record.cryptoAttributes.Append(CryptoAttribute(1, 1, "AES_CM_128_HMAC_SHA1_80", "inline", 1));
    received.record.cryptoAttributes.Append(CryptoAttribute(2, 2, "F8_128_HMAC_SHA1_80", "inline", 50));
    received.record.cryptoAttributes.Append(CryptoAttribute(3, 3, "AES_CM_128_HMAC_SHA1_32", "uri", 90));
    // The first configuration refers to transport capability 1, which exists, and to two
    // attributes. The second refers to transport capability 7, which was never added.
    const struct {
        int32_t id, tcap;
        std::vector<int32_t> attributes;
    } configurations[] = {{1, 1, {1, 2}}, {2, 7, {3}}};
    for (const auto& c : configurations) {
        auto* configuration = new ZHSIP::sLMCapConfig;
        configuration->nId = c.id;
        configuration->nTransportCapId = c.tcap;
        for (int32_t id : c.attributes)
            configuration->attributeIds.Append(new int32_t(id));
        received.record.capConfigs.Append(configuration);
    }

    CUAMediaConnectionHelper helper;
    Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
    ASSERT_NE(connection, nullptr);
    const Utils::CMediaCapabilities& capabilities = connection->txCapabilities;
    EXPECT_TRUE(capabilities.IsCapabilityNegotiation());
    ASSERT_EQ(capabilities.GetCapabilityCfgCount(), 2u);

    const Utils::CCapabilityCfg& first = *capabilities.GetCapabilityCfgAt(0);
    EXPECT_EQ(first.configNumber, 1);
    EXPECT_EQ(first.transportCapNumber, 1);
    // The protocol comes from the transport capability the configuration refers to, "RTP/SAVP",
    // and not from the record's own transport, which is still "RTP/AVP".
    EXPECT_EQ(first.protocol, Utils::MEDIA_PROTOCOL_SRTP);
    // The unsupported suite of attribute capability 2 is left out.
    ASSERT_EQ(first.cryptoParams.GetCount(), 1u);
    const Utils::CCryptoParam& crypto = *first.cryptoParams.GetAt(0);
    EXPECT_EQ(crypto.suite, Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80);
    // The session flag kCryptoUnencryptedSrtcp, set on each attribute, comes out as 2.
    EXPECT_EQ(crypto.sessionParams, 2);
    EXPECT_EQ(crypto.capabilityNumber, 1);
    EXPECT_EQ(crypto.tag, 1);
    ASSERT_EQ(crypto.keyParams.GetCount(), 1u);
    const Utils::CKeyParam& key = *crypto.keyParams.GetAt(0);
    EXPECT_EQ(key.keyMethod, Utils::SRTP_KEY_METHOD_INLINE);
    EXPECT_EQ(key.masterKey[0], 1);
    // The joined key and salt are split after 16 bytes: the key holds 1 to 16 and the 14 bytes of
    // salt hold 17 to 30. A split at the wrong offset would change one of these four edge values.
    EXPECT_EQ(key.masterKey[15], 16);
    EXPECT_EQ(key.masterSalt[0], 17);
    EXPECT_EQ(key.masterSalt[13], 30);
    EXPECT_EQ(key.keyValues[0], 0);

    // No transport capability 7: no protocol. A key of another method is
    // not taken.
    const Utils::CCapabilityCfg& second = *capabilities.GetCapabilityCfgAt(1);
    EXPECT_EQ(second.protocol, Utils::MEDIA_PROTOCOL_NONE);
    ASSERT_EQ(second.cryptoParams.GetCount(), 1u);
    EXPECT_EQ(second.cryptoParams.GetAt(0)->suite, Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32);
    // An unsupported suite removes the whole attribute, but an unsupported key method removes only
    // the key. A crypto entry can thus have no keys, so check the count before reading the first
    // one.
    EXPECT_EQ(second.cryptoParams.GetAt(0)->keyParams.GetCount(), 0u);
}

// A plain SRTP stream's keys: the SDP model gives such a stream an
// implicit configuration (id 0) whose attribute ids are positions in the
// record's crypto list, whatever capability number each attribute carries.
TEST(CreateMediaConnection, ImplicitConfigurationNamesCryptoPositions)
{
    // Positions count from 0, and the result follows the configuration's order, not the record's:
    // {2, 0} gives the third attribute before the first. Positions 3 and -1 lie outside the list
    // of three and give no entry.
    const struct {
        std::vector<int32_t> positions;
        const char* entries; // tag/capability number/first key byte of each crypto entry
    } cases[] = {
        {{0, 1, 2}, "1/0/1 2/0/40 3/7/80 "},
        {{1}, "2/0/40 "},
        {{2, 0}, "3/7/80 1/0/1 "},
        {{3, -1}, ""},
    };
    CUAMediaConnectionHelper helper;
    // The capture is created outside the loop because the messages of the last row are checked
    // after it ends.
    LogCapture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        CReceived received("audio");
        RecordText::Set(received.record.szTransport, "RTP/SAVP");
        // Neither this capability nor the configuration below is given an id. The checks on
        // configNumber 0 and on the SRTP protocol depend on the ids they are constructed with.
        auto* tcap = new ZHSIP::sLMTransportCap;
        tcap->transport.Assign("RTP/SAVP");
        received.record.transportCaps.Append(tcap);
        // Two plain crypto attributes, and one an attribute capability
        // carried without a configuration of its own.
        received.record.cryptoAttributes.Append(CryptoAttribute(0, 1, "AES_CM_128_HMAC_SHA1_80", "inline", 1));
        received.record.cryptoAttributes.Append(CryptoAttribute(0, 2, "AES_CM_128_HMAC_SHA1_32", "inline", 40));
        // Capability number 7 plays no part in finding this attribute; position 2 does. The number
        // is still carried into the result, as "3/7/80" shows.
        received.record.cryptoAttributes.Append(CryptoAttribute(7, 3, "AES_CM_128_HMAC_SHA1_80", "inline", 80));
        auto* configuration = new ZHSIP::sLMCapConfig;
        for (int32_t position : c.positions)
            configuration->attributeIds.Append(new int32_t(position));
        received.record.capConfigs.Append(configuration);

        Utils::CBaseMediaConnection* connection = helper.CreateMediaConnection(&received.record);
        ASSERT_NE(connection, nullptr);
        const Utils::CMediaCapabilities& capabilities = connection->txCapabilities;
        // The record's negotiation flag was never set, so a configuration being present does not
        // by itself make this a capability negotiation.
        EXPECT_FALSE(capabilities.IsCapabilityNegotiation());
        ASSERT_EQ(capabilities.GetCapabilityCfgCount(), 1u);
        const Utils::CCapabilityCfg& implicit = *capabilities.GetCapabilityCfgAt(0);
        EXPECT_EQ(implicit.configNumber, 0);
        EXPECT_EQ(implicit.protocol, Utils::MEDIA_PROTOCOL_SRTP);
        std::string entries;
        for (unsigned i = 0; i < implicit.cryptoParams.GetCount(); ++i) {
            const Utils::CCryptoParam& crypto = *implicit.cryptoParams.GetAt(static_cast<int>(i));
            // The first key can be read without a check because the attributes in this test all
            // use the "inline" method, whose key is taken.
            entries += std::to_string(crypto.tag) + "/" + std::to_string(crypto.capabilityNumber) + "/" +
                       std::to_string(crypto.keyParams.GetAt(0)->masterKey[0]) + " ";
        }
        // Comparing one joined text checks the number of entries, their order and their keys
        // together; for the last row it must be empty.
        EXPECT_EQ(entries, c.entries);
    }
    // Valid positions run from 0 to 2, so 3 is the first one past the end. Both bad positions are
    // logged, which shows that the first does not stop the second from being examined.
    EXPECT_TRUE(capture.Contains("the implicit configuration names crypto attribute 3 of 3"));
    EXPECT_TRUE(capture.Contains("the implicit configuration names crypto attribute -1 of 3"));
}

} // namespace
