// The incoming sequence window and the ICV template's moves.
#include "manager/h323/callsignal/SignallingSecurity.h"

#include <gtest/gtest.h>

using H323::CSignallingSecurity;

TEST(SignallingSecurityTest, SequenceWindow)
{
    const struct {
        uint32_t expected, received;
        bool accepted, gap;
        uint32_t next;
    } cases[] = {
        {10, 10, true, false, 11}, // the expected value
        {10, 11, true, false, 12}, // one above: a message lost, silently
        {10, 12, true, true, 13},  // two above: accepted, logged
        {10, 9, false, false, 10}, // one below: a replay
        {10, 0, false, false, 10}, {0, 0, true, false, 1},
    };
    CSignallingSecurity& security = CSignallingSecurity::Instance();
    for (const auto& c : cases) {
        security.SetExpectedSequence(c.expected);
        bool gap = !c.gap;
        uint32_t expected = 0;
        EXPECT_EQ(security.AcceptSequence(c.received, gap, expected), c.accepted) << c.received;
        EXPECT_EQ(gap, c.gap) << c.received;
        EXPECT_EQ(expected, c.expected);
        EXPECT_EQ(security.ExpectedSequence(), c.next) << c.received;
    }
    // The same message twice: the second is refused.
    security.SetExpectedSequence(5);
    bool gap = false;
    uint32_t expected = 0;
    EXPECT_TRUE(security.AcceptSequence(5, gap, expected));
    EXPECT_FALSE(security.AcceptSequence(5, gap, expected));
}

TEST(SignallingSecurityTest, TemplateFirstByteGrowsModulo256)
{
    CSignallingSecurity& security = CSignallingSecurity::Instance();
    uint8_t before[CSignallingSecurity::kTemplateSize];
    security.GetTemplate(before);
    for (int i = 0; i < 256; ++i)
        security.AdvanceTemplate();
    uint8_t after[CSignallingSecurity::kTemplateSize];
    security.GetTemplate(after);
    EXPECT_EQ(std::vector<uint8_t>(before, before + 12), std::vector<uint8_t>(after, after + 12));
    security.AdvanceTemplate();
    security.GetTemplate(after);
    EXPECT_EQ(after[0], static_cast<uint8_t>(before[0] + 1));
    EXPECT_EQ(after[1], before[1]) << "no carry into the second byte";
}
