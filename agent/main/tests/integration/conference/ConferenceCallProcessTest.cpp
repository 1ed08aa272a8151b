// A three-way call and blind transfers from the window, through the
// program's own start-up in this process (as the first-call test runs it)
// under Xvfb with openbox: the station calls 2000 from the dial pad, then
// adds 2001 with the call panel's conference button; the station mixes the
// conference itself and both parties' panels show their calls active.
// Each party (playing a tone of its own) hears the station's tone and the
// other party's, never its own; 2001 hangs up and the conference dissolves
// into the two-party call with 2000, whose media is renegotiated out of the
// mix: 2000 hears the station alone. Then 2001, called again, is
// transferred blind to 2000 (baresip's 2001 calls 2000), and once more to
// a number nobody has: the window shows "Transfer failed" and the call
// goes on; it takes 2000 into a conference, 2000 leaves, and 2001's panel
// stays with its call. tshark reads the REFERs, whose targets name the registrar. The
// window is photographed in the conference, after it and after the failed
// transfer.
#include "agent/main/tests/integration/ui/FirstCallWindowSteps.h"

#include "agent/ui/managers/UIManager.h"
#include "message/ConferenceMessages.h"
#include "testing/BusCapture.h"
#include "testing/RequirePeer.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/ScopedEnv.h"
#include "testing/SipCapture.h"
#include "testing/qt/WindowManager.h"
#include "voiceengine/audio/AudioDevice.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace FirstCallTest;

constexpr const char* kClientDevice = "wav:qelto-agent";
constexpr int kStretchSeconds = 3;
constexpr int kStretchHeardMs = 1000;

class ConferenceCallProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!peers.Start(error))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(home.Write(error)) << error;
        ASSERT_TRUE(TestAudio::WriteTestWav(
            ClientTone(), TestAudio::MakeTone(kToneRate, kClientToneHz, kToneMs, kToneAmplitude), kToneRate));
        qvoe::RegisterWavDevice(kClientDevice, ClientTone(), "");
        std::vector<int> ports = peers.agent2000.RtpPorts();
        for (int port : peers.agent2001.RtpPorts())
            ports.push_back(port);
        if (!capture.Start(ports, error))
            QELTO_PEER_MISSING() << error;
    }
    void TearDown() override { qvoe::UnregisterWavDevice(kClientDevice); }

    std::string ClientTone() const { return scratch.Path() + "/client-tone.wav"; }
    std::string Logs() const { return ClientLogs(home); }
    // How long the tone sounds in what reached the agent between the times.
    int HeardAt(FirstCallAgent& agent, double frequency, int64_t from, int64_t to)
    {
        return HeardMsAt8k(capture.PcmuAudio(agent.RtpPorts(), from, to), frequency);
    }
    // Each panel's status, for a failure.
    static std::string Statuses(CallPanelContainer& container)
    {
        std::string text;
        for (CallPanel* panel : container.panels())
            text += StatusText(*panel).toStdString() + "; ";
        return text;
    }
    void Scenario();
    void CallFromIdlePanel(CallPanelContainer& container, const char* number);
    void BlindTransfers(CWEQMainWindow& window, CallPanelContainer& container);
    // The panels of 2000 and 2001 both show an active call.
    static bool BothActive(CallPanelContainer& container)
    {
        int active = 0;
        for (CallPanel* panel : container.panels())
            if (StatusText(*panel) == "Active Call" &&
                (QeltoTest::FindWidgetWithText(*panel, "2000") || QeltoTest::FindWidgetWithText(*panel, "2001")))
                ++active;
        return active == 2;
    }
    // How many calls the agent has seen end so far.
    static size_t ClosedCalls(FirstCallAgent& agent)
    {
        size_t closed = 0;
        while (agent.Control().AwaitEvent("CALL_CLOSED", closed + 1, 0) > 0)
            ++closed;
        return closed;
    }
    static bool AllIdle(CallPanelContainer& container)
    {
        const QList<CallPanel*> panels = container.panels();
        return std::all_of(panels.begin(), panels.end(), [](CallPanel* p) { return StatusText(*p) == "Idle"; });
    }

    TempDir scratch;
    FirstCallPeers peers;
    FirstCallHome home;
    ScopedEnv noWavAudio{"QELTO_AGENT_WAV_AUDIO", nullptr};
    ScopedEnv webEngine{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu"};
    TestBus::BusCapture bus;
    TestPeers::CRtpCaptureCheck capture;
    UIManager* manager = nullptr;
};

void ConferenceCallProcessTest::Scenario()
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_NE(manager, nullptr);
    CWEQMainWindow* shown = AwaitSignedInWindow(*manager, home, bus);
    ASSERT_NE(shown, nullptr);
    CWEQMainWindow& window = *shown;
    auto* container = Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);

    // The call to 2000 from the dial pad.
    DialPad* dialPad = EnterOnDialPad(window, *container, "2000");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    FirstCallAgent& first = peers.agent2000;
    FirstCallAgent& second = peers.agent2001;
    ASSERT_GT(first.Control().AwaitEvent("CALL_ESTABLISHED", 1, kPeerMs), 0) << first.Peer().Log() << Logs();
    CallPanel* panel = PanelShowing(*container, "Active Call");
    ASSERT_NE(panel, nullptr) << Logs();

    // The conference button, 2001 and Conference: the station calls 2001
    // and, once it answered, joins both calls into its own conference
    // (each party gets the re-offer into the mix).
    const size_t firstOffers = RemoteOffers(first);
    ASSERT_NO_FATAL_FAILURE(
        EnterInPanelBox(*panel, "CallPanel_ConferenceBtn", "m_pConferenceControlBox", "2001", "Conference"));
    ASSERT_GT(second.Control().AwaitEvent("CALL_ESTABLISHED", 1, kPeerMs), 0) << second.Peer().Log() << Logs();
    ASSERT_TRUE(Until([&] { return !bus.Of<Msg::CConferenceCreatedEvent>().empty(); })) << Logs();
    EXPECT_GT(first.Control().AwaitEvent("CALL_REMOTE_SDP", firstOffers + 2, kPeerMs), 0) << first.Peer().Log();
    EXPECT_GT(second.Control().AwaitEvent("CALL_REMOTE_SDP", 2, kPeerMs), 0) << second.Peer().Log();
    // Both parties' panels show their calls active, as both are in the mix.
    ASSERT_TRUE(Until([&] { return BothActive(*container); })) << Statuses(*container);
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "conference-call-joined"));

    // Three seconds of the conference: each party hears the station and
    // the other party.
    const int64_t from = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_TRUE(PanelSecondsPass(*panel, kStretchSeconds));
    const int64_t to = TestPeers::CRtpCaptureCheck::NowMicros();
    for (FirstCallAgent* agent : {&first, &second}) {
        FirstCallAgent& other = agent == &first ? second : first;
        EXPECT_GE(HeardAt(*agent, kClientToneHz, from, to), kStretchHeardMs) << agent->Extension();
        EXPECT_GE(HeardAt(*agent, other.ToneHz(), from, to), kStretchHeardMs)
            << agent->Extension() << " hears " << other.Extension();
        EXPECT_LT(HeardAt(*agent, agent->ToneHz(), from, to), kStretchHeardMs / 10) << agent->Extension();
    }
    EXPECT_TRUE(BothActive(*container)) << Statuses(*container);

    // 2001 leaves: the conference ends, and the call with 2000 goes on,
    // re-offered out of the mix.
    const size_t offersBefore = RemoteOffers(first);
    ASSERT_TRUE(second.Control().Command("hangup", "", kPeerMs));
    ASSERT_TRUE(Until([&] { return !bus.Of<Msg::CConferenceEndedEvent>().empty(); })) << Logs();
    EXPECT_GT(first.Control().AwaitEvent("CALL_REMOTE_SDP", offersBefore + 1, kPeerMs), 0) << first.Peer().Log();
    EXPECT_LE(first.Control().AwaitEvent("CALL_CLOSED", 1, 0), 0) << "the call with 2000 goes on";
    CallPanel* remaining = PanelShowing(*container, "Active Call");
    ASSERT_NE(remaining, nullptr) << Logs();
    EXPECT_TRUE(Until([&] { return QeltoTest::FindWidgetWithText(window, "2001") == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "conference-call-dissolved"));
    EXPECT_NE(QeltoTest::FindWidgetWithText(*remaining, "2000"), nullptr);
    const int64_t afterFrom = TestPeers::CRtpCaptureCheck::NowMicros();
    ASSERT_TRUE(PanelSecondsPass(*remaining, 2));
    const int64_t afterTo = TestPeers::CRtpCaptureCheck::NowMicros();
    capture.Stop();
    EXPECT_GE(HeardAt(first, kClientToneHz, afterFrom, afterTo), kStretchHeardMs);
    EXPECT_LT(HeardAt(first, second.ToneHz(), afterFrom, afterTo), kStretchHeardMs / 10);
    ASSERT_TRUE(first.Control().Command("hangup", "", kPeerMs));
    ASSERT_TRUE(Until([&] { return AllIdle(*container); })) << Statuses(*container);
    BlindTransfers(window, *container);
}

void ConferenceCallProcessTest::CallFromIdlePanel(CallPanelContainer& container, const char* number)
{
    CallPanel* idle = container.getFreeCallPanel();
    ASSERT_NE(idle, nullptr);
    QWidget* numberBox = idle->findChild<QWidget*>("m_pInputNumberBox");
    ASSERT_NE(numberBox, nullptr);
    QLineEdit* edit = numberBox->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(edit));
    QTest::keyClicks(edit, number);
    ASSERT_NO_FATAL_FAILURE(Click(idle->findChild<QToolButton*>("CallPanel_InitCallBtn")));
}

void ConferenceCallProcessTest::BlindTransfers(CWEQMainWindow& window, CallPanelContainer& container)
{
    FirstCallAgent& target = peers.agent2000;
    FirstCallAgent& transferee = peers.agent2001;
    TestPeers::CSipCapture sip;
    std::string error;
    if (!sip.Start(peers.Kamailio().Port(), error))
        QELTO_PEER_MISSING() << error;

    // 2001, called from an idle panel, is handed to 2000 with the panel's
    // Transfer box: 2001 calls 2000, and the station's call ends.
    ASSERT_NO_FATAL_FAILURE(CallFromIdlePanel(container, "2001"));
    ASSERT_GT(transferee.Control().AwaitEvent("CALL_ESTABLISHED", 2, kPeerMs), 0) << transferee.Peer().Log() << Logs();
    CallPanel* panel = PanelShowing(container, "Active Call");
    ASSERT_NE(panel, nullptr) << Statuses(container);
    ASSERT_NO_FATAL_FAILURE(
        EnterInPanelBox(*panel, "CallPanel_TransferBtn", "m_pTransferControlBox", "2000", "Transfer"));
    EXPECT_GT(target.Control().AwaitEvent("CALL_ESTABLISHED", 2, kPeerMs), 0) << target.Peer().Log() << Logs();
    EXPECT_TRUE(Until([&] { return target.Peer().Log().find("Call established: sip:2001@") != std::string::npos; }))
        << target.Peer().Log();
    EXPECT_TRUE(Until([&] { return AllIdle(container); })) << Statuses(container);
    ASSERT_TRUE(transferee.Control().Command("hangup", "", kPeerMs));
    ASSERT_GT(target.Control().AwaitEvent("CALL_CLOSED", 2, kPeerMs), 0) << target.Peer().Log();

    // A transfer to a number nobody has: 2001's call to it fails, the
    // window says so, and the station's call with 2001 goes on.
    ASSERT_NO_FATAL_FAILURE(CallFromIdlePanel(container, "2001"));
    ASSERT_GT(transferee.Control().AwaitEvent("CALL_ESTABLISHED", 4, kPeerMs), 0) << transferee.Peer().Log() << Logs();
    panel = PanelShowing(container, "Active Call");
    ASSERT_NE(panel, nullptr) << Statuses(container);
    ASSERT_NO_FATAL_FAILURE(TransferFailsAndTheCallGoesOn(window, *panel, "2999", [this] { return Logs(); }));
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "blind-transfer-failed"));

    // The same call, through its failed transfer, takes 2000 into a
    // conference; 2000 leaves, and 2001's call and its panel go on.
    const size_t closedBefore = ClosedCalls(transferee);
    ASSERT_NO_FATAL_FAILURE(
        EnterInPanelBox(*panel, "CallPanel_ConferenceBtn", "m_pConferenceControlBox", "2000", "Conference"));
    ASSERT_GT(target.Control().AwaitEvent("CALL_ESTABLISHED", 3, kPeerMs), 0) << target.Peer().Log() << Logs();
    ASSERT_TRUE(Until([&] { return bus.Of<Msg::CConferenceCreatedEvent>().size() == 2; })) << Logs();
    ASSERT_TRUE(Until([&] { return BothActive(container); })) << Statuses(container);
    ASSERT_TRUE(target.Control().Command("hangup", "", kPeerMs));
    ASSERT_TRUE(Until([&] { return bus.Of<Msg::CConferenceEndedEvent>().size() == 2; })) << Logs();
    EXPECT_TRUE(Until([&] { return QeltoTest::FindWidgetWithText(window, "2000") == nullptr; }))
        << Statuses(container);
    CallPanel* remaining = PanelShowing(container, "Active Call");
    ASSERT_NE(remaining, nullptr) << Statuses(container) << Logs();
    EXPECT_NE(QeltoTest::FindWidgetWithText(*remaining, "2001"), nullptr) << Statuses(container);
    EXPECT_EQ(ClosedCalls(transferee), closedBefore) << "the call with 2001 goes on";

    ASSERT_TRUE(transferee.Control().Command("hangup", "", kPeerMs));
    EXPECT_TRUE(Until([&] { return AllIdle(container); })) << Statuses(container);

    // The REFERs name each target at the registrar, as the calls' INVITEs
    // do (tshark reads them on kamailio's port, coming and going).
    sip.Stop();
    std::vector<std::string> referred;
    for (const auto& message : sip.Messages())
        if (message.text.rfind("REFER ", 0) == 0)
            referred.push_back(message.Header("Refer-To"));
    EXPECT_NE(std::find(referred.begin(), referred.end(), "<" + peers.Uri("2000") + ">"), referred.end());
    EXPECT_NE(std::find(referred.begin(), referred.end(), "<" + peers.Uri("2999") + ">"), referred.end());
    for (const std::string& referTo : referred)
        EXPECT_NE(referTo.find("@" + peers.Kamailio().Address()), std::string::npos) << referTo;
}

TEST_F(ConferenceCallProcessTest, AThreeWayCallThatDissolvesAndBlindTransfersFromTheCallPanel)
{
    EXPECT_EQ(RunProgramHere(peers, manager, [this] { Scenario(); }), 0);
}

} // namespace
