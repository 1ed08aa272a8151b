// The levels QELTO_AGENT_CONSOLE_LEVEL takes.
#include "core/base/ConsoleLevel.h"

#include <gtest/gtest.h>

TEST(ConsoleLevel, OnlyALevelFromZeroToSevenIsTaken)
{
    const struct {
        const char* text;
        bool taken;
        int level;
    } cases[] = {
        {"7", true, 7},   {"0", true, 0},      {" 6 ", true, 6}, {"8", false, 0},     {"-1", false, 0},
        {"67", false, 0}, {"debug", false, 0}, {"", false, 0},   {nullptr, false, 0},
    };
    for (const auto& c : cases) {
        int level = -5;
        EXPECT_EQ(Utils::ParseConsoleLevel(c.text, level), c.taken) << (c.text ? c.text : "null");
        EXPECT_EQ(level, c.taken ? c.level : -5) << (c.text ? c.text : "null");
    }
}
