/*
 * Plays scripted sequences of core messages against the adaptor and compares the observer calls
 * each one causes, to show which calls the login and logout trackers hold back. Run sets the
 * scenario's parameters and hook state, starts a new adaptor on a clock the test moves, and takes
 * the steps in order. Login and logout steps send requests and keep their ids; later responses
 * name them by position, so a response must follow its request. The adaptor has to be shut down
 * between scenarios.
 */
#include "BridgeTesting.h"

#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"

namespace BridgeTest {
namespace {

using Calls = std::vector<std::string>;

enum Kind {
    kLogin,       // an agent login is sent
    kLogout,      // an agent logout is sent
    kResponse,    // the create-session response: status, connection, sent request (-1: another)
    kCreated,     // a session-created event: connection, line-appearance state (-1: none)
    kEstablished, // an established event: connection
    kEnded,       // a session-ended event: connection
    kAdvance,     // the trackers' clock moves on: milliseconds
};

// The meaning of a, b and c depends on the kind: {kResponse, 0, 7, 0, none} is status 0 for
// connection 7, answering the first request sent. expected is compared only for steps that
// dispatch a message; login, logout and advance steps ignore it.
struct Step {
    Kind kind;
    int a = 0;
    int b = 0;
    int c = 0;
    Calls expected = {};
};

struct Scenario {
    const char* name;
    int signaling;
    bool shouldBeLoggedOut;
    int serviceObservingState;
    std::vector<Step> steps;
};

class CallTrackingTest : public AdaptorTest {
protected:
    void Run(const Scenario& scenario)
    {
        SCOPED_TRACE(scenario.name);
        TestConfig::ScopedParameter signaling(1, scenario.signaling);
        TestConfig::ScopedParameter loggedOut(104, scenario.shouldBeLoggedOut ? 1 : 0);
        hooks.serviceObservingState = scenario.serviceObservingState;
        CClientPlatformAdaptor::Options options;
        // Replaces real time for the trackers, so a wait of 30000 ms passes in one step. The
        // lambda uses the fixture's counter, which must outlive the adaptor.
        options.clock = [this] {
            return AgentCallTracker::Clock::time_point() + std::chrono::milliseconds(m_now.load());
        };
        Started(std::move(options));
        std::vector<unsigned> sent;
        int index = 0;
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE(index++);
            Calls calls;
            switch (step.kind) {
            case kLogin:
            case kLogout: {
                Msg::CFeatureInvocationRequest request;
                // Dispatched clears the observer itself, but this branch sends without it, so
                // calls left from the step before must go here.
                observer.Clear();
                if (step.kind == kLogin)
                    adaptor->SendAgentLoginRequest(&request);
                else
                    adaptor->SendAgentLogoutRequest(&request);
                sent.push_back(request.requestId);
                // The request itself comes back through the listener.
                Fence();
                // Compared here with the fence's own OnCustomEvent included, which Dispatched
                // would have removed; continue then skips the common comparison below.
                EXPECT_EQ(observer.Calls(), Calls({"OnFeatureInvocationRequest", "OnCustomEvent"}));
                continue;
            }
            case kResponse: {
                Msg::CCreateSessionResponse response;
                response.statusCode = step.a;
                response.connectionId = step.b;
                // A negative c gives an id meant to match no request of the scenario. Otherwise
                // at() throws when the step names a request not sent yet.
                response.requestId = step.c < 0 ? 999999u : sent.at(static_cast<size_t>(step.c));
                calls = Dispatched(response);
                break;
            }
            case kCreated: {
                Msg::CSessionCreatedEvent event;
                event.connectionId = step.a;
                // With -1 the line appearance stays unset, which differs from one set to state 0.
                if (step.b >= 0) {
                    CLineAppearance line;
                    line.state = step.b;
                    event.lineAppearance.Set(line);
                }
                calls = Dispatched(event);
                break;
            }
            case kEstablished: {
                Msg::CEstablishedEvent event;
                event.connectionId = step.a;
                calls = Dispatched(event);
                break;
            }
            case kEnded: {
                Msg::CSessionEndedEvent event;
                event.connectionId = step.a;
                calls = Dispatched(event);
                break;
            }
            case kAdvance:
                m_now += step.a;
                continue;
            }
            EXPECT_EQ(calls, step.expected);
        }
    }

private:
    // Not reset between scenarios, so only differences count. Atomic, since the adaptor may read
    // it on another thread.
    std::atomic<int64_t> m_now{1000000};
};

// The SIP logout scenarios treat a call created in either bridge state as the logout's own; one in
// kConnecting reaches the observers.
constexpr int kBridgeConnecting = 1;
constexpr int kBridgeOnCall = 2;
constexpr int kConnecting = 4;

TEST_F(CallTrackingTest, TheCallsOfAgentLoginAndLogoutAreKeptFromTheObservers)
{
    const Calls none;
    // In the first scenario the response ties connection 7 to the login, its events stay hidden,
    // and its end is told as OnH323AgentLoginResponse; call 8 is then shown as usual. A refusal is
    // told at once and call 7 becomes an ordinary call. For the time bound, call 9 is still hidden
    // at 29999 ms and shown 1 ms later.
    const Scenario scenarios[] = {
        {"H.323 login",
         1,
         false,
         0,
         {{kLogin},
          {kResponse, 0, 7, 0, none},
          {kCreated, 7, -1, 0, none},
          {kEstablished, 7, 0, 0, none},
          {kEnded, 7, 0, 0, {"OnH323AgentLoginResponse"}},
          {kCreated, 8, -1, 0, {"OnCallCreated"}},
          {kEnded, 8, 0, 0, {"OnCallEnded"}}}},
        {"H.323 login while the agent is to be logged out",
         1,
         true,
         0,
         {{kLogin}, {kResponse, 0, 7, 0, none}, {kEnded, 7, 0, 0, none}}},
        {"H.323 login refused",
         1,
         false,
         0,
         {{kLogin},
          {kResponse, 5, 7, 0, {"OnH323AgentLoginResponse"}},
          {kCreated, 7, -1, 0, {"OnCallCreated"}},
          {kEstablished, 7, 0, 0, {"OnEstablished"}},
          {kEnded, 7, 0, 0, {"OnCallEnded"}}}},
        {"an incoming call while the login waits",
         1,
         false,
         0,
         {{kLogin},
          {kCreated, 9, -1, 0, none},
          {kEstablished, 9, 0, 0, none},
          {kResponse, 0, 9, -1, {"OnCreateSessionResponse"}}}},
        {"H.323 logout",
         1,
         false,
         0,
         {{kLogout},
          {kResponse, 0, 4, 0, none},
          {kCreated, 4, -1, 0, none},
          {kEnded, 4, 0, 0, {"OnH323AgentLogoutResponse"}},
          {kCreated, 6, kBridgeOnCall, 0, {"OnCallCreated"}}}},
        {"H.323 logout refused",
         1,
         false,
         0,
         {{kLogout}, {kResponse, 3, 4, 0, {"OnH323AgentLogoutResponse"}}, {kCreated, 4, -1, 0, {"OnCallCreated"}}}},
        {"a login cancels the logout still waiting",
         1,
         false,
         0,
         {{kLogout}, {kLogin}, {kResponse, 0, 2, 0, {"OnCreateSessionResponse"}}, {kResponse, 0, 3, 1, none}}},
        {"SIP logout on a bridged call",
         2,
         false,
         0,
         {{kLogout},
          {kCreated, 3, kConnecting, 0, {"OnCallCreated"}},
          {kCreated, 5, kBridgeOnCall, 0, none},
          {kEnded, 5, 0, 0, none},
          {kCreated, 6, kBridgeOnCall, 0, {"OnCallCreated"}}}},
        {"SIP logout on a connecting bridged call",
         2,
         false,
         0,
         {{kLogout},
          {kCreated, 5, kBridgeConnecting, 0, none},
          {kEnded, 5, 0, 0, none},
          {kEnded, 6, 0, 0, {"OnCallEnded"}}}},
        {"a service-observing call being set up",
         2,
         false,
         1,
         {{kCreated, 5, -1, 0, none}, {kEstablished, 5, 0, 0, none}, {kEnded, 5, 0, 0, {"OnCallEnded"}}}},
        // A request the core never answers holds the trackers up to a bound.
        {"an unanswered H.323 login",
         1,
         false,
         0,
         {{kLogin},
          {kAdvance, 29999},
          {kCreated, 9, -1, 0, none},
          {kAdvance, 1},
          {kCreated, 9, -1, 0, {"OnCallCreated"}},
          {kResponse, 0, 9, 0, {"OnCreateSessionResponse"}}}},
        {"an unanswered H.323 logout",
         1,
         false,
         0,
         {{kLogout}, {kAdvance, 30000}, {kEstablished, 9, 0, 0, {"OnEstablished"}}}},
        {"an unseen SIP logout call",
         2,
         false,
         0,
         {{kLogout}, {kAdvance, 30000}, {kCreated, 5, kBridgeOnCall, 0, {"OnCallCreated"}}}},
    };
    for (const Scenario& scenario : scenarios) {
        Run(scenario);
        // Run leaves its adaptor alive, and the next Run creates another. TearDown's own shutdown
        // then follows the last one here.
        CClientPlatformAdaptor::Shutdown();
    }
    // The log is read as a whole after the loop; the unanswered H.323 login is the scenario that
    // lets a login reach the bound.
    EXPECT_NE(LogText().find("The call of the agent login was not reported within 30000 ms"), std::string::npos);
}

} // namespace
} // namespace BridgeTest
