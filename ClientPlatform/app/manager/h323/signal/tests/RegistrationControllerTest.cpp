// The registration controller over the real RAS client against the test
// gatekeeper: the reports of a refused registration by reason, the retry
// on the ReRegistration timer (101 ms in place, 30 s after a move to
// another server), the refusal of an empty extension, and the two ends of
// an unregistration, and its refusal for a call; with server-opened
// signalling, the registration before the server connects and a failed
// channel that the server opens again.
#include "manager/h323/signal/tests/ControllerFixture.h"

#include <utility>

#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASControl.h"

#include <algorithm>
#include <utility>

namespace {

using ControllerTest::CControllerFixture;

class RegistrationControllerTest : public CControllerFixture {
protected:
    // Registers with auto retry under the confirm's identifier, the
    // registration confirm carrying the alternates of `rcf`.
    void RegisterWithAlternates(const std::string& rcf)
    {
        const size_t start = reports.Reports().size();
        Run("alternate-gatekeepers", {{"gcf", "gkid=1,2"}, {"rcf", rcf}}, NextCallSignallingSide());
        ASSERT_EQ(Login(true), 0);
        // Registered with the channel set up (3, then 24).
        ASSERT_TRUE(ReportAfter(start, "24:0"));
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
    }
};

TEST_F(RegistrationControllerTest, AnEmptyExtensionIsRefusedWithoutAReport)
{
    EXPECT_EQ(Login(true, L""), 1);
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(RegistrationControllerTest, ARefusedRegistrationReportsItsResultAndRetriesOnlyWhereDue)
{
    struct SRefusal {
        std::string reason;
        std::string deny;
        bool autoRetry;
        size_t servers;
        std::string failure; // the report 4, or empty when none is due
        int retryMs;         // the ReRegistration timer, 0 when no retry
    };
    const SRefusal cases[] = {
        {"7", "deny=2", true, 1, "4:400", 0},              // already logged in: final
        {"7", "", true, 1, "4:65", 0},                     // undefined reason: shown, no retry
        {"7", "deny=4 phone=10,1,2,3", true, 1, "4:1", 0}, // a reason without a result of its own
        {"1", "", true, 1, "", 101},                       // retried in place at once
        {"2", "", true, 2, "4:1", 30000},                  // moved to the next server, retried after 30 s
        {"1", "", false, 1, "4:1", 0},                     // no auto retry: given up
    };
    for (const SRefusal& c : cases) {
        SCOPED_TRACE("reason " + c.reason + " " + c.deny + (c.autoRetry ? " retry" : ""));
        servers.count = c.servers;
        const size_t before = reports.Reports().size();
        Run("registration-reject", {{"reason", c.reason}, {"deny", c.deny}});
        ASSERT_EQ(Login(c.autoRetry), 0);
        ASSERT_TRUE(gatekeeper.WaitDone(30000));
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            const auto all = reports.Reports();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i] == (c.failure.empty() ? "10:0" : c.failure))
                    return true;
            return false;
        })) << ::testing::PrintToString(reports.Reports());
        const auto all = reports.Reports();
        const std::vector<std::string> mine(all.begin() + long(before), all.end());
        EXPECT_EQ(std::count(mine.begin(), mine.end(), "10:0"), c.retryMs ? 1 : 0) << ::testing::PrintToString(mine);
        if (c.retryMs)
            EXPECT_EQ(Locked([&] { return controller.ReRegistrationMs(); }), c.retryMs);
        Locked([&] { return controller.CancelRegistration(false); });
    }
}

TEST_F(RegistrationControllerTest, AFailureDuringACallIsShownWhereDueAndRetriedAfterTheOnCallDelay)
{
    struct SOnCall {
        int code;
        bool onCall;
        std::string failure; // the report 4, or empty when none is shown
        int retryMs;         // the ReRegistration timer, 0 when no retry
    };
    // The current server has a second address to move to; the station's own
    // calls count (not shared control).
    config.loginMode = 1;
    const SOnCall cases[] = {
        {23, true, "4:403", 0},    // final: shown, not retried
        {1, true, "4:400", 30000}, // shown, retried at the next address after the on-call delay
        {14, true, "", 30000},     // not shown
        {14, false, "", 101},      // without a call retried in place at once
        {1, false, "4:400", 0},    // without a call final
    };
    for (const SOnCall& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.onCall ? " on call" : ""));
        ASSERT_NO_FATAL_FAILURE(RegisterWithAlternates("alternates=127.0.0.2:1719"));
        const size_t before = reports.Reports().size();
        Locked([&] {
            controller.ActiveCall(c.onCall ? 0 : -1);
            controller.RegistrationFailed(c.code);
            return 0;
        });
        const auto all = reports.Reports();
        const std::vector<std::string> mine(all.begin() + long(before), all.end());
        std::vector<std::string> expected;
        if (!c.failure.empty())
            expected.push_back(c.failure);
        if (c.retryMs)
            expected.push_back("10:0");
        EXPECT_EQ(mine, expected);
        if (c.retryMs)
            EXPECT_EQ(Locked([&] { return controller.ReRegistrationMs(); }), c.retryMs);
        Locked([&] {
            controller.ActiveCall(-1);
            return controller.CancelRegistration(false);
        });
    }
}

TEST_F(RegistrationControllerTest, ADiscoveryDenialMovesToTheNextServerOnlyWithASecuritySession)
{
    for (const bool session : {true, false}) {
        SCOPED_TRACE(session ? "with a session" : "without a session");
        ASSERT_NO_FATAL_FAILURE(RegisterWithAlternates("alternates=127.0.0.2:1719:5"));
        const int moved = Locked([&] {
            if (!session)
                H323::CRASControl::GetInstance()->deleteRASSession();
            const int before = controller.CurrentServers()->CurrentServerIndex();
            controller.RASDiscoveryFailed(4);
            return controller.CurrentServers()->CurrentServerIndex() - before;
        });
        EXPECT_EQ(moved != 0, session);
        EXPECT_EQ(reports.Reports().back(), "10:0");
        Locked([&] { return controller.CancelRegistration(false); });
    }
}

TEST_F(RegistrationControllerTest, TheEndOfAnUnregistrationIsReported)
{
    Run("password-registration");
    ASSERT_EQ(Login(false), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("3:0"); }));
    EXPECT_EQ(Locked([&] { return controller.SendUnregistration(false); }), 2);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("6:0"); }));
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 1);
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
}

TEST_F(RegistrationControllerTest, AnUnregistrationRefusedForACallKeepsTheRegistration)
{
    Run("unregistration-reject", {{"reason", "2"}});
    ASSERT_EQ(Login(false), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Locked([&] { return controller.RegistrationStatus() == 3; }); }));
    host.closesChannel = false; // the channel's own close sets status 1
    EXPECT_EQ(Locked([&] { return controller.SendUnregistration(false); }), 2);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("8:42"); }));
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 3);
}

TEST_F(RegistrationControllerTest, AChannelTheServerClosedWaitsForTheServersNextConnection)
{
    Run("server-reconnects", {{"ttl", "600"}});
    ASSERT_EQ(Login(false), 0);
    // Registered once the download ends; then the server connects.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("3:0"); }));
    EXPECT_TRUE(Locked([&] { return controller.TTSMode(); }));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return host.socketsTaken == 1; }));
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }));

    // Looked at under the same lock: once it is let go the server's answer
    // to the keep-alive RRQ may already move the recovery on.
    const std::pair<bool, int> recovery = Locked([&] {
        controller.CSChannelFailedTTS(2, 75);
        return std::make_pair(controller.TTSRecoveryPending(), controller.Phase());
    });
    EXPECT_TRUE(reports.Saw("21:0")) << "the server closed the socket";
    EXPECT_TRUE(recovery.first);
    EXPECT_EQ(recovery.second, 2);
    // The keep-alive RRQ of the short period goes out; the server connects
    // again.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return host.socketsTaken == 2; }));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }));

    // In TTS mode the setup reports only 24 (no report 3, no pause).
    const size_t before = reports.Reports().size();
    Locked([&] { controller.CSChannelSetupComplete(); });
    const std::vector<std::string> all = reports.Reports();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), std::vector<std::string>{"24:0"});
    EXPECT_FALSE(Locked([&] { return controller.TTSRecoveryPending(); }));
    EXPECT_EQ(Locked([&] { return controller.Phase(); }), 7);
    EXPECT_EQ(Locked([&] { return controller.RegistrationStatus(); }), 3);

    EXPECT_EQ(Locked([&] { return controller.SendUnregistration(false); }), 2);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("6:0"); }));
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
}

TEST_F(RegistrationControllerTest, AChannelFailedDuringACallIsProbedWithAnAdmissionRequest)
{
    Run("server-reconnects-during-call");
    ASSERT_EQ(Login(false), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return host.socketsTaken == 1; }));
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }));

    // A search time of a minute: one of 0 would run out before it is
    // looked at. The search runs until the server's new connection sets the
    // channel up.
    EXPECT_TRUE(Locked([&] {
        H323::SSignalingRecoveryParameters parameters;
        parameters.presence = H323::SSignalingRecoveryParameters::kPrimarySearchTimePresent;
        parameters.primarySearchTime = 60;
        controller.ReceivedSignalingRecoveryParameter(&parameters);
        controller.ActiveCall(0);
        controller.CSChannelFailedTTS(2, 75);
        return controller.IsPrimaryServerSearchTimerStarted();
    }));
    EXPECT_TRUE(reports.Saw("21:0"));
    // The ARQ, the ACF of the registered module, the server's connection.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return host.socketsTaken == 2; })) << gatekeeper.Failures().size();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return ras->getState() == H323::eRASCS_REGISTERED; }));
    // The channel set up on the new connection ends the probes.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return Locked([&] { return !ras->ARQCondition(); }); }));

    Locked([&] { controller.ActiveCall(-1); });
    EXPECT_EQ(Locked([&] { return controller.SendUnregistration(false); }), 2);
    ASSERT_TRUE(gatekeeper.WaitDone(30000));
    EXPECT_TRUE(gatekeeper.Failures().empty()) << gatekeeper.Failures().front();
}

} // namespace
