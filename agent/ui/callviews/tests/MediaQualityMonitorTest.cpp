// The media quality monitor: the quality level from loss and delay, the RTT
// filter, BadQuality, the ping bookkeeping, the crypto and QoS texts, the
// quality log entries, and starting and stopping the monitoring.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/main/logger/LogPlacement.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"
#include "agent/ui/callviews/WEQAMediaQualityThread.h"
#include "agent/ui/callviews/tests/AudioStatLog.h"
#include "message/NetworkMessages.h"
#include "testing/AppLogFolder.h"
#include "testing/BusCapture.h"
#include "testing/CoreDouble.h"
#include "testing/TestFiles.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

constexpr int32_t kMediaLogId = 747;
// How long the quality thread is held busy while it finishes.
constexpr unsigned long kHoldMs = 300;

// The figures the test gives the monitor, shared with the source it owns.
struct Figures {
    WEQMedia::CAudioLevels levels;
    WEQMedia::CCallStatistics statistics;
    // For the crypto type, -1 is passed on as a value of its own. For the two QoS fields below it
    // means "not set", and TestSource then writes nothing.
    int cryptoType = -1;
    int dscp = -1;
    int priority = -1;
};

class TestSource : public IMediaQualitySource {
public:
    // The monitor owns the source, but the figures are shared, so a test can change them after
    // handing the source over.
    explicit TestSource(std::shared_ptr<Figures> figures) : m_figures(std::move(figures)) {}
    void GetAudioLevels(WEQMedia::CAudioLevels& levels) override { levels = m_figures->levels; }
    void GetRTCPReport(WEQMedia::CCallStatistics& statistics) override { statistics = m_figures->statistics; }
    int GetCryptoType() override { return m_figures->cryptoType; }
    // An unset figure leaves the caller's variable untouched, so the monitor's own starting value
    // shows through.
    void GetQoSParameters(int& dscp, int& priority) override
    {
        if (m_figures->dscp != -1)
            dscp = m_figures->dscp;
        if (m_figures->priority != -1)
            priority = m_figures->priority;
    }

private:
    std::shared_ptr<Figures> m_figures;
};

// A report of a call with traffic in both directions. The loss is given in 256ths, as in RTCP: 16
// stands for 16 * 100 / 256 = 6.25 percent, reported as 6.
WEQMedia::CCallStatistics Flowing(uint32_t fractionLost = 0, int rtt = 0, const char* host = "")
{
    WEQMedia::CCallStatistics s;
    s.remoteHost = host;
    s.remotePort = 40000;
    s.fractionLost = fractionLost;
    s.roundTripMs = rtt;
    s.bytesSent = 1000;
    s.bytesReceived = 1000;
    return s;
}

class MediaQualityMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        CClientPlatformAdaptor::Options options;
        options.core = std::make_unique<CoreDouble::TestCore>(std::make_shared<CoreDouble::CoreState>());
        ASSERT_NE(CClientPlatformAdaptor::CreateInstance(std::move(options)), nullptr);
        // Fetched after the platform adaptor has been created, because the monitor's lifetime is
        // tied to it.
        monitor = WEQAMediaQualityAdaptor::Instance();
        monitor->setSource(std::make_unique<TestSource>(figures));
    }
    void TearDown() override
    {
        // The core adaptor's teardown takes the monitor with it.
        CClientPlatformAdaptor::Shutdown();
        EXPECT_TRUE(watched.isNull());
    }

    // A report whose bytes keep growing, so that no stall counts.
    void Tick(WEQMedia::CCallStatistics s)
    {
        // The first tick reports 1001 received bytes, the next 1002, and so on. Tests that need a
        // stalled or idle call go to SetRTCPReport directly.
        s.bytesReceived += ++m_ticks;
        monitor->SetRTCPReport(s);
    }
    // Lists the ping requests captured since the last bus.Clear(), in sending order. A request to
    // stop appears as an empty address with 0 attempts.
    std::vector<std::pair<std::string, int>> Pings() const
    {
        std::vector<std::pair<std::string, int>> pings;
        for (const auto& request : bus.Of<Msg::CNetworkPingRequest>())
            pings.emplace_back(ToQString(request->remoteAddress).toStdString(), request->numAttempts);
        return pings;
    }

    std::shared_ptr<Figures> figures = std::make_shared<Figures>();
    TestBus::BusCapture bus;
    WEQAMediaQualityAdaptor* monitor = nullptr;
    // A QPointer becomes null when its object is destroyed, which is how TearDown sees that the
    // monitor is gone. It also starts out null, so the check has meaning only in a test that
    // called Watch().
    QPointer<WEQAMediaQualityAdaptor> watched;
    int m_ticks = 0;

public:
    void Watch() { watched = monitor; }
};

TEST_F(MediaQualityMonitor, LossLevels)
{
    Watch();
    // Fraction, whole percent, level. Percentages are cut, not rounded: 15 gives 5.86 and counts
    // as 5. The rows sit on the borders: 0 percent is level 5, up to 5 is 4, up to 10 is 3, up to
    // 20 is 2, and above that 1.
    const std::vector<std::tuple<uint32_t, int, int>> rows = {{2, 0, 5},   {3, 1, 4},   {15, 5, 4},
                                                              {16, 6, 3},  {28, 10, 3}, {29, 11, 2},
                                                              {53, 20, 2}, {54, 21, 1}, {255, 99, 1}};
    for (const auto& [fraction, percent, level] : rows) {
        SCOPED_TRACE(fraction);
        Tick(Flowing(fraction));
        EXPECT_EQ(monitor->report().packetLoss, static_cast<float>(percent));
        EXPECT_EQ(monitor->report().qualityLevel, level);
    }
    // Nothing sent or received: no quality at all.
    WEQMedia::CCallStatistics idle;
    monitor->SetRTCPReport(idle);
    EXPECT_EQ(monitor->report().qualityLevel, 0);
}

TEST_F(MediaQualityMonitor, DelayLevels)
{
    Watch();
    // Both sides of each border: below 200 is level 5, up to 300 is 4, up to 400 is 3, up to 550
    // is 2, and above that 1.
    const std::vector<std::pair<int, int>> rows = {{199, 5}, {200, 4}, {300, 4}, {301, 3}, {400, 3},
                                                   {401, 2}, {550, 2}, {551, 1}, {0, 5}};
    for (const auto& [delay, level] : rows)
        EXPECT_EQ(MediaQuality::DelayLevel(delay), level) << delay;
    // Without an RTCP round trip the echo's delay counts.
    Tick(Flowing(0, 0, "192.0.2.7"));
    Msg::CNetworkPingEvent echo;
    echo.remoteAddress = ToCString("192.0.2.7");
    // The echo time is a round trip and the delay is half of it: 900 gives 450, which falls in the
    // 401 to 550 band, level 2. The tick before the echo made this host the ping target; echoes
    // from other hosts are ignored.
    echo.echoRTT = 900;
    monitor->OnNetworkPingEvent(&echo);
    Tick(Flowing(0, 0, "192.0.2.7"));
    EXPECT_EQ(monitor->report().pingDelay, 450);
    EXPECT_EQ(monitor->report().qualityLevel, 2);
    // An RTCP round trip wins.
    Tick(Flowing(0, 200, "192.0.2.7"));
    // Half of 200 is 100, good for level 5, although the stored ping delay of 450 would still give
    // level 2.
    EXPECT_EQ(monitor->report().perceivedDelay, 100);
    EXPECT_EQ(monitor->report().qualityLevel, 5);
}

TEST_F(MediaQualityMonitor, RoundTripFilter)
{
    Watch();
    Tick(Flowing(0, 100));
    // 900 is the largest round trip taken at once, and its half is 450.
    Tick(Flowing(0, 900));
    EXPECT_EQ(monitor->report().perceivedDelay, 450);

    // Brings the accepted value back to 100, so that a kept previous value (50) can be told from a
    // new one (450).
    Tick(Flowing(0, 100));
    // The search starts at the log's present end, so messages written earlier can't satisfy it.
    const size_t from = AppLogFolder::Text().size();
    Tick(Flowing(0, 901));
    EXPECT_EQ(monitor->report().perceivedDelay, 50);
    EXPECT_NE(AppLogFolder::Text().find("SetRTCPReport: big RTT value is come  <901>. Using the previous value of RTT.",
                                        from),
              std::string::npos);
    Tick(Flowing(0, 901));
    EXPECT_EQ(monitor->report().perceivedDelay, 50);
    EXPECT_NE(AppLogFolder::Text().find(
                  "SetRTCPReport: Wrong RTT value is come again  <901>. Using the previous value of RTT.", from),
              std::string::npos);
    // The third large value in a row is accepted as real: 901 / 2 is cut to 450.
    Tick(Flowing(0, 901));
    EXPECT_EQ(monitor->report().perceivedDelay, 450);
}

TEST_F(MediaQualityMonitor, BadQualityOnlyOnTheWayDown)
{
    Watch();
    QSignalSpy bad(monitor, &WEQAMediaQualityAdaptor::BadQuality);
    Tick(Flowing(16)); // level 3
    // Fractions 16 and 54 are 6 and 21 percent, so the level falls from 3 to 1 and the signal
    // comes once. Staying at 1 doesn't repeat it.
    Tick(Flowing(54)); // level 1
    EXPECT_EQ(bad.count(), 1);
    Tick(Flowing(54));
    EXPECT_EQ(bad.count(), 1);
    // Neither the fall to 0 nor the climb from 0 back to 1 emits the signal, so the count stays at
    // 1.
    monitor->SetRTCPReport(WEQMedia::CCallStatistics()); // level 0
    Tick(Flowing(54));
    EXPECT_EQ(bad.count(), 1);
}

TEST_F(MediaQualityMonitor, StalledCallWithUnansweredEchoesHasNoQuality)
{
    Watch();
    Tick(Flowing(0, 0, "192.0.2.7"));
    Msg::CNetworkPingEvent echo;
    echo.remoteAddress = ToCString("192.0.2.7");
    echo.echoRTT = 20;
    monitor->OnNetworkPingEvent(&echo);
    // -1 stands for an echo that got no answer. Five of them follow one good echo, so the host is
    // known to have answered before.
    echo.echoRTT = -1;
    for (int i = 0; i < 5; ++i)
        monitor->OnNetworkPingEvent(&echo);
    // Sent without Tick, so the byte counts stay the same. The first of these reports still
    // differs from the tick above (1000 received bytes against 1001); the second is the first
    // unchanged one and the third the second, which takes the quality away.
    const WEQMedia::CCallStatistics stalled = Flowing(0, 0, "192.0.2.7");
    monitor->SetRTCPReport(stalled);
    monitor->SetRTCPReport(stalled);
    EXPECT_EQ(monitor->report().qualityLevel, 5); // one unchanged tick so far
    monitor->SetRTCPReport(stalled);
    EXPECT_EQ(monitor->report().qualityLevel, 0);
}

TEST_F(MediaQualityMonitor, PingBookkeeping)
{
    Watch();
    Tick(Flowing(0, 0, "192.0.2.7"));
    // A new host starts one run of 600 attempts, and further ticks with the same host send
    // nothing.
    EXPECT_EQ(Pings(), (std::vector<std::pair<std::string, int>>{{"192.0.2.7", 600}}));
    Tick(Flowing(0, 0, "192.0.2.7"));
    EXPECT_EQ(Pings().size(), 1U);
    Tick(Flowing(0, 0, "192.0.2.8"));
    // A change of host first stops the running ping and then starts the new one, in that order.
    EXPECT_EQ(Pings(), (std::vector<std::pair<std::string, int>>{{"192.0.2.7", 600}, {"", 0}, {"192.0.2.8", 600}}));

    // A late echo from the former host must not count; it would have set the delay to 150.
    Msg::CNetworkPingEvent other;
    other.remoteAddress = ToCString("192.0.2.7");
    other.echoRTT = 300;
    monitor->OnNetworkPingEvent(&other);
    EXPECT_EQ(monitor->report().pingDelay, 0);
    Msg::CNetworkPingEvent echo;
    echo.remoteAddress = ToCString("192.0.2.8");
    // An odd round trip is cut when halved: 81 gives 40.
    echo.echoRTT = 81;
    monitor->OnNetworkPingEvent(&echo);
    EXPECT_EQ(monitor->report().pingDelay, 40);

    // A finished run clears the target; the next tick starts a new one.
    Msg::CNetworkPingResponse done;
    monitor->OnNetworkPingResponse(&done);
    EXPECT_EQ(monitor->pingTarget(), "");
    bus.Clear();
    Tick(Flowing(0, 0, "192.0.2.8"));
    // There is no stop request before the new start, since the finished run had already cleared
    // the target.
    EXPECT_EQ(Pings(), (std::vector<std::pair<std::string, int>>{{"192.0.2.8", 600}}));
    // No call: the running ping stops and nothing more is sent.
    bus.Clear();
    monitor->SetRTCPReport(WEQMedia::CCallStatistics());
    EXPECT_EQ(Pings(), (std::vector<std::pair<std::string, int>>{{"", 0}}));
}

TEST_F(MediaQualityMonitor, CryptoAndQoS)
{
    Watch();
    // -1 has its own text, while 10, just past the last type in the table, gives an empty one.
    const std::vector<std::pair<int, const char*>> rows = {
        {-1, "unknown"},
        {0, "none"},
        {1, "QRB"},
        {2, "AES"},
        {3, "SRTP_AES_CM_128_UNAUTH"},
        {4, "SRTP_AES_CM_128_HMAC_SHA1_80"},
        {5, "SRTP_AES_CM_128_HMAC_SHA1_32"},
        {6, "SRTP_AES_F8_128_HMAC_SHA1_80"},
        {7, "SRTP_UNENCRYPTED_HMAC_SHA1_80"},
        {8, "SRTP_UNENCRYPTED_HMAC_SHA1_32"},
        {9, "No, SRTP_UNENC_UNAUTH"},
        {10, ""},
    };
    for (const auto& [type, text] : rows) {
        figures->cryptoType = type;
        // Called directly, so the figures reach the report at once and no thread or timer is
        // involved.
        monitor->sampleStatistics();
        EXPECT_EQ(monitor->report().encryption, text) << type;
    }
    // The source has left both values alone so far, and the report shows 0 for them.
    EXPECT_EQ(monitor->report().dscp, 0);
    EXPECT_EQ(monitor->report().priority8021p, 0);
    figures->dscp = 46;
    figures->priority = 5;
    monitor->sampleStatistics();
    EXPECT_EQ(monitor->report().dscp, 46);
    EXPECT_EQ(monitor->report().priority8021p, 5);
}

TEST_F(MediaQualityMonitor, StartAndStop)
{
    Watch();
    QSignalSpy updates(monitor, &WEQAMediaQualityAdaptor::UpdateUI);
    monitor->Start(); // no thread yet
    EXPECT_FALSE(monitor->isRunning());
    monitor->Init();
    // Stopping a monitor that isn't running must not send the cleared report.
    monitor->Stop();
    EXPECT_EQ(updates.count(), 0);

    ASSERT_EQ(WEQConfigurationModule::SetSetting(kMediaLogId, true), 0);
    // Entries are then written as they are logged, so the text read further down is complete
    // without waiting for a writer.
    trc::CWEQLogger::Instance("AudioStat")->SetAsynchronous(false);
    figures->levels.valid = true;
    figures->levels.speechOutputLevel = 6;
    figures->levels.speechInputLevel = 3;
    // A loss of 16 gives level 3, which differs from the starting 0 and so tells the waiting loop
    // below that the statistics have arrived.
    figures->statistics = Flowing(16, 0, "192.0.2.9");
    figures->statistics.remotePort = 65535;
    monitor->Start();
    ASSERT_TRUE(monitor->isRunning());
    ASSERT_TRUE(updates.wait(5000));
    EXPECT_EQ(updates.last().at(0).value<MediaQualityReport>().outputLevel, 6);
    EXPECT_EQ(updates.last().at(0).value<MediaQualityReport>().inputLevel, 3);
    // The statistics tick, within its period and some slack.
    for (int i = 0; i < 60 && monitor->report().qualityLevel == 0; ++i)
        updates.wait(200);
    // The loop above ends at the first level other than 0, or after 60 waits of at most 200 ms
    // each, 12 seconds in all.
    EXPECT_EQ(monitor->report().qualityLevel, 3);
    EXPECT_EQ(monitor->report().destinationPort, 65535);
    const std::string audioStat = AudioStatLogText();
    EXPECT_NE(audioStat.find("Audio Metrics:"), std::string::npos) << audioStat;
    EXPECT_NE(audioStat.find("Destination IP:\t192.0.2.9\tPort:\t65535\t"), std::string::npos) << audioStat;
    // Flowing fills in byte counts but no packet counts, hence the 0.
    EXPECT_NE(audioStat.find("Rx (packets):\t0\t"), std::string::npos) << audioStat;

    // A second Start keeps the figures.
    monitor->Start();
    EXPECT_EQ(monitor->report().qualityLevel, 3);

    // Emptied so that the one signal counted next is Stop's own. It is sent during the call, with
    // a cleared report, so no wait is needed.
    updates.clear();
    monitor->Stop();
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(0).value<MediaQualityReport>().qualityLevel, 0);
    EXPECT_EQ(updates.at(0).at(0).value<MediaQualityReport>().destinationAddress, "");
    // A new call right after: monitored again, even while the thread is
    // still finishing its loop (held busy here for a bounded time, so that
    // Start surely finds it running).
    monitor->Start();
    EXPECT_TRUE(monitor->isMonitoring());
    QObject busy;
    // The queued lambda runs in the thread its context object lives in, so this move makes the
    // sleep block the quality thread and not the test.
    busy.moveToThread(monitor->qualityThread());
    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    QMetaObject::invokeMethod(
        &busy,
        [&holding] {
            holding.set_value();
            QThread::msleep(kHoldMs);
        },
        Qt::QueuedConnection);
    // Once the promise is kept, the quality thread is inside the lambda and about to sleep, so the
    // Stop and Start that follow meet a busy thread.
    ASSERT_EQ(held.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    monitor->Stop();
    // If the thread had already ended, the next Start would be an ordinary one and the case would
    // go untested.
    ASSERT_TRUE(monitor->isRunning());
    monitor->Start();
    EXPECT_TRUE(monitor->isMonitoring());
    // isMonitoring() tells only the monitor's state. A fresh update after the clearing shows that
    // the loop really goes on sending.
    updates.clear();
    ASSERT_TRUE(updates.wait(5000));
    WEQConfigurationModule::SetSetting(kMediaLogId, false);
    monitor->Stop();
}

} // namespace
