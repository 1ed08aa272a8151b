// The registration controller's recovery decisions, over the real RAS
// client registered with the test gatekeeper: the keep-alive failures and
// the admission failures by phase, the Send ARQ timer's refusal, a short
// keep-alive answer, and the server's recovery parameters.
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/signal/tests/ControllerFixture.h"
#include "testing/LogCapture.h"
#include "testing/TestText.h"

namespace {

using namespace std::chrono_literals;
using ControllerTest::CControllerFixture;
using TestText::CountOf;

// The primary server search timer before the call.
enum class ERecoverySearch { kStopped, kRunning, kExpired };

class ControllerRecoveryTest : public CControllerFixture {
protected:
    // Registered with the gatekeeper, retrying automatically, two servers
    // listed; then in `phase` with the search timer as given.
    void RegisterInPhase(int phase, ERecoverySearch search, bool arqCondition)
    {
        servers.count = 2;
        Run("password-registration");
        ASSERT_EQ(Login(true), 0);
        // Registered with its channel set up (3, then 24), so the set-up's
        // own phase and search-timer changes are behind the row.
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return reports.Saw("24:0"); })) << log.Text();
        Locked([&] {
            if (search != ERecoverySearch::kStopped) {
                // 60 s, or the time of 0 that runs out at once.
                H323::SSignalingRecoveryParameters parameters;
                parameters.presence = H323::SSignalingRecoveryParameters::kPrimarySearchTimePresent;
                parameters.primarySearchTime = search == ERecoverySearch::kRunning ? 60 : 0;
                controller.ReceivedSignalingRecoveryParameter(&parameters);
                controller.StartPrimaryServerSearchTimer(true);
            }
            H323::CRASControl::GetInstance()->setARQCondition(arqCondition);
            controller.SetPhase(phase);
            return 0;
        });
        if (search == ERecoverySearch::kExpired)
            ASSERT_TRUE(TestThreads::WaitUntil(
                [&] { return Locked([&] { return controller.PrimaryServerSearchRanOut(); }); }));
        m_before = reports.Reports().size();
    }
    std::vector<std::string> ReportsSince()
    {
        const auto all = reports.Reports();
        return std::vector<std::string>(all.begin() + long(m_before), all.end());
    }
    void TearDown() override
    {
        Locked([&] { return controller.CancelRegistration(false); });
        CControllerFixture::TearDown();
    }
    int Phase()
    {
        return Locked([&] { return controller.Phase(); });
    }

    LogCapture log;

private:
    size_t m_before = 0;
};

struct SKeepAliveFailure {
    int code;
    bool match;
    int phase;
    ERecoverySearch search;
    bool arqCondition;
    int phaseAfter;
    std::vector<std::string> reports;
    const char* line; // logged once
};

class KeepAliveFailureByPhase : public ControllerRecoveryTest,
                                public ::testing::WithParamInterface<SKeepAliveFailure> {};

TEST_P(KeepAliveFailureByPhase, MovesOnOrWaitsAsThePhaseAsks)
{
    const SKeepAliveFailure& c = GetParam();
    RegisterInPhase(c.phase, c.search, c.arqCondition);
    Locked([&] { return controller.RASKeepaliveFailed(c.code, c.match); });
    EXPECT_EQ(Phase(), c.phaseAfter);
    EXPECT_EQ(ReportsSince(), c.reports);
    EXPECT_EQ(CountOf(log.Text(), c.line), 1u) << log.Text();
    EXPECT_TRUE(Locked([&] { return controller.LinkRecoveryOn(); }));
}

const char* const kIgnoredKeepAlive = "Ignore KA-RRQ timeouts in Unregistered or Connected";

INSTANTIATE_TEST_SUITE_P(
    ControllerRecovery, KeepAliveFailureByPhase,
    ::testing::Values(
        SKeepAliveFailure{37, true, 0, ERecoverySearch::kRunning, false, 0, {}, kIgnoredKeepAlive},
        SKeepAliveFailure{37, true, 4, ERecoverySearch::kRunning, false, 4, {}, kIgnoredKeepAlive},
        SKeepAliveFailure{37, true, 6, ERecoverySearch::kRunning, false, 6, {}, kIgnoredKeepAlive},
        // The same server's next address, with a keep-alive for it to
        // connect.
        SKeepAliveFailure{
            37, true, 2, ERecoverySearch::kRunning, false, 5, {}, "RASKeepAliveFailed while PST hasn't expired"},
        // The search ran out and no call holds the station: the next server.
        SKeepAliveFailure{
            37, true, 2, ERecoverySearch::kExpired, false, 0, {"10:0"}, "RASKeepAliveFailed and PST has expired"},
        // An admission probe is under way: its answer decides.
        SKeepAliveFailure{37, true, 3, ERecoverySearch::kExpired, true, 5, {}, "RASKeepaliveFailed(error code= 37"},
        // Signalling up: the RAS client still has keep-alive attempts.
        SKeepAliveFailure{37, true, 7, ERecoverySearch::kStopped, false, 7, {}, "RASKeepaliveFailed(error code= 37"},
        SKeepAliveFailure{38, true, 2, ERecoverySearch::kRunning, false, 2, {}, "RASKeepaliveFailed(error code= 38"},
        SKeepAliveFailure{38,
                          true,
                          2,
                          ERecoverySearch::kExpired,
                          false,
                          0,
                          {"10:0"},
                          "primary server search timer expired and deleting session"},
        SKeepAliveFailure{
            22, true, 2, ERecoverySearch::kStopped, false, 0, {"10:0"}, "RASKeepaliveFailed(error code= 22"},
        SKeepAliveFailure{
            16, true, 2, ERecoverySearch::kStopped, false, 0, {"10:0"}, "RASKeepaliveFailed(error code= 16"},
        SKeepAliveFailure{
            5, true, 2, ERecoverySearch::kStopped, false, 0, {"10:0"}, "RASKeepaliveFailed(error code= 5,"},
        // Another module answered: back to the primary server, searching.
        SKeepAliveFailure{17, false, 2, ERecoverySearch::kStopped, false, 5, {}, "RASKeepaliveFailed(error code= 17"}));

struct SAdmissionFailure {
    int code;
    bool noMatch;
    int phase;
    bool result;
    int phaseAfter;
    std::vector<std::string> reports;
    bool arqCondition; // after the call
};

class AdmissionFailureByPhase : public ControllerRecoveryTest,
                                public ::testing::WithParamInterface<SAdmissionFailure> {};

TEST_P(AdmissionFailureByPhase, ClearsTheProbeOrRegistersAgain)
{
    const SAdmissionFailure& c = GetParam();
    RegisterInPhase(c.phase, ERecoverySearch::kRunning, true);
    EXPECT_EQ(Locked([&] { return controller.AdmissionFailed(c.noMatch, c.code); }), c.result);
    EXPECT_EQ(Phase(), c.phaseAfter);
    EXPECT_EQ(ReportsSince(), c.reports);
    EXPECT_EQ(H323::CRASControl::GetInstance()->ARQCondition(), c.arqCondition);
}

INSTANTIATE_TEST_SUITE_P(ControllerRecovery, AdmissionFailureByPhase,
                         ::testing::Values(
                             // Registered and connected: only the probe's condition goes.
                             SAdmissionFailure{41, false, 7, true, 7, {}, false},
                             SAdmissionFailure{63, true, 0, true, 0, {}, false},
                             // A time-out while the search runs: the ARQ is sent again.
                             SAdmissionFailure{39, false, 3, false, 3, {}, true},
                             // Caller not registered, another reason, another server's call:
                             // registering again.
                             SAdmissionFailure{41, false, 3, false, 0, {"10:0", "22:0"}, false},
                             SAdmissionFailure{63, false, 2, false, 0, {"10:0", "22:0"}, false},
                             SAdmissionFailure{63, true, 3, false, 0, {"22:0", "10:0"}, false},
                             // Resource unavailable: the probe waits for the Send ARQ timer.
                             SAdmissionFailure{5, false, 3, false, 3, {"22:0"}, true}));

TEST_F(ControllerRecoveryTest, NoAdmissionRequestGoesWhileTheSendARQTimerRuns)
{
    RegisterInPhase(3, ERecoverySearch::kRunning, true);
    EXPECT_TRUE(Locked([&] { return controller.SendAdmissionRequest(false); }));
    EXPECT_EQ(CountOf(log.Text(), "RAS : sendARQ"), 1u);
    Locked([&] { return controller.AdmissionFailed(false, 5); });
    ASSERT_TRUE(Locked([&] { return controller.SendARQTimerRunning(); }));
    EXPECT_FALSE(Locked([&] { return controller.SendAdmissionRequest(false); }));
    EXPECT_EQ(CountOf(log.Text(), "H323: ARQ Send timer has not expired."), 1u);
    EXPECT_EQ(CountOf(log.Text(), "RAS : sendARQ"), 1u) << "nothing more sent";
}

TEST_F(ControllerRecoveryTest, AShortKeepAliveAnswerOfTheRegisteredServerConfirmsTheRegistration)
{
    RegisterInPhase(2, ERecoverySearch::kRunning, false);
    Locked([&] {
        controller.RASKeepAliveDone(true, false, false, H323::CGKAddress());
        return 0;
    });
    EXPECT_EQ(ReportsSince(), (std::vector<std::string>{"3:0"}));
    EXPECT_EQ(Phase(), 2);
    EXPECT_TRUE(Locked([&] { return controller.IsPrimaryServerSearchTimerStarted(); })) << "searching again";
}

TEST_F(ControllerRecoveryTest, TheServersRecoveryParametersGoIntoTheConfiguration)
{
    H323::SSignalingRecoveryParameters parameters;
    parameters.presence = H323::SSignalingRecoveryParameters::kPrimarySearchTimePresent;
    parameters.tcpKeepAliveOption = 0;
    parameters.keepAliveTime = 30;
    parameters.keepAliveThird = 4;
    parameters.keepAliveInterval = 5;
    parameters.primarySearchTime = 120;
    Locked([&] {
        controller.ReceivedSignalingRecoveryParameter(&parameters);
        return 0;
    });
    EXPECT_TRUE(config.keepAliveEnabled);
    EXPECT_EQ(config.keepAliveTime, 30);
    EXPECT_EQ(config.keepAliveInterval, 5);
    EXPECT_EQ(config.keepAliveFourthValue, 4);
    EXPECT_EQ(CountOf(log.Text(), "H323: New primary server search timer: 120 seconds."), 1u);
    parameters.tcpKeepAliveOption = 1;
    parameters.presence = 0;
    Locked([&] {
        controller.ReceivedSignalingRecoveryParameter(&parameters);
        controller.ReceivedSignalingRecoveryParameter(nullptr);
        return 0;
    });
    EXPECT_FALSE(config.keepAliveEnabled);
    EXPECT_EQ(CountOf(log.Text(), "H323: New primary server search timer:"), 1u);
    EXPECT_EQ(CountOf(log.Text(), "H323: ERROR: ReceivedSignalingRecoveryParameter no input params"), 1u);
}

} // namespace
