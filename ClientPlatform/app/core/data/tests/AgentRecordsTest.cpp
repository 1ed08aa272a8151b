// The agent statistics records as the application carries them by value.
#include "core/data/AgentRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each call builds a new record with equal content: buttons 0 to 2 with skills 10 to 12 and 0, 2
// and 4 queued calls. A second call can therefore serve as the expected value.
std::unique_ptr<CAgentQStatsInfo> ThreeButtons()
{
    auto info = std::make_unique<CAgentQStatsInfo>();
    for (int i = 0; i < 3; ++i) {
        CAgentQStatsButtonInfo button;
        button.objectSkill = 10 + i;
        button.buttonNumber = i;
        button.skillName = L"queue";
        button.queuedCalls = 2 * i;
        button.oldestQTime = L"1:05";
        info->buttonInfo.Add(button);
    }
    return info;
}

// Pairs the buttons by index: the pointers must differ while the objects they point to compare
// equal. The counts are asserted first so that the loop stays within both arrays.
void ExpectSameButtonsInOtherObjects(const CAgentQStatsInfo& copy, const CAgentQStatsInfo& source)
{
    ASSERT_EQ(copy.buttonInfo.GetCount(), source.buttonInfo.GetCount());
    for (int i = 0; i < static_cast<int>(source.buttonInfo.GetCount()); ++i) {
        EXPECT_NE(copy.buttonInfo.GetAt(i), source.buttonInfo.GetAt(i));
        EXPECT_TRUE(*copy.buttonInfo.GetAt(i) == *source.buttonInfo.GetAt(i));
    }
}

TEST(AgentRecords, CopiesAndAssignmentsOwnButtonsOfTheirOwn)
{
    for (const bool assign : {false, true}) {
        SCOPED_TRACE(assign ? "assigned" : "copied");
        std::unique_ptr<CAgentQStatsInfo> source = ThreeButtons();
        std::unique_ptr<CAgentQStatsInfo> made;
        if (assign) {
            // The target starts with one button of its own, so an assignment that appended instead
            // of replacing would give four buttons, not three.
            made = std::make_unique<CAgentQStatsInfo>();
            made->buttonInfo.Add(CAgentQStatsButtonInfo());
            *made = *source;
        } else {
            made = std::make_unique<CAgentQStatsInfo>(*source);
        }
        const CAgentQStatsInfo& copy = *made;
        ExpectSameButtonsInOtherObjects(copy, *source);
        const std::unique_ptr<CAgentQStatsInfo> expected = ThreeButtons();
        // Destroying the source first shows that the copy does not depend on its buttons; the
        // comparison then needs a separately built record.
        source.reset();
        ASSERT_EQ(copy.buttonInfo.GetCount(), 3u);
        EXPECT_TRUE(copy == *expected);
    }
}

// A prompt read as false must still be written, which tells it apart from a prompt that was
// absent.
TEST(AgentRecords, ThePromptIsWrittenOnlyWhenItWasRead)
{
    const struct {
        const wchar_t* document;
        const wchar_t* written; // null: no prompt element
    } cases[] = {
        {L"<k><formatNumber>1</formatNumber><buttonNumber>2</buttonNumber></k>", nullptr},
        {L"<k><formatNumber>1</formatNumber><buttonNumber>2</buttonNumber><prompt>false</prompt></k>",
         L"<prompt>false</prompt>"},
        {L"<k><formatNumber>1</formatNumber><buttonNumber>2</buttonNumber><prompt>true</prompt></k>",
         L"<prompt>true</prompt>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        // A new record for each case keeps a prompt read earlier from carrying over.
        CAgentKivmetrInfo info;
        Utils::CSerializationError error;
        ASSERT_TRUE(info.Deserialize(c.document, error));
        const std::wstring text = info.Serialize().GetString();
        // The search text leaves out the closing bracket, so an empty "<prompt/>" would also fail
        // the case that expects no element.
        if (c.written)
            EXPECT_NE(text.find(c.written), std::wstring::npos);
        else
            EXPECT_EQ(text.find(L"<prompt"), std::wstring::npos);
    }
}

} // namespace
