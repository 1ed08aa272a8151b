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

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/BrexnServerPeer.h"
#include "testing/LoopbackCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TrustedServer.h"
#include "testing/ToneDetector.h"
#include "testing/h323/LoginRequestOfRrq.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TourSteps::kTourStationPassword;

constexpr const char* kTourControlManagerUser = "agent";
constexpr const char* kTourControlManagerPassword = "Secret-1";
constexpr int32_t kEnableAutoAnswerSupport = 630;
// The data folder's sound device; the demo's call server plays its tone.
constexpr const char* kTourH323Device = "wav:qelto-agent";
constexpr double kTourH323MicrophoneHz = 900.0;
constexpr double kTourH323DemoToneHz = 600.0;
// The least of the demo's tone the program plays, and of the station's RTP
// packets the demo takes (a second of a call's).
constexpr int kTourH323HeardMs = 1000;
constexpr int kTourH323LeastPackets = 50;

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
        const std::string microphone = scratch.Path() + "/microphone.wav";
        ASSERT_TRUE(TestAudio::WriteTestWav(microphone, TestAudio::MakeTone(16000, kTourH323MicrophoneHz, 120000, 8000),
                                            16000));
        qvoe::RegisterWavDevice(kTourH323Device, microphone, Heard());
        ASSERT_TRUE(peers.Start(QELTO_DEMO_H323_PEERS,
                                {"--password", kTourStationPassword, "--client-home", home.Path()}, error))
            << error;
    }
    void TearDown() override { qvoe::UnregisterWavDevice(kTourH323Device); }

    std::string Heard() const { return scratch.Path() + "/heard.wav"; }
    // Until the demo printed the line, bounded.
    bool DemoSays(const std::string& line) const
    {
        return FirstCallTest::Until([&] { return peers.HasLine(line); });
    }
    // The calls the demo's call server saw end.
    size_t Ends() const
    {
        const std::string printed = peers.Printed();
        size_t ends = 0;
        for (size_t at = printed.find("call idle\n"); at != std::string::npos; at = printed.find("call idle\n", at + 1))
            ++ends;
        return ends;
    }
    // Until the panel shows the status, bounded.
    static bool Shows(const CallPanel& panel, const QString& status)
    {
        return FirstCallTest::Until([&] { return FirstCallTest::StatusText(panel) == status; });
    }
    void Calls(CWEQMainWindow& window);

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
    TempDir scratch;
};

void H323TourTest::Calls(CWEQMainWindow& window)
{
    using FirstCallTest::Click;
    auto* container = FirstCallTest::Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    // 2001 and Dial on the dial pad: the call goes out on a, the demo's
    // call server seizes the line and answers the call's audio.
    DialPad* dialPad = FirstCallTest::EnterOnDialPad(window, *container, "2001");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    ASSERT_TRUE(DemoSays("call talking")) << peers.Printed();
    CallPanel* panel = FirstCallTest::PanelShowing(*container, "Active Call");
    ASSERT_NE(panel, nullptr) << peers.Printed() << Logs();
    EXPECT_NE(QeltoTest::FindWidgetWithText(*panel, "2001"), nullptr);
    ASSERT_TRUE(FirstCallTest::PanelSecondsPass(*panel, 2));
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(window, "tour-h323-active-call", "Active Call"));
    // The program plays the demo's tone (its WAV device writes the file as
    // it plays, and anew when the audio starts again after the hold).
    const auto heardMs = [&] {
        std::vector<int16_t> heard;
        std::string error;
        return qvoe::ReadAudioFile(Heard(), qvoe::kFileFormatWavFile, heard, error)
                   ? TestAudio::ToneMs(heard, qvoe::kEngineRate, kTourH323DemoToneHz, -30.0)
                   : 0;
    };
    EXPECT_TRUE(FirstCallTest::Until([&] { return heardMs() >= kTourH323HeardMs; })) << heardMs() << " ms of tone";
    // Held and resumed.
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_HoldCallBtn")));
    ASSERT_TRUE(Shows(*panel, "Held Call")) << peers.Printed();
    EXPECT_TRUE(DemoSays("call held")) << peers.Printed();
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(window, "tour-h323-held-call", "Held Call"));
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RetrieveCallBtn")));
    ASSERT_TRUE(Shows(*panel, "Active Call")) << peers.Printed();
    // Drop: the station goes on hook, the call server turns the lamps off
    // and the panel is idle; the demo took the station's audio.
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(DemoSays("call idle")) << peers.Printed();
    ASSERT_TRUE(Shows(*panel, "Idle")) << peers.Printed();
    // The demo's audio peers report the packets each took ("audio <count>")
    // beside the hold's close ("audio closed"): one peer until the hold, one
    // from the resume to the drop.
    const auto counts = [&] {
        std::vector<int> packets;
        std::istringstream lines(peers.Printed());
        for (std::string line; std::getline(lines, line);) {
            const std::string count = line.rfind("audio ", 0) == 0 ? line.substr(6) : std::string();
            if (!count.empty() && std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
                packets.push_back(std::stoi(count));
        }
        return packets;
    };
    ASSERT_TRUE(FirstCallTest::Until([&] { return counts().size() >= 2; })) << peers.Printed();
    const std::vector<int> taken = counts();
    EXPECT_GE(std::accumulate(taken.begin(), taken.end(), 0), kTourH323LeastPackets) << peers.Printed();
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(window, "tour-h323-dropped", "Line 1"));

    // A call from 2002 rings, is answered from its panel and dropped.
    ASSERT_TRUE(peers.Signal(SIGUSR1));
    CallPanel* ringing = FirstCallTest::PanelShowing(*container, "Incoming Call");
    ASSERT_NE(ringing, nullptr) << peers.Printed();
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(window, "tour-h323-incoming-call", "Ola Berg"));
    ASSERT_NO_FATAL_FAILURE(Click(ringing->findChild<QToolButton*>("CallPanel_AcceptCallBtn")));
    ASSERT_TRUE(Shows(*ringing, "Active Call")) << peers.Printed();
    ASSERT_NO_FATAL_FAILURE(Click(ringing->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(Shows(*ringing, "Idle")) << peers.Printed();

    // 2001 again, dropped from its panel once that showed the call going
    // out: the station goes on hook and the panel is idle. The demo's call
    // server answers as soon as the digits are in, and a loaded machine may
    // show the answer before a look at the panel finds it going out, so the
    // panel's face is taken each time the window's controller reports the
    // call (the panel's own update comes first).
    CallPanel* outgoing = nullptr;
    QObject follower;
    const auto follow = [&](const SessionDetails& details) {
        CallPanel* shown = container->getCallPanelBySessionId(details.getSessionId());
        if (!outgoing && shown && FirstCallTest::StatusText(*shown) == "Outgoing Call")
            outgoing = shown;
    };
    WEQAUserInterfaceController* controller = WEQAUserInterfaceController::Instance();
    QObject::connect(controller, &WEQAUserInterfaceController::addSession, &follower, follow);
    QObject::connect(controller, &WEQAUserInterfaceController::updateSession, &follower, follow);
    dialPad = FirstCallTest::Find<DialPad>();
    ASSERT_NE(dialPad, nullptr);
    CallPanel* idle = container->getFreeCallPanel();
    ASSERT_NE(idle, nullptr);
    QWidget* numberBox = idle->findChild<QWidget*>("m_pInputNumberBox");
    ASSERT_NE(numberBox, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(numberBox->findChild<QLineEdit*>()));
    for (char digit : std::string("2001"))
        ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>(QString("m_pBtn%1").arg(digit))));
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    ASSERT_TRUE(FirstCallTest::Until([&] { return outgoing != nullptr; })) << peers.Printed();
    ASSERT_NO_FATAL_FAILURE(Click(outgoing->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(Shows(*outgoing, "Idle")) << peers.Printed();
    EXPECT_TRUE(FirstCallTest::Until([&] { return Ends() == 3; })) << peers.Printed();

    EXPECT_EQ(peers.Printed().find("call server: "), std::string::npos) << peers.Printed();
    ASSERT_NO_FATAL_FAILURE(TourSteps::TypesIntoNumberBox(*container, "2001"));
}

TEST_F(H323TourTest, TheStationSignsInCallsThroughTheDemosCallServerSignsOutAndTheProgramQuits)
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
            ASSERT_NO_FATAL_FAILURE(Calls(window));
            ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutOfTheControlManager(window, home));
            EXPECT_TRUE(FirstCallTest::Until([&] { return peers.HasLine("unregistered 1"); })) << peers.Printed();
            ASSERT_NO_FATAL_FAILURE(TourSteps::Use(TourSteps::TourControl(window, "ActQuitAction")));
        },
        false);
}

} // namespace
