/*
 * Runs the call state machine one event at a time: an entry function checks its arguments, builds
 * a short-lived CCall over the host's context and result, and runs a received message, a user
 * request or a timer expiry through it. Two tables hold the regular transitions, and events with
 * rules of their own are handled in code before the tables are searched. What lasts between events
 * is in the context, apart from the timer callbacks, which all calls share. The host must install
 * those callbacks before an event needs a timer, and must act on the result flags after each
 * event.
 */
#include "signal/dorvanix/QxH225CallSignalling.h"

#include <initializer_list>

namespace {

constexpr QxStatus kCallInvalid = kQxH225InvalidArgument;

// Both pointers are null until QxH225Q931InitLibrary; until then, starting a timer or stopping a
// running one returns kCallInvalid.
QxH225Q931TimerServices g_callTimers{};

using StateSet = uint32_t;
// Bit n of a set stands for state n, so this one lets an event through whatever the state.
constexpr StateSet kAnyState = 0xFFFFFFFFu;

// States({1, 2}) gives 0x6. The highest state, 25, fits the 32 bits.
constexpr StateSet States(std::initializer_list<int> states)
{
    StateSet set = 0;
    for (int state : states)
        set |= 1u << state;
    return set;
}

constexpr StateSet kKnownStates = States({0, 1, 2, 3, 4, 6, 7, 9, 10, 25});

bool In(StateSet set, uint8_t state)
{
    return (set >> state & 1u) != 0;
}

// Numbers 1-13 are shared by EventOfType and the event column of kCallReceived, and 14-26 are
// those of QxQ931UserEvent; a change in one place must be made in the others. Events 6-9 and 11-13
// have no name here because the table alone handles them.
enum Event : uint32_t {
    E_TIMEOUT = 0,
    E_SETUP = 1,
    E_STATUS = 2,
    E_STATUS_ENQUIRY = 3,
    E_UNEXPECTED = 4,
    E_RELEASE_COMPLETE = 5,
    E_FACILITY = 10,
    E_LAST = 26,
};

enum Cause : uint8_t {
    kCauseStatusEnquiryResponse = 30,
    kCauseInvalidCallReference = 81,
    kCauseMessageNotCompatible = 101,
    kCauseMessageTypeNonExistent = 97,
};

// Negative because 0 is a real state, the one a cleared call returns to.
constexpr int kStays = -1;

// A received message that moves the call forward in the states given;
// in any other state it is answered as out of place.
struct SReceived {
    uint32_t event;
    StateSet states;
    bool stopTimer;
    uint32_t primitive;
    // Started after the old timer is stopped and the state has moved; QX_Q931_NO_TIMER starts
    // none.
    uint32_t startTimer;
    int next;
};

// Example: Alerting (event 8) in state 3 stops the running timer, delivers its primitive, moves to
// state 4 and starts T301. Progress stops the timer in state 3 and starts no other, so the call
// then waits there untimed.
constexpr SReceived kCallReceived[] = {
    {6, States({1}), true, QX_Q931_SETUP_ACKNOWLEDGE_RECEIVED, QX_T304, QX_U2_OVERLAP_SENDING},
    {7, States({1, 2}), true, QX_Q931_CALL_PROCEEDING_RECEIVED, QX_T310, QX_U3_OUTGOING_CALL_PROCEEDING},
    {8, States({1, 2, 3}), true, QX_Q931_ALERTING_RECEIVED, QX_T301, QX_U4_CALL_DELIVERED},
    {9, States({1, 2, 3, 4}), true, QX_Q931_CONNECT_RECEIVED, QX_Q931_NO_TIMER, QX_U10_ACTIVE},
    {11, States({2, 3, 4, 7, 9, 10, 25}), false, QX_Q931_INFORMATION_RECEIVED, QX_Q931_NO_TIMER, kStays},
    {12, States({3}), true, QX_Q931_PROGRESS_RECEIVED, QX_Q931_NO_TIMER, kStays},
    {13, States({10}), false, QX_Q931_NOTIFY_RECEIVED, QX_Q931_NO_TIMER, kStays},
};

// A user request that sends a message in the states given.
struct SSend {
    uint32_t event;
    StateSet states;
    uint8_t messageType;
    bool stopTimer;
    uint32_t startTimer;
    int next;
    // Makes Send deliver QX_Q931_CONNECT_SENT as well, so the host gets both a message to send and
    // a primitive.
    bool connectSent;
};

// State 6 refuses QX_Q931_SEND_RELEASE_COMPLETE; there QX_Q931_REJECT_SETUP sends the same message
// type. No timer needs stopping for it, since a received Setup starts none. QX_Q931_RESET has no
// row, as Send handles it first.
constexpr SSend kSends[] = {
    {QX_Q931_SEND_SETUP, States({0}), QX_Q931_SETUP, false, QX_T303, QX_U1_CALL_INITIATED, false},
    {QX_Q931_SEND_RELEASE_COMPLETE, States({1, 2, 3, 4, 7, 9, 10, 25}), QX_Q931_RELEASE_COMPLETE, true,
     QX_Q931_NO_TIMER, QX_U0_NULL, false},
    {QX_Q931_SEND_SETUP_ACKNOWLEDGE, States({6}), QX_Q931_SETUP_ACKNOWLEDGE, false, QX_T302, QX_U25_OVERLAP_RECEIVING,
     false},
    {QX_Q931_SEND_ALERTING, States({6, 9, 25}), QX_Q931_ALERTING, false, QX_Q931_NO_TIMER, QX_U7_CALL_RECEIVED, false},
    {QX_Q931_SEND_CONNECT, States({6, 7, 9, 25}), QX_Q931_CONNECT, true, QX_Q931_NO_TIMER, QX_U10_ACTIVE, true},
    {QX_Q931_REJECT_SETUP, States({6}), QX_Q931_RELEASE_COMPLETE, false, QX_Q931_NO_TIMER, QX_U0_NULL, false},
    {QX_Q931_SEND_PROGRESS, States({9, 25}), QX_Q931_PROGRESS, false, QX_Q931_NO_TIMER, kStays, false},
    {QX_Q931_SEND_NOTIFY, States({10}), QX_Q931_NOTIFY, false, QX_Q931_NO_TIMER, kStays, false},
    {QX_Q931_SEND_FACILITY, kAnyState, QX_Q931_FACILITY, false, QX_Q931_NO_TIMER, kStays, false},
    {QX_Q931_SEND_CALL_PROCEEDING, States({6, 25}), QX_Q931_CALL_PROCEEDING, true, QX_Q931_NO_TIMER,
     QX_U9_INCOMING_CALL_PROCEEDING, false},
    {QX_Q931_SEND_INFORMATION, States({2, 3, 4, 7, 9, 10, 25}), QX_Q931_INFORMATION, false, QX_Q931_NO_TIMER, kStays,
     false},
    {QX_Q931_SEND_STATUS_ENQUIRY, kAnyState, QX_Q931_STATUS_ENQUIRY, false, QX_Q931_NO_TIMER, kStays, false},
};

// The bare numbers must match the event column of kCallReceived. A type not listed becomes
// E_UNEXPECTED, which Received answers with a message instead of an error status.
uint8_t EventOfType(uint8_t type)
{
    switch (type) {
    case QX_Q931_ALERTING:
        return 8;
    case QX_Q931_CALL_PROCEEDING:
        return 7;
    case QX_Q931_PROGRESS:
        return 12;
    case QX_Q931_SETUP:
        return E_SETUP;
    case QX_Q931_CONNECT:
        return 9;
    case QX_Q931_SETUP_ACKNOWLEDGE:
        return 6;
    case QX_Q931_RELEASE_COMPLETE:
        return E_RELEASE_COMPLETE;
    case QX_Q931_FACILITY:
        return E_FACILITY;
    case QX_Q931_NOTIFY:
        return 13;
    case QX_Q931_STATUS_ENQUIRY:
        return E_STATUS_ENQUIRY;
    case QX_Q931_INFORMATION:
        return 11;
    case QX_Q931_STATUS:
        return E_STATUS;
    default:
        return E_UNEXPECTED;
    }
}

uint32_t SecondsOf(const QxH225Q931Context& context, uint32_t timer)
{
    switch (timer) {
    case QX_T301:
        return context.t301;
    case QX_T303:
        return context.t303;
    case QX_T310:
        return context.t310;
    case QX_T304:
        return context.t304;
    // T302 falls here. QX_Q931_NO_TIMER would too, but StartTimer returns before asking for its
    // seconds.
    default:
        return context.t302;
    }
}

// Lives for one event and holds references, so context and result must outlast it. Received, Send
// and Expired are the ways in; the other methods are their steps.
class CCall {
public:
    CCall(QxH225Q931Context* context, void* host, uint32_t flags, QxH225Q931Result* result)
        : m_context(*context), m_host(host), m_flags(flags), m_result(*result)
    {
        // The output pointer is left alone: it is the host's input, and Build checks it when a
        // message is needed.
        m_result.flags = 0;
        m_result.primitive = 0;
    }

    // No running timer counts as success, so callers need not test for one. When the host fails to
    // stop it, the timer stays recorded and the callers return before moving the state.
    QxStatus StopTimer()
    {
        if (m_context.runningTimer == QX_Q931_NO_TIMER)
            return 0;
        if (!g_callTimers.stop)
            return kCallInvalid;
        if (QxStatus status = g_callTimers.stop(m_context.timerHandle, m_host))
            return status;
        ForgetTimer();
        return 0;
    }

    // The running timer stopped or expired.
    void ForgetTimer()
    {
        // Changes the context without calling the host, which Expired relies on: a timer that has
        // run out is not to be stopped again.
        m_context.runningTimer = QX_Q931_NO_TIMER;
        m_context.timerHandle = nullptr;
    }

    QxStatus StartTimer(uint32_t timer)
    {
        if (timer == QX_Q931_NO_TIMER)
            return 0;
        if (!g_callTimers.start)
            return kCallInvalid;
        void* handle = nullptr;
        // The host gets the context's address, so the context must stay in place while the timer
        // runs. Kind and handle are recorded after the start succeeds.
        if (QxStatus status = g_callTimers.start(timer, &handle, &m_context, 0, m_host, SecondsOf(m_context, timer)))
            return status;
        m_context.runningTimer = timer;
        m_context.timerHandle = handle;
        return 0;
    }

    // A move from 3 to 4 leaves previousState at 3; kStays leaves both fields as they were.
    void MoveTo(int next)
    {
        if (next == kStays)
            return;
        m_context.previousState = m_context.state;
        m_context.state = static_cast<uint8_t>(next);
    }

    void Deliver(uint32_t primitive)
    {
        // The flag is needed because primitive 0 is a real one,
        // QX_Q931_SETUP_ACKNOWLEDGE_RECEIVED. The result holds one primitive, so a second call in
        // the same event would replace the first.
        m_result.flags |= QX_Q931_DELIVER_PRIMITIVE;
        m_result.primitive = primitive;
    }

    // The message of the type in the output record, started here unless
    // the host prepared it.
    QxStatus Build(uint8_t type, bool hostMayPrepare)
    {
        if (!m_result.output)
            return kQxCallSignallingNoOutput;
        // Messages the machine sends by itself pass false, so bit 0 of the flags has no effect on
        // them. A record the host prepared is checked for its type but not initialised again,
        // which keeps what the host put in it.
        if (hostMayPrepare && (m_flags & 1u)) {
            if (QxQ931TypeOctet(*m_result.output) != type)
                return kCallInvalid;
        } else if (QxStatus status =
                       QxQ931InitMessage(type, m_result.output, m_context.callReference, m_context.state)) {
            return status;
        }
        m_result.flags |= QX_Q931_SEND_OUTPUT;
        return 0;
    }

    // A Status or Release complete the machine answers with itself.
    QxStatus Reply(uint8_t type, uint8_t cause)
    {
        if (QxStatus status = Build(type, false))
            return status;
        void* content = nullptr;
        // The element goes into the record Build has just started, so the order of the two calls
        // matters.
        if (QxStatus status = QxQ931AllocIE(QX_Q931_IE_CAUSE, m_result.output, &content))
            return status;
        auto* ie = static_cast<QxQ931Cause*>(content);
        ie->codingLocation = cause;
        ie->value = cause;
        return 0;
    }

    // With no call (state 0) the peer is told to release. In another state it gets a Status, and
    // the call and its timer go on unchanged: Alerting in state 10 is answered with cause 101.
    QxStatus OutOfPlace()
    {
        if (m_context.state == QX_U0_NULL)
            return Reply(QX_Q931_RELEASE_COMPLETE, kCauseInvalidCallReference);
        return Reply(QX_Q931_STATUS, kCauseMessageNotCompatible);
    }

    QxStatus Received(uint32_t event, const QxH225Q931Message* message)
    {
        const uint8_t state = m_context.state;
        switch (event) {
        case E_SETUP:
            // A Setup during a call is ignored: success, with no flags set.
            if (state != QX_U0_NULL)
                return 0;
            Deliver(QX_Q931_SETUP_RECEIVED);
            MoveTo(QX_U6_CALL_PRESENT);
            return 0;
        case E_STATUS:
            return Status(*message);
        case E_STATUS_ENQUIRY:
            return Reply(QX_Q931_STATUS, kCauseStatusEnquiryResponse);
        case E_UNEXPECTED:
            if (state == QX_U0_NULL)
                return Reply(QX_Q931_RELEASE_COMPLETE, kCauseInvalidCallReference);
            return Reply(QX_Q931_STATUS, kCauseMessageTypeNonExistent);
        // Accepted in any state, even 0. The timer goes first, so a failed stop leaves the call
        // where it was.
        case E_RELEASE_COMPLETE:
            if (QxStatus status = StopTimer())
                return status;
            Deliver(QX_Q931_RELEASE_COMPLETE_RECEIVED);
            MoveTo(QX_U0_NULL);
            return 0;
        case E_FACILITY:
            Deliver(QX_Q931_FACILITY_RECEIVED);
            return 0;
        default:
            break;
        }
        // Reached by events 6-9 and 11-13. An event has one row at most, so a state missing from
        // that row settles the matter and the search ends.
        for (const SReceived& row : kCallReceived) {
            if (row.event != event)
                continue;
            if (!In(row.states, state))
                return OutOfPlace();
            if (row.stopTimer)
                if (QxStatus status = StopTimer())
                    return status;
            Deliver(row.primitive);
            MoveTo(row.next);
            return StartTimer(row.startTimer);
        }
        return kCallInvalid;
    }

    QxStatus Status(const QxH225Q931Message& message)
    {
        void* content = nullptr;
        // Without a call state element the event fails before anything is delivered or changed.
        if (QxQ931GetIE(QX_Q931_IE_CALL_STATE, &message.q931, &content) != 0)
            return kCallInvalid;
        // The low six bits hold the state and the top two the coding standard: 0x4A gives 10.
        const uint8_t peerState = *static_cast<const uint8_t*>(content) & 0x3F;
        Deliver(QX_Q931_STATUS_RECEIVED);
        // If both sides are in state 0 nothing is sent; a peer that still has a call is told to
        // release it.
        if (m_context.state == QX_U0_NULL)
            return peerState != 0 ? Reply(QX_Q931_RELEASE_COMPLETE, kCauseMessageNotCompatible) : 0;
        // The peer still has a call, so the primitive alone is delivered, even when its state
        // differs from ours.
        if (peerState != 0)
            return 0;
        if (QxStatus status = StopTimer()) // the call is gone: its timer with it
            return status;
        MoveTo(QX_U0_NULL);
        return 0;
    }

    QxStatus Send(uint32_t event)
    {
        // Accepted in any state; it sends no message and delivers no primitive, so no output
        // record is needed.
        if (event == QX_Q931_RESET) {
            if (QxStatus status = StopTimer())
                return status;
            MoveTo(QX_U0_NULL);
            return 0;
        }
        for (const SSend& row : kSends) {
            if (row.event != event)
                continue;
            // Refused before the timer or the output record is touched.
            if (!In(row.states, m_context.state))
                return kQxCallSignallingRefused;
            if (row.stopTimer)
                if (QxStatus status = StopTimer())
                    return status;
            if (QxStatus status = Build(row.messageType, true))
                return status;
            if (row.connectSent)
                Deliver(QX_Q931_CONNECT_SENT);
            // Example: QX_Q931_SEND_SETUP in state 0 builds a Setup, moves to state 1 and starts
            // T303, 4 seconds by default.
            MoveTo(row.next);
            return StartTimer(row.startTimer);
        }
        return kCallInvalid;
    }

    QxStatus Expired()
    {
        const uint32_t timer = m_context.runningTimer;
        // These are the states whose transitions start a timer: T303 in 1, T304 in 2, T310 in 3,
        // T301 in 4 and T302 in 25. An expiry that arrives after the timer was stopped finds none
        // recorded and is refused.
        if (!In(States({1, 2, 3, 4, 25}), m_context.state) || timer == QX_Q931_NO_TIMER)
            return kQxCallSignallingRefused;
        // T302 does not end the call: the state stays and no message is built, so the next step is
        // a user request.
        if (timer == QX_T302) {
            ForgetTimer();
            Deliver(QX_Q931_OVERLAP_RECEIVING_TIMEOUT);
            return 0;
        }
        // Built before the timer is forgotten, so without an output record the timer and state
        // stay as they were.
        if (QxStatus status = Build(QX_Q931_RELEASE_COMPLETE, false)) // without a cause
            return status;
        ForgetTimer();
        Deliver(QX_Q931_CALL_TIMEOUT);
        MoveTo(QX_U0_NULL);
        return 0;
    }

private:
    QxH225Q931Context& m_context;
    void* m_host;
    uint32_t m_flags;
    QxH225Q931Result& m_result;
};

// Also refuses state numbers the machine does not use, such as 5 or 8.
bool Usable(const QxH225Q931Context* context, const QxH225Q931Result* result)
{
    return context && result && In(kKnownStates, context->state) && context->state <= 25;
}

} // namespace

QxStatus QxH225Q931InitLibrary(const QxH225Q931TimerServices* services)
{
    if (!services || !services->start || !services->stop)
        return kCallInvalid;
    // Copied, so the host's structure need not outlive this call.
    g_callTimers = *services;
    return 0;
}

QxStatus QxH225Q931InitContext(QxH225Q931Context* context)
{
    // The reset below also clears callReference and the timer fields: the host sets the reference
    // afterwards, and a timer still running would be forgotten, not stopped.
    if (!context)
        return kCallInvalid;
    *context = QxH225Q931Context{};
    context->t310 = 10;
    context->t303 = 4;
    context->t301 = 180;
    context->t304 = 30;
    context->t302 = 15;
    return 0;
}

QxStatus QxH225Q931ProcMessage(QxH225Q931Context* context, const QxH225Q931Message* message, void*, void* hostArgument,
                               uint32_t flags, QxH225Q931Result* result)
{
    if (!Usable(context, result) || !message)
        return kCallInvalid;
    const uint8_t type = QxQ931TypeOctet(message->q931);
    // Type 0 and types from 128 up are refused outright; an unknown type within the range gets an
    // answer to the peer instead.
    if (type < 1 || type > 127)
        return kCallInvalid;
    return CCall(context, hostArgument, flags, result).Received(EventOfType(type), message);
}

QxStatus QxH225Q931UserRequest(QxH225Q931Context* context, uint32_t event, void*, void* hostArgument, uint32_t flags,
                               QxH225Q931Result* result)
{
    // Events 1-13 belong to received messages and cannot be requested here.
    if (!Usable(context, result) || event < QX_Q931_SEND_SETUP || event > E_LAST)
        return kCallInvalid;
    return CCall(context, hostArgument, flags, result).Send(event);
}

QxStatus QxH225Q931TimerExpired(QxH225Q931Context* context, void*, void*, void*, void* hostArgument, uint32_t flags,
                                QxH225Q931Result* result)
{
    if (!Usable(context, result))
        return kCallInvalid;
    // The timer is identified by runningTimer in the context; the timer argument is not read.
    return CCall(context, hostArgument, flags, result).Expired();
}
