// The stream output writes the lines up to its level, once started.
#include "core/log/StreamLogger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Written(FILE* stream)
{
    // Pushes the buffered output into the file before the position goes back to its start, so that
    // the reads below find all of it.
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[256];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, count);
    return text;
}

} // namespace

TEST(StreamLogger, WritesTheLinesUpToItsLevelOnceStarted)
{
    // Level 4 keeps the lines of levels 3 and 4 and drops 6, 7 and 9, which leaves E and W. Level
    // 7 lets even the 9 through, while level 6 still drops both the 7 and the 9.
    const struct {
        int level;
        const char* expected;
    } cases[] = {
        {7, "E\nW\nI\nD\nX\n"},
        {4, "E\nW\n"},
        {6, "E\nW\nI\n"},
        {0, ""},
    };
    for (const auto& c : cases) {
        FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        Utils::CStreamLogger output(stream, c.level);
        Utils::CLogEntry entry;
        // No expected text holds this line, so a write before Start has to be dropped, not kept
        // for later.
        entry.line = "before the start\n";
        output.Write(entry);
        ASSERT_TRUE(output.Start());
        for (const auto& [level, line] :
             {std::pair<int, const char*>{3, "E\n"}, {4, "W\n"}, {6, "I\n"}, {7, "D\n"}, {9, "X\n"}}) {
            entry.level = level;
            entry.line = line;
            output.Write(entry);
        }
        EXPECT_EQ(Written(stream), c.expected) << "level " << c.level;
        std::fclose(stream);
    }
}
