// The records: defaults, deep copies in and out of interface records, and
// the queries of the session record.
#include "SdpTesting.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace ZHSIP {
namespace {

using namespace SdpTesting;

// A crypto record whose key bytes begin with the tag.
sLMCryptoAttribute* Crypto(int32_t tag, bool withFecKey)
{
    // The tag goes in twice, as the tag of the record and as its first key byte, so a test can
    // tell which record a copied key came from.
    sLMCryptoAttribute* crypto = NewCrypto(tag, "AES_CM_128_HMAC_SHA1_80", 0, static_cast<uint8_t>(tag));
    // The FEC key is a separate object copied from the first key, so its first byte is the tag as
    // well.
    if (withFecKey)
        crypto->pFecKey = new sLMKeyParam(*crypto->keyParams.At(0));
    return crypto;
}

// One session is filled, queried, cleared and initialised in turn, so each block starts from the
// state the block before it left.
TEST(SdpModelTest, ClearInitAndQueries)
{
    CSdp sdp;
    EXPECT_STREQ(sdp.m_networkType.GetText(), "IN");
    EXPECT_STREQ(sdp.m_sessionId.GetText(), "1");
    EXPECT_EQ(sdp.m_version, 1);
    EXPECT_EQ(sdp.GetNegotiationMode(), kSdpModeNone);
    std::vector<sLMAudioFormat> audio{Audio("0", "PCMU"), Audio("8", "PCMA"), Audio("18", "G729")};
    std::vector<sLMVideoFormat> video{Video("96", "H264"), Video("97", "VP8")};
    sLMMediaConnection audioRecord, videoRecord;
    Fill(audioRecord, "audio", 4000, "RTP/AVP", audio);
    Fill(videoRecord, "video", 5000, "RTP/AVP", video);
    EXPECT_EQ(sdp.AddMedia(&audioRecord), 1);
    EXPECT_EQ(sdp.AddMedia(&videoRecord), 1);
    // A null record is refused with 0 and adds nothing, which the count of 2 below confirms.
    EXPECT_EQ(sdp.AddMedia(nullptr), 0);

    CStr list;
    // With true, each type carries its number of formats, here 3 audio and 2 video. The second
    // call writes into the same string and replaces the text instead of appending to it.
    sdp.GetMediaTypeList(list, true);
    EXPECT_STREQ(list.GetText(), "audio:3,video:2");
    sdp.GetMediaTypeList(list, false);
    EXPECT_STREQ(list.GetText(), "audio,video");
    // A null or blank type counts the media of both types. A given type has to match in case, so
    // "Video" finds nothing.
    EXPECT_EQ(sdp.GetMediaCount(nullptr), 2);
    EXPECT_EQ(sdp.GetMediaCount("  "), 2);
    EXPECT_EQ(sdp.GetMediaCount("video"), 1);
    EXPECT_EQ(sdp.GetMediaCount("Video"), 0);
    // Indexes run from 0, so with two media 1 is the last; 2 and -1 give null instead of reaching
    // outside the list.
    EXPECT_NE(sdp.GetMedia(1), nullptr);
    EXPECT_EQ(sdp.GetMedia(2), nullptr);
    EXPECT_EQ(sdp.GetMedia(-1), nullptr);

    // Clear keeps the mode; Init resets it.
    sdp.SetNegotiationMode(kSdpModeAnswer);
    // Both fields are moved off their defaults first, otherwise it would not show that Clear puts
    // 1 and "1" back.
    sdp.m_version = 9;
    sdp.m_sessionId.Assign("77");
    sdp.Clear();
    EXPECT_EQ(sdp.GetMediaCount(nullptr), 0);
    EXPECT_EQ(sdp.m_version, 1);
    EXPECT_STREQ(sdp.m_sessionId.GetText(), "1");
    EXPECT_EQ(sdp.GetNegotiationMode(), kSdpModeAnswer);
    // The string still held "audio,video", so the empty text shows that a session without media
    // overwrites it too.
    sdp.GetMediaTypeList(list, true);
    EXPECT_STREQ(list.GetText(), "");
    // The two addresses differ so the check can tell them apart: the fourth argument becomes the
    // connection address.
    sdp.Init("u", "10.0.0.1", "s", "10.0.0.2");
    EXPECT_EQ(sdp.GetNegotiationMode(), kSdpModeNone);
    EXPECT_STREQ(sdp.m_connectionAddress.GetText(), "10.0.0.2");
}

TEST(SdpModelTest, CopiesInAreDeepAndSecurityGoesWithAudioFormatsOnly)
{
    std::vector<sLMAudioFormat> audio{Audio("0", "PCMU", 8000, 1, {{"a", "1"}})};
    sLMMediaConnection record;
    Fill(record, "audio", 4000, "RTP/SAVP", audio);
    record.cryptoAttributes.Append(Crypto(1, true));
    record.transportCaps.Append(new sLMTransportCap{1, CStr("RTP/SAVP")});
    record.capConfigs.Append(new sLMCapConfig);
    record.bNegotiation = 1;
    record.bandwidths.Append(new Utils::CStringW(L"AS:64"));

    CSdpMedia media(record);
    // The source changes after the copy: the parameter value goes from "1" to "2" and the first
    // FEC key byte from 1 to 9. The copy must still read 1 in both places; a shared pointer would
    // show the new values.
    audio[0].pParams[0].szFormatValue[0] = '2';
    record.cryptoAttributes.At(0)->pFecKey->keySalt[0] = 9;
    ASSERT_EQ(media.m_audioFormats.size(), 1u);
    EXPECT_STREQ(media.m_audioFormats[0].pParams[0].szFormatValue, "1");
    ASSERT_EQ(media.m_cryptoAttributes.GetCount(), 1);
    EXPECT_EQ(media.m_cryptoAttributes.At(0)->pFecKey->keySalt[0], 1);
    EXPECT_EQ(media.m_transportCaps.GetCount(), 1);
    EXPECT_EQ(media.m_capConfigs.GetCount(), 1);
    EXPECT_EQ(media.m_negotiation, 1);
    EXPECT_EQ(media.m_bandwidths.GetCount(), 1);

    // Audio without formats, and other types, take no security data.
    record.nFormatCount = 0;
    CSdpMedia noFormats(record);
    // Nothing but the format count changed in the record, so the count of 0 alone keeps the crypto
    // attribute and the negotiation flag out.
    EXPECT_EQ(noFormats.m_cryptoAttributes.GetCount(), 0);
    EXPECT_EQ(noFormats.m_negotiation, 0);
    std::vector<sLMVideoFormat> video{Video("96", "H264")};
    Fill(record, "video", 5000, "RTP/SAVP", video);
    CSdpMedia videoMedia(record);
    EXPECT_EQ(videoMedia.GetFormatCount(), 1);
    EXPECT_EQ(videoMedia.m_cryptoAttributes.GetCount(), 0);
}

TEST(SdpModelTest, FormatsOutNeedRoomAndAreOwnedByTheCaller)
{
    // The third format has a parameter so that the ownership of parameter arrays can be checked
    // below.
    std::vector<sLMAudioFormat> audio{Audio("0", "PCMU"), Audio("8", "PCMA"), Audio("101", "x", 8000, 0, {{"p", ""}})};
    sLMMediaConnection in;
    Fill(in, "audio", 4000, "RTP/AVP", audio);
    CSdpMedia media(in);

    std::vector<sLMAudioFormat> out(2);
    sLMMediaConnection record;
    record.pAudioFormats = out.data();
    record.nFormatCount = 2;
    // There is room for two of three formats. The call fails but writes the number needed, 3, into
    // nFormatCount, so a caller can enlarge the array and call again.
    EXPECT_EQ(media.GetFormats(&record), 0);
    EXPECT_EQ(record.nFormatCount, 3);
    out.resize(3);
    // The resize may have moved the array, so its address is taken again. nFormatCount is already
    // 3 from the failed call.
    record.pAudioFormats = out.data();
    EXPECT_EQ(media.GetFormats(&record), 1);
    EXPECT_EQ(FieldText(out[2].szPayloadType), "101");
    ASSERT_EQ(out[2].nParamCount, 1);
    // The parameter array must be a second one, since the copy has to stay usable apart from the
    // media record.
    EXPECT_NE(out[2].pParams, media.m_audioFormats[2].pParams);

    LogCapture log;
    record.pAudioFormats = nullptr;
    EXPECT_EQ(media.GetFormats(&record), 0);
    EXPECT_TRUE(log.Contains("GetFormats: no array for 3 formats"));
}

TEST(SdpModelTest, ConnectionParamsRefuseTextsTooWide)
{
    LogCapture log;
    struct Row {
        const char* mediaType;
        std::string address;
        const char* transport;
        // The number the log gives for the text that is too wide: 1 media type, 2 address, 3
        // transport. The numbers differ between the failing rows, so one log can serve the whole
        // loop.
        int line; // 0: copied
    };
    // The limits include the terminator: an address of 63 characters fits, one of 64 does not, and
    // a transport of 16 is too wide.
    const Row rows[] = {
        {"audio", std::string(63, '1'), "RTP/AVP", 0},
        {"audiooooooooooo1", "10.0.0.1", "RTP/AVP", 1},
        {"audio", std::string(64, '1'), "RTP/AVP", 2},
        {"audio", "10.0.0.1", "RTP/SAVP/EXTRA16", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CSdpMedia media;
        media.m_mediaType.Assign(row.mediaType);
        media.m_connectionAddress.Assign(row.address.c_str());
        media.m_transport.Assign(row.transport);
        media.m_port = 4000;
        media.m_direction = kDirectionInactive;
        media.m_bandwidths.Append(new Utils::CStringW(L"AS:64"));
        sLMMediaConnection record;
        // One bandwidth is there beforehand: a successful copy appends behind it, giving 2
        // entries, and a refused one leaves it alone.
        record.bandwidths.Append(new Utils::CStringW(L"CT:1"));
        EXPECT_EQ(media.GetConnectionParams(&record), row.line == 0 ? 1 : 0);
        if (row.line == 0) {
            EXPECT_EQ(FieldText(record.szConnectionAddress), row.address);
            EXPECT_EQ(record.nPort, 4000);
            EXPECT_EQ(record.nDirection, kDirectionInactive);
            ASSERT_EQ(record.bandwidths.GetCount(), 2);
            EXPECT_STREQ(record.bandwidths.At(1)->GetString(), L"AS:64");
        } else {
            EXPECT_TRUE(log.Contains("GetConnectionParams: line " + std::to_string(row.line) + " oversize"));
            // The media has port 4000, so 0 here means that the port was not copied once a text
            // had been refused.
            EXPECT_EQ(record.nPort, 0);
            EXPECT_EQ(record.bandwidths.GetCount(), 1);
        }
    }
}

// Parsed lists run from the last SDP attribute to the first; copied out
// they stand in SDP order.
TEST(SdpModelTest, SecurityOutInSdpOrder)
{
    CSdpMedia media;
    media.m_mediaType.Assign("audio");
    media.m_cryptoAttributes.Append(Crypto(2, false));
    media.m_cryptoAttributes.Append(Crypto(1, false));
    media.m_transportCaps.Append(new sLMTransportCap{2, CStr("RTP/AVP")});
    media.m_transportCaps.Append(new sLMTransportCap{1, CStr("RTP/SAVP")});
    media.m_negotiation = 1;
    sLMMediaConnection record;
    EXPECT_EQ(media.GetSecurityParams(&record), 1);
    ASSERT_EQ(record.cryptoAttributes.GetCount(), 2);
    EXPECT_EQ(record.cryptoAttributes.At(0)->nTag, 1);
    EXPECT_EQ(record.cryptoAttributes.At(1)->nTag, 2);
    // The key has to move together with its tag; its first byte 1 shows that the whole record was
    // reordered, not just the numbers.
    EXPECT_EQ(record.cryptoAttributes.At(0)->keyParams.At(0)->keySalt[0], 1);
    EXPECT_EQ(record.transportCaps.At(0)->nId, 1);
    EXPECT_EQ(record.bNegotiation, 1);

    // The crypto attributes are still in the record, so the type alone decides: the call succeeds,
    // copies no keys, and still hands over the negotiation flag.
    media.m_mediaType.Assign("video");
    sLMMediaConnection videoRecord;
    EXPECT_EQ(media.GetSecurityParams(&videoRecord), 1);
    EXPECT_EQ(videoRecord.cryptoAttributes.GetCount(), 0);
    EXPECT_EQ(videoRecord.bNegotiation, 1);
}

} // namespace
} // namespace ZHSIP
