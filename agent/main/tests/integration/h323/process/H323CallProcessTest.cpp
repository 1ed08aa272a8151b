// The H.323 milestone through the program's own start-up in this process,
// with its own event loop, driven with QTest on its real windows under Xvfb
// with openbox: the data folder names the test gatekeeper at 127.0.0.1 (the
// test runs in its own network namespace, where the standard RAS port is
// free) and station 1000, whose password waits in the folder's credential
// store. The station signs in at the start and the main window shows the
// downloaded call appearances as its call panels; 2001 from the dial pad
// reaches the scripted call server (testing/h323call/scripts/
// program-calls.script: a's press and the digits) and the call is active
// by a's lamps; the call server's fast-start answer names the RTP sink,
// which decodes the microphone's tone while its own tone plays at the
// loudspeaker; hold and resume by the lamps; a call rung on a is answered
// from its panel and ended; the history window lists both; the station
// signs out and the program quits with 0, having played the sink's tone.
// tshark reads every RAS, call-signalling and RTP packet of the run.
#include "agent/main/tests/integration/h323/H323StationPeers.h"
#include "agent/main/tests/integration/tour/TourProgram.h"

#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/qt/Screenshot.h"
#include "voiceengine/audio/AudioDevice.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FirstCallTest::Click;
using FirstCallTest::Find;
using FirstCallTest::PanelShowing;
using FirstCallTest::Photograph;
using FirstCallTest::StatusText;
using FirstCallTest::Until;

// The data folder's sound device, the program's microphone and loudspeaker.
constexpr const char* kH323ProcDevice = "wav:qelto-agent";

class H323CallProcessTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        std::string why;
        if (!TestPeers::CPduDissector::Available(why))
            QELTO_PEER_MISSING() << why;
        std::string error;
        ASSERT_TRUE(home.Write(error, {"--h323", "127.0.0.1"})) << error;
        ASSERT_NO_FATAL_FAILURE(station.StartPeers(home.Path(), false));
        ASSERT_TRUE(station.WriteMicrophone(Microphone()));
        qvoe::RegisterWavDevice(kH323ProcDevice, Microphone(), Heard());
    }
    void TearDown() override { qvoe::UnregisterWavDevice(kH323ProcDevice); }

    std::string Microphone() const { return scratch.Path() + "/microphone.wav"; }
    std::string Heard() const { return scratch.Path() + "/heard.wav"; }
    // Until the panel shows the status.
    bool Shows(const CallPanel& panel, const QString& status)
    {
        return Until([&] { return StatusText(panel) == status; });
    }
    void Scenario(CWEQMainWindow& window);

    TempDir scratch;
    H323StationTest::H323StationPeers station;
};

void H323CallProcessTest::Scenario(CWEQMainWindow& window)
{
    auto& script = station.callServer.Script();
    // The download's three call appearances, each a call panel.
    auto* container = Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(Until([&] { return container->panels().size() == 3; })) << container->panels().size();
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "h323-process-signed-in"));

    // 2001 and Dial on the dial pad: a's press and the digits; active by a's
    // lamps.
    ASSERT_TRUE(script.PlayFile(TestTree::SourcePath("testing/h323call/scripts/program-calls.script")));
    DialPad* dialPad = FirstCallTest::EnterOnDialPad(window, *container, "2001");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();
    CallPanel* panel = PanelShowing(*container, "Active Call");
    ASSERT_NE(panel, nullptr) << station.Failures() << Logs();
    EXPECT_EQ(station.Failures(), "");
    EXPECT_EQ(panel->property("name").toString(), "BlueActive");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*panel, "2001"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "h323-process-active-call"));
    ASSERT_NO_FATAL_FAILURE(station.ExchangeFastStartTones());

    // Held by a's wink, resumed by its lamps again.
    script.Continue();
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_HoldCallBtn")));
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();
    ASSERT_TRUE(Shows(*panel, "Held Call")) << station.Failures();
    EXPECT_EQ(panel->property("name").toString(), "Orange");
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "h323-process-held-call"));
    script.Continue();
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RetrieveCallBtn")));
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();
    ASSERT_TRUE(Shows(*panel, "Active Call")) << station.Failures();

    // Ended from the panel: a's lamps go off.
    script.Continue();
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();
    ASSERT_TRUE(Shows(*panel, "Idle")) << station.Failures();

    // A call rings on a, is answered from its panel and ended.
    script.Continue();
    CallPanel* ringing = PanelShowing(*container, "Incoming Call");
    ASSERT_NE(ringing, nullptr) << station.Failures();
    ASSERT_NO_FATAL_FAILURE(Click(ringing->findChild<QToolButton*>("CallPanel_AcceptCallBtn")));
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();
    ASSERT_TRUE(Shows(*ringing, "Active Call")) << station.Failures();
    EXPECT_NE(QeltoTest::FindWidgetWithText(*ringing, "Ola Berg"), nullptr);
    script.Continue();
    ASSERT_NO_FATAL_FAILURE(Click(ringing->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    EXPECT_TRUE(script.WaitIdle(std::chrono::milliseconds(H323StationTest::kStationWaitMs)));
    EXPECT_TRUE(script.Done()) << station.Failures();
    EXPECT_TRUE(Shows(*ringing, "Idle"));

    // The history window lists the call to 2001 as outgoing and the one
    // from 2002 as incoming.
    ASSERT_NO_FATAL_FAILURE(Click(window.findChild<QToolButton*>("MainWindow_BtnHistory")));
    auto* history = Find<HistoryDialog>();
    ASSERT_NE(history, nullptr);
    const auto listed = [&](const char* direction, const char* number) {
        QAbstractItemModel* rows = history->proxyModel();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 0).data().toString() == direction && rows->index(row, 2).data().toString() == number)
                return true;
        return false;
    };
    EXPECT_TRUE(Until([&] { return history->isVisible() && listed("O", "2001") && listed("I", "2002"); }));
    ASSERT_NO_FATAL_FAILURE(Photograph(window, "h323-process-history"));

    ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutAndQuit(window, home));
}

TEST_F(H323CallProcessTest, SignsInCallsHoldsAnswersAndSignsOutFromTheWindows)
{
    Run({}, [this](CWEQMainWindow& window) { Scenario(window); }, false);
    station.ExpectEndedCleanly(Heard());
}

} // namespace
