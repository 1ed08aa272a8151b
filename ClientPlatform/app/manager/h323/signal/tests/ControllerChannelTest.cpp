// The registration controller and its call-signalling channel, over the
// real RAS client and channel against the test gatekeeper and its
// call-signalling side: the channel opened after the registration and the
// two reports of its set-up, the uplink stream split into Information
// messages, the connection cut by the server with and without a call, the
// end of a call outside link recovery, and a close under the station's lock.
#include "manager/h323/signal/tests/ControllerFixture.h"

#include "manager/h323/station/StationInfo.h"
#include "testing/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using ControllerTest::CControllerFixture;

class ControllerChannelTest : public CControllerFixture {
protected:
    // Registers with the gatekeeper and waits until the channel is set up
    // (reported at the server's Call Proceeding) and connected (its Connect,
    // which follows).
    void Register(bool autoRetry)
    {
        ASSERT_NO_FATAL_FAILURE(Run("password-registration"));
        ASSERT_EQ(Login(autoRetry), 0);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("24:0"); }))
            << ::testing::PrintToString(reports.Reports());
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            return Locked([&] { return controller.GetCallSignallingState(); }) ==
                   int(H323::CH225Q931CallControl::kU10Active);
        }));
    }
    size_t Find(const std::string& report) const
    {
        const auto all = reports.Reports();
        return size_t(std::find(all.begin(), all.end(), report) - all.begin());
    }
};

TEST_F(ControllerChannelTest, TheRegistrationOpensTheChannelAndReportsRegisteredThenTheChannel)
{
    ASSERT_NO_FATAL_FAILURE(Register(false));
    const auto received = callSignalling.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].type, QX_Q931_SETUP);
    // Registered only once the channel is up, then the channel's report
    // after the pause between them.
    EXPECT_LT(Find("2:0"), Find("3:0"));
    EXPECT_EQ(Find("3:0") + 1, Find("24:0")) << ::testing::PrintToString(reports.Reports());
    EXPECT_GE(reports.TimeOf("24:0") - reports.TimeOf("3:0"), 200ms);
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 3);
    EXPECT_EQ(Locked([&] { return controller.Phase(); }), 7);
    EXPECT_EQ(Locked([&] { return controller.GetCallSignallingState(); }), int(H323::CH225Q931CallControl::kU10Active));
}

TEST_F(ControllerChannelTest, AStreamOfTwoPacketsLeavesAsTwoInformationMessages)
{
    ASSERT_NO_FATAL_FAILURE(Register(false));
    const size_t before = callSignalling.Received().size();
    const std::vector<uint8_t> stream = {3, 0, 0, 7, 0xA1, 0xA2, 0xA3, 3, 0, 0, 6, 0xB1, 0xB2};
    Locked([&] {
        controller.sendDLTXMessages(stream.data(), int(stream.size()));
        return 0;
    });
    ASSERT_TRUE(callSignalling.WaitForMessages(before + 2));
    const auto received = callSignalling.Received();
    const std::vector<std::vector<uint8_t>> expected = {{0xA1, 0xA2, 0xA3}, {0xB1, 0xB2}};
    std::vector<std::vector<uint8_t>> sent;
    for (size_t i = before; i < received.size(); ++i) {
        EXPECT_EQ(received[i].type, QX_Q931_INFORMATION);
        ASSERT_EQ(received[i].Elements().size(), 1u);
        sent.push_back(received[i].Elements()[0].At("data").octets);
    }
    EXPECT_EQ(sent, expected);
}

TEST_F(ControllerChannelTest, AServerCloseWaitsForTheServersUnregistrationThenRegistersAgain)
{
    ASSERT_NO_FATAL_FAILURE(Register(true));
    LogCapture log;
    callSignalling.Close();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Locked([&] { return controller.IsWaitForURQTimerActive(); }); }));
    EXPECT_TRUE(Locked([&] { return controller.LinkRecoveryOn(); }));
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 1);
    // The WaitForURQ timer (the retry count, 3 s) ends with report 7 and a
    // new registration at the primary server (no call is up).
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("7:6"); }, 10s))
        << ::testing::PrintToString(reports.Reports());
    // The report comes just before the next registration is scheduled.
    EXPECT_TRUE(TestThreads::WaitUntil([&] {
        return log.Text().find("H323: NextRegistration(stay with same address= 0, move to primary server= 1") !=
               std::string::npos;
    }));
}

TEST_F(ControllerChannelTest, ACutDuringACallRegistersAgainAndTheCallSurvivesTheNewChannel)
{
    // The registration without its unregistration (the last two steps),
    // then the link recovery's registration towards a second
    // call-signalling side.
    config.loginMode = 1;
    ASSERT_NO_FATAL_FAILURE(Run("password-registration", {}, 0, 2));
    ASSERT_EQ(Login(true), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("24:0"); }));
    ASSERT_TRUE(gatekeeper.WaitDone(10000));
    Locked([&] {
        // The server's new recovery algorithm.
        controller.ReceivedSignalingRecoveryAlgorithm(1);
        controller.ActiveCall(5);
        return 0;
    });
    TestPeers::CGatekeeperCallSignalling restored;
    ASSERT_TRUE(restored.Listen());
    restored.AnswerSetup();
    ASSERT_NO_FATAL_FAILURE(Run("channel-cut-registration", {}, restored.Port()));
    const size_t before = reports.Reports().size();

    callSignalling.Close(true);
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        const auto all = reports.Reports();
        return std::count(all.begin() + long(before), all.end(), "24:0") == 1;
    })) << ::testing::PrintToString(reports.Reports());
    const auto all = reports.Reports();
    const std::vector<std::string> after(all.begin() + long(before), all.end());
    EXPECT_EQ(after.front(), "11:1") << ::testing::PrintToString(after);
    EXPECT_EQ(after.back(), "24:0") << ::testing::PrintToString(after);
    ASSERT_FALSE(restored.Received().empty());
    EXPECT_EQ(restored.Received()[0].type, QX_Q931_SETUP);
    EXPECT_FALSE(Locked([&] { return controller.LinkRecoveryOn(); }));
    EXPECT_TRUE(Locked([&] { return controller.IsUserOnCall(); })) << "the call survives";
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 3);
    EXPECT_TRUE(gatekeeper.WaitDone(10000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
}

TEST_F(ControllerChannelTest, TheEndOfACallOutsideLinkRecoveryChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Register(false));
    LogCapture log;
    const size_t before = reports.Reports().size();
    Locked([&] {
        controller.ActiveCall(3);
        controller.EndCall();
        return 0;
    });
    EXPECT_NE(log.Text().find("CH323Controller: Not in Signaling Recovery, exiting EndCall"), std::string::npos);
    EXPECT_EQ(reports.Reports().size(), before);
    EXPECT_EQ(Locked([&] { return controller.Phase(); }), 7);
    EXPECT_EQ(Locked([&] { return controller.GetCallSignallingState(); }), int(H323::CH225Q931CallControl::kU10Active));
}

TEST_F(ControllerChannelTest, AStationThatClosesTheChannelUnderItsLockDoesNotWaitForTheReceiver)
{
    ASSERT_NO_FATAL_FAILURE(Register(false));
    // A message arrives while the station holds its lock, which the
    // channel's receiver needs to process it.
    const auto elapsed = Locked([&] {
        EXPECT_TRUE(callSignalling.SendInformation({TestPeers::CGatekeeperCallSignalling::DltxElement({0x11})}));
        const auto start = std::chrono::steady_clock::now();
        host.channel.closeSignalingChannel(0, 0);
        return std::chrono::steady_clock::now() - start;
    });
    EXPECT_LT(elapsed, 2s);
    EXPECT_TRUE(callSignalling.WaitPeerClosed());
}

TEST_F(ControllerChannelTest, TheActiveCallEndsWithItsRemovalOnly)
{
    config.loginMode = 1;
    Locked([&] {
        controller.ActiveCall(5);
        controller.CallRemoved(6);
        return 0;
    });
    EXPECT_TRUE(Locked([&] { return controller.IsUserOnCall(); }));
    Locked([&] {
        controller.CallRemoved(5);
        return 0;
    });
    EXPECT_FALSE(Locked([&] { return controller.IsUserOnCall(); }));
}

// The connection lost (reset by the server) while registered: report 11
// with whether a call was up, then a new registration (at the primary
// server without a call, on the current server with one) unless a call is
// up and the server's recovery is the old one, which waits for the call's
// end.
struct SChannelCut {
    int loginMode;
    bool call;
    int algorithm;
    const char* report;
    const char* next; // the next registration's log line, or null
};

class ControllerChannelCutTest : public ControllerChannelTest, public ::testing::WithParamInterface<SChannelCut> {};

TEST_P(ControllerChannelCutTest, ALostConnectionRecoversAsTheCallAndTheServersAlgorithmSay)
{
    const SChannelCut& cut = GetParam();
    config.loginMode = cut.loginMode;
    ASSERT_NO_FATAL_FAILURE(Register(true));
    Locked([&] {
        controller.ReceivedSignalingRecoveryAlgorithm(cut.algorithm);
        if (cut.call)
            controller.ActiveCall(5);
        return 0;
    });
    LogCapture log;
    callSignalling.Close(true);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw(cut.report); }))
        << ::testing::PrintToString(reports.Reports());
    EXPECT_TRUE(Locked([&] { return controller.LinkRecoveryOn(); }));
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 1);
    EXPECT_EQ(Locked([&] { return controller.IsUserOnCall(); }), cut.call);
    if (cut.next) {
        EXPECT_NE(log.Text().find(cut.next), std::string::npos) << cut.next;
    } else {
        EXPECT_NE(log.Text().find("H323: Deferring registration until the call is ended locally."), std::string::npos);
        EXPECT_EQ(log.Text().find("H323: NextRegistration("), std::string::npos);
        // The user ends the call: the registration starts again from the
        // primary server. In login mode 1 the station's audio ends with the
        // call and the station goes on hook.
        H323Control::CStationInfo& station = *H323Control::CStationInfo::GetInstance();
        Locked([&] {
            station.hookState = H323Control::HOOK_OFF;
            controller.EndCall();
            return 0;
        });
        const std::string text = log.Text();
        const bool stationAudio = cut.loginMode == 1;
        EXPECT_EQ(text.find("H245AnnexLAudio::StopMedia entered, bRetainAudioDevices = 0") != std::string::npos,
                  stationAudio);
        EXPECT_EQ(Locked([&] { return station.hookState; }),
                  stationAudio ? H323Control::HOOK_ON : H323Control::HOOK_OFF);
        const size_t restart = text.find("H323Controller::EndCall - restarting registration with server");
        ASSERT_NE(restart, std::string::npos);
        EXPECT_NE(text.find("H323: MoveToPrimaryServer().", restart), std::string::npos);
        EXPECT_FALSE(Locked([&] { return controller.IsUserOnCall(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ControllerChannelCutTest,
    ::testing::Values(
        SChannelCut{1, false, 1, "11:0", "H323: NextRegistration(stay with same address= 0, move to primary server= 1"},
        SChannelCut{1, true, 1, "11:1", "H323: NextRegistration(stay with same address= 0, move to primary server= 0"},
        SChannelCut{1, true, 0, "11:1", nullptr}, SChannelCut{3, true, 0, "11:1", nullptr}));

} // namespace
