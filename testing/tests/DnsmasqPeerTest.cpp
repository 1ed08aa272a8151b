// The dnsmasq launcher: the peer answers its records, and a run leaves the
// machine's files as they were (dnsmasq, running as root, replaces its PID
// file: pointed at /dev/null, it would turn the device into a regular file).
#include "testing/Dnsmasq.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

bool DevNullIsTheDevice()
{
    struct stat info {};
    return ::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode);
}

TEST(DnsmasqPeerTest, AnswersItsRecordsAndLeavesDevNullAlone)
{
    ASSERT_TRUE(DevNullIsTheDevice()) << "/dev/null is no device before the test";
    {
        TestPeers::CDnsmasq peer;
        std::string error;
        if (!peer.Start({"--host-record=peer.test,127.0.0.7"}, error)) {
            if (peer.Missing())
                QELTO_PEER_MISSING() << error;
            FAIL() << error;
        }
        EXPECT_EQ(peer.AnswerAddresses("peer.test"), std::vector<std::string>{"127.0.0.7"});
    }
    EXPECT_TRUE(DevNullIsTheDevice()) << "the peer replaced /dev/null";
}

} // namespace
