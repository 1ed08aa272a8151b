// The media quality monitor and window over a real SRTP call: the real core
// signs in over TLS at kamailio (127.0.0.2) and calls baresip (2001, SDES
// SRTP only), which answers. The monitor samples the media engine's figures
// of the call, the window shows them, and random loss of the call's UDP
// datagrams (nftables in the program's own network namespace) turns the
// loss red and, once the loss is above a fifth, the quality bad.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/QualityWindow.h"
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"
#include "agent/ui/callviews/tests/AudioStatLog.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/AppTlsTrust.h"
#include "testing/BaresipPeer.h"
#include "testing/BusCapture.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RandomPacketLoss.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/qt/Screenshot.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr const char* kQualityStationPassword = "quality-secret-135";
constexpr const char* kQualityAgentPassword = "quality-agent-secret";
// The station signs in after the profile server's attempt fails (some
// 30 s); the RTCP figures change every few seconds.
constexpr int kQualityBoundMs = 120000;
constexpr int32_t kAudioStatSetting = 747;
// The suite of the media-encryption list's "1".
constexpr const char* kSuite = "SRTP_AES_CM_128_HMAC_SHA1_80";

class MediaQualityCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kamailio.SetAddress("127.0.0.2");
        kamailio.EnableTls();
        kamailio.AddSubscriber("alice", kQualityStationPassword);
        kamailio.AddSubscriber("2001", kQualityAgentPassword);
        kamailio.AnswerAllOptions(200, "OK");
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        agent.EncryptMedia();
        agent.RegisterWith(kamailio.Port(), kQualityAgentPassword, kamailio.Address());
        if (!agent.Start(error, "2001"))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(agentControl.Connect());
        if (!TestPeers::CRandomPacketLoss::InOwnNetworkNamespace())
            QELTO_PEER_MISSING() << "no network namespace of the program's own for the packet loss";

        station = std::make_unique<AppTestKit::AppStation>(kQualityStationPassword);
        QeltoWidgets::InitResources();
        ASSERT_TRUE(layers->Start()) << coreLog.Text();
        trust = std::make_unique<AppTestKit::AppTlsTrust>(kamailio.TlsCaFile());
        ASSERT_TRUE(trust->Ok()) << coreLog.Text();
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice", true));
        namespace P = Config::Param;
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        ASSERT_EQ(config.SetParameter(P::EnableSRTP, Utils::CStringW(L"1"), false, true), 0);
        ASSERT_EQ(config.SetParameter(P::SRTCPEnabled, Utils::CStringW(L"1"), false, true), 0);
        ASSERT_EQ(config.SetParameter(P::MediaEncryptionParameters, Utils::CStringW(L"1"), false, true), 0);
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kAudioStatSetting, true), 0);
        WireViews();
    }
    void TearDown() override
    {
        layers.reset();
        station.reset();
    }

    // The call sessions, as the hub reports them.
    void WireViews()
    {
        using Hub = WEQAUserInterfaceController;
        WEQAUserInterfaceController* hub = layers->hub;
        QObject::connect(hub, &Hub::setStationState, &receiver,
                         [this](UIStationState state) { stationStates.push_back(int(state)); });
        const auto update = [this](const SessionDetails& details) { calls[details.callId] = details; };
        QObject::connect(hub, &Hub::addSession, &receiver, update);
        QObject::connect(hub, &Hub::updateSession, &receiver, update);
        QObject::connect(hub, &Hub::removeSession, &receiver,
                         [this](const SessionDetails& details) { calls.erase(details.callId); });
    }

    // The monitor of the established call, its reports shown in the window
    // beside the call's details.
    void StartMonitor(int callId)
    {
        window.UpdateCallDetails(calls[callId]);
        window.show();
        monitor = WEQAMediaQualityAdaptor::Instance();
        QObject::connect(monitor, &WEQAMediaQualityAdaptor::UpdateUI, &window, &QualityWindow::UpdateQuality);
        QObject::connect(monitor, &WEQAMediaQualityAdaptor::UpdateUI, &receiver,
                         [this](const MediaQualityReport& report) {
                             if (levels.empty() || levels.back() != report.qualityLevel)
                                 levels.push_back(report.qualityLevel);
                         });
        QObject::connect(monitor, &WEQAMediaQualityAdaptor::BadQuality, &receiver, [this] { ++badQuality; });
        trc::CWEQLogger::Instance("AudioStat")->SetAsynchronous(false);
        monitor->Init();
        monitor->Start();
    }

    bool Until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kQualityBoundMs); }
    int Established() const
    {
        for (const auto& [id, details] : calls)
            if (details.callState == kCallStateActive)
                return id;
        return -1;
    }
    // kamailio has taken a registration that came over TLS: the station's.
    bool StationRegistered() const
    {
        return kamailio.RegisterAnswered([](const auto& request) { return request.protocol == "tls"; });
    }
    // baresip's RTP ports: its range, from whose ports it takes an even one.
    bool InBaresipRtpPorts(int port) const { return port >= agent.Port() + 2 && port <= agent.Port() + 6; }
    QLabel* LossLabel() { return qobject_cast<QLabel*>(QeltoTest::FindWidgetWithText(window, " lost - ")); }
    // The edges of the quality level into 1 among the levels shown.
    int EdgesToBad() const
    {
        int edges = 0;
        for (size_t i = 1; i < levels.size(); ++i)
            edges += levels[i] == 1 && levels[i - 1] >= 2;
        return edges;
    }
    std::string Logs() const { return coreLog.Text() + kamailio.Log() + agent.Log(); }

    TestPeers::CKamailioPeer kamailio;
    TestPeers::CBaresipPeer agent;
    TestPeers::CBaresipControl agentControl{agent.ControlPort()};
    TestPeers::CRandomPacketLoss loss;
    AppTestKit::AppHome home{TestTree::SourcePath("config")};
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppTestKit::AppTlsTrust> trust;
    std::unique_ptr<AppTestKit::AppStation> station;
    std::unique_ptr<AppTestKit::AppLayers> layers = std::make_unique<AppTestKit::AppLayers>();
    QObject receiver;
    QualityWindow window;
    QPointer<WEQAMediaQualityAdaptor> monitor;
    std::vector<int> stationStates;
    std::map<int, SessionDetails> calls;
    std::vector<int> levels;
    int badQuality = 0;
};

testing::Environment* const g_qualityLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

// One core per process: the clean call and the lossy one in one test.
TEST_F(MediaQualityCallTest, AnSrtpCallIsMonitoredAndItsLossSeen)
{
    // The core's own start-up sign-in is available first; the station's
    // sign-in takes it down and brings the signaling back.
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
    const size_t startUp = TestBus::SignalingReports(bus);
    layers->bridge->StartExtensionLogin();
    ASSERT_TRUE(Until([&] { return StationRegistered(); })) << Logs();
    ASSERT_TRUE(Until([&] { return !stationStates.empty() && stationStates.back() == 2; })) << Logs();
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUp); })) << Logs();

    // The station calls baresip, which answers.
    layers->control->makeCall("2001", false);
    ASSERT_TRUE(Until([&] { return Established() != -1; })) << Logs();
    ASSERT_GT(agentControl.AwaitEvent("CALL_ESTABLISHED", 1, kQualityBoundMs), 0) << agent.Log();

    // The clean call: baresip's media address, the codecs, the suite, a
    // good level, and byte counts that grow.
    StartMonitor(Established());
    ASSERT_TRUE(Until([&] {
        const MediaQualityReport r = monitor->report();
        return r.bytesReceived > 0 && r.qualityLevel >= 4 && !r.rxCodec.isEmpty() && r.encryption == kSuite;
    })) << Logs();
    const MediaQualityReport clean = monitor->report();
    EXPECT_EQ(clean.destinationAddress, "127.0.0.1");
    EXPECT_TRUE(InBaresipRtpPorts(clean.destinationPort)) << clean.destinationPort << " " << agent.Port();
    EXPECT_FALSE(clean.txCodec.isEmpty());
    ASSERT_TRUE(Until([&] {
        const MediaQualityReport r = monitor->report();
        return r.bytesSent > clean.bytesSent && r.bytesReceived > clean.bytesReceived;
    })) << Logs();
    const QString address = "127.0.0.1:" + QString::number(clean.destinationPort);
    ASSERT_TRUE(Until([&] { return QeltoTest::FindWidgetWithText(window, address) != nullptr; }))
        << window.shownText().toStdString();
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, kSuite), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, clean.rxCodec), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, "2001"), nullptr);
    ASSERT_NE(LossLabel(), nullptr);
    EXPECT_EQ(LossLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The monitor's log of the call.
    const std::string logged = "Destination IP:\t127.0.0.1\tPort:\t" + std::to_string(clean.destinationPort) + "\t";
    EXPECT_TRUE(Until([&] { return AudioStatLogText().find(logged) != std::string::npos; })) << AudioStatLogText();
    EXPECT_EQ(badQuality, 0);

    // 15 % of the call's datagrams (to and from baresip's RTP and RTCP
    // ports) lost: the loss shows red, the level drops to 2 at most once a
    // report gives more than 10 % (a report of exactly 10 % is level 3).
    std::string error;
    ASSERT_TRUE(loss.Apply(15, clean.destinationPort, clean.destinationPort + 1, error)) << error;
    MediaQualityReport lossy;
    ASSERT_TRUE(Until([&] {
        lossy = monitor->report();
        return lossy.packetLoss > 10;
    })) << Logs();
    EXPECT_LE(lossy.qualityLevel, 2);
    ASSERT_TRUE(Until([&] { return LossLabel()->palette().color(QPalette::WindowText) == QColor(Qt::red); }));
    const QImage qualityShot = QeltoTest::TakeScreenshot(window, "quality-window-call");
    EXPECT_EQ(QeltoTest::CheckScreenshot(qualityShot, QSize(701, 336), true), "");

    // Above a fifth lost: bad quality, reported once on the way down.
    ASSERT_TRUE(loss.Apply(40, clean.destinationPort, clean.destinationPort + 1, error)) << error;
    ASSERT_TRUE(Until([&] { return monitor->report().qualityLevel == 1 && badQuality >= 1; })) << Logs();
    // Two more statistics samples at level 1 raise nothing more: one
    // report for each edge down to 1. Each level is that of the loss in the
    // last RTCP interval alone: at 15 % an interval of a hundred-odd
    // datagrams can lose more than a fifth of them (level 1 before the
    // 40 %), and the interval that began before the 40 % may then show 2
    // once more, its way back down reported again. So the samples counted
    // are those at level 1, and the window shows the last of them.
    int samplesAtBad = 0;
    int sent = monitor->report().bytesSent;
    ASSERT_TRUE(Until([&] {
        const MediaQualityReport r = monitor->report();
        if (r.bytesSent != sent) {
            sent = r.bytesSent;
            samplesAtBad += r.qualityLevel == 1;
        }
        return samplesAtBad == 2;
    })) << ::testing::PrintToString(levels);
    ASSERT_TRUE(Until([&] { return monitor->report().qualityLevel == 1 && levels.back() == 1; }))
        << ::testing::PrintToString(levels);
    EXPECT_EQ(badQuality, EdgesToBad()) << ::testing::PrintToString(levels);

    // The call ends: the monitor stops and the window shows no call.
    layers->control->disconnectCall(Established(), -1);
    ASSERT_TRUE(Until([&] { return calls.empty(); })) << Logs();
    monitor->Stop();
    EXPECT_EQ(monitor->report().qualityLevel, 0);
    EXPECT_TRUE(Until([&] { return QeltoTest::FindWidgetWithText(window, address) == nullptr; }));
}

} // namespace
