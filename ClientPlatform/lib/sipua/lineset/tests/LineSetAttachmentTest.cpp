// A line's attachments, bandwidth attributes and media connections as the
// layer above reads them.
#include "LineSetTesting.h"

#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/LMAttachment.h"
#include "sipua/support/LMBodyPart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ZHSIP {
namespace {

constexpr uint32_t kFailure = 0x48000000u;

struct LineSetAttachments : ::testing::Test {
    LineSetAttachments()
    {
        EXPECT_EQ(lineSet.Reserve(&lineId, nullptr, nullptr), kSuccessCode);
        line = lineSet.FindLine(lineId);
        for (const char* body : {"first", "second", "third"})
            line->mAttachments.Insert(
                new CLMBodyPart("text/plain", body, static_cast<int32_t>(std::strlen(body)), nullptr, nullptr), -1);
    }

    std::string IdAt(int32_t index)
    {
        return std::to_string(static_cast<CLMBodyPart*>(line->mAttachments.GetAt(index))->GetId());
    }

    CLineSet lineSet{1};
    int32_t lineId = -1;
    SessionCtxt* line = nullptr;
    char buffer[64] = {};
    sLMAttachment record{buffer, {}, sizeof(buffer), {}, {}};
};

TEST_F(LineSetAttachments, FetchingAnAttachmentDropsTheOnesBeforeIt)
{
    const std::string first = IdAt(0);
    const std::string third = IdAt(2);
    ASSERT_EQ(lineSet.GetAttachment(lineId, third.c_str(), &record), kSuccessCode);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(record.size)), "third");
    EXPECT_STREQ(record.contentType, "text/plain");
    EXPECT_EQ(line->mAttachments.GetCount(), 1);

    EXPECT_EQ(lineSet.GetAttachment(lineId, first.c_str(), &record), kFailure + 26);
    record.size = sizeof(buffer);
    EXPECT_EQ(lineSet.GetAttachment(lineId, third.c_str(), &record), kSuccessCode);
}

TEST_F(LineSetAttachments, RefusedRequestsKeepTheAttachments)
{
    const std::string second = IdAt(1);
    struct Row {
        int32_t lineId;
        const char* id;
        sLMAttachment* out;
        uint32_t result;
    } const rows[] = {
        {0, second.c_str(), &record, kFailure + 11},
        {-1, second.c_str(), &record, kFailure + 11},
        {lineId + 1, second.c_str(), &record, kFailure + 11},
        {lineId, nullptr, &record, kFailure + 26},
        {lineId, "  ", &record, kFailure + 26},
        {lineId, second.c_str(), nullptr, kFailure + 24},
        {lineId, "12x", &record, kFailure + 26},
        {lineId, "99999999999999999999999", &record, kFailure + 26},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lineSet.GetAttachment(row.lineId, row.id, row.out), row.result) << (row.id ? row.id : "(null)");
        EXPECT_EQ(line->mAttachments.GetCount(), 3);
    }

    // A buffer too small gets the length; the attachment stays for a retry.
    record.size = 3;
    EXPECT_EQ(lineSet.GetAttachment(lineId, second.c_str(), &record), kFailure + 24);
    EXPECT_EQ(record.size, 6);
    record.size = sizeof(buffer);
    EXPECT_EQ(lineSet.GetAttachment(lineId, second.c_str(), &record), kSuccessCode);
    EXPECT_EQ(std::string(buffer, 6), "second");
}

TEST_F(LineSetAttachments, BandwidthAttributesComeFromTheFarEndsDescription)
{
    COwnedList<Utils::CStringW> given;
    given.Append(new Utils::CStringW(L"AS:64"));
    given.Append(new Utils::CStringW(L"TIAS:64000"));
    EXPECT_EQ(lineSet.SetSessionBandwidthAttrs(lineId, nullptr), kFailure);
    EXPECT_EQ(lineSet.SetSessionBandwidthAttrs(lineId + 1, &given), kFailure + 11);
    ASSERT_EQ(lineSet.SetSessionBandwidthAttrs(lineId, &given), kSuccessCode);
    ASSERT_EQ(line->mBandwidthAttributes.GetCount(), 2);
    EXPECT_TRUE(*line->mBandwidthAttributes.At(1) == L"TIAS:64000");

    line->mOfferSdp.m_bandwidths.Append(new Utils::CStringW(L"AS:1"));
    line->mAnswerSdp.m_bandwidths.Append(new Utils::CStringW(L"AS:2"));
    struct Row {
        uint8_t offerFromRemote;
        int32_t mediaRetrieval;
        const wchar_t* bandwidth;
    } const rows[] = {{1, 2, L"AS:1"}, {0, 2, L"AS:2"}, {0, 1, L"AS:1"}, {1, 0, L"AS:1"}};
    for (const Row& row : rows) {
        line->mOfferFromRemote = row.offerFromRemote;
        COwnedList<Utils::CStringW> out;
        out.Append(new Utils::CStringW(L"stale"));
        ASSERT_EQ(lineSet.GetSessionBandwidthAttrs(lineId, row.mediaRetrieval, &out), kSuccessCode);
        ASSERT_EQ(out.GetCount(), 1);
        EXPECT_TRUE(*out.At(0) == row.bandwidth) << int(row.offerFromRemote) << " " << row.mediaRetrieval;
    }
    EXPECT_EQ(lineSet.GetSessionBandwidthAttrs(lineId, 2, nullptr), kFailure);
    COwnedList<Utils::CStringW> out;
    EXPECT_EQ(lineSet.GetSessionBandwidthAttrs(0, 2, &out), kFailure + 11);
}

using testing::AddAudio;

TEST_F(LineSetAttachments, MediaConnectionTakesTheFarEndsAddress)
{
    AddAudio(line->mOfferSdp, "10.0.0.1", 4000, "0");
    AddAudio(line->mAnswerSdp, "10.0.0.2", 5000, "8");
    struct Row {
        uint8_t offerFromRemote;
        int32_t mediaRetrieval;
        const char* payloadType;
        const char* address;
        int32_t port;
    } const rows[] = {
        // The far end offered: our answer's formats at the far end's address.
        {1, 2, "8", "10.0.0.1", 4000},
        // We offered: the far end's answer whole.
        {0, 2, "8", "10.0.0.2", 5000},
        // No answer asked for: the offer whole.
        {1, 1, "0", "10.0.0.1", 4000},
    };
    for (const Row& row : rows) {
        line->mOfferFromRemote = row.offerFromRemote;
        sLMAudioFormat formats[2];
        sLMMediaConnection out;
        out.nFormatCount = 2;
        out.pAudioFormats = formats;
        ASSERT_EQ(lineSet.GetMediaConnection(lineId, 0, &out, row.mediaRetrieval), kSuccessCode);
        EXPECT_EQ(out.nFormatCount, 1);
        EXPECT_STREQ(formats[0].szPayloadType, row.payloadType);
        EXPECT_STREQ(out.szConnectionAddress, row.address);
        EXPECT_EQ(out.nPort, row.port);
        out.pAudioFormats = nullptr;
    }

    sLMMediaConnection out;
    EXPECT_EQ(lineSet.GetMediaConnection(lineId, 1, &out, 2), kFailure + 25);
    EXPECT_EQ(lineSet.GetMediaConnection(lineId, 0, nullptr, 2), kFailure);
    EXPECT_EQ(lineSet.GetMediaConnection(0, 0, &out, 2), kFailure + 11);
}

TEST_F(LineSetAttachments, LinksToOtherLinesNeedTheLine)
{
    EXPECT_EQ(lineSet.SetCorrelatedLineID(17, lineId), kSuccessCode);
    EXPECT_EQ(line->mCorrelatedLineID, 17);
    EXPECT_EQ(lineSet.SetObservingLineID(lineId, 18), kSuccessCode);
    EXPECT_EQ(line->mObservingLineID, 18);
    EXPECT_EQ(lineSet.SetCorrelatedLineID(17, 0), kFailure + 11);
    EXPECT_EQ(lineSet.SetObservingLineID(lineId + 1, 18), kFailure + 11);
}

} // namespace
} // namespace ZHSIP
