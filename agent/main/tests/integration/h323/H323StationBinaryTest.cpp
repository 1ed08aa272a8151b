// The real program as an H.323 station signs in at the start, in password
// mode and in key-exchange mode: the gatekeeper serves its discovery,
// registration and station data download, the program takes the login and
// the downloaded access codes, and its main window is photographed and
// checked, each of its windows having come up once at its size and place
// with no sign-in dialog shown and gone and no missing call server
// announced; a stop request, confirmed, signs the station out (URQ) and
// ends the program with 0. tshark reads every RAS message of the run without a
// malformed mark.
#include "agent/main/tests/integration/h323/H323StationProgram.h"
#include "testing/pattern/TextPattern.h"
#include "testing/qt/WindowEvents.h"

#include <utility>

namespace {

using H323StationTest::kStationPassword;
using H323StationTest::kStationWaitMs;

struct SH323StationMode {
    const char* name;
    bool keyExchange;
};

class H323StationBinaryTest : public ::testing::TestWithParam<SH323StationMode> {
protected:
    void SetUp() override { station.SetUp(GetParam().keyExchange); }
    void TearDown() override { station.TearDown(); }

    H323StationTest::H323StationProgram station;
};

TEST_P(H323StationBinaryTest, SignsInAtTheStartShowsItsWindowAndSignsOutOnQuit)
{
    QeltoTest::WindowEvents events;
    ASSERT_TRUE(events.Connected());
    ASSERT_NO_FATAL_FAILURE(station.StartClient());
    // Registered with the download answered, and the program took the
    // login's answer and the downloaded access codes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.gatekeeper->Registrations() == 1; }, kStationWaitMs))
        << station.Failures();
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.Logged("FAC: Assist - *91"); }, kStationWaitMs));
    // The login is answered once the call-signalling channel is up (in
    // key-exchange mode its messages carry the registration's session).
    const std::string answered("CExtensionController::OnLoginResponse:[0-9]+ \\| Enter, statusCode = 0\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return TextPattern::Search(station.Log(), answered); }, kStationWaitMs))
        << "the login answered with 0";

    // The main window, photographed and checked.
    const std::vector<std::pair<const char*, const char*>> windows = {{"^Qelto Wendal$", "main-window"}};
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.Logged("Extension Log-in success"); }, kStationWaitMs))
        << "the window signed in";
    EXPECT_EQ(station.callServer.Gatekeeper().BadIcvCount(), 0);
    for (const auto& window : windows)
        ASSERT_NO_FATAL_FAILURE(station.Photograph(station.AwaitWindow(window.first),
                                                   QString("h323-%1-%2").arg(window.second, GetParam().name)));

    // The start as a person sees it: each window comes up once, at its size
    // and place, the sign-in done at once shows no sign-in dialog, and no
    // start-up step says that no call server is configured (the folder
    // names the gatekeeper).
    const QList<QeltoTest::WindowEvents::Window> shown = events.MappedWindows(station.client.processId());
    EXPECT_EQ(QeltoTest::WindowEvents::NotShownOnce(shown).toStdString(), "");
    for (const QeltoTest::WindowEvents::Window& window : shown)
        EXPECT_NE(window.title.toStdString(), "Qelto Agent Sign In") << "the sign-in dialog showed at the start";
    EXPECT_TRUE(station.Logged("<status>SecurityInit</status>")) << "the start-up's steps are logged";
    EXPECT_FALSE(station.Logged("<status>no_call_server</status>"));

    ASSERT_NO_FATAL_FAILURE(station.QuitConfirmed());
    EXPECT_EQ(station.gatekeeper->Unregistrations(), 1);

    station.gatekeeper->Stop();
    EXPECT_EQ(station.Failures(), "");
    EXPECT_EQ(station.RasDissectionProblems(), "");
    EXPECT_EQ(station.Log().find(kStationPassword), std::string::npos) << "the password in the log";
}

INSTANTIATE_TEST_SUITE_P(Modes, H323StationBinaryTest,
                         ::testing::Values(SH323StationMode{"password", false}, SH323StationMode{"eke", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
