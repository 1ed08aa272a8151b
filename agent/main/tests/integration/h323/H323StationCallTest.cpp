// The real program as an H.323 station in password mode handles calls from
// its window against the test gatekeeper and the scripted call server
// (testing/h323call/scripts/program-calls.script): the signed-in window
// shows the station's call appearances from its download; 2001 dialled on
// the dial pad reaches the script as a's press and the digits, and the
// call is active once a's lamps say so; the call server's fast-start
// answer names the gatekeeper's RTP sink, which decodes the program's
// microphone tone while the program plays the sink's tone; held and
// resumed by the keys, both by lamps; ended from the window; a call rung on
// a is answered by the key and ended; the history window shows both calls;
// signed out by the key, the station releases its call-signalling
// connection (a Release Complete, read by tshark) and unregisters; signed in
// again from the sign-in dialog it registers anew and calls as the first
// time, with the sink's audio (program-call-again.script); the station
// signs out on quit, and the program ends with 0. tshark reads every RAS,
// call-signalling (with its tunnelled H.245) and RTP packet of the run
// without a malformed mark.
// Each window a person looks at is photographed and checked.
#include "agent/main/tests/integration/h323/H323StationProgram.h"

namespace {

using H323StationTest::kStationWaitMs;

class H323StationCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        station.SetUp(false);
        ASSERT_TRUE(station.WriteMicrophone(station.Microphone()));
    }
    void TearDown() override { station.TearDown(); }

    std::string History(const std::string& query) const
    {
        return QeltoTest::RunTool("sqlite3", {QString::fromStdString(station.Home()) + "/db/agent.db",
                                              QString::fromStdString(query)})
            .trimmed()
            .toStdString();
    }

    H323StationTest::H323StationProgram station;
};

TEST_F(H323StationCallTest, CallsFromTheWindowGoByTheLampsOfItsCallAppearances)
{
    auto& script = station.callServer.Script();
    ASSERT_TRUE(script.PlayFile(TestTree::SourcePath("testing/h323call/scripts/program-calls.script")));
    ASSERT_NO_FATAL_FAILURE(station.StartClient());
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.Logged("Extension Log-in success"); }, kStationWaitMs))
        << station.Failures();
    // The download's three call appearances reach the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.Logged("m_nCallAppearancesCount = -1, count = 3"); },
                                kStationWaitMs));
    EXPECT_FALSE(station.Logged("raiseShowWrongStationMessage")) << "signed out as a station not supported";
    const QString mainWindow = station.AwaitWindow("^Qelto Wendal$");
    ASSERT_NO_FATAL_FAILURE(station.Photograph(mainWindow, "h323-signed-in"));

    ASSERT_NO_FATAL_FAILURE(station.Call2001());
    EXPECT_EQ(station.Failures(), "");
    ASSERT_NO_FATAL_FAILURE(station.Photograph(mainWindow, "h323-active-call"));

    // Fast-start audio: the call server's answer names its sink, which
    // decodes the program's microphone and sends its own tone back.
    ASSERT_NO_FATAL_FAILURE(station.ExchangeFastStartTones());

    // Held by a's wink, resumed by its lamps again.
    script.Continue();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+p", 6)) << station.Failures();
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();
    ASSERT_NO_FATAL_FAILURE(station.Photograph(mainWindow, "h323-held-call"));
    script.Continue();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+p", 4)) << station.Failures();
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();

    // Ended from the window: a's lamps go off.
    script.Continue();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+e", 7)) << station.Failures();
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();

    // A call rings on a, is answered and ended.
    const size_t ringing = station.Faces(2);
    script.Continue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.Faces(2) > ringing; }, kStationWaitMs)) << station.Failures();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+a", 4)) << station.Failures();
    ASSERT_TRUE(station.ScriptPaused()) << station.Failures();
    script.Continue();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+e", 7)) << station.Failures();
    EXPECT_TRUE(script.WaitIdle(std::chrono::milliseconds(kStationWaitMs)));
    EXPECT_TRUE(script.Done()) << station.Failures();

    // Both calls in the history, the outgoing one to 2001 and the one from
    // 2002.
    const std::string query = "select r.farEndAddress || '|' || h.incoming from CALLHISTORYLIST h join "
                              "REMOTEUSERLIST r on r.fromCallList = h.callHistoryId order by h.callHistoryId";
    std::string history;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            history = History(query);
            return history == "2001|O\n2002|I";
        },
        kStationWaitMs))
        << history;

    // The history window, from the view buttons under the calls (its
    // button the second of the row the dial pad opened).
    const size_t historyShown = station.LogCount("UIManager::onDisplayHistory:");
    QeltoTest::RunTool("xdotool", {"mousemove", "--window", mainWindow, "65", "168", "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.LogCount("UIManager::onDisplayHistory:") > historyShown; },
                                kStationWaitMs));
    ASSERT_NO_FATAL_FAILURE(station.Photograph(mainWindow, "h323-history"));

    // Signed out from the window (Ctrl+L, its question answered): the
    // station ends its call-signalling connection with a Release Complete
    // and unregisters, and the sign-in dialog opens.
    ASSERT_TRUE(QeltoTest::ActivateWindow(mainWindow));
    const QStringList boxes = QeltoTest::VisibleWindows(station.client.processId(), "^Qelto Agent");
    QeltoTest::RunTool("xdotool", {"key", "ctrl+l"});
    const QString question = QeltoTest::WaitForNewWindow(station.client.processId(), "^Qelto Agent", boxes);
    ASSERT_TRUE(QeltoTest::ActivateWindow(question)) << "no question before signing out";
    ASSERT_TRUE(station.KeyAndAwaitLog("Return", "Station Logout success")) << station.Failures();
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.gatekeeper->Unregistrations() == 1; }, kStationWaitMs));
    EXPECT_EQ(station.callServer.ReleaseCompleteCauses(), std::vector<std::string>{"16"})
        << "the channel released as the station signed out";

    // Signed in again from the dialog, which holds the stored password: the
    // station registers anew, the call server answers its new channel and
    // the window shows the call appearances again.
    const QString signIn = station.AwaitWindow("^Qelto Agent Sign In$");
    ASSERT_TRUE(QeltoTest::ActivateWindow(signIn)) << "no sign-in dialog after signing out";
    ASSERT_TRUE(station.KeyAndAwait("Return", [&] { return station.LogCount("Extension Log-in success") == 2; }))
        << station.Failures();
    EXPECT_EQ(station.gatekeeper->Registrations(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.LogCount("m_nCallAppearancesCount = -1, count = 3") == 2; },
                                kStationWaitMs));

    // A call as the first, with its fast-start audio, ended from the window.
    ASSERT_TRUE(script.PlayFile(TestTree::SourcePath("testing/h323call/scripts/program-call-again.script")));
    ASSERT_TRUE(QeltoTest::ActivateWindow(mainWindow));
    ASSERT_NO_FATAL_FAILURE(station.Call2001());
    ASSERT_NO_FATAL_FAILURE(station.ExchangeFastStartTones());
    script.Continue();
    ASSERT_TRUE(station.KeyAndAwaitFace("ctrl+e", 7)) << station.Failures();
    EXPECT_TRUE(script.WaitIdle(std::chrono::milliseconds(kStationWaitMs)));
    EXPECT_TRUE(script.Done()) << station.Failures();

    // No error box came up on the way (a station without a release button,
    // for one, is told it cannot drop its calls).
    EXPECT_FALSE(station.Logged("WEQAUserInterfaceController::raiseShowErrorMessage:"));

    ASSERT_NO_FATAL_FAILURE(station.QuitConfirmed());
    station.ExpectEndedCleanly(station.Heard(), 2);
}

} // namespace
