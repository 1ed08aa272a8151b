// The first call through the program's own start-up in this process (the
// start-up function with the program's seams, its event loop replaced by
// the test's steps), driven with QTest on its real windows under Xvfb with
// openbox: the station signs in at the start as extension 1000; the dial
// pad dials 2000 and the call panel shows the outgoing, then the active
// call; hold silences the call at both ends (baresip gets the re-offer)
// and resume brings the tones back; a consult transfer to 2001 leaves 2000
// and 2001 talking and the panel idle; the history window lists the
// outgoing call to 2000. Each step's window is photographed and checked.
// A second start: the agent chooses another microphone on the Settings
// dialog's Audio page and saves; the next call sends that device's tone.
#include "agent/main/tests/integration/ui/FirstCallWindowSteps.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "agent/ui/config/ConfigDialogWindow.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/BusCapture.h"
#include "testing/RequirePeer.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/ScopedEnv.h"
#include "testing/SignalingAvailable.h"
#include "testing/TreePaths.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/ProcessWindows.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"
#include "voiceengine/audio/AudioDevice.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using FirstCallTest::AwaitSignedInWindow;
using FirstCallTest::Click;
using FirstCallTest::EnterInPanelBox;
using FirstCallTest::EnterOnDialPad;
using FirstCallTest::Find;
using FirstCallTest::FirstCallAgent;
using FirstCallTest::ClientLogs;
using FirstCallTest::kClientToneHz;
using FirstCallTest::kPeerMs;
using FirstCallTest::PanelSecondsPass;
using FirstCallTest::Photograph;
using FirstCallTest::RemoteOffers;
using FirstCallTest::RunProgramHere;
using FirstCallTest::StatusText;
using FirstCallTest::Until;

// The client's loudspeaker: the data folder's device, then one device per
// stretch of the call, so that each stretch's recording is complete (a
// WAV device writes its file when its playout stops).
constexpr const char* kTalkDevice = "wav:qelto-agent";
constexpr const char* kHeldDevice = "wav:first-call-held";
constexpr const char* kResumedDevice = "wav:first-call-resumed";
constexpr const char* kLaterDevice = "wav:first-call-later";
// The microphone chosen on the Settings dialog, and its tone (neither the
// client's nor a peer's).
constexpr const char* kChosenMicrophone = "wav:first-call-chosen-microphone";
constexpr double kChosenToneHz = 1100.0;
constexpr int kStretchHeardMs = 1000;
// What still plays once the hold took effect: the jitter buffer (up to
// 200 ms) and what was on its way, which on a loaded machine came to 390 ms;
// a hold that did not stop the call plays all of the 3 s stretch.
constexpr int kHeldLeftMs = 500;
constexpr int32_t kConsultTransferSetting = 738;
// Each stretch of the call (talk, hold, talk again) lasts this long.
constexpr int kStretchSeconds = 3;

// What the panel of a call showed after each change of the call.
struct SPanelFace {
    int callState = 0;
    QString statusText;
    QString name;
};

class FirstCallProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!peers.Start(error))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(home.Write(error)) << error;
        ASSERT_TRUE(TestAudio::WriteTestWav(ClientTone(),
                                            TestAudio::MakeTone(FirstCallTest::kToneRate, kClientToneHz,
                                                                FirstCallTest::kToneMs, FirstCallTest::kToneAmplitude),
                                            FirstCallTest::kToneRate));
        for (const char* device : {kTalkDevice, kHeldDevice, kResumedDevice})
            qvoe::RegisterWavDevice(device, ClientTone(), Heard(device));
        qvoe::RegisterWavDevice(kLaterDevice, ClientTone(), "");
        ASSERT_TRUE(TestAudio::WriteTestWav(ChosenTone(),
                                            TestAudio::MakeTone(FirstCallTest::kToneRate, kChosenToneHz,
                                                                FirstCallTest::kToneMs, FirstCallTest::kToneAmplitude),
                                            FirstCallTest::kToneRate));
        qvoe::RegisterWavDevice(kChosenMicrophone, ChosenTone(), "");
        // What reaches 2000 is judged on the wire (baresip's recording of
        // what it receives stops at the first re-offer of a call).
        if (!capture.Start(peers.agent2000.RtpPorts(), error))
            QELTO_PEER_MISSING() << error;
    }
    void TearDown() override
    {
        for (const char* device : {kTalkDevice, kHeldDevice, kResumedDevice, kLaterDevice, kChosenMicrophone})
            qvoe::UnregisterWavDevice(device);
    }

    std::string ClientTone() const { return scratch.Path() + "/client-tone.wav"; }
    std::string ChosenTone() const { return scratch.Path() + "/chosen-tone.wav"; }
    std::string Heard(const std::string& device) const
    {
        return scratch.Path() + "/heard-" + device.substr(device.find(':') + 1) + ".wav";
    }
    // How long the tone sounds in what the client played on the device.
    int ClientHeardMs(const char* device, double frequency) const
    {
        return FirstCallAgent::HeardMs(Heard(device), frequency);
    }
    std::string Logs() const { return ClientLogs(home); }
    static bool SwitchPlayback(const char* device)
    {
        return WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackDeviceName(Utils::NarrowToWide(device));
    }
    // The faces the panel showed for the call, in order.
    std::vector<SPanelFace> Faces(int callId) const
    {
        std::vector<SPanelFace> faces;
        for (const auto& face : seen)
            if (face.first == callId)
                faces.push_back(face.second);
        return faces;
    }
    static bool Showed(const std::vector<SPanelFace>& faces, int state, const QString& text, const QString& name)
    {
        return std::any_of(faces.begin(), faces.end(), [&](const SPanelFace& face) {
            return face.callState == state && face.statusText == text && face.name == name;
        });
    }
    void Scenario();
    void SettingsScenario();
    // The program started with the test's peers, running the scenario.
    void Run(const std::function<void()>& scenario);

    TempDir scratch;
    FirstCallTest::FirstCallPeers peers;
    FirstCallTest::FirstCallHome home;
    // The program's own device stays out: this one also has a microphone.
    ScopedEnv noWavAudio{"QELTO_AGENT_WAV_AUDIO", nullptr};
    // The embedded browser's engine cannot run its sandbox as root (the
    // tests run as root), and there is no GPU.
    ScopedEnv webEngine{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu"};
    TestBus::BusCapture bus;
    TestPeers::CRtpCaptureCheck capture;
    UIManager* manager = nullptr;
    std::vector<std::pair<int, SPanelFace>> seen;
};

void FirstCallProcessTest::Scenario()
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_NE(manager, nullptr);
    CWEQMainWindow* shown = AwaitSignedInWindow(*manager, home, bus);
    ASSERT_NE(shown, nullptr);
    CWEQMainWindow& window = *shown;
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kConsultTransferSetting, 1), 0);
    auto* container = Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    QObject follower;
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    const auto follow = [&](const SessionDetails& details) {
        CallPanel* panel = container->getCallPanelBySessionId(details.getSessionId());
        if (panel)
            seen.push_back(
                {details.getSessionId(), {details.callState, StatusText(*panel), panel->property("name").toString()}});
    };
    QObject::connect(hub, &WEQAUserInterfaceController::addSession, &follower, follow);
    QObject::connect(hub, &WEQAUserInterfaceController::updateSession, &follower, follow);

    // The additional tools open, then 2, 0, 0, 0 and Dial on the dial pad.
    DialPad* dialPad = EnterOnDialPad(window, *container, "2000");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-call-dialed"));
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, "2000"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));

    FirstCallAgent& callee = peers.agent2000;
    ASSERT_GT(callee.Control().AwaitEvent("CALL_ESTABLISHED", 1, kPeerMs), 0) << callee.Peer().Log() << Logs();
    ASSERT_TRUE(Until([&] { return !seen.empty() && seen.back().second.callState == kCallStateActive; })) << Logs();
    const int call = seen.front().first;
    const std::vector<SPanelFace> faces = Faces(call);
    EXPECT_TRUE(Showed(faces, kCallStateInitiated, "Outgoing Call", "BlueOutgoing"));
    EXPECT_TRUE(Showed(faces, kCallStateDelivered, "Outgoing Call", "BlueOutgoing"));
    EXPECT_TRUE(Showed(faces, kCallStateActive, "Active Call", "BlueActive"));
    CallPanel* panel = container->getCallPanelBySessionId(call);
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-call-active"));
    EXPECT_NE(QeltoTest::FindWidgetWithText(*panel, "Active Call"), nullptr);
    EXPECT_NE(QeltoTest::FindWidgetWithText(*panel, "2000"), nullptr);

    // Each stretch of the call lasts kStretchSeconds of the panel's timer.
    const int64_t talkFrom = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_TRUE(PanelSecondsPass(*panel, kStretchSeconds));
    const int64_t talkTo = TestPeers::CRtpCaptureCheck::NowMicros();

    // Hold: baresip gets the re-offer, and the call is quiet at both ends.
    const size_t offers = RemoteOffers(callee);
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_HoldCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*panel) == "Held Call"; })) << Logs();
    EXPECT_GT(callee.Control().AwaitEvent("CALL_REMOTE_SDP", offers + 1, kPeerMs), 0) << callee.Peer().Log();
    ASSERT_TRUE(SwitchPlayback(kHeldDevice));
    const int64_t heldFrom = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-call-held"));
    EXPECT_NE(QeltoTest::FindWidgetWithText(*panel, "Held Call"), nullptr);
    EXPECT_EQ(panel->property("name").toString(), "Orange");
    ASSERT_TRUE(PanelSecondsPass(*panel, kStretchSeconds));
    const int64_t heldTo = TestPeers::CRtpCaptureCheck::NowMicros();

    // Resume: the tones come back.
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RetrieveCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*panel) == "Active Call"; })) << Logs();
    EXPECT_GT(callee.Control().AwaitEvent("CALL_REMOTE_SDP", offers + 2, kPeerMs), 0) << callee.Peer().Log();
    // Taken once the client plays into the resumed stretch's device: the
    // held stretch's is to hear nothing of the call.
    ASSERT_TRUE(SwitchPlayback(kResumedDevice));
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-call-resumed"));
    const int64_t resumedFrom = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_TRUE(PanelSecondsPass(*panel, kStretchSeconds));
    const int64_t resumedTo = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_TRUE(SwitchPlayback(kLaterDevice));
    capture.Stop();

    // At the client: 2000's tone, none on hold, then again.
    const double toneOf2000 = callee.ToneHz();
    EXPECT_GE(ClientHeardMs(kTalkDevice, toneOf2000), kStretchHeardMs);
    EXPECT_LE(ClientHeardMs(kHeldDevice, toneOf2000), kHeldLeftMs);
    EXPECT_GE(ClientHeardMs(kResumedDevice, toneOf2000), kStretchHeardMs);
    // At 2000: the client's tone, none on hold, then again.
    const auto heardAt2000 = [&](int64_t from, int64_t to) {
        return FirstCallTest::HeardMsAt8k(capture.PcmuAudio(callee.RtpPorts(), from, to), kClientToneHz);
    };
    EXPECT_GE(heardAt2000(talkFrom, talkTo), kStretchHeardMs);
    EXPECT_LE(heardAt2000(heldFrom, heldTo), kHeldLeftMs);
    EXPECT_GE(heardAt2000(resumedFrom, resumedTo), kStretchHeardMs);

    // A consult transfer to 2001 from the panel: the consult call, then
    // Complete Transfer.
    FirstCallAgent& target = peers.agent2001;
    ASSERT_NO_FATAL_FAILURE(
        EnterInPanelBox(*panel, "CallPanel_TransferBtn", "m_pTransferControlBox", "2001", "Transfer"));
    ASSERT_GT(target.Control().AwaitEvent("CALL_ESTABLISHED", 1, kPeerMs), 0) << target.Peer().Log() << Logs();
    CallPanel* consult = nullptr;
    ASSERT_TRUE(Until([&] {
        for (const auto& face : seen)
            if (face.first != call && face.second.callState == kCallStateConsultTransfer)
                consult = container->getCallPanelBySessionId(face.first);
        return consult != nullptr;
    })) << Logs();
    ASSERT_NO_FATAL_FAILURE(Click(consult->findChild<QToolButton*>("CallPanel_CompletTransferBtn")));
    // 2000 calls 2001 as asked, and the station's calls end.
    EXPECT_GT(callee.Control().AwaitEvent("CALL_ESTABLISHED", 2, kPeerMs), 0) << callee.Peer().Log();
    EXPECT_GT(target.Control().AwaitEvent("CALL_ESTABLISHED", 2, kPeerMs), 0) << target.Peer().Log();
    EXPECT_GT(callee.Control().AwaitEvent("CALL_CLOSED", 1, kPeerMs), 0) << callee.Peer().Log();
    EXPECT_TRUE(Until([&] {
        const QList<CallPanel*> panels = container->panels();
        return std::all_of(panels.begin(), panels.end(), [](CallPanel* p) { return StatusText(*p) == "Idle"; });
    })) << StatusText(*panel).toStdString();
    EXPECT_EQ(panel->property("name").toString(), "White");
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-call-idle"));

    // The history window lists the call to 2000 as outgoing.
    ASSERT_NO_FATAL_FAILURE(Click(window.findChild<QToolButton*>("MainWindow_BtnHistory")));
    auto* history = Find<HistoryDialog>();
    ASSERT_NE(history, nullptr);
    const auto outgoingTo2000 = [&] {
        QAbstractItemModel* rows = history->proxyModel();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 0).data().toString() == "O" && rows->index(row, 2).data().toString() == "2000")
                return true;
        return false;
    };
    EXPECT_TRUE(Until([&] { return history->isVisible() && outgoingTo2000(); }));
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "first-call-history"));

    // 2000 and 2001 talk: each hears the other's tone (two more seconds
    // recorded at both, at 8 kHz or more; 2001 keeps recording into the
    // consult call's file, whose call 2000's replaces).
    const auto newest = [](FirstCallAgent& agent) {
        const auto files = agent.ReceivedFiles();
        return files.empty() ? std::make_pair(std::string(), uintmax_t{0})
                             : std::make_pair(files.back(), std::filesystem::file_size(files.back()));
    };
    const auto calleeBefore = newest(callee);
    const auto targetBefore = newest(target);
    const auto talked = [&](FirstCallAgent& agent, const std::pair<std::string, uintmax_t>& before) {
        const auto now = newest(agent);
        return now.second >= (now.first == before.first ? before.second : 0) + 2 * 16000;
    };
    EXPECT_TRUE(Until([&] { return talked(callee, calleeBefore) && talked(target, targetBefore); }));
    ASSERT_TRUE(callee.Control().Command("hangup", "", kPeerMs));
    ASSERT_GT(target.Control().AwaitEvent("CALL_CLOSED", 2, kPeerMs), 0) << target.Peer().Log();
    EXPECT_GE(FirstCallAgent::HeardMs(callee.ReceivedFiles().back(), target.ToneHz()), kStretchHeardMs);
    EXPECT_GE(FirstCallAgent::HeardMs(target.ReceivedFiles().back(), callee.ToneHz()), kStretchHeardMs);
}

void FirstCallProcessTest::SettingsScenario()
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_NE(manager, nullptr);
    CWEQMainWindow* window = AwaitSignedInWindow(*manager, home, bus);
    ASSERT_NE(window, nullptr);

    // Settings, Audio: the agent chooses the other microphone and saves.
    QAction* settings = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->objectName().endsWith("ActConfiguration"))
            settings = action;
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    ConfigDialogWindow* dialog = nullptr;
    ASSERT_TRUE(Until([&] {
        dialog = Find<ConfigDialogWindow>();
        return dialog && dialog->isVisible();
    }));
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::ChooseMicrophone(*dialog, kChosenMicrophone));
    ASSERT_NO_FATAL_FAILURE(Click(dialog->findChild<QPushButton*>("ConfigurationDialog_SaveBtn")));
    ASSERT_TRUE(Until([&] { return Find<ConfigDialogWindow>() == nullptr || !Find<ConfigDialogWindow>()->isVisible(); }));
    QString stored;
    WEQConfigurationModule::GetSettingString(726, stored);
    EXPECT_EQ(stored, kChosenMicrophone);

    // The next call sends the chosen microphone's tone to 2000.
    auto* container = Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    DialPad* dialPad = EnterOnDialPad(*window, *container, "2000");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    FirstCallAgent& callee = peers.agent2000;
    ASSERT_GT(callee.Control().AwaitEvent("CALL_ESTABLISHED", 1, kPeerMs), 0) << callee.Peer().Log() << Logs();
    CallPanel* panel = nullptr;
    ASSERT_TRUE(Until([&] {
        for (CallPanel* candidate : container->findChildren<CallPanel*>())
            if (StatusText(*candidate) == "Active Call")
                panel = candidate;
        return panel != nullptr;
    })) << Logs();
    const int64_t from = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_TRUE(PanelSecondsPass(*panel, kStretchSeconds));
    const int64_t to = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_TRUE(callee.Control().Command("hangup", "", kPeerMs));
    capture.Stop();
    const std::vector<int16_t> heard = capture.PcmuAudio(callee.RtpPorts(), from, to);
    EXPECT_GE(FirstCallTest::HeardMsAt8k(heard, kChosenToneHz), kStretchHeardMs);
    EXPECT_LE(FirstCallTest::HeardMsAt8k(heard, kClientToneHz), kHeldLeftMs) << "not the former microphone";
}

void FirstCallProcessTest::Run(const std::function<void()>& scenario)
{
    // The core's singletons outlive a run of the start-up: it runs once per
    // process (the program's CTest shards each take one of these tests).
    static bool started = false;
    ASSERT_FALSE(started) << "the program's start-up already ran in this process";
    started = true;
    EXPECT_EQ(RunProgramHere(peers, manager, scenario), 0);
}

TEST_F(FirstCallProcessTest, DialHoldResumeTransferAndHistoryFromTheWindows)
{
    Run([this] { Scenario(); });
}

TEST_F(FirstCallProcessTest, AMicrophoneChosenInTheSettingsIsUsedByTheNextCall)
{
    Run([this] { SettingsScenario(); });
}

} // namespace
