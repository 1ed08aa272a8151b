// The engine's trace lines routed into the "WebRTCLog" log: the level
// mapping, the dropped device-enumeration lines, the log's settings from
// configuration, and the routing's switching on and off over the real
// engine, read back from the log's file and a syslog receiver.
#include "agent/main/logger/WEQLogger.h"
#include "core/params/ParameterNumbers.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestFiles.h"
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"
#include "media/wrtc/WEQCallback.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace WEQMedia;

namespace {

// The logs of this program, in a folder of its own for the whole run: the
// logs are created once per process and keep their folder.
const std::string& TraceLogFolder()
{
    static TempDir home;
    static const std::string folder = [] {
        ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
        trc::CWEQLogger::Instance();
        trc::CWEQLogger::Instance(CWEQCallback::kLogName);
        return home.Path() + "/logs";
    }();
    return folder;
}

std::string WebRTCLogText()
{
    return TestFiles::ReadFileText(TraceLogFolder() + "/WebRTCLog0.txt");
}

// Writes a marker through the log and waits until the writer reached it, so
// that everything queued before it is in the file.
void Drain(const std::string& marker)
{
    trc::CWEQLogger::Instance(CWEQCallback::kLogName)->Log(nullptr, 0, marker.c_str());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return WebRTCLogText().find(marker) != std::string::npos; })) << marker;
}

std::string LineWith(const std::string& text, const std::string& part)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos)
            return line;
    return std::string();
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

void PrintLine(CWEQCallback& callback, unsigned level, const std::string& message)
{
    callback.Print(static_cast<qvoe::TraceLevel>(level), message.c_str(), static_cast<int>(message.size()));
}

class TraceRoutingTest : public testing::Test {
protected:
    void SetUp() override
    {
        TraceLogFolder();
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        CWRTCAudioAdaptor::GetInstance()->SetWebRTCLogLevel(7);
    }
};

} // namespace

TEST_F(TraceRoutingTest, EngineLevelsMapToLogLevels)
{
    const struct {
        unsigned engine;
        const char* name;
    } cases[] = {
        {qvoe::kTraceCritical | qvoe::kTraceError, "CRT"},
        {qvoe::kTraceError, "ERR"},
        {qvoe::kTraceWarning | qvoe::kTraceStateInfo, "WRN"},
        {qvoe::kTraceStateInfo, "INF"},
        {qvoe::kTraceApiCall, "DBG"},
        {qvoe::kTraceDebug, "DBG"},
        {qvoe::kTraceInfo, "DBG"},
    };
    CWEQCallback callback;
    for (const auto& c : cases)
        PrintLine(callback, c.engine, "mapped line " + std::to_string(c.engine) + ".");
    Drain("levels mapped");
    const std::string text = WebRTCLogText();
    for (const auto& c : cases) {
        const std::string line = LineWith(text, "mapped line " + std::to_string(c.engine) + ".");
        EXPECT_NE(line.find(std::string(" ") + c.name + " ["), std::string::npos) << c.engine << ": " << line;
    }
}

TEST_F(TraceRoutingTest, NoisyLinesAndLinesAboveTheLogLevelAreNotWritten)
{
    const char* const noisy[] = {
        "is now set to NULL",
        "output: #playout devices=",
        "Output: devices=",
        "output: name=",
        "output: guid=",
        "Output: strNameUTF8=",
        "Output: strGuidUTF8=",
        "output: available=",
        "output: #recording devices=",
        "\tfailed to GetReportBlockInformation",
    };
    CWEQCallback callback;
    for (const char* text : noisy) {
        EXPECT_TRUE(CWEQCallback::IsSuppressed(text, static_cast<int>(std::strlen(text)))) << text;
        PrintLine(callback, qvoe::kTraceCritical, std::string("noisy ") + text + " 2");
    }
    // Only the message's own bytes count.
    EXPECT_FALSE(CWEQCallback::IsSuppressed("output: name=", 7));

    CWRTCAudioAdaptor::GetInstance()->SetWebRTCLogLevel(4);
    PrintLine(callback, qvoe::kTraceStateInfo, "routine state");
    PrintLine(callback, qvoe::kTraceWarning, "a warning");
    Drain("noise checked");
    const std::string text = WebRTCLogText();
    EXPECT_EQ(text.find("noisy "), std::string::npos);
    EXPECT_EQ(text.find("routine state"), std::string::npos);
    EXPECT_NE(text.find("a warning"), std::string::npos);
}

TEST_F(TraceRoutingTest, RoutingConfiguresTheLogAndInstallsOneCallback)
{
    // The syslog port needs root, which the program has in its own network
    // namespace; elsewhere the datagram is not checked.
    UdpReceiver syslog(514);

    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    auto hardware = GetInterface<qvoe::VoEHardware>();
    const auto log = trc::CWEQLogger::Instance(CWEQCallback::kLogName);
    const std::string routed = "call failed with error";
    // Off: the engine's failure line goes nowhere; no callback to remove.
    EXPECT_EQ(adaptor->EnableWebRTCTrace(false), 0);
    EXPECT_NE(hardware->SetPlayoutDevice(999), 0);

    {
        TestConfig::ScopedParameter level(Config::Param::SysLogLevel, 5);
        TestConfig::ScopedParameter server(Config::Param::SysLogServerAddress, L"127.0.0.1");
        adaptor->EnableWebRTCTrace(true);
    }
    EXPECT_EQ(log->GetFileCount(), 8);
    EXPECT_EQ(log->GetFileSize(), 16777200); // LogFileMaxSizeInMb 100
    EXPECT_EQ(log->GetCoreLogLevel(), 2);
    EXPECT_FALSE(log->GetConsoleEcho());
    EXPECT_TRUE(log->GetSyslogEnabled());
    EXPECT_TRUE(log->IsAsynchronous());
    EXPECT_EQ(log->GetLogLevel(), 0) << "the application's log level is not a configuration parameter";
    EXPECT_EQ(log->GetSyslogLevel(), 5);
    EXPECT_EQ(log->GetSyslogServer(), "127.0.0.1");

    // Again: only the log's settings change.
    {
        TestConfig::ScopedParameter size(Config::Param::LogFileMaxSizeInMb, 5);
        TestConfig::ScopedParameter level(Config::Param::SysLogLevel, 3);
        TestConfig::ScopedParameter server(Config::Param::SysLogServerAddress, L"127.0.0.1");
        adaptor->EnableWebRTCTrace(true);
    }
    EXPECT_EQ(log->GetFileSize(), 838860);
    EXPECT_EQ(log->GetSyslogLevel(), 3);
    adaptor->SetWebRTCLogLevel(7);
    EXPECT_NE(hardware->SetPlayoutDevice(999), 0);
    adaptor->FlushWebRTCTraces();
    Drain("routing on");
    const std::string text = WebRTCLogText();
    EXPECT_EQ(CountOf(text, routed), 1u) << "one callback";
    EXPECT_NE(LineWith(text, routed).find(" ERR ["), std::string::npos) << LineWith(text, routed);
    if (syslog.Port()) {
        std::string datagram = syslog.Receive(10000);
        while (!datagram.empty() && datagram.find(routed) == std::string::npos)
            datagram = syslog.Receive(10000);
        EXPECT_NE(datagram.find("| ERR "), std::string::npos) << datagram;
        EXPECT_EQ(datagram.rfind("<131>", 0), 0u) << datagram;
    }

    adaptor->EnableWebRTCTrace(false);
    EXPECT_NE(hardware->SetPlayoutDevice(999), 0);
    Drain("routing off");
    EXPECT_EQ(CountOf(WebRTCLogText(), routed), 1u);

    // A stopped trace writer releases a flush at once.
    adaptor->StopWebRTCTraces();
    adaptor->FlushWebRTCTraces();
}
