// The tour's H.323 station: the program's own start-up in this process
// (as the SIP tour runs it) with the H.323 demo's peers as scripts/run.sh
// --demo-h323 starts them (demo_h323_peers: the test gatekeeper on the
// standard RAS port of the test's network namespace, its call-signalling
// side with the scripted call server, the station's password stored in
// the data folder) and the data folder the demo's script writes for the
// H.323 station 1000. The station signs in at the start and its main window
// shows it signed in (photographed and checked) as a station of the model
// the downloaded set type names; it signs out, the gatekeeper sees the
// unregistration, and the program quits with 0. Its RRQ, captured and
// dissected by tshark, carries what the station's login settings ask for.
#include "agent/main/tests/integration/tour/TourProgram.h"

#include "testing/LoopbackCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TestFiles.h"
#include "testing/h323/LoginRequestOfRrq.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using TourSteps::kTourStationPassword;

class H323TourTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(home.Write(error, {"--h323", "127.0.0.1"})) << error;
        // The login settings the RRQ carries: the dynamic-IP product flag,
        // the emergency number 911 as the station's emergency location.
        const std::string config = home.Path() + "/config.xml";
        std::string text = TestFiles::ReadFileText(config);
        const size_t end = text.rfind("</ConfigData>");
        ASSERT_NE(end, std::string::npos) << text;
        for (const auto& setting :
             {std::make_pair("DynamicIpSoftPhnProdId", "1"), std::make_pair("UseOwnExtForEmergencyCall", "0"),
              std::make_pair("EmergencyPhoneNumber", "911")})
            text.insert(text.rfind("</ConfigData>"), std::string("<parameter>\n<name>") + setting.first +
                                                         "</name>\n<value>" + setting.second +
                                                         "</value>\n</parameter>\n");
        TestFiles::WriteFileText(config, text);
        rasCaptured = rasCapture.Start({kTourRasPort}, rasCaptureError);
        ASSERT_TRUE(peers.Start(QELTO_DEMO_H323_PEERS,
                                {"--password", kTourStationPassword, "--client-home", home.Path()}, error))
            << error;
    }

    // The station's RRQ as tshark reads it off the gatekeeper's port: its
    // login request carries the dynamic-IP product flag, the emergency
    // number as the emergency location, no shared station control (login
    // mode 1) and the station value (the server does not open the
    // signalling connection).
    void ExpectTheRrqCarriesTheLoginSettings()
    {
        if (!rasCaptured) {
            if (TestPeers::PeersRequired())
                ADD_FAILURE() << rasCaptureError;
            else
                GTEST_LOG_(INFO) << "the RRQ is not checked: " << rasCaptureError;
            return;
        }
        rasCapture.Stop();
        const std::string dissected =
            rasCapture.ReadAs("h225", {"-T", "fields", "-e", "h225.RasMessage", "-e", "data.data"});
        std::istringstream lines(dissected);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("3\t", 0) != 0) // registrationRequest
                continue;
            asn1per::Value login;
            std::string error;
            ASSERT_TRUE(TestH323::LoginRequestOfRrq(line.substr(2), login, error)) << error;
            EXPECT_TRUE(login.Has("dynamicIpProductId"));
            EXPECT_EQ(TestH323::EmergencyLocationOf(login), "emergencyNumber 911");
            EXPECT_FALSE(login.Has("sharedControl"));
            EXPECT_TRUE(login.Has("stationValue"));
            return;
        }
        ADD_FAILURE() << "no RRQ captured on port " << kTourRasPort << ": " << dissected;
    }

    static constexpr int kTourRasPort = 1719;
    TestPeers::CLoopbackCapture rasCapture;
    bool rasCaptured = false;
    std::string rasCaptureError;
};

TEST_F(H323TourTest, TheStationSignsInAndOutAndTheProgramQuits)
{
    Run(
        {},
        [this](CWEQMainWindow& window) {
            EXPECT_TRUE(peers.HasLine("registered 1")) << peers.Printed();
            ExpectTheRrqCarriesTheLoginSettings();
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
