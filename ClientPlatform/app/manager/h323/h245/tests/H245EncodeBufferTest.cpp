#include "asn1per/testing/SamplePdus.h"
#include "manager/h323/h245/H245EncodeBuffer.h"
#include "signal/dorvanix/QxASN1PduTypes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Messages = std::vector<std::vector<uint8_t>>;

class H245EncodeBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        ASSERT_EQ(QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H245), 0u);
        ASSERT_EQ(QxH245InitContext(&context), 0u);
    }

    std::vector<uint8_t> Encoded(const asn1per::Value& message)
    {
        std::vector<uint8_t> octets;
        EXPECT_EQ(coding.world.Encode(message, octets), 0);
        return octets;
    }

    QxASN1Context coding;
    QxH245Context context;
    H245::CH245EncodeBuffer buffer;
};

TEST_F(H245EncodeBufferTest, MessagesLeaveInOrderInOneSendAndTheBufferEmpties)
{
    const asn1per::Value tcs = asn1per::samples::TerminalCapabilitySet();
    const asn1per::Value olc = asn1per::samples::OpenLogicalChannelRequest(3);
    ASSERT_EQ(buffer.Encode(context, coding, tcs), 0u);
    ASSERT_EQ(buffer.Encode(context, coding, olc), 0u);
    EXPECT_EQ(buffer.Count(), 2);
    EXPECT_EQ(buffer.Room(), H245::CH245EncodeBuffer::kSize - Encoded(tcs).size() - Encoded(olc).size());
    std::vector<Messages> sent;
    buffer.Send([&](const Messages& messages) { sent.push_back(messages); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Messages{Encoded(tcs), Encoded(olc)}));
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.Room(), H245::CH245EncodeBuffer::kSize);
    buffer.Send([&](const Messages& messages) { sent.push_back(messages); });
    EXPECT_EQ(sent.size(), 1u) << "an empty buffer sends nothing";
}

TEST_F(H245EncodeBufferTest, AMessageThatDoesNotFitOrAFifthOneFailsAndLeavesTheBufferAsItWas)
{
    const asn1per::Value tcs = asn1per::samples::TerminalCapabilitySet();
    const size_t size = Encoded(tcs).size();
    for (int i = 0; i < H245::CH245EncodeBuffer::kMaxMessages; ++i)
        ASSERT_EQ(buffer.Encode(context, coding, tcs), 0u) << i;
    EXPECT_NE(buffer.Encode(context, coding, tcs), 0u);
    EXPECT_EQ(buffer.Count(), H245::CH245EncodeBuffer::kMaxMessages);
    EXPECT_EQ(buffer.Room(), H245::CH245EncodeBuffer::kSize - 4 * size);

    // A capability set larger than the room left.
    buffer.Send([](const Messages&) {});
    asn1per::Value big = coding.world.Make("MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    asn1per::Value& data = big.Select("indication").Select("nonStandard").Set("nonStandardData");
    data.Set("nonStandardIdentifier").Select("object").arcs = {0, 0, 8, 245, 9};
    data.Set("data").octets.assign(H245::CH245EncodeBuffer::kSize - size, 0x55);
    ASSERT_EQ(buffer.Encode(context, coding, tcs), 0u);
    EXPECT_NE(buffer.Encode(context, coding, big), 0u);
    EXPECT_EQ(buffer.Count(), 1);
    EXPECT_EQ(buffer.Room(), H245::CH245EncodeBuffer::kSize - size);
    Messages sent;
    buffer.Send([&](const Messages& messages) { sent = messages; });
    EXPECT_EQ(sent, (Messages{Encoded(tcs)}));
}

} // namespace
