// The dial pad's keys in a call of the whole program, as the demo runs it
// (its peers with the second party, 2001, answering with a 1.5 kHz tone for
// 120 s; the program's own start-up in this process under Xvfb, the
// station signed in as 1000): a party of the test's own, 2002 at the
// demo's kamailio, calls the station, which answers and drops the call;
// then 2001 is called from the dial pad and the pad's 5 is pressed ten
// times in that call, each press once the party heard the one before.
// The first press comes as soon as the call is up, before the window has
// handled any of the call's events (the test waits for the call without
// running the event loop), and the sixth after the focus went to the idle
// second line's number box: every press reaches 2001 as a telephone-event
// of the key 5, which tshark reads off the wire (the station's RTP port
// range is narrowed to 32 ports, which the capture takes whole), and no
// number box holds a digit of them.
#include "agent/main/tests/integration/tour/TourProgram.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "testing/BaresipPeer.h"
#include "testing/RequirePeer.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/SipCapture.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using FirstCallTest::Click;
using FirstCallTest::PanelShowing;
using FirstCallTest::StatusText;
using FirstCallTest::Until;

constexpr const char* kKeysDevice = "wav:qelto-agent";
constexpr const char* kKeysParty = "2001";
constexpr const char* kKeysCaller = "2002";
constexpr int kKeysCallerSilenceMs = 120000;
constexpr int kKeysPresses = 10;
// The press after which the focus goes to the idle line's number box.
constexpr int kKeysFocusMovedAfter = 5;
constexpr int kKeysEvent = 5;
constexpr int kKeysRtpPortLow = 1024;
constexpr int kKeysRtpPortRange = 32;

class ProgramKeysTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartDemoWithSecondParty(QELTO_DEMO_PEERS, kKeysRtpPortLow, kKeysRtpPortRange));
        if (IsSkipped())
            return;
        std::string error;
        const std::string silence = scratch.Path() + "/silence.wav";
        ASSERT_TRUE(TestAudio::WriteTestWav(silence, TestAudio::MakeTone(8000, 1000.0, kKeysCallerSilenceMs, 0), 8000));
        qvoe::RegisterWavDevice(kKeysDevice, silence, scratch.Path() + "/heard.wav");
        caller.PlayAndRecord(silence, 8000, scratch.Path());
        caller.RegisterWith(std::stoi(port), "demo", "127.0.0.2");
        if (!caller.Start(error, kKeysCaller))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(TestThreads::WaitUntil([this] { return caller.Log().find("200 OK") != std::string::npos; }))
            << caller.Log();
        if (!sip.Start(std::stoi(port), error))
            QELTO_PEER_MISSING() << error;
        std::vector<int> ports;
        for (int each = kKeysRtpPortLow; each <= kKeysRtpPortLow + kKeysRtpPortRange; ++each)
            ports.push_back(each);
        if (!rtp.Start(ports, error))
            QELTO_PEER_MISSING() << error;
    }
    void TearDown() override { qvoe::UnregisterWavDevice(kKeysDevice); }

    // How many key presses of the key the demo's parties heard end.
    size_t PartyHeard(int key) const
    {
        const std::string heard = "received event: '" + std::to_string(key) + "' (end=1)";
        size_t count = 0;
        for (QDirIterator it(QString::fromStdString(peers.Folder()), {"baresip.log"}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const std::string log = TestFiles::ReadFileText(it.next().toStdString());
            for (size_t at = log.find(heard); at != std::string::npos; at = log.find(heard, at + 1))
                ++count;
        }
        return count;
    }
    // Each line's number box, with what it holds.
    static std::string NumberBoxes(CallPanelContainer& container)
    {
        std::string texts;
        for (CallPanel* panel : container.panels())
            texts += panel->objectName().toStdString() + ": \"" + NumberBox(*panel)->text().toStdString() + "\" ";
        return texts;
    }
    static QLineEdit* NumberBox(CallPanel& panel)
    {
        auto* box = panel.findChild<QWidget*>("m_pInputNumberBox");
        return box ? box->findChild<QLineEdit*>() : nullptr;
    }

    void IncomingCallAnsweredAndDropped(CallPanelContainer& container);
    void DialledCallWithKeys(CWEQMainWindow& window, CallPanelContainer& container);
    void CheckEventsOnTheWire();

    TempDir scratch;
    TestPeers::CBaresipPeer caller;
    TestPeers::CSipCapture sip;
    TestPeers::CRtpCaptureCheck rtp;
};

void ProgramKeysTest::IncomingCallAnsweredAndDropped(CallPanelContainer& container)
{
    ASSERT_TRUE(caller.Dial("sip:1000@127.0.0.2:" + port));
    CallPanel* incoming = PanelShowing(container, "Incoming Call");
    ASSERT_NE(incoming, nullptr) << caller.Log() << Logs();
    ASSERT_NO_FATAL_FAILURE(Click(incoming->findChild<QToolButton*>("CallPanel_AcceptCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*incoming) == "Active Call"; })) << Logs();
    ASSERT_NO_FATAL_FAILURE(Click(incoming->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*incoming) == "Idle"; })) << Logs();
}

void ProgramKeysTest::DialledCallWithKeys(CWEQMainWindow& window, CallPanelContainer& container)
{
    DialPad* dialPad = FirstCallTest::EnterOnDialPad(window, container, kKeysParty);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    auto* five = dialPad->findChild<QToolButton*>("m_pBtn5");
    ASSERT_NE(five, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    // The call is up in the control layer; the window has not run since the
    // click, so no line shows the call yet.
    ASSERT_TRUE(TestThreads::WaitUntil([] { return CWEQAdaptor::Instance()->GetActiveCallId() != -1; },
                                       std::chrono::milliseconds(FirstCallTest::kPeerMs)))
        << Logs();
    five->click();
    for (int press = 1; press <= kKeysPresses; ++press) {
        if (press > 1)
            ASSERT_NO_FATAL_FAILURE(Click(five));
        ASSERT_TRUE(Until([&] { return PartyHeard(kKeysEvent) >= static_cast<size_t>(press); }))
            << kKeysParty << " heard " << PartyHeard(kKeysEvent) << " of " << press << " presses; "
            << NumberBoxes(container) << Logs();
        if (press == kKeysFocusMovedAfter) {
            CallPanel* idle = container.getFreeCallPanel();
            ASSERT_NE(idle, nullptr);
            NumberBox(*idle)->setFocus();
        }
    }
    CallPanel* panel = PanelShowing(container, "Active Call");
    ASSERT_NE(panel, nullptr) << Logs();
    EXPECT_EQ(NumberBoxes(container).find(std::to_string(kKeysEvent)), std::string::npos) << NumberBoxes(container);
    // The DTMF box the keys opened closes with its Back button; then the
    // call is dropped.
    auto* dtmfBox = panel->findChild<QWidget*>("m_pDTMFInputBox");
    ASSERT_NE(dtmfBox, nullptr);
    QToolButton* back = nullptr;
    for (QToolButton* button : dtmfBox->findChildren<QToolButton*>())
        if (button->property("name").toString() == "CancelDTMF")
            back = button;
    ASSERT_NO_FATAL_FAILURE(Click(back));
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*panel) == "Idle"; })) << Logs();
}

// The station's INVITE to the party names the telephone-event payload
// type; its packets from the station's ports carry ten events (one RTP
// timestamp each), every one the key 5.
void ProgramKeysTest::CheckEventsOnTheWire()
{
    sip.Stop();
    rtp.Stop();
    int eventType = -1;
    for (const auto& message : sip.Messages()) {
        if (eventType != -1 || message.text.rfind(std::string("INVITE sip:") + kKeysParty + "@", 0) != 0)
            continue;
        const size_t name = message.text.find(" telephone-event/8000");
        const size_t map = name == std::string::npos ? name : message.text.rfind("a=rtpmap:", name);
        if (map != std::string::npos)
            eventType = std::atoi(message.text.c_str() + map + 9);
    }
    ASSERT_NE(eventType, -1) << "no telephone-event in the station's offer to " << kKeysParty;
    std::set<uint32_t> events;
    std::set<int> codes;
    for (const auto& packet : rtp.EventPackets(eventType)) {
        if (packet.sourcePort < kKeysRtpPortLow || packet.sourcePort > kKeysRtpPortLow + kKeysRtpPortRange)
            continue;
        events.insert(packet.timestamp);
        codes.insert(packet.event);
    }
    EXPECT_EQ(events.size(), static_cast<size_t>(kKeysPresses));
    EXPECT_EQ(codes, std::set<int>{kKeysEvent});
}

TEST_F(ProgramKeysTest, KeysOfTheDialPadReachACallDialledAfterAnAnsweredOne)
{
    Run({"--ZqPrimaryAddress", "127.0.0.2:" + port + ";transport=udp"}, [this](CWEQMainWindow& window) {
        auto* container = FirstCallTest::Find<CallPanelContainer>();
        ASSERT_NE(container, nullptr);
        ASSERT_NO_FATAL_FAILURE(IncomingCallAnsweredAndDropped(*container));
        ASSERT_NO_FATAL_FAILURE(DialledCallWithKeys(window, *container));
        ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutAndQuit(window, home));
    });
    ASSERT_NO_FATAL_FAILURE(CheckEventsOnTheWire());
}

} // namespace
