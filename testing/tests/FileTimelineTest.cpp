// The file timeline: opens and growth of the watched folder's files, in
// order, each on the steady clock between the moments around it.
#include "testing/FileTimeline.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Grows one file in two flushed writes, then truncates and refills it, checking the timeline's
// answers against clock readings taken around each step. Each wait holds the test until the
// timeline has noted a step, so the next reading bounds it.
TEST(FileTimelineTest, NotesOpensAndGrowthInOrder)
{
    TempDir dir;
    TestPeers::CFileTimeline timeline;
    std::string error;
    ASSERT_TRUE(timeline.Watch(dir.Path(), error)) << error;
    const std::string path = dir.Path() + "/rec.wav";

    const int64_t before = TestPeers::CFileTimeline::NowMicros();
    std::ofstream file(path, std::ios::binary);
    file << std::string(44, 'h') << std::flush;
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return timeline.GrownMicros("rec.wav", 44) >= 0; }));
    // Taken after the first 44 bytes are noted and before more are written, so it bounds the first
    // write from above and the second from below.
    const int64_t middle = TestPeers::CFileTimeline::NowMicros();
    file << std::string(320, 'd') << std::flush;
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return timeline.GrownMicros("rec.wav", 364) >= 0; }));

    const int64_t opened = timeline.LastOpenBefore("rec.wav", TestPeers::CFileTimeline::NowMicros());
    EXPECT_GE(opened, before);
    EXPECT_LE(opened, timeline.GrownMicros("rec.wav", 1));
    EXPECT_LE(timeline.GrownMicros("rec.wav", 44), middle);
    EXPECT_GE(timeline.GrownMicros("rec.wav", 45), middle) << "the second write's bytes came after the first's";
    // 44 + 320 = 364 bytes were written, so a 365th was never reached.
    EXPECT_EQ(timeline.GrownMicros("rec.wav", 365), -1);
    EXPECT_EQ(timeline.LastOpenBefore("rec.wav", before - 1), -1);
    EXPECT_EQ(timeline.LastOpenBefore("other.wav", middle), -1);

    // Written anew, the file's growth is timed from then on.
    file.close();
    const int64_t rewritten = TestPeers::CFileTimeline::NowMicros();
    std::ofstream again(path, std::ios::binary | std::ios::trunc);
    again << std::flush;
    // The old growth must be gone before new bytes are written: the earlier 364 bytes would
    // already satisfy the wait for 100 below.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return timeline.GrownMicros("rec.wav", 364) == -1; }));
    again << std::string(100, 'n') << std::flush;
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return timeline.GrownMicros("rec.wav", 100) >= 0; }));
    EXPECT_GE(timeline.GrownMicros("rec.wav", 44), rewritten);
}
