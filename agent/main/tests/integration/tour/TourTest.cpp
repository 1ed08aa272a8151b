// The tour of the whole program: its own start-up in this process (the
// start-up function with the program's seams and its own event loop, which
// the tour runs in and quits) under Xvfb with openbox, with the demo's
// peers as scripts/run.sh --demo starts them (demo_peers: kamailio,
// baresip 2000 answering with a 10 s tone, and here also baresip 2001 and
// prosody with an echoing slixmpp party) and the data folder the demo's
// script writes. The station signs in as 1000 at the start; every window
// and view of the main window's buttons and menu is opened once,
// photographed and checked, with the main menu, the new workspace's name
// box and the confirm-quit question; a call to 2001 takes 2000 into a conference,
// which ends when 2000 hangs up, and is dropped: typing into a number box
// at the display still works; 2001, called again, is transferred blind to
// 2000 (2001 reaches 2000 through the demo's registrar), and once more to a
// number nobody has (the window says "Transfer failed" and the call goes
// on), and is then transferred to 2000 through a consult call; the
// ring-back, a dial-pad key's tone and the ring (in a panel naming the
// contact) are heard (TourSounds.h); the party's chat message reaches the core and the answer
// the core sends comes back; a microphone chosen in the settings dialog is
// saved in the data folder; the station signs out and the program quits
// with 0.
#include "agent/main/tests/integration/tour/TourProgram.h"
#include "agent/main/tests/integration/tour/TourSounds.h"

#include "adaptor/xmpp/StropheClient.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/config/ConfigDialogWindow.h"
#include "core/base/TextConversion.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ConferenceMessages.h"
#include "message/InstantMessageMessages.h"
#include "testing/RequirePeer.h"
#include "voiceengine/audio/AudioDevice.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FirstCallTest::Click;
using FirstCallTest::EnterInPanelBox;
using FirstCallTest::Find;
using FirstCallTest::PanelShowing;
using FirstCallTest::StatusText;
using FirstCallTest::Until;
using TourSteps::kTourStationPassword;
using TourSteps::STourWindow;

// The data folder's sound device, and the microphone the settings choose.
constexpr const char* kTourDevice = "wav:qelto-agent";
constexpr const char* kTourMicrophone = "wav:tour-microphone";
constexpr int32_t kTourConsultTransferSetting = 738;
constexpr int32_t kTourMicrophoneSetting = 726;

// The windows and views of the main window's buttons and menu entries.
const STourWindow kTourWindows[] = {
    {"tour-contacts", "BtnContacts", "ContactListDlg", "Add contact"},
    {"tour-history", "BtnHistory", "HistoryDialog", "History"},
    {"tour-features", "BtnFeatures", "FeatureButtonsDialog", "Empty"},
    {"tour-dial-pad", "BtnDialPad", "DialPad", "Redial"},
    {"tour-stats-console", "BtnStatsConsole", "StatsConsole", "Stats Console"},
    {"tour-call-details", "BtnMediaQuality", "QualityWindow", "Call"},
    {"tour-browser", "BtnBrowser", "BrowserDialog", "Browser"},
    {"tour-sign-in", "ActRegister", "LoginDialog", "Sign In"},
    {"tour-about", "ActAbout", "AboutDialog", "Qelto Agent version:"},
};

class ProgramTourTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        std::string error;
        if (!peers.Start(QELTO_DEMO_PEERS, {peers.Folder(), "--second-party", "--xmpp", "1000", kTourStationPassword},
                         error))
            QELTO_PEER_MISSING() << error;
        const std::vector<std::string> xmpp = peers.Values("xmpp");
        ASSERT_EQ(xmpp.size(), 2u) << peers.Printed();
        port = peers.Values("sip").empty() ? std::string() : peers.Values("sip").front();
        ASSERT_FALSE(port.empty()) << peers.Printed();
        ASSERT_TRUE(home.Write(error, {"--xmpp", xmpp[0]})) << error;
        ASSERT_TRUE(sounds.Prepare(home.Path() + "/config.xml", port, error)) << error;
        ASSERT_TRUE(AppTestKit::StoreStationPassword(home.Path(), kTourStationPassword));
        // The XMPP server's certificate is of the demo's own CA.
        Strophe::CStropheClient::GetInstance()->SetTrustedCAFile(xmpp[1].c_str());
        const std::string tone = scratch.Path() + "/tone.wav";
        ASSERT_TRUE(TestAudio::WriteTestWav(tone, TestAudio::MakeTone(8000, 700.0, 120000, 8000), 8000));
        qvoe::RegisterWavDevice(kTourDevice, tone, scratch.Path() + "/heard.wav");
        qvoe::RegisterWavDevice(kTourMicrophone, tone, "");
    }
    void TearDown() override
    {
        qvoe::UnregisterWavDevice(kTourDevice);
        qvoe::UnregisterWavDevice(kTourMicrophone);
    }

    // The demo's baresip logs, one after the other.
    std::string PeerLogs() const
    {
        std::string logs;
        for (QDirIterator it(QString::fromStdString(peers.Folder()), {"baresip.log"}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            logs += TestFiles::ReadFileText(it.next().toStdString());
        return logs;
    }
    // How often they hold the text.
    size_t PeerLogged(const std::string& text) const
    {
        const std::string logs = PeerLogs();
        size_t count = 0;
        for (size_t at = logs.find(text); at != std::string::npos; at = logs.find(text, at + 1))
            ++count;
        return count;
    }
    static bool AllIdle(CallPanelContainer& container)
    {
        const QList<CallPanel*> panels = container.panels();
        return std::all_of(panels.begin(), panels.end(), [](CallPanel* p) { return StatusText(*p) == "Idle"; });
    }
    // A message of the chat whose body is the text, once the core got one.
    std::shared_ptr<const Msg::CInstantMessageReceivedEvent> ChatReceived(const wchar_t* body)
    {
        std::shared_ptr<const Msg::CInstantMessageReceivedEvent> found;
        Until([&] {
            for (const auto& event : bus.Of<Msg::CInstantMessageReceivedEvent>())
                if (event->message.body == Utils::CStringW(body))
                    found = event;
            return found != nullptr;
        });
        return found;
    }

    void Windows(CWEQMainWindow& window);
    void ConferenceAndTransfer(CWEQMainWindow& window);
    CallPanel* CallFromIdlePanel(CallPanelContainer& container, const char* number);
    void BlindTransfers(CWEQMainWindow& window, CallPanelContainer& container);
    void Chat();
    void Settings(CWEQMainWindow& window);

    TempDir scratch;
    TourSteps::CTourSounds sounds;
};

void ProgramTourTest::Windows(CWEQMainWindow& window)
{
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(window, "tour-main-window", "Line 1"));
    // The views' buttons are among the additional tools, open meanwhile.
    auto* tools = window.findChild<QToolButton*>("m_pChkHideDock");
    ASSERT_NO_FATAL_FAILURE(Click(tools));
    for (const STourWindow& stop : kTourWindows)
        ASSERT_NO_FATAL_FAILURE(TourSteps::Visit(window, stop)) << stop.shot;
    ASSERT_NO_FATAL_FAILURE(Click(tools));
    // The main menu, the box naming a new workspace (its entry is made as
    // the workspace menu opens) and the question a stop request asks, each
    // left with No.
    ASSERT_NO_FATAL_FAILURE(
        TourSteps::LookAtMenu(window, "AgentStateButtonMenu", "tour-main-menu", "Show Sign In Dialog"));
    auto* workspaceMenu = window.findChild<QMenu*>("MainWindow_ActWorkspace");
    ASSERT_NE(workspaceMenu, nullptr);
    QMetaObject::invokeMethod(workspaceMenu, "aboutToShow");
    ASSERT_NO_FATAL_FAILURE(TourSteps::Use(TourSteps::TourControl(window, "_ActAdd")));
    ASSERT_TRUE(TourSteps::Answer("tour-workspace-name", "Custom Workspace", "No"));
    manager->onOpenConfirmQuitDialog(-1);
    ASSERT_TRUE(TourSteps::Answer("tour-quit-question", "", "No"));
}

void ProgramTourTest::ConferenceAndTransfer(CWEQMainWindow& window)
{
    auto* container = Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    // 2001 from the dial pad.
    DialPad* dialPad = FirstCallTest::EnterOnDialPad(window, *container, "2001");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    CallPanel* panel = PanelShowing(*container, "Active Call");
    ASSERT_NE(panel, nullptr) << Logs();

    // 2000 into a conference from the panel, clicked and typed at the
    // display as a person does; 2000's tone ends after 10 s, and with it
    // the conference.
    ASSERT_NO_FATAL_FAILURE(TourSteps::ClickAtDisplay(panel->findChild<QToolButton*>("CallPanel_ConferenceBtn")));
    QWidget* conferenceBox = panel->findChild<QWidget*>("m_pConferenceControlBox");
    ASSERT_NE(conferenceBox, nullptr);
    auto* conferenceNumber = conferenceBox->findChild<QLineEdit*>();
    ASSERT_NO_FATAL_FAILURE(TourSteps::ClickAtDisplay(conferenceNumber));
    QeltoTest::RunTool("xdotool", {"type", "--delay", "50", "2000"});
    ASSERT_TRUE(Until([&] { return conferenceNumber->text() == "2000"; })) << conferenceNumber->text().toStdString();
    QToolButton* conference = nullptr;
    for (QToolButton* button : conferenceBox->findChildren<QToolButton*>())
        if (button->property("name").toString() == "Conference")
            conference = button;
    ASSERT_NO_FATAL_FAILURE(TourSteps::ClickAtDisplay(conference));
    ASSERT_TRUE(Until([&] { return !bus.Of<Msg::CConferenceCreatedEvent>().empty(); })) << Logs();
    ASSERT_TRUE(Until([&] {
        return QeltoTest::FindWidgetWithText(window, "2000") && QeltoTest::FindWidgetWithText(window, "2001");
    }));
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Photograph(window, "tour-conference"));
    ASSERT_TRUE(Until([&] { return !bus.Of<Msg::CConferenceEndedEvent>().empty(); })) << Logs();
    CallPanel* remaining = PanelShowing(*container, "Active Call");
    ASSERT_NE(remaining, nullptr) << Logs();
    EXPECT_NE(QeltoTest::FindWidgetWithText(*remaining, "2001"), nullptr);
    // Dropped by a click at the display: every panel idle, and the number
    // boxes take typing.
    ASSERT_NO_FATAL_FAILURE(TourSteps::ClickAtDisplay(remaining->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(Until([&] { return AllIdle(*container); })) << Logs();
    ASSERT_NO_FATAL_FAILURE(TourSteps::TypesIntoNumberBox(*container, "2001"));

    ASSERT_NO_FATAL_FAILURE(BlindTransfers(window, *container));
    remaining = PanelShowing(*container, "Active Call");
    ASSERT_NE(remaining, nullptr) << Logs();

    // 2001 handed over to 2000 through a consult call: Transfer, then
    // Complete Transfer on the consult call's panel.
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kTourConsultTransferSetting, 1), 0);
    ASSERT_NO_FATAL_FAILURE(
        EnterInPanelBox(*remaining, "CallPanel_TransferBtn", "m_pTransferControlBox", "2000", "Transfer"));
    QToolButton* complete = nullptr;
    ASSERT_TRUE(Until([&] {
        for (CallPanel* candidate : container->panels())
            if (auto* button = candidate->findChild<QToolButton*>("CallPanel_CompletTransferBtn"))
                if (button->isVisible() && button->isEnabled())
                    complete = button;
        return complete != nullptr;
    })) << Logs();
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Photograph(window, "tour-consult-call"));
    QTest::mouseClick(complete, Qt::LeftButton);
    // 2001 calls 2000 as asked, and the station's calls end.
    EXPECT_TRUE(Until([&] { return PeerLogged("Call established: sip:2001@") == 2; })) << "2000 took no call of 2001: " << PeerLogs();
    EXPECT_TRUE(Until([&] { return AllIdle(*container); })) << Logs();
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Photograph(window, "tour-transferred"));
}

// The number typed into the idle panel's box and called; the panel.
CallPanel* ProgramTourTest::CallFromIdlePanel(CallPanelContainer& container, const char* number)
{
    CallPanel* idle = container.getFreeCallPanel();
    QWidget* numberBox = idle ? idle->findChild<QWidget*>("m_pInputNumberBox") : nullptr;
    auto* edit = numberBox ? numberBox->findChild<QLineEdit*>() : nullptr;
    if (edit == nullptr) {
        ADD_FAILURE() << "no idle panel with a number box";
        return nullptr;
    }
    Click(edit);
    QTest::keyClicks(edit, number);
    Click(idle->findChild<QToolButton*>("CallPanel_InitCallBtn"));
    return idle;
}

// 2001, called from an idle panel, is transferred blind to 2000 at the
// SIP domain (no port: 2001 reaches it only through its outbound proxy,
// the demo's registrar), and the station's call ends.
// Called again and transferred to a number nobody has, the window says
// the transfer failed and the call goes on (left active).
void ProgramTourTest::BlindTransfers(CWEQMainWindow& window, CallPanelContainer& container)
{
    ASSERT_NE(CallFromIdlePanel(container, "2001"), nullptr);
    CallPanel* panel = PanelShowing(container, "Active Call");
    ASSERT_NE(panel, nullptr) << Logs();
    ASSERT_NO_FATAL_FAILURE(
        EnterInPanelBox(*panel, "CallPanel_TransferBtn", "m_pTransferControlBox", "2000@127.0.0.2", "Transfer"));
    EXPECT_TRUE(Until([&] { return PeerLogged("Call established: sip:2001@") == 1; })) << "2000 took no call of 2001: " << PeerLogs();
    EXPECT_TRUE(Until([&] { return AllIdle(container); })) << Logs();
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Photograph(window, "tour-blind-transferred"));

    ASSERT_NE(CallFromIdlePanel(container, "2001"), nullptr);
    panel = PanelShowing(container, "Active Call");
    ASSERT_NE(panel, nullptr) << Logs();
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::TransferFailsAndTheCallGoesOn(window, *panel, "2999", [this] { return Logs(); }));
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Photograph(window, "tour-blind-transfer-failed"));
}

void ProgramTourTest::Chat()
{
    // The party's greeting, kept by the server, reaches the core once the
    // station signed in to chat; the core's answer comes back from the
    // party, which echoes it.
    const auto greeting = ChatReceived(L"hello from the party");
    ASSERT_NE(greeting, nullptr) << Logs();
    Msg::CSendInstantMessageRequest answer;
    answer.message.sessionId = greeting->message.sessionId;
    answer.message.to = greeting->message.from;
    answer.message.body = L"hello from the station";
    GetMessageManager()->SendMessage(&answer, 0);
    EXPECT_NE(ChatReceived(L"hello from the station"), nullptr) << Logs();
    EXPECT_TRUE(Until([&] {
        return TestFiles::ReadFileText(peers.Folder() + "/xmpp-party.log").find("hello from the station") !=
               std::string::npos;
    }));
}

void ProgramTourTest::Settings(CWEQMainWindow& window)
{
    // The settings dialog: the Audio page's microphone changed and saved.
    ASSERT_NO_FATAL_FAILURE(TourSteps::Use(TourSteps::TourControl(window, "ActConfiguration")));
    QWidget* dialog = nullptr;
    ASSERT_TRUE(Until([&] { return (dialog = TourSteps::ShownOf("ConfigDialogWindow")) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(*dialog, "tour-settings", "Qelto Agent Settings"));
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::ChooseMicrophone(*dialog, kTourMicrophone));
    ASSERT_NO_FATAL_FAILURE(TourSteps::LookAt(*dialog, "tour-settings-audio", "Audio Input"));
    ASSERT_NO_FATAL_FAILURE(Click(dialog->findChild<QPushButton*>("ConfigurationDialog_SaveBtn")));
    ASSERT_TRUE(Until([&] { return TourSteps::ShownOf("ConfigDialogWindow") == nullptr; }));
    QString stored;
    WEQConfigurationModule::GetSettingString(kTourMicrophoneSetting, stored);
    EXPECT_EQ(stored, kTourMicrophone);
    // Saved in the data folder's configuration.
    EXPECT_TRUE(Until([&] {
        return home.ConfigurationText().find(std::string("<value>") + kTourMicrophone + "</value>") !=
               std::string::npos;
    })) << home.ConfigurationText();
}

TEST_F(ProgramTourTest, EveryWindowACallWithAConferenceAndATransferChatSettingsAndQuit)
{
    Run({"--ZqPrimaryAddress", "127.0.0.2:" + port + ";transport=udp"}, [this](CWEQMainWindow& window) {
        ASSERT_NO_FATAL_FAILURE(Windows(window));
        ASSERT_NO_FATAL_FAILURE(ConferenceAndTransfer(window));
        ASSERT_NO_FATAL_FAILURE(sounds.HearCallSounds(window, kTourDevice));
        ASSERT_NO_FATAL_FAILURE(Chat());
        ASSERT_NO_FATAL_FAILURE(Settings(window));
        ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutAndQuit(window, home));
    });
}

} // namespace
