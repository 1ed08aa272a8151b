// The media quality monitor over the real core: the far end's address of a
// statistics sample starts the network manager's echo, whose answers reach
// the monitor through the core adaptor; the core adaptor's teardown takes
// the monitor with it.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/LogCapture.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

testing::Environment* const g_monitorLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

class NoFigures : public IMediaQualitySource {
public:
    void GetAudioLevels(WEQMedia::CAudioLevels&) override {}
    void GetRTCPReport(WEQMedia::CCallStatistics&) override {}
    int GetCryptoType() override { return -1; }
    void GetQoSParameters(int&, int&) override {}
};

TEST(MediaQualityCore, TheFarEndIsPingedThroughTheCoreNetworkManager)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    LogCapture coreLog;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();

    QPointer<WEQAMediaQualityAdaptor> monitor = WEQAMediaQualityAdaptor::Instance();
    monitor->setSource(std::make_unique<NoFigures>());
    WEQMedia::CCallStatistics call;
    call.remoteHost = "127.0.0.1";
    call.remotePort = 40000;
    call.bytesSent = 160;
    call.bytesReceived = 160;
    monitor->SetRTCPReport(call);
    EXPECT_EQ(monitor->pingTarget(), "127.0.0.1");
    // One echo a second or two; the first answered one is enough.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return monitor->pingAnswered(); }, std::chrono::seconds(30)))
        << coreLog.Text();

    // The call is gone: the ping stops.
    monitor->SetRTCPReport(WEQMedia::CCallStatistics());
    EXPECT_EQ(monitor->pingTarget(), "");
    EXPECT_EQ(monitor->report().qualityLevel, 0);

    CClientPlatformAdaptor::Shutdown();
    EXPECT_TRUE(monitor.isNull());
}

} // namespace
