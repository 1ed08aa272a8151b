// This side's media connections into user agent media records: codecs and
// their parameters, addresses, directions and hold, disabled streams, BFCP
// and the SRTP configurations; the record arrays of GetUAFormats.
#include "adaptor/signal/zhsip/RecordText.h"
#include "adaptor/signal/zhsip/UAMediaConnectionHelper.h"
#include "testing/LogCapture.h"
#include "media/AudioFormat.h"
#include "media/VideoFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RecordText::Get;

// "name=value;..." of a format's parameters, in order.
std::string ParamText(const ZHSIP::sLMFormatParamSet& format)
{
    // Taking the parameter base of the formats lets one function serve audio and video records. A
    // format without parameters gives an empty string, which the tables below use to expect none.
    std::string text;
    for (int32_t i = 0; i < format.nParamCount; ++i) {
        text += Get(format.pParams[i].szFormatName) + "=" + Get(format.pParams[i].szFormatValue) + ";";
    }
    return text;
}

// An active connection of the kind at a local address.
template <class Connection>
Connection LocalConnection(const wchar_t* address = L"192.0.2.1", uint16_t port = 4000)
{
    // Both directions start active, which keeps the port and gives send-receive. Tests of hold or
    // of disabled streams change the two states afterwards.
    Connection connection;
    connection.localAddress = Utils::CHostAddress(address, port);
    connection.protocol = Utils::MEDIA_PROTOCOL_RTP;
    connection.state.txState = Utils::MEDIA_STATE_ACTIVE;
    connection.state.rxState = Utils::MEDIA_STATE_ACTIVE;
    return connection;
}

// The codec id picks the encoding name and the annexb value, while the payload type is taken from
// the format as it is. Ids 11 and 12 give annexb=no, 13 and 17 annexb=yes, all under the name
// G729. An id without a name here, 16 or 0, leaves the payload type text empty as well, but its
// entry stays in the array.
TEST(GetUAFormat, AudioCodecsGiveNamesPayloadTypesAndParameters)
{
    const struct {
        int32_t codecId, payloadType;
        const char* name;
        const char* payloadText;
        const char* params;
    } cases[] = {
        {2, 8, "PCMA", "8", ""},
        {5, 0, "PCMU", "0", ""},
        {7, 9, "G722", "9", ""},
        {9, 4, "G723", "4", ""},
        {11, 18, "G729", "18", "annexb=no;"},
        {12, 18, "G729", "18", "annexb=no;"},
        {13, 18, "G729", "18", "annexb=yes;"},
        {17, 18, "G729", "18", "annexb=yes;"},
        {22, 96, "G726-32", "96", ""},
        {23, 101, "telephone-event", "101", ""},
        {25, 97, "iLBC", "97", ""},
        {16, 18, "", "", ""},
        {0, 99, "", "", ""},
    };
    auto audio = LocalConnection<Utils::CAudioConnection>();
    for (const auto& c : cases) {
        // The arguments after the codec id are the clock rate, frames per packet, samples per
        // packet and channels. 160 samples at 8000 Hz are the 20 ms expected below, and two frames
        // in them make 10 ms each.
        Utils::CAudioFormat format(c.payloadType, c.codecId, 8000, 2, 160, 1);
        // Several rows share payload type 18. The add must succeed for all of them, because a
        // dropped format would shift the record's entries against the rows of the table.
        ASSERT_TRUE(audio.rxCapabilities.AddFormat(&format));
    }

    CUAMediaConnectionHelper helper;
    // The tests read this record without freeing it. Records made by CopyUAMediaConnection or
    // GetUAFormats are the caller's to free.
    ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&audio);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Get(record->szMediaType), "audio");
    EXPECT_EQ(Get(record->szTransport), "RTP/AVP");
    EXPECT_EQ(Get(record->szConnectionAddress), "192.0.2.1");
    EXPECT_EQ(record->nPort, 4000);
    ASSERT_EQ(record->nFormatCount, static_cast<int32_t>(std::size(cases)));
    ASSERT_NE(record->pAudioFormats, nullptr);
    for (int32_t i = 0; i < record->nFormatCount; ++i) {
        SCOPED_TRACE(cases[i].codecId);
        const ZHSIP::sLMAudioFormat& format = record->pAudioFormats[i];
        EXPECT_EQ(Get(format.szEncodingName), cases[i].name);
        EXPECT_EQ(Get(format.szPayloadType), cases[i].payloadText);
        EXPECT_EQ(ParamText(format), cases[i].params);
        EXPECT_EQ(format.nClockRate, 8000);
        EXPECT_EQ(format.nChannels, 1);
        EXPECT_EQ(format.nPacketTime, 20);
        EXPECT_EQ(format.nFrameDuration, 10);
    }
}

// The entry itself comes from the receive format, but its octet-align parameter comes from the
// matching transmit format. When the transmit format has it off, no parameter is written, rather
// than "octet-align=0".
TEST(GetUAFormat, AmrWbOctetAlignFollowsTheTransmitFormat)
{
    for (bool octetAlign : {false, true}) {
        auto audio = LocalConnection<Utils::CAudioConnection>();
        Utils::CAMRWBFormat amr;
        // Without a frame count the frame duration cannot be worked out, so the record is expected
        // to hold 0 for it.
        amr.frameRate = 0;
        audio.rxCapabilities.AddFormat(&amr);
        // AddFormat has already stored its own copy, so this change reaches the transmit list and
        // leaves the receive format as it was.
        amr.octetAlign = octetAlign;
        audio.txCapabilities.AddFormat(&amr);
        CUAMediaConnectionHelper helper;
        const ZHSIP::sLMAudioFormat& format = helper.GetUAFormat(&audio)->pAudioFormats[0];
        EXPECT_EQ(Get(format.szEncodingName), "AMR-WB");
        EXPECT_EQ(Get(format.szPayloadType), "100");
        EXPECT_EQ(ParamText(format), octetAlign ? "octet-align=1;" : "");
        EXPECT_EQ(format.nClockRate, 16000);
        EXPECT_EQ(format.nFrameDuration, 0);
    }
}

// The media model counts a packet in samples, the record in milliseconds:
// the conversion uses the format's clock rate, and the record read back
// gives the same packet.
TEST(GetUAFormat, PacketSizeInSamplesBecomesPacketTime)
{
    // The packet time is samples * 1000 / clock rate, and the frame duration is that time divided
    // by the frames per packet. For G.729, 320 * 1000 / 8000 = 40 ms, and four frames make 10 ms
    // each. 1024 samples at 44100 Hz are 23.2 ms and become 23. A zero frame count or clock rate
    // must give 0 instead of a division by zero.
    const struct {
        int32_t codecId, sampleRate, framesPerPacket, samples;
        int32_t packetTime, frameDuration;
    } cases[] = {
        {4, 8000, 2, 160, 20, 10},   // G.711, two 10 ms frames
        {9, 8000, 1, 240, 30, 30},   // G.723, one 30 ms frame
        {13, 8000, 4, 320, 40, 10},  // G.729, four 10 ms frames
        {24, 16000, 1, 320, 20, 20}, // AMR-WB
        {25, 8000, 1, 240, 30, 30},  // iLBC
        {0, 48000, 1, 960, 20, 20},  // codecs without a name here: not read back
        {0, 44100, 1, 1024, 23, 23}, // rounded to the nearest millisecond
        {4, 8000, 0, 160, 20, 0},    // frames per packet unknown
        {4, 0, 2, 160, 0, 0},        // no clock rate: no packet time
    };
    CUAMediaConnectionHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples at " << c.sampleRate << " Hz");
        auto audio = LocalConnection<Utils::CAudioConnection>();
        Utils::CAudioFormat format(96, c.codecId, c.sampleRate, c.framesPerPacket, c.samples, 1);
        audio.rxCapabilities.AddFormat(&format);
        ZHSIP::sLMMediaConnection record;
        // The way back runs on a copy that this test owns, which is why it is freed at the end of
        // the loop body.
        ASSERT_EQ(CUAMediaConnectionHelper::CopyUAMediaConnection(&record, helper.GetUAFormat(&audio)), 0);
        ASSERT_EQ(record.nFormatCount, 1);
        EXPECT_EQ(record.pAudioFormats[0].nPacketTime, c.packetTime);
        EXPECT_EQ(record.pAudioFormats[0].nFrameDuration, c.frameDuration);

        // The way back needs a codec name and both times. Rows with codec id 0, or with an unknown
        // packet time or frame duration, have lost what would be needed to restore the samples and
        // frames.
        if (c.codecId != 0 && c.packetTime != 0 && c.frameDuration != 0) {
            // What the record offers becomes the transmit side of the connection made from it, so
            // the format is looked for there. The cast gives null, and the check below fails, if
            // the format came back as another kind.
            const auto* back = dynamic_cast<const Utils::CAudioFormat*>(
                helper.CreateMediaConnection(&record)->txCapabilities.GetFormatAt(0));
            ASSERT_NE(back, nullptr);
            // The reverse arithmetic: 30 ms at 8000 Hz are 240 samples again, and one 30 ms frame
            // fills the packet.
            EXPECT_EQ(back->packetSize, c.samples);
            EXPECT_EQ(back->frameRate, c.framesPerPacket);
        }
        CUAMediaConnectionHelper::FreeUAMediaConnection(record);
    }
}

// The transmit and receive states together choose the direction: active and muted give send-only,
// the reverse receive-only, both muted inactive. Both idle disables the stream, which shows as
// port 0 and not as a direction. One idle side beside an active one leaves the direction unset and
// keeps the port.
TEST(GetUAFormat, StateGivesDirectionAddressAndPort)
{
    const int32_t active = Utils::MEDIA_STATE_ACTIVE, muted = Utils::MEDIA_STATE_MUTED, idle = Utils::MEDIA_STATE_IDLE;
    const struct {
        bool quadZeroes;
        int32_t tx, rx;
        int32_t direction;
        const char* address;
        int32_t port;
    } cases[] = {
        {false, active, active, ZHSIP::kDirectionSendRecv, "192.0.2.1", 4000},
        {false, active, muted, ZHSIP::kDirectionSendOnly, "192.0.2.1", 4000},
        {false, muted, active, ZHSIP::kDirectionRecvOnly, "192.0.2.1", 4000},
        {false, muted, muted, ZHSIP::kDirectionInactive, "192.0.2.1", 4000},
        {false, idle, idle, ZHSIP::kDirectionSendRecv, "192.0.2.1", 0},
        {false, idle, active, ZHSIP::kDirectionUnset, "192.0.2.1", 4000},
        // Hold by the all-zero address: no direction attributes at all.
        {true, active, muted, ZHSIP::kDirectionUnset, "0.0.0.0", 4000},
        {true, active, active, ZHSIP::kDirectionUnset, "192.0.2.1", 4000},
        {true, muted, muted, ZHSIP::kDirectionUnset, "192.0.2.1", 4000},
        {true, idle, idle, ZHSIP::kDirectionUnset, "192.0.2.1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quadZeroes << " " << c.tx << "/" << c.rx);
        auto audio = LocalConnection<Utils::CAudioConnection>();
        Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
        audio.rxCapabilities.AddFormat(&pcmu);
        audio.state.txState = c.tx;
        audio.state.rxState = c.rx;
        // The setting reaches the helper as a callback. It refers to the loop's row, so the helper
        // is created inside the loop and does not outlive it.
        CUAMediaConnectionHelper helper([&] { return c.quadZeroes; });
        ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&audio);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->nDirection, c.direction);
        EXPECT_EQ(Get(record->szConnectionAddress), c.address);
        EXPECT_EQ(record->nPort, c.port);
        // A disabled stream that has a format keeps it next to port 0. The placeholder of the next
        // test is for streams without any.
        EXPECT_EQ(record->nFormatCount, 1);
    }
}

// An SDP media line needs at least one format even when its port is 0, so a disabled stream with
// an empty list gets payload type 0. The placeholder is PCMU for video as well, since it merely
// fills the line.
TEST(GetUAFormat, DisabledStreamWithoutFormatsGetsOnePlaceholder)
{
    auto audio = LocalConnection<Utils::CAudioConnection>();
    auto video = LocalConnection<Utils::CVideoConnection>();
    auto application = LocalConnection<Utils::CApplicationConnection>();
    Utils::CBaseMediaConnection* connections[] = {&audio, &video, &application};
    CUAMediaConnectionHelper helper;
    // One helper converts the three kinds in turn, so what an earlier kind left behind must not
    // show in the next record.
    for (Utils::CBaseMediaConnection* connection : connections) {
        SCOPED_TRACE(connection->GetMediaType());
        connection->state.txState = Utils::MEDIA_STATE_IDLE;
        connection->state.rxState = Utils::MEDIA_STATE_IDLE;
        ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(connection);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->nPort, 0);
        EXPECT_EQ(record->nDirection, ZHSIP::kDirectionSendRecv);
        ASSERT_EQ(record->nFormatCount, 1);
        // The placeholder has to sit in the array that belongs to the media type. In another array
        // the count would say 1 while the reader of that type finds no entry.
        if (connection == &audio) {
            ASSERT_NE(record->pAudioFormats, nullptr);
            EXPECT_EQ(Get(record->pAudioFormats[0].szPayloadType), "0");
            EXPECT_EQ(Get(record->pAudioFormats[0].szEncodingName), "PCMU");
        } else if (connection == &video) {
            // In the array a video record's formats are read from.
            ASSERT_NE(record->pVideoFormats, nullptr);
            EXPECT_EQ(Get(record->pVideoFormats[0].szPayloadType), "0");
            EXPECT_EQ(Get(record->pVideoFormats[0].szEncodingName), "PCMU");
        } else {
            // Other formats consist of the format text alone, so there is no encoding name to
            // check.
            ASSERT_NE(record->pOtherFormats, nullptr);
            EXPECT_EQ(Get(record->pOtherFormats[0].szFormat), "0");
        }
    }

    // An active stream without formats keeps its port and gets none.
    application.state.txState = Utils::MEDIA_STATE_ACTIVE;
    // Both states must leave idle. The port then returns from 0 to 4000, and the count of 0 shows
    // that the placeholder depends on the stream being disabled, not merely on the list being
    // empty.
    application.state.rxState = Utils::MEDIA_STATE_ACTIVE;
    ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&application);
    EXPECT_EQ(record->nPort, 4000);
    EXPECT_EQ(record->nFormatCount, 0);
}

// The conversions of single values at and beyond the ends of their ranges.
TEST(GetUAFormat, TransportBandwidthAndAddressLimits)
{
    // Protocols 1 to 4 have a transport name. The neighbours 0 and 5 give an empty text and still
    // produce a record.
    const struct {
        int32_t protocol;
        const char* transport;
    } transports[] = {{0, ""}, {1, "RTP/AVP"}, {2, "RTP/SAVP"}, {3, "TCP/BFCP"}, {4, "TCP/TLS/BFCP"}, {5, ""}};
    CUAMediaConnectionHelper helper;
    for (const auto& c : transports) {
        auto control = LocalConnection<Utils::CControlConnection>();
        control.protocol = c.protocol;
        EXPECT_EQ(Get(helper.GetUAFormat(&control)->szTransport), c.transport) << c.protocol;
    }

    // TIAS counts bits per second, so the bandwidth is multiplied by 1000: 64 becomes 64000. The
    // last row gives 3000000000, above the 32-bit signed maximum of 2147483647, so the product
    // needs a wider type. 0 is a real limit and is written, while -1 means that none is set.
    const struct {
        int32_t bandwidth;
        const wchar_t* text; // null: no bandwidth line
    } bandwidths[] = {{-1, nullptr}, {0, L"TIAS:0"}, {64, L"TIAS:64000"}, {3000000, L"TIAS:3000000000"}};
    for (const auto& c : bandwidths) {
        auto audio = LocalConnection<Utils::CAudioConnection>();
        audio.bandwidth = c.bandwidth;
        ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&audio);
        ASSERT_EQ(record->bandwidths.GetCount(), c.text ? 1 : 0);
        if (c.text) {
            EXPECT_EQ(*record->bandwidths.First(), c.text);
        }
    }

    ZHSIP::COwnedList<Utils::CStringW> session;
    // The function appends to the list it is given and adds nothing for -1, so two calls leave one
    // entry.
    CUAMediaConnectionHelper::AddTIASBandwidth(-1, session);
    CUAMediaConnectionHelper::AddTIASBandwidth(128, session);
    ASSERT_EQ(session.GetCount(), 1);
    EXPECT_EQ(*session.First(), L"TIAS:128000");

    // An address too long for the record is left out.
    LogCapture capture;
    // 64 characters are one too many for the address, and 63, tried below, are the longest that
    // fit. The oversized text is dropped whole rather than cut, since a shortened address would
    // name another host.
    auto audio = LocalConnection<Utils::CAudioConnection>(std::wstring(64, L'a').c_str());
    ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&audio);
    EXPECT_EQ(Get(record->szConnectionAddress), "");
    // The number is part of the expected log text, so a change to that message in the helper has
    // to be made here too.
    EXPECT_TRUE(capture.Contains("GetUAFormat line 99 oversize."));
    // The same helper converts again after the oversized address, which shows that the dropped one
    // does not affect later records.
    auto longest = LocalConnection<Utils::CAudioConnection>(std::wstring(63, L'b').c_str());
    EXPECT_EQ(Get(helper.GetUAFormat(&longest)->szConnectionAddress), std::string(63, 'b'));
}

// Five formats go in, and the five expected rows list them in the same order. Within a row the
// parameters have the writer's fixed order, not the order in which the fields are set here: QCIF
// is set before CIF16 but written after it.
TEST(GetUAFormat, VideoParametersAreWrittenBack)
{
    auto video = LocalConnection<Utils::CVideoConnection>();
    Utils::CH264Format h264;
    h264.payloadType = 97;
    // This is the middle byte of profile-level-id, "e0" in 42e01f. The level set in the next line
    // gives the last byte, 1f, and the 42 in front is what the format starts with.
    h264.profileIOP = 0xe0;
    h264.SetLevel(8);
    h264.packetizationMode = 3; // a received 5: not written back
    h264.maxRcmdNaluSize = 1024;
    h264.customMaxFS = 3600;
    // An explicit false is written as parameter-add=0, not left out.
    h264.parameterAdd = false;
    // This side's parameter sets are the ones written. The far end's, set in the next line to a
    // recognisable text, must not show up in the record.
    h264.nearSpropParameterSets = L"Z0IAHpWo,aM48gA==";
    h264.farSpropParameterSets = L"far";
    video.rxCapabilities.AddFormat(&h264);
    // No level is set here, so profile-level-id is expected to be missing altogether. With the
    // oversized parameter sets left out too, packetization-mode is the one parameter that remains.
    Utils::CH264Format unknownLevel;
    unknownLevel.payloadType = 98;
    unknownLevel.packetizationMode = 1;
    unknownLevel.nearSpropParameterSets = L"Z0IAHpWoKA9k+aM48gA==Z0IAHpWoKA9k"; // beyond 31 characters
    video.rxCapabilities.AddFormat(&unknownLevel);
    Utils::CH263Format h263;
    h263.codecId = Utils::ENGINE_CODEC_H263_2000;
    h263.payloadType = 99;
    // Width, height and picture interval go into one parameter, "CUSTOM=352,288,2".
    h263.customMPI.xMax = 352;
    h263.customMPI.yMax = 288;
    h263.customMPI.mpi = 2;
    h263.qcifMPI = 1;
    h263.cif16MPI = 4;
    // The annexes are bits of one field, and each bit set here becomes a parameter of its own,
    // "I=1" and "T=1".
    h263.annexes = Utils::CH263Format::ANNEX_I | Utils::CH263Format::ANNEX_T;
    h263.bpp = 256;
    video.rxCapabilities.AddFormat(&h263);
    // No payload type is set, so the 31 expected below is the one the format starts with.
    Utils::CH261Format h261;
    h261.cifMPI = 2;
    h261.stillImageTransmission = true;
    video.rxCapabilities.AddFormat(&h261);
    // A plain video format has no encoding name. Its entry keeps its place in the array with name,
    // payload type and parameters empty, so the count remains 5.
    Utils::CVideoFormat other;
    other.payloadType = 100;
    video.rxCapabilities.AddFormat(&other);

    CUAMediaConnectionHelper helper;
    // The capture has to exist before the conversion, since the message about the oversized
    // parameter is logged during it.
    LogCapture capture;
    ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&video);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Get(record->szMediaType), "video");
    ASSERT_EQ(record->nFormatCount, 5);
    ASSERT_NE(record->pVideoFormats, nullptr);
    const struct {
        const char* name;
        const char* payloadType;
        const char* params;
    } expected[] = {
        {"H264", "97",
         "profile-level-id=42e01f;max-fs=3600;parameter-add=0;max-rcmd-nalu-size=1024;"
         "sprop-parameter-sets=Z0IAHpWo,aM48gA==;"},
        {"H264", "98", "packetization-mode=1;"},
        {"H263-2000", "99", "CUSTOM=352,288,2;CIF16=4;QCIF=1;I=1;T=1;BPP=256;"},
        {"H261", "31", "CIF=2;D=1;"},
        {"", "", ""},
    };
    for (int32_t i = 0; i < record->nFormatCount; ++i) {
        SCOPED_TRACE(i);
        const ZHSIP::sLMVideoFormat& format = record->pVideoFormats[i];
        EXPECT_EQ(Get(format.szEncodingName), expected[i].name);
        EXPECT_EQ(Get(format.szPayloadType), expected[i].payloadType);
        EXPECT_EQ(ParamText(format), expected[i].params);
        // The clock rate is 90000 for the unnamed entry as well, so it does not depend on the
        // codec being known.
        EXPECT_EQ(format.nClockRate, 90000);
    }
    // The value of 33 characters is beyond the 31 that fit. That parameter alone is dropped and
    // logged, and the format stays in the record.
    EXPECT_TRUE(capture.Contains("format parameter <sprop-parameter-sets> has 33 characters"));
}

// An application stream over BFCP, plain or with TLS, gives "*" for each of its formats. It takes
// both to get there: over RTP the payload types are written, and so they are for a control stream
// over BFCP.
TEST(GetUAFormat, ApplicationFormatsAndBfcp)
{
    const struct {
        int32_t protocol;
        bool application;
        const char* formats;
    } cases[] = {
        {Utils::MEDIA_PROTOCOL_BFCP, true, "*,*,"},
        {Utils::MEDIA_PROTOCOL_BFCP_TLS, true, "*,*,"},
        {Utils::MEDIA_PROTOCOL_RTP, true, "5,0,"},
        {Utils::MEDIA_PROTOCOL_BFCP, false, "5,0,"},
    };
    CUAMediaConnectionHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " " << c.application);
        auto application = LocalConnection<Utils::CApplicationConnection>();
        auto control = LocalConnection<Utils::CControlConnection>();
        // The two objects have different types, so one side is cast to the common base for the
        // conditional to yield a reference to either of them.
        Utils::CBaseMediaConnection& connection =
            c.application ? static_cast<Utils::CBaseMediaConnection&>(application) : control;
        connection.protocol = c.protocol;
        Utils::CMediaFormat format;
        format.payloadType = 5;
        connection.txCapabilities.AddFormat(&format);
        // Changing the object between the adds works because the list stores copies. The expected
        // "5,0," would otherwise read "0,0,".
        format.payloadType = 0;
        connection.txCapabilities.AddFormat(&format);
        // Receive formats play no part here.
        connection.rxCapabilities.AddFormat(&format);
        // Audio and video entries are made from the receive formats, these from the transmit
        // formats. Had the receive list counted as well, there would be a third entry.
        ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&connection);
        EXPECT_EQ(Get(record->szMediaType), c.application ? "application" : "control");
        std::string formats;
        for (int32_t i = 0; i < record->nFormatCount; ++i)
            formats += Get(record->pOtherFormats[i].szFormat) + ",";
        EXPECT_EQ(formats, c.formats);
    }
}

// A configuration of the transport capability with one entry per suite,
// numbered from the first capability number.
Utils::CCapabilityCfg Configuration(int32_t id, int32_t transportCap, int32_t protocol, std::vector<int32_t> suites,
                                    int32_t firstCapability)
{
    // The entries are built so that each can be told apart: capability number n gets tag n + 10
    // and a master key of bytes 0xa0 + n. Starting at 1 with two suites gives numbers 1 and 2,
    // tags 11 and 12, and keys of 0xa1 and 0xa2 bytes. With no suites the configuration has no
    // crypto entries.
    Utils::CCapabilityCfg configuration(id, transportCap);
    configuration.protocol = protocol;
    for (int32_t suite : suites) {
        Utils::CCryptoParam crypto(suite, 4, firstCapability, firstCapability + 10);
        Utils::CKeyParam key;
        for (int i = 0; i < Utils::CKeyParam::kMasterKeySize; ++i)
            key.masterKey[i] = static_cast<uint8_t>(0xa0 + firstCapability);
        for (int i = 0; i < Utils::CKeyParam::kMasterSaltSize; ++i)
            key.masterSalt[i] = static_cast<uint8_t>(0x50 + i);
        crypto.AddKeyParam(key);
        // A second key with the same bytes but another method. The record holds it with an empty
        // method name, and the way back from the record skips it.
        key.keyMethod = 3;
        crypto.AddKeyParam(key);
        configuration.AddCryptoParam(crypto);
        // Counting on here gives the next suite its own capability number, tag and key.
        ++firstCapability;
    }
    return configuration;
}

// The configurations of the transmit capabilities are spread over three lists of the record:
// transport capabilities, configurations and crypto attributes. The configurations refer to the
// other two by number, so the numbers have to agree across the lists.
TEST(GetUAFormat, AudioCarriesTheTransmitConfigurations)
{
    auto audio = LocalConnection<Utils::CAudioConnection>();
    audio.txCapabilities.SetCapabilityNegotiation(true);
    // Suite 9 has no name. Its attribute is kept with an empty suite text, since configuration 1
    // still refers to it as capability 2.
    audio.txCapabilities.AddCapabilityCfg(
        Configuration(1, 1, Utils::MEDIA_PROTOCOL_SRTP, {Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, 9}, 1));
    audio.txCapabilities.AddCapabilityCfg(
        Configuration(2, 1, Utils::MEDIA_PROTOCOL_SRTP, {Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32}, 3));
    audio.txCapabilities.AddCapabilityCfg(Configuration(3, 2, Utils::MEDIA_PROTOCOL_RTP, {}, 0));
    // The BFCP protocol adds no entry to the transport capabilities. The configuration is still
    // listed and keeps its reference "t=3".
    audio.txCapabilities.AddCapabilityCfg(Configuration(4, 3, Utils::MEDIA_PROTOCOL_BFCP, {}, 0));

    CUAMediaConnectionHelper helper;
    ZHSIP::sLMMediaConnection* record = helper.GetUAFormat(&audio);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->bNegotiation, 1);

    // Two configurations in a row with transport capability 1 give it once.
    std::string transportCaps;
    RecordText::ForEach(record->transportCaps, [&](const ZHSIP::sLMTransportCap& cap) {
        transportCaps += std::to_string(cap.nId) + " " + cap.transport.GetText() + ";";
    });
    EXPECT_EQ(transportCaps, "1 RTP/SAVP;2 RTP/AVP;");

    std::string configurations;
    RecordText::ForEach(record->capConfigs, [&](const ZHSIP::sLMCapConfig& configuration) {
        configurations += std::to_string(configuration.nId) + " t=" + std::to_string(configuration.nTransportCapId);
        RecordText::ForEach(configuration.attributeIds,
                            [&](const int32_t& id) { configurations += " a=" + std::to_string(id); });
        configurations += ";";
    });
    // The ids after "a=" are the capability numbers of the crypto entries: 1 and 2 from the first
    // configuration and 3 from the second. The last two have no crypto entries, hence no ids.
    EXPECT_EQ(configurations, "1 t=1 a=1 a=2;2 t=1 a=3;3 t=2;4 t=3;");

    // The attributes of all configurations share one list, in the order of the configurations: two
    // from the first and one from the second.
    ASSERT_EQ(record->cryptoAttributes.GetCount(), 3);
    ZHSIP::sLMCryptoAttribute& first = *record->cryptoAttributes.At(0);
    // Tag and capability number are separate values, 11 and 1 here, so a mix-up of the two would
    // show.
    EXPECT_EQ(first.nTag, 11);
    EXPECT_EQ(Get(first.szSuite), "AES_CM_128_HMAC_SHA1_80");
    EXPECT_EQ(first.nSessionFlags, ZHSIP::kCryptoUnauthenticatedSrtp);
    EXPECT_EQ(first.nKdr, -1);
    EXPECT_EQ(first.nFecOrder, ZHSIP::kFecOrderNone);
    EXPECT_EQ(first.nWsh, 0);
    EXPECT_EQ(first.pFecKey, nullptr);
    EXPECT_EQ(first.nCapabilityId, 1);
    ZHSIP::COwnedList<ZHSIP::sLMKeyParam>& keys = first.keyParams;
    ASSERT_EQ(keys.GetCount(), 2);
    const ZHSIP::sLMKeyParam& key = *keys.At(0);
    EXPECT_EQ(Get(key.szMethod), "inline");
    // Key and salt lie in one field of 30 bytes: the 16 key bytes at 0 to 15, the 14 salt bytes at
    // 16 to 29. The salt counts up from 0x50, so its last byte is 0x50 + 13 = 0x5d. The four
    // indexes are the two ends of both parts.
    EXPECT_EQ(key.keySalt[0], 0xa1);
    EXPECT_EQ(key.keySalt[15], 0xa1);
    EXPECT_EQ(key.keySalt[16], 0x50);
    EXPECT_EQ(key.keySalt[29], 0x5d);
    EXPECT_EQ(Get(key.szLifetime), "");
    EXPECT_EQ(Get(key.szMkiValue), "");
    EXPECT_EQ(key.nMkiLength, 0);
    // The key of the other method keeps its place in the list, but its method text is empty.
    EXPECT_EQ(Get(keys.At(1)->szMethod), "");
    EXPECT_EQ(Get(record->cryptoAttributes.At(1)->szSuite), "");
    EXPECT_EQ(Get(record->cryptoAttributes.At(2)->szSuite), "AES_CM_128_HMAC_SHA1_32");

    // Video records carry no configurations.
    auto video = LocalConnection<Utils::CVideoConnection>();
    // Video gets the very capabilities that filled the audio record, negotiation flag included, so
    // the empty result below can come only from the media type.
    video.txCapabilities = audio.txCapabilities;
    record = helper.GetUAFormat(&video);
    EXPECT_EQ(record->capConfigs.GetCount(), 0);
    EXPECT_EQ(record->bNegotiation, 0);
}

// Follows the ownership of records from GetUAFormats through copies to their release, with
// formats, bandwidths, keys and configurations in play, as each of these is memory that a shallow
// copy would share.
TEST(GetUAFormats, RecordsAreDeepCopiesFreedByTheCaller)
{
    auto audio = LocalConnection<Utils::CAudioConnection>();
    Utils::CG729Format g729;
    g729.codecId = 12;
    g729.payloadType = 18;
    audio.rxCapabilities.AddFormat(&g729);
    audio.txCapabilities.AddCapabilityCfg(
        Configuration(1, 1, Utils::MEDIA_PROTOCOL_SRTP, {Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80}, 1));
    audio.bandwidth = 64;
    auto video = LocalConnection<Utils::CVideoConnection>(L"192.0.2.1", 4002);
    Utils::CH264Format h264;
    video.rxCapabilities.AddFormat(&h264);
    Utils::CArray<Utils::CBaseMediaConnection*> connections;
    connections.Add(&audio);
    connections.Add(&video);

    CUAMediaConnectionHelper helper;
    ZHSIP::sLMMediaConnection* records = nullptr;
    // Starting at -1 shows that the count is written by the call.
    int32_t count = -1;
    // These functions return 0 on success and 1 when there is nothing to convert or copy.
    ASSERT_EQ(helper.GetUAFormats(connections, records, count), 0);
    ASSERT_EQ(count, 2);
    ASSERT_NE(records, nullptr);

    // Copies survive their source and the helper's next conversion. A copy
    // onto a record that holds formats of another kind replaces them (the
    // old ones freed, as the leak check sees).
    ZHSIP::sLMMediaConnection copy;
    ASSERT_EQ(CUAMediaConnectionHelper::CopyUAMediaConnection(&copy, &records[1]), 0);
    ASSERT_NE(copy.pVideoFormats, nullptr);
    // The target now holds video formats. After this copy it must hold the audio ones alone, as
    // two arrays under one format count would be ambiguous.
    ASSERT_EQ(CUAMediaConnectionHelper::CopyUAMediaConnection(&copy, &records[0]), 0);
    EXPECT_EQ(copy.pVideoFormats, nullptr);
    // Another conversion while the array is still alive, to show that the helper's own record is
    // separate from those handed out.
    EXPECT_EQ(helper.GetUAFormat(&video)->nPort, 4002);
    // The array and its count belong together and are passed back as a pair. The pointer comes
    // back null, so it cannot be used by accident afterwards.
    CUAMediaConnectionHelper::FreeUAFormats(records, count);
    EXPECT_EQ(records, nullptr);
    // From here on the source array is gone, so the checks below read memory that belongs to the
    // copy.
    EXPECT_EQ(Get(copy.szMediaType), "audio");
    ASSERT_EQ(copy.nFormatCount, 1);
    EXPECT_EQ(Get(copy.pAudioFormats[0].szEncodingName), "G729");
    EXPECT_EQ(ParamText(copy.pAudioFormats[0]), "annexb=no;");
    EXPECT_EQ(*copy.bandwidths.First(), L"TIAS:64000");
    ASSERT_EQ(copy.cryptoAttributes.GetCount(), 1);
    EXPECT_EQ(copy.cryptoAttributes.First()->keyParams.First()->keySalt[0], 0xa1);
    EXPECT_EQ(copy.capConfigs.GetCount(), 1);
    EXPECT_EQ(copy.transportCaps.GetCount(), 1);
    // Freeing also resets the record: the format pointer becomes null and the lists empty. That is
    // why the record can be passed to another copy at the end of the test.
    CUAMediaConnectionHelper::FreeUAMediaConnection(copy);
    EXPECT_EQ(copy.pAudioFormats, nullptr);
    EXPECT_EQ(copy.cryptoAttributes.GetCount(), 0);

    // An empty list, or a null connection, allocates nothing.
    Utils::CArray<Utils::CBaseMediaConnection*> none;
    EXPECT_EQ(helper.GetUAFormats(none, records, count), 1);
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(count, 0);
    // The two valid connections in front do not help: one null entry fails the whole call, and no
    // partly filled array is left for the caller to free.
    connections.Add(nullptr);
    EXPECT_EQ(helper.GetUAFormats(connections, records, count), 1);
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(CUAMediaConnectionHelper::CopyUAMediaConnection(&copy, nullptr), 1);
}

// Sends two configurations with crypto entries through a record and back, then compares them with
// the originals and searches the log for traces of the keys.
TEST(GetUAFormats, KeysRoundTripWithoutReachingTheLog)
{
    auto local = LocalConnection<Utils::CAudioConnection>();
    local.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    local.rxCapabilities.AddFormat(&pcmu);
    local.txCapabilities.SetCapabilityNegotiation(true);
    local.txCapabilities.AddCapabilityCfg(
        Configuration(1, 1, Utils::MEDIA_PROTOCOL_SRTP,
                      {Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32}, 1));
    // The transport of this configuration is plain RTP although it has a crypto entry, so protocol
    // and crypto entries must come back independently of each other.
    local.txCapabilities.AddCapabilityCfg(
        Configuration(2, 2, Utils::MEDIA_PROTOCOL_RTP, {Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80}, 3));

    // The capture starts before the helper exists, so that the log of both conversions is searched
    // at the end.
    LogCapture capture;
    CUAMediaConnectionHelper helper;
    ZHSIP::sLMMediaConnection record;
    ASSERT_EQ(CUAMediaConnectionHelper::CopyUAMediaConnection(&record, helper.GetUAFormat(&local)), 0);
    Utils::CBaseMediaConnection* remote = helper.CreateMediaConnection(&record);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->protocol, Utils::MEDIA_PROTOCOL_SRTP);
    EXPECT_EQ(remote->txCapabilities.GetFormatAt(0)->codecId, 4);

    // Equal configurations: protocol, transport capability, suites, session
    // parameters and inline keys. The key of another method is not taken.
    ASSERT_EQ(remote->txCapabilities.GetCapabilityCfgCount(), 2u);
    // Configurations and their crypto entries are compared index by index, so their order has to
    // survive the trip too.
    for (int i = 0; i < 2; ++i) {
        const Utils::CCapabilityCfg& mine = *local.txCapabilities.GetCapabilityCfgAt(i);
        const Utils::CCapabilityCfg& theirs = *remote->txCapabilities.GetCapabilityCfgAt(i);
        EXPECT_EQ(theirs.configNumber, mine.configNumber);
        EXPECT_EQ(theirs.protocol, mine.protocol);
        ASSERT_EQ(theirs.cryptoParams.GetCount(), mine.cryptoParams.GetCount());
        for (unsigned j = 0; j < mine.cryptoParams.GetCount(); ++j) {
            const Utils::CCryptoParam& sent = *mine.cryptoParams.GetAt(static_cast<int>(j));
            const Utils::CCryptoParam& received = *theirs.cryptoParams.GetAt(static_cast<int>(j));
            EXPECT_EQ(received.tag, sent.tag);
            EXPECT_EQ(received.capabilityNumber, sent.capabilityNumber);
            EXPECT_EQ(received.suite, sent.suite);
            // Two keys were put into each entry by Configuration. The second, without a method
            // name in the record, is dropped, which leaves one.
            ASSERT_EQ(received.keyParams.GetCount(), 1u);
            EXPECT_EQ(*received.keyParams.GetAt(0), *sent.keyParams.GetAt(0));
        }
    }
    // Neither the key bytes nor the salt appear in any log line.
    const std::string log = capture.Text();
    // The first capability number is 1, so its key consists of 0xa1 bytes. The texts cover more
    // than one way of printing the bytes, because a search for a single spelling would miss the
    // others.
    for (const char* keyText : {"a1a1a1a1", "A1A1A1A1", "a1 a1 a1", "5051525354", "oaGhoaGh", "UFFSU1RV"})
        EXPECT_EQ(log.find(keyText), std::string::npos) << keyText;
    CUAMediaConnectionHelper::FreeUAMediaConnection(record);
}

// The implicit configuration (id 0) of a plain SRTP stream lists its crypto
// attributes by their positions in the record, as the SDP model reads them,
// and comes back from the record with each key once.
TEST(GetUAFormats, ImplicitConfigurationRoundTripsByPosition)
{
    // The negotiation flag is not set here, unlike in the test before, and the configurations must
    // come back all the same.
    auto local = LocalConnection<Utils::CAudioConnection>();
    local.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    local.rxCapabilities.AddFormat(&pcmu);
    local.txCapabilities.AddCapabilityCfg(
        Configuration(1, 1, Utils::MEDIA_PROTOCOL_SRTP, {Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80}, 1));
    // Two plain crypto entries: capability number 0 each.
    Utils::CCapabilityCfg implicit =
        Configuration(0, 0, Utils::MEDIA_PROTOCOL_SRTP,
                      {Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32}, 0);
    // Configuration counts on from 0, so the second entry has been numbered 1. It is set back to
    // 0, which leaves the number unable to tell the two entries apart. Their tags, 10 and 11,
    // still can.
    implicit.cryptoParams.GetAt(1)->capabilityNumber = 0;
    local.txCapabilities.AddCapabilityCfg(implicit);

    CUAMediaConnectionHelper helper;
    ZHSIP::sLMMediaConnection record;
    ASSERT_EQ(CUAMediaConnectionHelper::CopyUAMediaConnection(&record, helper.GetUAFormat(&local)), 0);
    ASSERT_EQ(record.capConfigs.GetCount(), 2);
    std::string ids;
    RecordText::ForEach(record.capConfigs.At(1)->attributeIds,
                        [&](const int32_t& id) { ids += std::to_string(id) + " "; });
    // Positions count from 0 over the attributes of the whole record. Position 0 is the entry of
    // configuration 1, so the two implicit ones are at 1 and 2.
    EXPECT_EQ(ids, "1 2 ");

    Utils::CBaseMediaConnection* remote = helper.CreateMediaConnection(&record);
    ASSERT_NE(remote, nullptr);
    ASSERT_EQ(remote->txCapabilities.GetCapabilityCfgCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        const Utils::CCapabilityCfg& mine = *local.txCapabilities.GetCapabilityCfgAt(i);
        const Utils::CCapabilityCfg& theirs = *remote->txCapabilities.GetCapabilityCfgAt(i);
        EXPECT_EQ(theirs.configNumber, mine.configNumber);
        // The number of entries catches an attribute that is missing or taken twice: one is
        // expected for configuration 1 and two for the implicit one.
        ASSERT_EQ(theirs.cryptoParams.GetCount(), mine.cryptoParams.GetCount()) << mine.configNumber;
        for (unsigned j = 0; j < mine.cryptoParams.GetCount(); ++j) {
            const Utils::CCryptoParam& sent = *mine.cryptoParams.GetAt(static_cast<int>(j));
            const Utils::CCryptoParam& received = *theirs.cryptoParams.GetAt(static_cast<int>(j));
            // Id 1 is both a position and the capability number of configuration 1's entry.
            // Reading it as the latter would bring back tag 11 where the first implicit entry has
            // 10.
            EXPECT_EQ(received.tag, sent.tag);
            EXPECT_EQ(received.capabilityNumber, sent.capabilityNumber);
            EXPECT_EQ(received.suite, sent.suite);
        }
    }
    CUAMediaConnectionHelper::FreeUAMediaConnection(record);
}

} // namespace
