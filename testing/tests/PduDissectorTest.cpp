// tshark's reading of encoded PDUs: one line a PDU; and a capture that
// cannot be written (no temporary folder can be made, as on a full disk)
// gives that failure, never the reading of a file some other dissector of
// this or another program wrote in its place.
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PduDissectorTest, ReadsEachPduAndReportsACaptureItCouldNotWrite)
{
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    const std::vector<std::vector<uint8_t>> pdus = {{1, 2, 3}, {4, 5}};
    TestPeers::CPduDissector sound("data", pdus);
    EXPECT_EQ(sound.Fields({"frame.number"}), (std::vector<std::string>{"1", "2"}));

    // A temporary folder below a file cannot be made.
    TempDir dir;
    const std::string file = dir.Path() + "/not-a-folder";
    ASSERT_TRUE(TestFiles::WriteFileText(file, "x"));
    const ScopedEnv below("TMPDIR", file.c_str());
    TestPeers::CPduDissector unwritten("data", pdus);
    EXPECT_NE(unwritten.Problems().find("the capture could not be written"), std::string::npos) << unwritten.Problems();
    const std::vector<std::string> lines = unwritten.Fields({"frame.number"});
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("tshark could not read the PDUs", 0), 0u) << lines[0];
}
