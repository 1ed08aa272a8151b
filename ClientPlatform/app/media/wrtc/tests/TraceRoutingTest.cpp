// The engine's trace lines routed into the "WebRTCLog" log: the level
// mapping, the dropped device-enumeration lines, and the routing's
// switching on and off over the real engine.
#include "core/testing/LogCapture.h"
#include "media/wrtc/WEQCallback.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace WEQMedia;

namespace {

// The captured line that holds text, or empty.
std::string LineWith(const LogCapture& log, const std::string& text)
{
    std::istringstream lines(log.Text());
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos)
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

} // namespace

TEST(TraceRoutingTest, EngineLevelsMapToLogLevels)
{
    const struct {
        unsigned engine;
        const char* tag;
    } cases[] = {
        {qvoe::kTraceCritical | qvoe::kTraceError, "CRT"},
        {qvoe::kTraceError, "ERR"},
        {qvoe::kTraceWarning | qvoe::kTraceStateInfo, "WRN"},
        {qvoe::kTraceStateInfo, "INF"},
        {qvoe::kTraceApiCall, "DBG"},
        {qvoe::kTraceDebug, "DBG"},
        {qvoe::kTraceInfo, "DBG"},
    };
    LogCapture log;
    CWEQCallback callback;
    for (const auto& c : cases) {
        const std::string message = "engine line " + std::to_string(c.engine) + ".";
        PrintLine(callback, c.engine, message);
        const std::string line = LineWith(log, "WebRTCLog: " + message);
        EXPECT_NE(line.find(c.tag), std::string::npos) << c.engine << ": " << line;
    }
}

TEST(TraceRoutingTest, NoisyLinesAndLinesAboveTheLogLevelAreDropped)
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
    LogCapture log;
    CWEQCallback callback;
    for (const char* text : noisy) {
        EXPECT_TRUE(CWEQCallback::IsSuppressed(text, static_cast<int>(std::strlen(text)))) << text;
        PrintLine(callback, qvoe::kTraceCritical, std::string("noisy ") + text + " 2");
    }
    EXPECT_FALSE(log.Contains("WebRTCLog: noisy"));
    // Only the message's own bytes count.
    EXPECT_FALSE(CWEQCallback::IsSuppressed("output: name=", 7));

    CWRTCAudioAdaptor::GetInstance()->SetWebRTCLogLevel(Utils::LOG_WARNING);
    PrintLine(callback, qvoe::kTraceStateInfo, "routine state");
    PrintLine(callback, qvoe::kTraceWarning, "a warning");
    CWRTCAudioAdaptor::GetInstance()->SetWebRTCLogLevel(Utils::LOG_DEBUG);
    EXPECT_FALSE(log.Contains("routine state"));
    EXPECT_TRUE(log.Contains("WebRTCLog: a warning"));
}

TEST(TraceRoutingTest, RoutingOnceOnAndOffAgain)
{
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    auto hardware = GetInterface<qvoe::VoEHardware>();
    LogCapture log;
    const std::string routed = "call failed with error";
    // Off: the engine's failure line goes nowhere; no callback to remove.
    EXPECT_EQ(adaptor->EnableWebRTCTrace(false), 0);
    EXPECT_NE(hardware->SetPlayoutDevice(999), 0);
    EXPECT_FALSE(log.Contains(routed));

    adaptor->EnableWebRTCTrace(true);
    adaptor->EnableWebRTCTrace(true);
    EXPECT_NE(hardware->SetPlayoutDevice(999), 0);
    adaptor->FlushWebRTCTraces();
    EXPECT_EQ(CountOf(log.Text(), routed), 1u);
    const std::string line = LineWith(log, routed);
    EXPECT_NE(line.find("ERR"), std::string::npos) << line;
    EXPECT_NE(line.find("WebRTCLog: "), std::string::npos) << line;

    adaptor->EnableWebRTCTrace(false);
    EXPECT_NE(hardware->SetPlayoutDevice(999), 0);
    EXPECT_EQ(CountOf(log.Text(), routed), 1u);

    // A stopped trace writer releases a flush at once.
    adaptor->StopWebRTCTraces();
    adaptor->FlushWebRTCTraces();
}
