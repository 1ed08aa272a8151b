#pragma once
// The user side of the Q.931 call control of H.225.0, one context per
// call: received messages, user requests and timer expiries move the call
// between the Q.931 states, build the message to send into the host's
// output record and name the primitive to deliver. The host keeps the
// connection, the user information and the timers. Failures: 0xC4010002
// (invalid arguments, unknown events), 0xC401000A (an event the state
// refuses), 0xC401000B (no output record where one is needed).
#include "signal/dorvanix/QxH225Q931.h"

#include <cstdint>

constexpr QxStatus kQxCallSignallingRefused = QxError(QX_FACILITY_H225, QX_H225_CALL_SIGNALLING, QX_EVENT_NOT_ALLOWED);
constexpr QxStatus kQxCallSignallingNoOutput = QxError(QX_FACILITY_H225, QX_H225_CALL_SIGNALLING, QX_NO_OUTPUT_MESSAGE);

enum QxQ931Timer : uint32_t { QX_Q931_NO_TIMER = 0, QX_T301 = 1, QX_T303 = 2, QX_T310 = 3, QX_T304 = 4, QX_T302 = 5 };

enum QxQ931State : uint8_t {
    QX_U0_NULL = 0,
    QX_U1_CALL_INITIATED = 1,
    QX_U2_OVERLAP_SENDING = 2,
    QX_U3_OUTGOING_CALL_PROCEEDING = 3,
    QX_U4_CALL_DELIVERED = 4,
    QX_U6_CALL_PRESENT = 6,
    QX_U7_CALL_RECEIVED = 7,
    QX_U9_INCOMING_CALL_PROCEEDING = 9,
    QX_U10_ACTIVE = 10,
    QX_U25_OVERLAP_RECEIVING = 25,
};

// User events (received messages are events 1-13, a timer expiry 0).
enum QxQ931UserEvent : uint32_t {
    QX_Q931_SEND_SETUP = 14,
    QX_Q931_SEND_RELEASE_COMPLETE = 15,
    QX_Q931_SEND_SETUP_ACKNOWLEDGE = 16,
    QX_Q931_SEND_ALERTING = 17,
    QX_Q931_SEND_CONNECT = 18,
    QX_Q931_REJECT_SETUP = 19,
    QX_Q931_SEND_PROGRESS = 20,
    QX_Q931_SEND_NOTIFY = 21,
    QX_Q931_SEND_FACILITY = 22,
    QX_Q931_SEND_CALL_PROCEEDING = 23,
    QX_Q931_SEND_INFORMATION = 24,
    QX_Q931_RESET = 25,
    QX_Q931_SEND_STATUS_ENQUIRY = 26,
};

enum QxQ931Primitive : uint32_t {
    QX_Q931_SETUP_ACKNOWLEDGE_RECEIVED = 0,
    QX_Q931_CALL_PROCEEDING_RECEIVED = 1,
    QX_Q931_CONNECT_RECEIVED = 2,
    QX_Q931_STATUS_RECEIVED = 4,
    QX_Q931_RELEASE_COMPLETE_RECEIVED = 5,
    QX_Q931_CONNECT_SENT = 6,
    QX_Q931_ALERTING_RECEIVED = 7,
    QX_Q931_FACILITY_RECEIVED = 8,
    QX_Q931_INFORMATION_RECEIVED = 9,
    QX_Q931_PROGRESS_RECEIVED = 10,
    QX_Q931_SETUP_RECEIVED = 11,
    QX_Q931_OVERLAP_RECEIVING_TIMEOUT = 12,
    QX_Q931_CALL_TIMEOUT = 13,
    QX_Q931_NOTIFY_RECEIVED = 14,
};

// The host's timers: start gives the handle of a timer of `seconds` that
// comes back through QxH225Q931TimerExpired; each returns 0 on success.
struct QxH225Q931TimerServices {
    QxStatus (*start)(uint32_t kind, void** handle, void* context, uint32_t reserved, void* hostArgument,
                      uint32_t seconds);
    QxStatus (*stop)(void* handle, void* hostArgument);
};

struct QxH225Q931Context {
    uint32_t t310, t303, t301, t304, t302; // seconds
    uint32_t runningTimer;                 // QxQ931Timer
    void* timerHandle;
    uint16_t callReference; // set by the host
    uint8_t previousState;
    uint8_t state;
};

enum QxH225Q931ResultFlags : uint32_t { QX_Q931_SEND_OUTPUT = 1, QX_Q931_DELIVER_PRIMITIVE = 2 };

struct QxH225Q931Result {
    uint32_t flags;
    uint32_t primitive;
    QxQ931Message* output; // the host's output record
};

// Installs the timer services; 0xC4010002 for null.
QxStatus QxH225Q931InitLibrary(const QxH225Q931TimerServices* services);

// Timers 10, 4, 180, 30 and 15 seconds (T310, T303, T301, T304, T302), no
// timer running, state 0.
QxStatus QxH225Q931InitContext(QxH225Q931Context* context);

// Runs the event of the received message's type (1-127).
QxStatus QxH225Q931ProcMessage(QxH225Q931Context* context, const QxH225Q931Message* message, void* reserved,
                               void* hostArgument, uint32_t flags, QxH225Q931Result* result);

// Runs a user event (14-26); flags bit 0: the host prepared the output
// record itself (it must hold the event's message type).
QxStatus QxH225Q931UserRequest(QxH225Q931Context* context, uint32_t event, void* reserved, void* hostArgument,
                               uint32_t flags, QxH225Q931Result* result);

// Runs the expiry of the running timer.
QxStatus QxH225Q931TimerExpired(QxH225Q931Context* context, void* reserved, void* timer, void* reserved2,
                                void* hostArgument, uint32_t flags, QxH225Q931Result* result);
