/*
 * Checks the H.245 messages that the video signalling produces, without a call or a network. The
 * fixture sets up the coding contexts and records what the signalling hands to its two callbacks:
 * tunnelled messages go to one list, fast-start elements to another. One test lets tshark read the
 * recorded messages, so that a second implementation judges the encoding; the other decodes the
 * recorded element with the logical channel reader.
 */
#include "manager/h323/h245/H245VideoSignalling.h"
#include "manager/h323/h245/LogicalChannel.h"
#include "signal/dorvanix/QxASN1PduTypes.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::vector<uint8_t>>;

class VideoSignalling : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        ASSERT_EQ(QxASN1InitContext(&h245Coding, QX_ASN1_PDUTYPE_H245), 0u);
        ASSERT_EQ(QxASN1InitContext(&olcCoding, QX_ASN1_PDUTYPE_H245_OLC), 0u);
        ASSERT_EQ(QxH245InitContext(&context), 0u);
    }

    // Members are initialised in declaration order, so the contexts and the two lists must stay
    // above signalling. Its constructor is handed the contexts before SetUp has initialised them,
    // so it can send nothing until SetUp has run.
    QxASN1Context h245Coding;
    QxASN1Context olcCoding;
    QxH245Context context;
    std::vector<Messages> facilities;
    std::vector<std::pair<Messages, bool>> fastStarts;
    H245::CH245VideoSignalling signalling{
        context, h245Coding, olcCoding, [this](const Messages& messages) { facilities.push_back(messages); },
        [this](const Messages& elements, bool proposal) { fastStarts.emplace_back(elements, proposal); }};
};

TEST_F(VideoSignalling, IndicationsAndCommandsGoTunnelledOneAFacilityAsTsharkReadsThem)
{
    ASSERT_TRUE(signalling.SendLCIndication(2, 40, false));
    ASSERT_TRUE(signalling.SendLCIndication(2, 40, true));
    ASSERT_TRUE(signalling.SendFlowControlIndication(2, 40, 2000));
    ASSERT_TRUE(signalling.SendFlowControlCommand(2, 7, 1500));
    ASSERT_TRUE(signalling.SendFastUpdateRequest(2, 7));
    ASSERT_EQ(facilities.size(), 5u);
    Messages all;
    // One message per facility keeps the order of the five calls, which the expected lines below
    // follow.
    for (const Messages& facility : facilities) {
        ASSERT_EQ(facility.size(), 1u);
        all.push_back(facility[0]);
    }
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    TestPeers::CPduDissector dissector("h245dg", all);
    EXPECT_EQ(dissector.Problems(), "");
    const std::vector<std::string> lines = dissector.Fields(
        {"h245.indication", "h245.command", "h245.type", "h245.logicalChannelNumber", "h245.maximumBitRate"});
    // A line holds the requested fields as tab-separated columns, blank where the message lacks
    // the field. The first reads as indication 9, no command, type 1, channel 40 and no bit rate.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "9\t\t1\t40\t") << "miscellaneousIndication logicalChannelInactive";
    EXPECT_EQ(lines[1], "9\t\t0\t40\t") << "miscellaneousIndication logicalChannelActive";
    EXPECT_EQ(lines[2], "21\t\t\t40\t2000") << "flowControlIndication";
    EXPECT_EQ(lines[3], "\t4\t\t7\t1500") << "flowControlCommand";
    EXPECT_EQ(lines[4], "\t6\t5\t7\t") << "miscellaneousCommand videoFastUpdatePicture";
}

TEST_F(VideoSignalling, TheNullStructureClosesTheNamedChannel)
{
    ASSERT_TRUE(signalling.SendNullOLC(12, 40, true));
    ASSERT_EQ(fastStarts.size(), 1u);
    EXPECT_TRUE(fastStarts[0].second);
    ASSERT_EQ(fastStarts[0].first.size(), 1u);
    H245::CLogicalChannel reader(olcCoding);
    const std::vector<uint8_t>& element = fastStarts[0].first[0];
    ASSERT_EQ(reader.DecodeFastStartElement(element.data(), static_cast<uint32_t>(element.size())), 0);
    EXPECT_EQ(reader.ChannelNumber(), 40);
    EXPECT_EQ(reader.SessionId(), 12) << "the far end tells a video structure by its session";
    EXPECT_EQ(reader.SessionType(), H245::CLogicalChannel::kVideoSession);
    ASSERT_NE(reader.Decoded(), nullptr);
    EXPECT_EQ(reader.Decoded()->At("forwardLogicalChannelParameters").At("dataType").Chosen(), "nullData");
}

} // namespace
