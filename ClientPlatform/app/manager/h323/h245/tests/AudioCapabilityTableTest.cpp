#include "manager/h323/h245/AudioCapabilityTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ActChoices(const H245::CAudioCapabilityTable& table)
{
    std::vector<std::string> choices;
    for (const H245::SAudioCapabilityRow& row : table.Rows())
        choices.emplace_back(row.choice);
    return choices;
}

TEST(AudioCapabilityTable, RowsFollowTheG729SettingAndNoRowSurvivesARedetermination)
{
    const std::vector<std::string> three = {"g711Ulaw64k", "g711Alaw64k", "g7231"};
    const std::vector<std::string> four = {"g711Ulaw64k", "g711Alaw64k", "g729AnnexA", "g7231"};
    const std::vector<std::string> five = {"g711Ulaw64k", "g711Alaw64k", "g729AnnexA", "g729AnnexAwAnnexB", "g7231"};
    const struct {
        int enableG729;
        std::vector<std::string> expected;
    } cases[] = {{0, three}, {2, five}, {1, four}, {0, three}, {2, five}};
    H245::CAudioCapabilityTable table;
    for (const auto& c : cases) {
        table.Determine(c.enableG729);
        EXPECT_EQ(ActChoices(table), c.expected) << "EnableG729 " << c.enableG729;
    }
}

TEST(AudioCapabilityTable, BandwidthLevelsAndFrameCountsOfEachRow)
{
    H245::CAudioCapabilityTable table;
    table.Determine(2);
    const std::vector<std::vector<int64_t>> expected = {
        {4, 256, 30}, {4, 256, 30}, {3, 25, 3}, {3, 25, 3}, {1, 8, 1}};
    ASSERT_EQ(table.Rows().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const H245::SAudioCapabilityRow& row = table.Rows()[i];
        EXPECT_EQ((std::vector<int64_t>{row.minBandwidthLevel, row.receiveFrames, row.transmitFrames}), expected[i])
            << row.choice;
    }
}

} // namespace
