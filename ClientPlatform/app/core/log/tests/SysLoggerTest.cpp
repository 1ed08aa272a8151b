/*
 * Sends log lines through a CLogger to its UDP outputs and checks the datagrams that come back on
 * a loopback receiver. A test of the fixture points an output at the receiver's port, starts it,
 * adds it to the logger, logs a line and reads one datagram. The last test needs neither receiver
 * nor logger: it checks that the syslog output refuses to start without a server host.
 */
#include "core/log/SysLogger.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/log/RemoteLogger.h"
#include "testing/UdpReceiver.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <string>

using namespace Utils;

namespace {

class UdpOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(receiver.Port(), 0);
        log.SetRemoteLogLevel(7);
        log.SetLocalAddress(L"192.0.2.10");
    }
    UdpReceiver receiver;
    CLogger log;
};

} // namespace

TEST_F(UdpOutputTest, SyslogLineReachesTheServer)
{
    CSysLogger sys;
    sys.SetServer(L"127.0.0.1", receiver.Port());
    sys.SetUserName(L"agent7");
    EXPECT_EQ(sys.GetServerHost(), "127.0.0.1");
    ASSERT_TRUE(sys.Start());
    log.AddLogAdaptor(&sys, false);

    log.LogWarning(LOG_CAT_SIPEVENTS, L"%s %s Registered with call server %s \n", L".TEL", L"REG-601",
                   L"10.1.1.1");
    const std::string datagram = receiver.Receive();
    // The number in angle brackets is the syslog priority, facility * 8 + severity: 16 * 8 + 4 =
    // 132 for a warning. The error lines of the next test carry 131 for the same reason.
    const std::string expected = R"(<132>\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t192\.0\.2\.10 )" +
                                 std::to_string(getpid()) +
                                 R"(: -NoUTC \d{4}000 1 \| agent7 WRN \[\d+\] SIPEVENTS \| )"
                                 R"(\.TEL REG-601 Registered with call server 10\.1\.1\.1 )";
    EXPECT_TRUE(TextPattern::Match(datagram, expected)) << datagram;
    sys.Stop();
    EXPECT_FALSE(sys.IsStarted());
}

TEST_F(UdpOutputTest, SyslogCutsAt1024BytesAndRemoteCopyDoesNot)
{
    CSysLogger sys;
    sys.SetServer(L"127.0.0.1", receiver.Port());
    ASSERT_TRUE(sys.Start());
    log.AddLogAdaptor(&sys, false);

    log.LogError(LOG_CAT_CORE, "%s", std::string(3000, 'a').c_str());
    std::string datagram = receiver.Receive();
    EXPECT_EQ(datagram.size(), CSysLogger::kMaxDatagram);
    EXPECT_EQ(datagram.rfind("<131>", 0), 0u);

    // A cut never splits a UTF-8 character ("é" is two bytes).
    const std::wstring accents(2000, L'\u00e9');
    for (int shift = 0; shift < 2; ++shift) {
        // The precision is 0 in the first round and 1 in the second, so the second line has an
        // extra "x" that moves every two-byte character by one byte. In one of the rounds the
        // limit therefore falls inside a character, and the datagram has to end one byte earlier.
        log.LogError(LOG_CAT_CORE, L"%.*s%s", shift, L"x", accents.c_str());
        datagram = receiver.Receive();
        ASSERT_GE(datagram.size(), CSysLogger::kMaxDatagram - 1);
        ASSERT_LE(datagram.size(), CSysLogger::kMaxDatagram);
        // "é" is C3 A9 in UTF-8, so a last byte of A9 proves that the final character is whole.
        EXPECT_EQ(static_cast<unsigned char>(datagram.back()), 0xA9) << "shift " << shift;
    }
    // Both outputs send to the same receiver, so the syslog one has to go before the next line is
    // logged; otherwise its copy could be the datagram read below.
    log.RemoveLogAdaptor(&sys);

    CRemoteLogger remote;
    remote.SetServer(L"127.0.0.1", receiver.Port());
    ASSERT_TRUE(remote.Start());
    log.AddLogAdaptor(&remote, false);
    log.LogError(LOG_CAT_CORE, "%s", std::string(3000, 'b').c_str());
    datagram = receiver.Receive();
    EXPECT_NE(datagram.find(" CORE | " + std::string(3000, 'b')), std::string::npos);
}

TEST(UdpOutput, StartFailsWithoutAServer)
{
    CSysLogger sys;
    EXPECT_FALSE(sys.Start());
    // Port 0 selects the default port, but the host is still empty, so Start has to fail again.
    sys.SetServer(L"", 0);
    EXPECT_EQ(sys.GetServerPort(), CSysLogger::kDefaultPort);
    EXPECT_FALSE(sys.Start());
    EXPECT_FALSE(sys.IsStarted());
    CRemoteLogger remote;
    EXPECT_EQ(remote.GetServerPort(), CRemoteLogger::kDefaultPort);
}
