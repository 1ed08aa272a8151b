// The call-signalling state machine with a fake timer service: a table of
// transitions (received messages, user requests, expiries) with the state
// reached, the primitive, the message built and the timers, then the
// refused events and the failures of the host's services.
#include "signal/dorvanix/QxH225CallSignalling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared record between the tests and the fake Start and Stop below: a successful start is listed,
// a successful stop is counted. A non-zero startStatus or stopStatus makes the service fail with
// that status and leave the record alone.
struct STimers {
    std::vector<std::pair<uint32_t, uint32_t>> started; // kind, seconds
    int stopped = 0;
    QxStatus startStatus = 0;
    QxStatus stopStatus = 0;
};
// Global because the machine takes the services as plain function pointers, which cannot reach the
// fixture. SetUp empties it, so counts don't leak from one case to the next.
STimers g_q931Timers;
// Its address serves as the timer handle; the value is not read. Place stores the same address, so
// a timer it puts in place passes the check in Stop.
int g_q931Handle = 0;

QxStatus Start(uint32_t kind, void** handle, void*, uint32_t, void*, uint32_t seconds)
{
    // The failure leaves before the handle is written, as a host that has no timer to give would
    // do.
    if (g_q931Timers.startStatus)
        return g_q931Timers.startStatus;
    g_q931Timers.started.emplace_back(kind, seconds);
    *handle = &g_q931Handle;
    return 0;
}

QxStatus Stop(void* handle, void*)
{
    // Checked ahead of the failure return, so a stop that is told to fail must still be given the
    // right handle.
    EXPECT_EQ(handle, &g_q931Handle);
    if (g_q931Timers.stopStatus)
        return g_q931Timers.stopStatus;
    ++g_q931Timers.stopped;
    return 0;
}

// The int columns need a mark outside their real values. 0 would not do, because "setup
// acknowledge" expects primitive 0.
constexpr int kNone = -1;
// Run tells events apart by range: below 0xFFFF a user event, 0xFFFF the expiry, from 0x10000 a
// received message.
constexpr uint32_t kTimeout = 0xFFFF;           // the running timer expires
// For example 0x10007 is a received message of type 0x07; Run subtracts the base again.
constexpr uint32_t kReceive = 0x10000;          // + a received message type
// This value and the next stand for a whole message, not a base to add a type to. Run maps
// everything from here up to QX_Q931_STATUS.
constexpr uint32_t kStatusOfPeerNull = 0x20000; // a Status with call state 0
constexpr uint32_t kStatusOfPeer = 0x30000;     // a Status with call state 10

// One row of the Transitions table. State, runningTimer and event are the input; the fields after
// them are what the machine must leave behind.
struct SCase {
    const char* name;
    uint8_t state;
    // 0 means no timer, and Place then leaves the handle null too.
    uint32_t runningTimer;
    uint32_t event; // a user event, or kReceive + type, kTimeout, ...
    uint8_t next;
    int primitive;    // kNone: none delivered
    int sent;         // the message type built, kNone: none
    int cause;        // of the built message, kNone: none
    // Compared with the timer kind kept in the context; the seconds are checked in a test of their
    // own.
    int startedTimer; // kNone: none started
    bool stoppedTimer;
};

// Holds one call context, the record that replies are built in, and the result that points to it.
// Place sets the starting point, Run feeds one event, and the tests read the three members and
// g_q931Timers.
class CallSignalling : public testing::Test {
protected:
    // gtest calls this once per test; the table loops call it again for each row, so it must bring
    // the call and the timer record back to their start. It leaves m_result.flags and the contents
    // of m_output alone.
    void SetUp() override
    {
        const QxH225Q931TimerServices services = {Start, Stop};
        ASSERT_EQ(QxH225Q931InitLibrary(&services), 0u);
        g_q931Timers = STimers{};
        ASSERT_EQ(QxH225Q931InitContext(&m_context), 0u);
        // Set after InitContext, so that the initialisation cannot replace it. The Transitions
        // rows check that built messages carry this value.
        m_context.callReference = 0x0011;
        m_result.output = m_output.get();
    }

    // Puts the call in the state with the timer running.
    void Place(uint8_t state, uint32_t timer)
    {
        // Writes the fields directly instead of driving the call there, so no start is recorded
        // and a row sees just the timer calls of its own event.
        m_context.state = state;
        m_context.runningTimer = timer;
        m_context.timerHandle = timer ? &g_q931Handle : nullptr;
    }

    QxStatus Run(uint32_t event)
    {
        // Must come first: 0xFFFF lies below kReceive and would otherwise go out as a user
        // request.
        if (event == kTimeout)
            return QxH225Q931TimerExpired(&m_context, nullptr, nullptr, nullptr, nullptr, 0, &m_result);
        if (event >= kReceive) {
            auto received = std::make_unique<QxH225Q931Message>();
            const uint32_t type = event >= kStatusOfPeerNull ? QX_Q931_STATUS : event - kReceive;
            // The last argument is the call state a Status carries: 10 for kStatusOfPeer, 0 for
            // the rest. A type such as 0x45 can't be built this way, so its number is written in
            // by hand as 0x0845 and the machine gets to see an unknown type.
            if (QxQ931InitMessage(static_cast<uint8_t>(type), &received->q931, 0x0011,
                                  event == kStatusOfPeer ? 10 : 0) != 0)
                received->q931.messageType = static_cast<uint16_t>(0x0800 | type); // no row to build it by
            return QxH225Q931ProcMessage(&m_context, received.get(), nullptr, nullptr, 0, &m_result);
        }
        return QxH225Q931UserRequest(&m_context, event, nullptr, nullptr, 0, &m_result);
    }

    int Cause() const
    {
        void* content = nullptr;
        // A missing cause gives kNone, so a row that expects kNone checks that the message has no
        // cause at all.
        if (QxQ931GetIE(QX_Q931_IE_CAUSE, m_output.get(), &content) != 0)
            return kNone;
        const auto* cause = static_cast<QxQ931Cause*>(content);
        EXPECT_EQ(cause->codingLocation, cause->value); // both octets 0x80 + the cause
        return cause->value;
    }

    QxH225Q931Context m_context{};
    std::unique_ptr<QxQ931Message> m_output = std::make_unique<QxQ931Message>();
    QxH225Q931Result m_result{};
};

// Rows are independent: each starts from its own state. Take "alerting after proceeding": state 3
// with T310 running receives type 0x01; the call must be in state 4, deliver primitive 7, build
// nothing, stop one timer and run T301.
TEST_F(CallSignalling, Transitions)
{
    const std::vector<SCase> cases = {
        // outgoing calls
        {"send setup", 0, 0, QX_Q931_SEND_SETUP, 1, kNone, QX_Q931_SETUP, kNone, QX_T303, false},
        {"call proceeding", 1, QX_T303, kReceive + 0x02, 3, 1, kNone, kNone, QX_T310, true},
        {"setup acknowledge", 1, QX_T303, kReceive + 0x0D, 2, 0, kNone, kNone, QX_T304, true},
        {"alerting after proceeding", 3, QX_T310, kReceive + 0x01, 4, 7, kNone, kNone, QX_T301, true},
        {"connect straight after setup", 1, QX_T303, kReceive + 0x07, 10, 2, kNone, kNone, kNone, true},
        {"connect after alerting", 4, QX_T301, kReceive + 0x07, 10, 2, kNone, kNone, kNone, true},
        {"progress", 3, QX_T310, kReceive + 0x03, 3, 10, kNone, kNone, kNone, true},
        {"no answer to the setup", 1, QX_T303, kTimeout, 0, 13, QX_Q931_RELEASE_COMPLETE, kNone, kNone, false},
        {"no connect after alerting", 4, QX_T301, kTimeout, 0, 13, QX_Q931_RELEASE_COMPLETE, kNone, kNone, false},
        // incoming calls
        {"setup received", 0, 0, kReceive + 0x05, 6, 11, kNone, kNone, kNone, false},
        {"setup in a call", 10, 0, kReceive + 0x05, 10, kNone, kNone, kNone, kNone, false},
        {"send setup acknowledge", 6, 0, QX_Q931_SEND_SETUP_ACKNOWLEDGE, 25, kNone, QX_Q931_SETUP_ACKNOWLEDGE, kNone,
         QX_T302, false},
        {"overlap receiving times out", 25, QX_T302, kTimeout, 25, 12, kNone, kNone, kNone, false},
        {"send call proceeding", 25, QX_T302, QX_Q931_SEND_CALL_PROCEEDING, 9, kNone, QX_Q931_CALL_PROCEEDING, kNone,
         kNone, true},
        {"send alerting", 9, 0, QX_Q931_SEND_ALERTING, 7, kNone, QX_Q931_ALERTING, kNone, kNone, false},
        {"send connect", 7, 0, QX_Q931_SEND_CONNECT, 10, 6, QX_Q931_CONNECT, kNone, kNone, false},
        {"reject setup", 6, 0, QX_Q931_REJECT_SETUP, 0, kNone, QX_Q931_RELEASE_COMPLETE, kNone, kNone, false},
        {"send progress", 9, 0, QX_Q931_SEND_PROGRESS, 9, kNone, QX_Q931_PROGRESS, kNone, kNone, false},
        // any call
        {"send release complete", 3, QX_T310, QX_Q931_SEND_RELEASE_COMPLETE, 0, kNone, QX_Q931_RELEASE_COMPLETE, kNone,
         kNone, true},
        {"release complete received", 4, QX_T301, kReceive + 0x5A, 0, 5, kNone, kNone, kNone, true},
        {"facility received", 10, 0, kReceive + 0x62, 10, 8, kNone, kNone, kNone, false},
        {"information received", 10, 0, kReceive + 0x7B, 10, 9, kNone, kNone, kNone, false},
        {"notify received", 10, 0, kReceive + 0x6E, 10, 14, kNone, kNone, kNone, false},
        {"send facility in state 0", 0, 0, QX_Q931_SEND_FACILITY, 0, kNone, QX_Q931_FACILITY, kNone, kNone, false},
        {"send information", 10, 0, QX_Q931_SEND_INFORMATION, 10, kNone, QX_Q931_INFORMATION, kNone, kNone, false},
        {"send notify", 10, 0, QX_Q931_SEND_NOTIFY, 10, kNone, QX_Q931_NOTIFY, kNone, kNone, false},
        {"send status enquiry", 4, QX_T301, QX_Q931_SEND_STATUS_ENQUIRY, 4, kNone, QX_Q931_STATUS_ENQUIRY, kNone, kNone,
         false},
        {"reset", 3, QX_T310, QX_Q931_RESET, 0, kNone, kNone, kNone, kNone, true},
        // answers the machine makes itself
        {"status enquiry when active", 10, 0, kReceive + 0x75, 10, kNone, QX_Q931_STATUS, 30, kNone, false},
        {"call proceeding when delivered", 4, QX_T301, kReceive + 0x02, 4, kNone, QX_Q931_STATUS, 101, kNone, false},
        {"progress when active", 10, 0, kReceive + 0x03, 10, kNone, QX_Q931_STATUS, 101, kNone, false},
        {"connect in state 0", 0, 0, kReceive + 0x07, 0, kNone, QX_Q931_RELEASE_COMPLETE, 81, kNone, false},
        {"information in state 0", 0, 0, kReceive + 0x7B, 0, kNone, QX_Q931_RELEASE_COMPLETE, 81, kNone, false},
        {"notify in state 0", 0, 0, kReceive + 0x6E, 0, kNone, QX_Q931_RELEASE_COMPLETE, 81, kNone, false},
        {"unknown type in state 0", 0, 0, kReceive + 0x45, 0, kNone, QX_Q931_RELEASE_COMPLETE, 81, kNone, false},
        {"unknown type when active", 10, 0, kReceive + 0x45, 10, kNone, QX_Q931_STATUS, 97, kNone, false},
        {"status of a cleared peer", 4, QX_T301, kStatusOfPeerNull, 0, 4, kNone, kNone, kNone, true},
        {"status of a peer in a call while null", 0, 0, kStatusOfPeer, 0, 4, QX_Q931_RELEASE_COMPLETE, 101, kNone,
         false},
        {"status of a peer in a call", 4, 0, kStatusOfPeer, 4, 4, kNone, kNone, kNone, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the starts and stops of earlier rows would add up and break the exact
        // counts below.
        SetUp();
        // Has to follow SetUp, which initialises the context anew.
        Place(c.state, c.runningTimer);
        // Wipes the message of the row before, so that Cause cannot find an element left over from
        // it.
        std::memset(m_output.get(), 0, sizeof *m_output);
        // A failed ASSERT ends the whole table, while the EXPECT checks below let the remaining
        // rows run.
        ASSERT_EQ(Run(c.event), 0u);
        EXPECT_EQ(m_context.state, c.next);
        // Rows that stay in their state, such as "progress" in state 3, make no claim about
        // previousState.
        if (c.next != c.state)
            EXPECT_EQ(m_context.previousState, c.state);
        // The primitive counts when its flag is set; otherwise the field may hold the value of an
        // earlier row, since m_result is shared by the loop.
        EXPECT_EQ((m_result.flags & QX_Q931_DELIVER_PRIMITIVE) ? static_cast<int>(m_result.primitive) : kNone,
                  c.primitive);
        EXPECT_EQ((m_result.flags & QX_Q931_SEND_OUTPUT) ? QxQ931TypeOctet(*m_output) : kNone, c.sent);
        if (m_result.flags & QX_Q931_SEND_OUTPUT) {
            EXPECT_EQ(m_output->callReference, 0x0011);
            EXPECT_EQ(Cause(), c.cause);
        }
        // Exact count: a timer stopped twice fails as surely as one left running.
        EXPECT_EQ(g_q931Timers.stopped, c.stoppedTimer ? 1 : 0);
        if (c.startedTimer == kNone) {
            EXPECT_TRUE(g_q931Timers.started.empty());
        } else {
            ASSERT_EQ(g_q931Timers.started.size(), 1u);
            EXPECT_EQ(m_context.runningTimer, static_cast<uint32_t>(c.startedTimer));
        }
    }
}

// The three events run on one context without SetUp between them, so the started list grows to
// three entries in call order: 4, 10 and 180 seconds, the values in force when the host sets none.
TEST_F(CallSignalling, TimersRunForTheirSecondsAndTheStatusReplyCarriesTheState)
{
    ASSERT_EQ(Run(QX_Q931_SEND_SETUP), 0u);
    ASSERT_EQ(Run(kReceive + QX_Q931_CALL_PROCEEDING), 0u);
    ASSERT_EQ(Run(kReceive + QX_Q931_ALERTING), 0u);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{QX_T303, 4}, {QX_T310, 10}, {QX_T301, 180}};
    EXPECT_EQ(g_q931Timers.started, expected);

    // Jumps to the active state and drops the T301 left from alerting, so the enquiry is answered
    // with no timer in play.
    Place(QX_U10_ACTIVE, 0);
    ASSERT_EQ(Run(kReceive + QX_Q931_STATUS_ENQUIRY), 0u);
    void* content = nullptr;
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_CALL_STATE, m_output.get(), &content), 0u);
    EXPECT_EQ(*static_cast<uint8_t*>(content), 10);
    EXPECT_EQ(Cause(), 30);

    // A Status reply of state 4 to a misplaced Call proceeding.
    Place(QX_U4_CALL_DELIVERED, 0);
    ASSERT_EQ(Run(kReceive + QX_Q931_CALL_PROCEEDING), 0u);
    // Fetched again because the second reply was built in the same output record.
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_CALL_STATE, m_output.get(), &content), 0u);
    EXPECT_EQ(*static_cast<uint8_t*>(content), 4);
}

TEST_F(CallSignalling, AResetKeepsTheTimersTheHostSet)
{
    // Differs from the 4 seconds that apply when the host sets nothing, so a reset that brought
    // back the default would show in the last check.
    m_context.t303 = 6;
    Place(QX_U1_CALL_INITIATED, QX_T303);
    ASSERT_EQ(Run(QX_Q931_RESET), 0u);
    EXPECT_EQ(m_context.state, QX_U0_NULL);
    EXPECT_EQ(m_context.runningTimer, QX_Q931_NO_TIMER);
    EXPECT_EQ(m_context.callReference, 0x0011);
    // Possible here because the reset led back to state 0; in state 10 the same request is
    // refused.
    ASSERT_EQ(Run(QX_Q931_SEND_SETUP), 0u);
    EXPECT_EQ(g_q931Timers.started.back(), (std::pair<uint32_t, uint32_t>{QX_T303, 6}));
}

// Most rows reuse a request that Transitions accepts in another state: rejecting a setup works in
// state 6 but not in 7, progress in 9 but not in 3. A refusal must change no state and ask for
// neither a primitive nor a message.
TEST_F(CallSignalling, RefusedEventsLeaveTheCallAsItWas)
{
    struct SRefused {
        const char* name;
        uint8_t state;
        uint32_t event;
    };
    const std::vector<SRefused> cases = {
        {"setup in a call", 10, QX_Q931_SEND_SETUP},
        {"release complete in state 0", 0, QX_Q931_SEND_RELEASE_COMPLETE},
        {"release complete while a setup is present", 6, QX_Q931_SEND_RELEASE_COMPLETE},
        {"setup acknowledge without a setup", 0, QX_Q931_SEND_SETUP_ACKNOWLEDGE},
        {"alerting when active", 10, QX_Q931_SEND_ALERTING},
        {"connect on an outgoing call", 4, QX_Q931_SEND_CONNECT},
        {"reject a setup once alerting", 7, QX_Q931_REJECT_SETUP},
        {"notify before active", 4, QX_Q931_SEND_NOTIFY},
        {"call proceeding twice", 9, QX_Q931_SEND_CALL_PROCEEDING},
        {"information in state 0", 0, QX_Q931_SEND_INFORMATION},
        {"progress on an outgoing call", 3, QX_Q931_SEND_PROGRESS},
        {"expiry in state 0", 0, kTimeout},
        {"expiry when active", 10, kTimeout},
    };
    for (const SRefused& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // No timer is placed, so the two expiry rows test a time-out that arrives with nothing
        // running.
        Place(c.state, 0);
        EXPECT_EQ(Run(c.event), 0xC401000Au);
        EXPECT_EQ(m_context.state, c.state);
        EXPECT_EQ(m_result.flags, 0u);
    }
}

TEST_F(CallSignalling, InvalidCallsAndFailingServices)
{
    // The refused call keeps the services that SetUp registered; the failing stop and start
    // further down still go through them.
    EXPECT_EQ(QxH225Q931InitLibrary(nullptr), 0xC4010002u);
    EXPECT_EQ(Run(27), 0xC4010002u);
    EXPECT_EQ(Run(13), 0xC4010002u); // a received event is no user request
    // Facility is accepted even in state 0, so the refusal here comes from the state number alone.
    Place(5, 0);
    EXPECT_EQ(Run(QX_Q931_SEND_FACILITY), 0xC4010002u); // an unknown state

    // No output record where a message is built.
    Place(0, 0);
    m_result.output = nullptr;
    EXPECT_EQ(Run(QX_Q931_SEND_SETUP), 0xC401000Bu);
    EXPECT_EQ(m_context.state, 0);
    // A received message needs the output record as well when the machine answers it: Connect in
    // state 0 is met with a Release complete.
    EXPECT_EQ(Run(kReceive + QX_Q931_CONNECT), 0xC401000Bu);
    m_result.output = m_output.get();

    // The host prepared the record: it must be of the event's type.
    ASSERT_EQ(QxQ931InitMessage(QX_Q931_FACILITY, m_output.get(), 0x0011, 0), 0u);
    // The 1 says that the output record is already filled in; Run passes 0. The record holds a
    // Facility, so the setup is refused and the facility on the next line passes.
    EXPECT_EQ(QxH225Q931UserRequest(&m_context, QX_Q931_SEND_SETUP, nullptr, nullptr, 1, &m_result), 0xC4010002u);
    EXPECT_EQ(QxH225Q931UserRequest(&m_context, QX_Q931_SEND_FACILITY, nullptr, nullptr, 1, &m_result), 0u);

    // A Status without a call state.
    auto status = std::make_unique<QxH225Q931Message>();
    // Built as an enquiry and then relabelled, since a record built as a Status would take the
    // call state passed as last argument.
    ASSERT_EQ(QxQ931InitMessage(QX_Q931_STATUS_ENQUIRY, &status->q931, 0x0011, 0), 0u);
    status->q931.messageType = 0x0800 | QX_Q931_STATUS;
    EXPECT_EQ(QxH225Q931ProcMessage(&m_context, status.get(), nullptr, nullptr, 0, &m_result), 0xC4010002u);
    // Type 0x45 is unknown yet gets an answer, whereas 0x80 is refused outright.
    status->q931.messageType = 0x0880;
    EXPECT_EQ(QxH225Q931ProcMessage(&m_context, status.get(), nullptr, nullptr, 0, &m_result), 0xC4010002u);

    // A failing stop is returned before the state changes; a failing
    // start after it.
    Place(QX_U1_CALL_INITIATED, QX_T303);
    g_q931Timers.stopStatus = 0xC0000001;
    // Connect in state 1 has to stop T303 first. The host's status comes back unchanged and the
    // call stays in state 1.
    EXPECT_EQ(Run(kReceive + QX_Q931_CONNECT), 0xC0000001u);
    EXPECT_EQ(m_context.state, QX_U1_CALL_INITIATED);
    g_q931Timers.stopStatus = 0;
    g_q931Timers.startStatus = 0xC0000002;
    // The failed stop left T303 in the context, so Alerting can start from the same place. This
    // time the stop succeeds, the state moves to 4, and then starting T301 fails.
    EXPECT_EQ(Run(kReceive + QX_Q931_ALERTING), 0xC0000002u);
    EXPECT_EQ(m_context.state, QX_U4_CALL_DELIVERED);
    // After a failed start the call stands in its new state with no timer recorded, so no expiry
    // will end the wait for a connect.
    EXPECT_EQ(m_context.runningTimer, QX_Q931_NO_TIMER);
}

} // namespace
