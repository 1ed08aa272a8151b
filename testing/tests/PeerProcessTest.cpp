// A peer the kit starts holds none of the test program's descriptors.
#include "testing/PeerProcess.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace {

TEST(PeerProcess, APeerHoldsNoneOfTheTestsDescriptors)
{
    // A pipe whose write end the peer could inherit (no close-on-exec).
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    TestPeers::CPeerProcess peer;
    std::string error;
    ASSERT_TRUE(peer.Spawn({"sleep", "60"}, error)) << error;
    close(ends[1]);
    // The end of the pipe's data comes at once: no writer is left.
    pollfd wait{ends[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 10000), 1);
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 0);
    close(ends[0]);
}

} // namespace
