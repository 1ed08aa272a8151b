// The one-step conference machine over the real UI signal hub: the states
// it passes through for the events of a conference being built in SIP and
// H.323, the steps it asks of the controller, the result it raises, and its
// wait before a new call is moved, which leaves the machine free.
#include "MachinesTesting.h"

#include "agent/control/OneStepConferenceStateMachine.h"

#include <QSignalSpy>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace MachinesTest {
namespace {

// Key of the parameter that the tests override with one of the two values below before they
// construct the machine.
constexpr int32_t kSignalingSetting = 1;
// In these scenarios the second party is dialled by number, as in AddParty(9,2003), and
// CompleteConference(9,6) joins it once it is established.
constexpr int kH323 = 1;
// In these scenarios both parties are existing connections, added by id one after the other, and
// the second successful move completes the conference without a CompleteConference request.
constexpr int kSip = 2;

// Stands in for the controller: it writes down each request and carries out none of them. The
// outcome of a request reaches the machine only when the test delivers the matching event, so a
// scenario decides whether a move succeeds, fails or stays open.
class RecordingOperations : public IOneStepConferenceOperations {
public:
    void CreateConference() override { steps.push_back("CreateConference"); }
    void AddParty(int conferenceId, int connectionId) override
    {
        steps.push_back("AddParty(" + std::to_string(conferenceId) + "," + std::to_string(connectionId) + ")");
    }
    // Both overloads record the same "AddParty" prefix. Only the second value tells a dialled
    // number such as 2003 from a connection id such as 6.
    void AddParty(int conferenceId, const QString& destination) override
    {
        steps.push_back("AddParty(" + std::to_string(conferenceId) + "," + destination.toStdString() + ")");
    }
    void CompleteConference(int conferenceId, int connectionId) override
    {
        steps.push_back("CompleteConference(" + std::to_string(conferenceId) + "," + std::to_string(connectionId) +
                        ")");
    }
    void updateSessionAfterCompleteConference(int connectionId) override
    {
        steps.push_back("updateSession(" + std::to_string(connectionId) + ")");
    }
    int conferenceOfSession(int connectionId) override
    {
        const auto found = conferences.find(connectionId);
        // -1 means that the session is in no conference.
        return found == conferences.end() ? -1 : found->second;
    }
    // Reads and clears the flag in one step, so a second call returns false. Run relies on this to
    // see whether the machine took it.
    bool takeOneStepCall() override
    {
        const bool was = oneStepCall;
        oneStepCall = false;
        return was;
    }
    Record steps;
    std::map<int, int> conferences;
    bool oneStepCall = false;
};

// One event: I initiated, E established, X ended (connection a), C created,
// Z ended (conference a), M moved (connection a into b, ok), F failed.
struct Step {
    // state is the name expected after the event. For F, a is the second value of the failure
    // info; b and ok matter only to M. They come last so that a usual step can leave them out:
    // {'M', 6, kMoving} is a successful move into conference 9.
    char event;
    int a;
    const char* state;
    int b = 9;
    bool ok = true;
};

// One run of the machine: its settings, what the operations answer, the events, and the expected
// requests, results and waits. An id of -1 stands for a party that is not known yet.
struct Scenario {
    const char* name;
    int signaling;
    int originId;
    int destinationId;
    const char* destination;
    bool autoComplete;
    bool oneStepCall;
    std::map<int, int> conferences;
    std::vector<Step> steps;
    Record expectedSteps;
    // Expected ConferenceErrorReason values as integers. In the table 0 comes with a completed
    // conference and also when a party ends after the conference was created, 1 when the extended
    // call hangs up before any move, and 2 with an F event.
    std::vector<int> raised;
    int waits = 0;
};

class OneStepConferenceTest : public MachineFixture {
protected:
    // Builds a new machine, feeds it the steps and checks the state after each one, so a wrong
    // transition shows at the event that caused it. Requests and results are compared once at the
    // end: they prove the order, not which event led to which request.
    void Run(const Scenario& s, bool startWaitingSecondParty = false)
    {
        SCOPED_TRACE(s.name);
        // Lives until Run returns, so the machine is both built and driven under the scenario's
        // signaling.
        TestConfig::ScopedParameter signaling{kSignalingSetting, s.signaling};
        COneStepConferenceStateMachine machine(hub);
        RecordingOperations operations;
        operations.conferences = s.conferences;
        operations.oneStepCall = s.oneStepCall;
        machine.setOperations(&operations);
        int waits = 0;
        // Replaces the real pause, so a run takes no time. It checks the length asked for and
        // counts the calls.
        machine.setSleeper([&](int milliseconds) {
            EXPECT_EQ(milliseconds, 1000);
            ++waits;
        });
        machine.setOriginId(s.originId);
        machine.setDestinationId(s.destinationId);
        machine.setDestination(s.destination);
        machine.setAutoComplete(s.autoComplete);
        // Puts the machine where the controller would jump to, skipping the conference creation
        // and the first party's move.
        if (startWaitingSecondParty)
            machine.MoveToWaitingSecondPartyState();
        // Created after the setup and anew for each run, so it holds only what these steps raise
        // on the shared hub.
        QSignalSpy raised(hub, &WEQAUserInterfaceController::ConferenceCreateCompleted);
        for (const Step& step : s.steps) {
            SCOPED_TRACE(std::string(1, step.event) + std::to_string(step.a));
            Deliver(machine, step);
            EXPECT_STREQ(machine.stateName(), step.state);
        }
        EXPECT_EQ(operations.steps, s.expectedSteps);
        std::vector<int> reasons;
        for (const QList<QVariant>& arguments : raised)
            reasons.push_back(arguments[0].value<ConferenceErrorReason>());
        EXPECT_EQ(reasons, s.raised);
        EXPECT_EQ(waits, s.waits);
        // After result 1 the machine must have consumed the controller's one-step flag, or the
        // flag would still be set for a later call.
        if (s.oneStepCall && !s.raised.empty() && s.raised[0] == 1) {
            EXPECT_FALSE(operations.oneStepCall);
        }
    }
    // Fills in only the ids and the status that the scenarios vary; the other fields keep their
    // defaults.
    static void Deliver(COneStepConferenceStateMachine& machine, const Step& step)
    {
        switch (step.event) {
        case 'I': {
            Msg::CSessionCreatedEvent event;
            event.connectionId = step.a;
            machine.CallInitiated(event);
            break;
        }
        case 'E': {
            Msg::CEstablishedEvent event;
            event.connectionId = step.a;
            machine.CallEstablished(event);
            break;
        }
        case 'X': {
            Msg::CSessionEndedEvent event;
            event.connectionId = step.a;
            machine.CallEnded(event);
            break;
        }
        case 'C': {
            Msg::CConferenceCreatedEvent event;
            event.conferenceId = step.a;
            machine.ConferenceCreated(event);
            break;
        }
        case 'Z': {
            Msg::CConferenceEndedEvent event;
            event.conferenceId = step.a;
            machine.ConferenceEnded(event);
            break;
        }
        case 'M': {
            Msg::CMoveSessionToConferenceResponse response;
            response.connectionId = step.a;
            response.conferenceId = step.b;
            // Zero reports success and another value a failed move. In "SIP two calls" the failed
            // {'M', 6, kMoving, 9, false} leaves the state as it is, and the successful one after
            // it completes the conference.
            response.statusCode = step.ok ? 0 : 5;
            machine.SessionMovedToConference(response);
            break;
        }
        case 'F':
            machine.ConferenceFailed(OperationFailureInfo{3, step.a});
            break;
        default:
            // An unknown letter is a fatal failure, which leaves Deliver but not Run.
            FAIL() << step.event;
        }
    }
};

// The names as stateName() returns them. They are compared as text, so a renamed state has to be
// changed here too.
const char* const kSingle = "SingleCall";
const char* const kFirst = "WaitingFirstParty";
const char* const kSecond = "WaitingSecondParty";
const char* const kReady = "ReadyToComplete";
const char* const kMoving = "WaitingConferenceComplete";
const char* const kDone = "ConferenceCompleted";

// In the first scenario call 5 is in no conference, so the new conference 9 receives call 6 and
// then call 5: CreateConference, AddParty(9,6), AddParty(9,5). In the second, conferences maps 5
// to 9, so nothing is created and call 6 goes straight into 9. Without automatic completion SIP
// stays in SingleCall and H.323 stops at ReadyToComplete. The end of an unrelated call changes
// nothing, while the end of a conference, even one with another id (3, not 9), returns the machine
// to SingleCall without a result.
TEST_F(OneStepConferenceTest, EdgeCases)
{
    // SIP: the controller dialled 2003 for call 5 (the destination party);
    // the new call 6 becomes the first party.
    const Scenario scenarios[] = {
        {"SIP automatic, neither call in a conference",
         kSip,
         -1,
         5,
         "2003",
         true,
         true,
         {},
         {{'I', 6, kSingle}, {'E', 6, kSingle}, {'C', 9, kFirst}, {'M', 6, kMoving}, {'M', 5, kDone}},
         {"CreateConference", "AddParty(9,6)", "AddParty(9,5)"},
         {0},
         1},
        {"SIP automatic, the call already in a conference",
         kSip,
         -1,
         5,
         "2003",
         true,
         true,
         {{5, 9}},
         {{'I', 6, kSingle}, {'E', 6, kMoving}, {'M', 6, kMoving}, {'M', 5, kDone}},
         {"AddParty(9,6)", "updateSession(5)"},
         {0},
         1},
        {"SIP established of another call",
         kSip,
         -1,
         5,
         "2003",
         true,
         true,
         {},
         {{'I', 6, kSingle}, {'E', 7, kSingle}, {'E', 6, kSingle}},
         {"CreateConference"},
         {},
         1},
        {"SIP without automatic completion",
         kSip,
         -1,
         5,
         "2003",
         false,
         true,
         {},
         {{'I', 6, kSingle}, {'E', 6, kSingle}, {'E', 6, kSingle}},
         {},
         {},
         0},
        {"SIP extended call hangs up before any move",
         kSip,
         -1,
         5,
         "2003",
         true,
         true,
         {},
         {{'I', 6, kSingle}, {'X', 5, kSingle}},
         {},
         {1},
         0},
        {"SIP party ends after the move",
         kSip,
         -1,
         5,
         "2003",
         true,
         false,
         {},
         {{'I', 6, kSingle}, {'E', 6, kSingle}, {'C', 9, kFirst}, {'X', 6, kSingle}},
         {"CreateConference", "AddParty(9,6)"},
         {0},
         1},
        {"H.323 automatic",
         kH323,
         5,
         -1,
         "2003",
         true,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kSecond}, {'I', 6, kSecond}, {'E', 6, kMoving}, {'M', 6, kDone}},
         {"AddParty(9,5)", "AddParty(9,2003)", "CompleteConference(9,6)"},
         {0},
         0},
        {"H.323 without automatic completion",
         kH323,
         5,
         -1,
         "2003",
         false,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kSecond}, {'I', 6, kSecond}, {'E', 6, kReady}},
         {"AddParty(9,5)", "AddParty(9,2003)"},
         {},
         0},
        {"H.323 two calls by hand",
         kH323,
         5,
         6,
         "",
         false,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 7, kFirst}, {'M', 5, kReady}, {'C', 10, kReady}, {'I', 8, kReady}},
         {"AddParty(9,5)"},
         {},
         0},
        {"SIP two calls",
         kSip,
         5,
         6,
         "",
         true,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kMoving}, {'M', 6, kMoving, 9, false}, {'M', 6, kDone}, {'C', 10, kDone}},
         {"AddParty(9,5)", "AddParty(9,6)"},
         {0},
         0},
        {"SIP a call not taking part ends",
         kSip,
         5,
         6,
         "",
         true,
         false,
         {},
         {{'C', 9, kFirst}, {'X', 8, kFirst}},
         {"AddParty(9,5)"},
         {},
         0},
        {"H.323 a call not taking part ends",
         kH323,
         5,
         -1,
         "2003",
         true,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kSecond}, {'X', 8, kSecond}},
         {"AddParty(9,5)", "AddParty(9,2003)"},
         {},
         0},
        {"SIP any conference ends",
         kSip,
         5,
         6,
         "",
         true,
         false,
         {},
         {{'C', 9, kFirst}, {'Z', 3, kSingle}},
         {"AddParty(9,5)"},
         {},
         0},
        {"H.323 any conference ends",
         kH323,
         5,
         -1,
         "2003",
         false,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kSecond}, {'I', 6, kSecond}, {'E', 6, kReady}, {'Z', 3, kSingle}},
         {"AddParty(9,5)", "AddParty(9,2003)"},
         {},
         0},
        {"SIP a failed move",
         kSip,
         5,
         6,
         "",
         true,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kMoving}, {'F', 17, kSingle}},
         {"AddParty(9,5)", "AddParty(9,6)"},
         {2},
         0},
        {"H.323 a failed move while waiting for the second party",
         kH323,
         5,
         -1,
         "2003",
         true,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kSecond}, {'F', 17, kSingle}},
         {"AddParty(9,5)", "AddParty(9,2003)"},
         {2},
         0},
        {"H.323 a failure when ready",
         kH323,
         5,
         6,
         "",
         false,
         false,
         {},
         {{'C', 9, kFirst}, {'M', 5, kReady}, {'F', 17, kSingle}},
         {"AddParty(9,5)"},
         {2},
         0},
        {"H.323 a failure at rest", kH323, -1, -1, "", false, false, {}, {{'F', 17, kSingle}}, {}, {2}, 0},
    };
    // Machine and operations are new in each run, so no scenario depends on the one before it.
    for (const Scenario& s : scenarios)
        Run(s);
}

// Call 5 is already in conference 9, so no C or M event for it comes first; the machine starts in
// WaitingSecondParty and waits for call 6 alone. The expected request carries -1 as the conference
// id, not the 9 from the map.
TEST_F(OneStepConferenceTest, TheControllerJumpsToTheSecondPartyInAConference)
{
    Scenario s{"H.323 call already in a conference",
               kH323,
               5,
               -1,
               "2003",
               true,
               false,
               {{5, 9}},
               {{'I', 6, kSecond}, {'E', 6, kMoving}, {'M', 6, kDone}},
               {"CompleteConference(-1,6)"},
               {0},
               0};
    Run(s, true);
}

// Holds the machine inside its wait and asks for the origin id from another thread. If the machine
// kept its lock while it waits, that call could not return before the release and the check for
// ready would fail.
TEST_F(OneStepConferenceTest, TheOneSecondWaitLeavesTheMachineFree)
{
    TestConfig::ScopedParameter signaling{kSignalingSetting, kSip};
    COneStepConferenceStateMachine machine(hub);
    RecordingOperations operations;
    machine.setOperations(&operations);
    // Guards the two flags that the sleeper and the test thread share.
    std::mutex lock;
    std::condition_variable changed;
    bool waiting = false;
    bool release = false;
    // Reports that the wait has begun, then blocks until release is set. wait_for gives up the
    // mutex meanwhile, so the test thread can take it. The limit of 20 seconds turns a deadlock
    // into a failed test.
    machine.setSleeper([&](int) {
        std::unique_lock<std::mutex> guard(lock);
        waiting = true;
        changed.notify_all();
        changed.wait_for(guard, std::chrono::seconds(20), [&] { return release; });
    });
    machine.setDestinationId(5);
    machine.setDestination("2003");
    machine.setAutoComplete(true);
    Msg::CSessionCreatedEvent created;
    created.connectionId = 6;
    machine.CallInitiated(created);
    // CallEstablished blocks inside the sleeper, so it needs a thread of its own.
    std::thread listener([&] {
        Msg::CEstablishedEvent established;
        established.connectionId = 6;
        machine.CallEstablished(established);
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        // Without this the query below could run before the wait has begun and would prove
        // nothing.
        EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return waiting; }));
    }
    // The GUI thread's accessors answer during the wait.
    auto origin = std::async(std::launch::async, [&] { return machine.getOriginId(); });
    // Checked while release is still false, so the answer has to come during the wait.
    EXPECT_EQ(origin.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    {
        // Set under the mutex, so the change cannot fall between the sleeper's test of the flag
        // and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    // The listener thread writes operations.steps, so it has to end before the steps are read.
    listener.join();
    // CallInitiated made the new call 6 the origin; the test never set one itself.
    EXPECT_EQ(origin.get(), 6);
    EXPECT_EQ(operations.steps, Record{"CreateConference"});
}

} // namespace
} // namespace MachinesTest
