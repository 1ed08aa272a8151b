// The tour's H.323 station: the program's own start-up in this process
// (as the SIP tour runs it) with the H.323 demo's peers as scripts/run.sh
// --demo-h323 starts them (demo_h323_peers: the test gatekeeper on the
// standard RAS port of the test's network namespace, its call-signalling
// side with the scripted call server, the station's password stored in
// the data folder) and the data folder the demo's script writes for the
// H.323 station 1000. The station signs in at the start and its main window
// shows it signed in (photographed and checked) as a station of the model
// the downloaded set type names; it signs out, the gatekeeper sees the
// unregistration, and the program quits with 0.
#include "agent/main/tests/integration/tour/TourProgram.h"

#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TourSteps::kTourStationPassword;

class H323TourTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(home.Write(error, {"--h323", "127.0.0.1"})) << error;
        ASSERT_TRUE(peers.Start(QELTO_DEMO_H323_PEERS,
                                {"--password", kTourStationPassword, "--client-home", home.Path()}, error))
            << error;
    }
};

TEST_F(H323TourTest, TheStationSignsInAndOutAndTheProgramQuits)
{
    Run(
        {},
        [this](CWEQMainWindow& window) {
            EXPECT_TRUE(peers.HasLine("registered 1")) << peers.Printed();
            // Signed in as a station of a supported model: the window shows
            // the station idle with its microphone button on and its lines, and
            // no box says the station type is not supported.
            EXPECT_TRUE(
                FirstCallTest::Until([&] { return Logs().find("Station state is idle") != std::string::npos; }));
            const auto* microphone = qobject_cast<QWidget*>(TourSteps::TourControl(window, "BtnMicrophone"));
            ASSERT_NE(microphone, nullptr);
            EXPECT_TRUE(microphone->isEnabled());
            ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(window, "tour-h323-main-window", "Line 1"));
            EXPECT_EQ(TourSteps::ShownOf("CCustomMessageBox"), nullptr) << Logs();
            ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutAndQuit(window, home));
            EXPECT_TRUE(FirstCallTest::Until([&] { return peers.HasLine("unregistered 1"); })) << peers.Printed();
        },
        false);
}

} // namespace
