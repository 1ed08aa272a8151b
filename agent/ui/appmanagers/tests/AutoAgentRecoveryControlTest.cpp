// The automatic recovery of station and agent with short timers, as one
// table of cases: each drives the control through the UI manager's entry
// methods and a bridge whose station and agent states the case sets, and
// compares everything the control asked and emitted, in order.
#include "RecordingBridge.h"

#include "agent/ui/appmanagers/AutoAgentRecoveryControl.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace AppManagersTest;

// Runs the recovery control against a fake bridge and checks the exact sequence of what it does.
// Each row of the table gets a fresh Recovery, whose bridge and signal handlers write into one
// shared list of strings, so requests to the bridge and emitted signals are compared in one order.
// A row plays network, station and agent events by calling the control directly, sets what the
// bridge will answer, and lets the event loop run so that the shortened timers fire. The loop at
// the end then compares the list, the control's final state and, where given, a log line.
constexpr int32_t kRecoveryTimeout = 824;

// Requests that change something are written to the list, while the queries answer silently from
// the public fields. How often the control polls a state therefore does not affect the expected
// calls.
class RecordingRecoveryBridge : public IRecoveryBridge {
public:
    explicit RecordingRecoveryBridge(Calls& calls) : m_calls(calls) {}
    int GetAgentState() override { return agentState; }
    int GetControlLayerAgentFlag() override { return stationState; }
    void ExtensionForceLogin() override { m_calls.push_back("ExtensionForceLogin()"); }
    void ExtensionLogout() override { m_calls.push_back("ExtensionLogout()"); }
    void AutoAgentLogin(bool recovery) override
    {
        m_calls.push_back(std::string("AutoAgentLogin(") + (recovery ? "1" : "0") + ")");
    }
    // This code comes back as the middle value of "update(3,0,1)" in the timed-out rows.
    QString GetZQDefaultAuxReasonCode() override { return "0"; }

    // The defaults describe a signed-in station with the agent Offline. A row that needs anything
    // else must set the field before the control asks for it, because onAgentStateChanged does not
    // touch these values.
    int agentState = 0;
    int stationState = 1;

private:
    // A reference to the list owned by Recovery, so bridge entries and signal entries interleave
    // in the order they happened.
    Calls& m_calls;
};

class Recovery {
public:
    Recovery()
    {
        // The timers are real but short. The 60 s default becomes 60 x 1 ms = 60 ms, and the
        // restore wait of 100 ms stays clearly longer than the 20 ms monitoring period.
        RecoveryIntervals intervals;
        intervals.secondMs = 1; // setting 824's default 60 s: 60 ms
        intervals.restoreMs = 100;
        intervals.monitorMs = 20;
        intervals.h323LogoutMs = 20;
        control = std::make_unique<AutoAgentRecoveryControl>(bridge, nullptr, intervals);
        // The handlers capture this without a receiver object, so a connection lasts as long as
        // the control does, and the Recovery must stay at its address while the control can emit.
        QObject::connect(control.get(), &AutoAgentRecoveryControl::showNetworkMessage,
                         [this](const QString& text, const QString& header, int flags, const char* close) {
                             // The four fields are joined with bars. A null close signal is
                             // written as an empty field, which is why the messages without one
                             // end in "|0|)" or "|1|)".
                             calls.push_back("message(" + text.toStdString() + "|" + header.toStdString() + "|" +
                                             std::to_string(flags) + "|" + (close ? close : "") + ")");
                         });
        QObject::connect(control.get(), &AutoAgentRecoveryControl::updateAgentStateAfterRecovery,
                         [this](int state, const QString& reason, bool applied) {
                             calls.push_back("update(" + std::to_string(state) + "," + reason.toStdString() + "," +
                                             (applied ? "1" : "0") + ")");
                         });
        QObject::connect(
            control.get(), &AutoAgentRecoveryControl::afterAutoRecoveryMonitoringActive,
            [this](bool active) { calls.push_back(std::string("monitoring(") + (active ? "1" : "0") + ")"); });
        QObject::connect(control.get(), &AutoAgentRecoveryControl::recoveryCompletedSuccessfully,
                         [this] { calls.push_back("recovered()"); });
    }
    // Waits until the control asked or emitted the call.
    bool WaitFor(const std::string& call)
    {
        // qWaitFor runs the event loop, without which no timer of the control would fire. It
        // returns as soon as the entry is found, so the 20 s are only the limit for a failing run.
        // The whole list is searched, so an entry recorded earlier satisfies the wait at once.
        return QTest::qWaitFor([&] { return std::find(calls.begin(), calls.end(), call) != calls.end(); }, 20000);
    }
    // The agent Ready on a signed-in station, remembered while inactive.
    void RememberReady()
    {
        // The bridge's answer and the notification must agree, since the control can both ask for
        // the state and be told it.
        bridge.agentState = 1;
        control->onAgentStateChanged(1, "7");
    }
    // The agent Offline on a signed-in station, remembered while inactive.
    void RememberOffline()
    {
        bridge.agentState = 0;
        control->onAgentStateChanged(0, "-1");
    }

    // The order of these members matters: the bridge takes a reference to calls and the control
    // takes the bridge, so the control has to be built last and destroyed first.
    Calls calls;
    RecordingRecoveryBridge bridge{calls};
    std::unique_ptr<AutoAgentRecoveryControl> control;
};

// These texts must match the format built in the Recovery constructor, bars and empty last field
// included.
const std::string kRestored = "message(Telephony Services restored\nNo further action is required.|Network Issue "
                              "Resolved|0|)";
const std::string kTransition = "message(Telephony Services restored\nPlease transition to Ready to accept "
                                "calls.|Network Issue Resolved|1|)";
// The last field has the form that Qt's SIGNAL macro produces, with a 2 in front of the signature.
const std::string kSignIn =
    "message(Agent Sign In Required\nPlease sign back in.|Network Issue Resolved|3|2showLoginDialogOnMsgClose())";

// A row's expected list must be complete: an extra call fails it as much as a missing one. A null
// log skips the log check.
struct Case {
    const char* name;
    std::function<void(Recovery&)> run;
    Calls expected;
    int finalState;
    const char* log;
};

TEST(AutoAgentRecoveryTest, TheRecoveryCases)
{
    const Case cases[] = {
        {"a negative time-out arms nothing",
         [](Recovery& r) {
             TestConfig::ScopedParameter timeout(kRecoveryTimeout, -1);
             r.control->onNetworkFailed();
             // 120 ms is twice the 60 ms that the default setting would give, so a timer armed by
             // mistake would have run out and left state 2 instead of 0.
             QTest::qWait(120);
         },
         {"monitoring(0)"},
         0,
         "timerInterval = -1"},
        {"a time-out of 0 runs out at once",
         [](Recovery& r) {
             TestConfig::ScopedParameter timeout(kRecoveryTimeout, 0);
             r.control->onNetworkFailed();
             // Even a time-out of 0 is waited for through the event loop. The row ends in state 2
             // because no station sign-in follows to move the control on.
             ASSERT_TRUE(QTest::qWaitFor([&] { return r.control->state() == 2; }, 20000));
         },
         {"monitoring(0)"},
         2,
         "timerInterval = 0"},
        {"a second failure restarts the wait",
         [](Recovery& r) {
             // The event loop does not run between or after the two failures, so no time-out can
             // interfere: each failure emits monitoring(0) and the control is still waiting in
             // state 1.
             r.control->onNetworkFailed();
             r.control->onNetworkFailed();
         },
         {"monitoring(0)", "monitoring(0)"},
         1,
         "Auto Agent State Recovery control in not in inactive state (1)"},
        {"station and agent as before: restored, no further action",
         [](Recovery& r) {
             // The state has to be remembered before the failure. The pair 1 and "7" is what
             // returns in both "update(1,7,0)" entries, one before monitoring starts and one when
             // it ends unchanged.
             r.RememberReady();
             r.control->onNetworkFailed();
             r.control->onStationLoginCompleted(0, 0);
             r.control->onAgentLoginCompleted(true);
             ASSERT_TRUE(r.WaitFor(kRestored));
         },
         {"monitoring(0)", "update(1,7,0)", "monitoring(1)", "recovered()", "update(1,7,0)", "monitoring(0)",
          kRestored},
         0,
         "Start timer for another 10 seconds (monitor if server will change the state)"},
        {"the agent was Offline: the station's sign-in restores at once, without the restore wait",
         [](Recovery& r) {
             r.RememberOffline();
             r.control->onNetworkFailed();
             r.control->onStationLoginCompleted(0, 0);
             // This marker is no call of the control. Its place after "recovered()" proves that
             // the restore ran inside onStationLoginCompleted, before any timer could fire,
             // although no agent sign-in was reported.
             r.calls.push_back("(station signed in)");
             ASSERT_TRUE(r.WaitFor(kRestored));
         },
         {"monitoring(0)", "update(0,-1,0)", "monitoring(1)", "recovered()", "(station signed in)", "update(0,-1,0)",
          "monitoring(0)", kRestored},
         0,
         nullptr},
        {"the server changes the state while monitoring: transition to Ready",
         [](Recovery& r) {
             r.RememberReady();
             r.control->onNetworkFailed();
             r.control->onStationLoginCompleted(0, 0);
             r.control->onAgentLoginCompleted(true);
             // The bridge changes before the notification, so asking and being told give the same
             // state 3. The closing update still carries the remembered 1 and "7", but its last
             // value is now 1 instead of 0, and the message asks for a transition.
             r.bridge.agentState = 3;
             r.control->onAgentStateChanged(3, "2");
             ASSERT_TRUE(r.WaitFor(kTransition));
         },
         {"monitoring(0)", "update(1,7,0)", "monitoring(1)", "recovered()", "update(1,7,1)", "monitoring(0)",
          kTransition},
         0,
         "Agent state changed by server during the Monitoring Period after Auto State Recovery"},
        {"the agent does not come back: signed in automatically, then a second failure",
         [](Recovery& r) {
             r.RememberReady();
             r.control->onNetworkFailed();
             // The bridge keeps answering 0 from here on, so the automatic sign-in has no effect.
             // The control tries it once and then asks the agent to sign in, without "recovered()"
             // or any monitoring.
             r.bridge.agentState = 0;
             r.control->onStationLoginCompleted(0, 0);
             ASSERT_TRUE(r.WaitFor("AutoAgentLogin(1)"));
             ASSERT_TRUE(r.WaitFor(kSignIn));
         },
         {"monitoring(0)", "AutoAgentLogin(1)", kSignIn},
         0,
         nullptr},
        {"the station stays signed out: forced sign-in, then a failure",
         [](Recovery& r) {
             r.RememberReady();
             r.control->onNetworkFailed();
             // The station answers 0 for the rest of the row. One forced sign-in is made, and when
             // the station is still out after it, the row ends with the sign-in message rather
             // than a second attempt.
             r.bridge.stationState = 0;
             r.control->onStationLoginCompleted(5, 0);
             ASSERT_TRUE(r.WaitFor(kSignIn));
         },
         {"monitoring(0)", "ExtensionForceLogin()", kSignIn},
         0,
         " we already tried to restore the station state, but it is still not as required "},
        {"timed out while Ready: Aux, then Offline",
         [](Recovery& r) {
             r.RememberReady();
             r.control->onNetworkFailed();
             // State 2 must be reached before the station comes back, otherwise the row would take
             // the ordinary restore path of the earlier rows.
             ASSERT_TRUE(QTest::qWaitFor([&] { return r.control->state() == 2; }, 20000));
             r.control->onAgentStateChanged(1, "7");
             r.control->onStationLoginCompleted(0, 0);
             // The bridge still reports Ready after Aux was requested, and that leads to the
             // second request, for Offline. Only then does the row set the agent to 0, which lets
             // the recovery finish with the sign-in message.
             ASSERT_TRUE(r.WaitFor("update(0,-1,1)"));
             r.bridge.agentState = 0;
             r.control->onAgentStateChanged(0, "-1");
             ASSERT_TRUE(r.WaitFor(kSignIn));
         },
         {"monitoring(0)", "update(3,0,1)", "update(0,-1,1)", "recovered()", kSignIn},
         0,
         "Ready state detected again, changing to Offline with TUMK default reason code"},
        {"timed out with the agent Offline before and after: restored, no sign-in asked",
         [](Recovery& r) {
             // With the agent Offline both before and after, there is nothing to change: the late
             // recovery emits no update and no "recovered()", only the restored message.
             r.RememberOffline();
             r.control->onNetworkFailed();
             ASSERT_TRUE(QTest::qWaitFor([&] { return r.control->state() == 2; }, 20000));
             r.control->onStationLoginCompleted(0, 0);
             ASSERT_TRUE(r.WaitFor(kRestored));
         },
         {"monitoring(0)", kRestored},
         0,
         nullptr},
        {"timed out, Aux refused: Offline at once",
         [](Recovery& r) {
             r.RememberReady();
             r.control->onNetworkFailed();
             ASSERT_TRUE(QTest::qWaitFor([&] { return r.control->state() == 2; }, 20000));
             r.control->onAgentStateChanged(1, "7");
             r.control->onStationLoginCompleted(0, 0);
             // The Aux request has to be out before its refusal is reported. The expected calls
             // equal those of the previous Ready row; the log line tells the immediate change from
             // the one made after Ready is seen again.
             ASSERT_TRUE(r.WaitFor("update(3,0,1)"));
             r.control->onAuxFeatureInvocationFailed();
             r.bridge.agentState = 0;
             ASSERT_TRUE(r.WaitFor(kSignIn));
         },
         {"monitoring(0)", "update(3,0,1)", "update(0,-1,1)", "recovered()", kSignIn},
         0,
         "Aux state request failed, changing to Offline with TUMK default reason code right now"},
        {"the H.323 endpoint logged out: the station signs in again",
         [](Recovery& r) {
             // No network failure comes first here. The call itself moves the control to state 3,
             // and the forced sign-in follows through the event loop, after which the state is
             // back at 0.
             r.control->onStationLoginCompletedOnH323(4);
             EXPECT_EQ(r.control->state(), 3);
             ASSERT_TRUE(r.WaitFor("ExtensionForceLogin()"));
         },
         {"ExtensionForceLogin()"},
         0,
         "Enter, status = 4"},
    };
    for (const Case& c : cases) {
        // All rows share one test, so the trace is what names the failing row. An ASSERT inside
        // run leaves only that lambda, and the comparisons below still execute.
        SCOPED_TRACE(c.name);
        Recovery recovery;
        LogSince log;
        c.run(recovery);
        EXPECT_EQ(recovery.calls, c.expected);
        EXPECT_EQ(recovery.control->state(), c.finalState);
        if (c.log) {
            EXPECT_TRUE(log.Has(c.log));
        }
    }
}

} // namespace
