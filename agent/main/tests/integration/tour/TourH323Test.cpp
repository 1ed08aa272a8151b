// The tour's H.323 station: the program's own start-up in this process
// (as the SIP tour runs it) with the H.323 demo's peers as scripts/run.sh
// --demo-h323 starts them (demo_h323_peers: the test gatekeeper on the
// standard RAS port of the test's network namespace, its call-signalling
// side with the scripted call server, the station's password stored in
// the data folder) and the data folder the demo's script writes for the
// H.323 station 1000. The program first signs in to the kit's
// control-manager server (basic sign-in with the stored user name and
// password, the single profile taken): the contact list is reloaded with
// the package's contact. The station signs in and its main window shows it
// signed in (photographed and checked) as a station of the model the
// downloaded set type names. The program signs out of the control manager:
// the station signs out first (the gatekeeper sees the unregistration),
// and the program goes on running, signed out of the control manager,
// until it is quit with 0. Its RRQ, captured and dissected
// by tshark, carries what the station's login settings ask for, and the
// sign-in hands the call server's auto-answer support to the station.
#include "agent/main/tests/integration/tour/TourControlManager.h"
#include "agent/main/tests/integration/tour/TourProgram.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/BrexnServerPeer.h"
#include "testing/LoopbackCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TrustedServer.h"
#include "testing/h323/LoginRequestOfRrq.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

using TourSteps::kTourStationPassword;

constexpr const char* kTourControlManagerUser = "agent";
constexpr const char* kTourControlManagerPassword = "Secret-1";
constexpr int32_t kEnableAutoAnswerSupport = 630;

class H323TourTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(controlManager.StartTrusted(error)) << error;
        controlManager.AddUser(kTourControlManagerUser, kTourControlManagerPassword);
        controlManager.SetProfiles("Profile: Sales&profile=sales\r\n");
        // The package's documents, with one contact.
        const std::map<std::string, std::string> package = {
            {"Settings.xml", "<Settings/>"},
            {"AuxReasonCodes.xml", "<ReasonCodes><ReasonCodes Id=\"1\" Label=\"Lunch\"/></ReasonCodes>"},
            {"LogOutReasonCodes.xml", "<ReasonCodes/>"},
            {"WorkReasonCodes.xml", "<ReasonCodes/>"},
            {"Preferences.xml", "<Preferences/>"},
            {"ScreenPops.xml", "<ScreenPops/>"},
            {"Contacts.xml", "<Contacts><Contact Id=\"5\" LastName=\"Lee\" Work=\"2001\" SpeedDial=\"true\">"
                             "<ClickToDial Work=\"false\" Mobile=\"false\"/></Contact></Contacts>"},
        };
        for (const auto& [name, text] : package)
            controlManager.PutPackageFile("sales", "settings/" + name, text);
        ASSERT_TRUE(home.Write(error, {"--h323", "127.0.0.1"})) << error;
        // The login settings the RRQ carries: the dynamic-IP product flag,
        // the emergency number 911 as the station's emergency location.
        ASSERT_TRUE(TourSteps::AddSettings(home.Path() + "/config.xml",
                                           {
                                               {"ApplicationSetting743", "2"},
                                               {"PrimaryControlManagerServer", controlManager.BaseUrl()},
                                               {"ApplicationSetting783", kTourControlManagerUser},
                                               {"ApplicationSetting794", "1"},
                                               {"ApplicationSetting809", "1"},
                                               {"DynamicIpSoftPhnProdId", "1"},
                                               {"UseOwnExtForEmergencyCall", "0"},
                                               {"EmergencyPhoneNumber", "911"},
                                               // The call server asks for auto-answer support.
                                               {"ApplicationSetting744", "1"},
                                           }));
        ASSERT_TRUE(AppTestKit::StorePassword(home.Path(), "QeltoAgentBrexn", kTourControlManagerPassword));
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
    TestPeers::CTrustedServer<TestPeers::CBrexnServer> controlManager;
};

TEST_F(H323TourTest, TheStationSignsInAndOutAndTheProgramQuits)
{
    Run(
        {},
        [this](CWEQMainWindow& window) {
            // Signed in to the control manager first: the contact list is
            // reloaded with the package's contact.
            const std::string log = Logs();
            const size_t downloaded = log.find("Downloading Qelto Control Manager configuration finished successfully");
            ASSERT_NE(downloaded, std::string::npos) << log;
            EXPECT_NE(log.find("Load ContactList started", downloaded), std::string::npos) << log;
            EXPECT_EQ(CWEQAdaptor::Instance()->FindContactListItemByPhone("2001", 0).value("lastName").toString(),
                      "Lee");
            EXPECT_TRUE(peers.HasLine("registered 1")) << peers.Printed();
            ExpectTheRrqCarriesTheLoginSettings();
            // The sign-in gave the station's call control the server's
            // auto-answer support (the core's EnableAutoAnswerSupport).
            EXPECT_EQ(Config::CConfigurationManager::GetInstance()->GetIntValue(kEnableAutoAnswerSupport, 0), 1);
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
            ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutOfTheControlManager(window, home));
            EXPECT_TRUE(FirstCallTest::Until([&] { return peers.HasLine("unregistered 1"); })) << peers.Printed();
            ASSERT_NO_FATAL_FAILURE(TourSteps::Use(TourSteps::TourControl(window, "ActQuitAction")));
        },
        false);
}

} // namespace
