#pragma once
// The RAS transactions of H.225.0: the library builds the RasMessage
// skeleton of each outgoing message, keeps one transaction per outstanding
// request with its time-out and retry budget, matches responses by
// sequence number and names the primitive the host is to act on. The host
// allocates the transaction records, runs the timers, encodes, sends and
// receives. Failures: 0xC4030002 (invalid arguments), 0xC403000A (a
// sequence number already pending), 0xC403000F (a time-out with no timer
// running); a received alternative outside 1-30 is refused with
// 0xC8000002.
#include "signal/dorvanix/QxASN1.h"

#include <cstdint>

constexpr QxStatus kQxRASInvalidArgument = QxError(QX_FACILITY_H225, QX_H225_RAS, QX_INVALID_ARGUMENT);
constexpr QxStatus kQxRASSequencePending = QxError(QX_FACILITY_H225, QX_H225_RAS, QX_EVENT_NOT_ALLOWED);
constexpr QxStatus kQxRASTimerNotRunning = QxError(QX_FACILITY_H225, QX_H225_RAS, QX_EVENT_IGNORED);
constexpr QxStatus kQxRASChoiceRefused = QxError(QX_FACILITY_ASN1, 0, QX_INVALID_ARGUMENT);

// Request kinds: each has its time-out and retries in the context.
enum QxRASRequestKind : uint32_t {
    QX_RAS_GRQ = 0,
    QX_RAS_RRQ = 1,
    QX_RAS_URQ = 2,
    QX_RAS_ARQ = 3,
    QX_RAS_BRQ = 4,
    QX_RAS_IRQ = 5,
    QX_RAS_IRR_REQUEST = 6,
    QX_RAS_DRQ = 7,
    QX_RAS_LRQ = 8,
    QX_RAS_KEEP_ALIVE_RRQ = 9,
    QX_RAS_RAI = 10,
    QX_RAS_REQUEST_KINDS = 11,
};

// User events (32-65): the message built, or 65 to cancel a transaction.
enum QxRASUserEvent : uint32_t {
    QX_RAS_SEND_GRQ = 32,
    QX_RAS_SEND_GCF,
    QX_RAS_SEND_GRJ,
    QX_RAS_SEND_RRQ,
    QX_RAS_SEND_RCF,
    QX_RAS_SEND_RRJ,
    QX_RAS_SEND_URQ,
    QX_RAS_SEND_UCF,
    QX_RAS_SEND_URJ,
    QX_RAS_SEND_ARQ,
    QX_RAS_SEND_ACF,
    QX_RAS_SEND_ARJ,
    QX_RAS_SEND_BRQ,
    QX_RAS_SEND_BCF,
    QX_RAS_SEND_BRJ,
    QX_RAS_SEND_DRQ,
    QX_RAS_SEND_DCF,
    QX_RAS_SEND_DRJ,
    QX_RAS_SEND_LRQ,
    QX_RAS_SEND_LCF,
    QX_RAS_SEND_LRJ,
    QX_RAS_SEND_IRQ,
    QX_RAS_SEND_IRR,
    QX_RAS_SEND_NSM,
    QX_RAS_SEND_XRS,
    QX_RAS_SEND_RIP,
    QX_RAS_SEND_RAI,
    QX_RAS_SEND_RAC,
    QX_RAS_SEND_IACK,
    QX_RAS_SEND_INAK,
    QX_RAS_SEND_IRR_REQUEST,
    QX_RAS_SEND_KEEP_ALIVE_RRQ,
    QX_RAS_SEND_NSM_2,
    QX_RAS_CANCEL = 65,
};

// Primitives beside the received alternatives (1-30).
enum QxRASPrimitive : uint32_t {
    QX_RAS_KEEP_ALIVE_RECEIVED = 31,
    QX_RAS_RETRANSMIT = 32,
    QX_RAS_REQUEST_FAILED = 33,
    QX_RAS_UNMATCHED_RESPONSE = 34,
};

enum QxRASContextFlags : uint32_t { QX_RAS_HOST_NUMBERS = 1, QX_RAS_NO_RETRANSMISSION = 2 };

struct QxH225RASContext {
    uint32_t flags;
    uint16_t lastSequenceNumber;
    struct {
        uint32_t timeout; // seconds
        uint32_t retries;
    } kinds[QX_RAS_REQUEST_KINDS];
};

struct QxH225RASTransaction {
    bool timerRunning;
    void* timerHandle;
    uint32_t timerCode; // the request kind
    uint32_t timeout;   // seconds
    uint32_t retries;   // left
    uint16_t sequenceNumber;
    asn1per::Value* message; // the request's message area
};

struct QxH225RASTimerServices {
    QxStatus (*start)(uint32_t timerCode, void** handle, QxH225RASTransaction* transaction, void* hostArgument,
                      uint32_t seconds);
    QxStatus (*stop)(void* handle, void* hostArgument);
};

// The host's services, in this order; find and detach give 0 when the
// sequence number has a transaction.
struct QxH225RASServices {
    QxH225RASTimerServices timers; // also the default of every call that passes none
    QxStatus (*allocate)(QxH225RASTransaction** transaction, void* hostArgument);
    void (*free)(QxH225RASTransaction* transaction, void* hostArgument);
    int (*find)(uint16_t sequenceNumber, QxH225RASTransaction** transaction, void* hostArgument);
    QxStatus (*bind)(uint16_t sequenceNumber, QxH225RASTransaction* transaction, void* hostArgument);
    int (*detach)(uint16_t sequenceNumber, QxH225RASTransaction** transaction, void* hostArgument);
};

enum QxRASResultFlags : uint32_t {
    QX_RAS_SEND_MESSAGE = 1,
    QX_RAS_DELIVER_PRIMITIVE = 2,
    QX_RAS_TRANSACTION_CREATED = 4,
    QX_RAS_TRANSACTION_RELEASED = 8, // `message` names the request's message
};

struct QxH225RASResult {
    uint32_t flags;
    uint32_t primitive;
    uint16_t sequenceNumber;
    asn1per::Value* message; // in: where a user request builds its message
};

QxStatus QxH225RASInitLibrary(const QxH225RASServices* services);

// Stores the flags, the last sequence number 2 and the kinds' time-outs
// and retries.
QxStatus QxH225RASInitContext(QxH225RASContext* context, uint32_t flags);

// Encodes `*message` through the coding context (PDU type 2).
QxStatus QxH225RASBuildMessage(QxH225RASContext* context, asn1per::Value** message, QxASN1Context* coding,
                               uint8_t** buffer, uint32_t* length);
// Decodes one RasMessage through the coding context (PDU type 2).
QxStatus QxH225RASParseMessage(QxH225RASContext* context, asn1per::Value** message, QxASN1Context* coding,
                               const uint8_t** data, uint32_t* length);

// A received message, by its alternative and requestSeqNum.
QxStatus QxH225RASProcMessage(QxH225RASContext* context, const asn1per::Value* message,
                              const QxH225RASTimerServices* timers, void* hostArgument, uint32_t flags,
                              QxH225RASResult* result);

// A user event with the sequence number (the library's own unless the
// context's or the call's flags have bit 0).
QxStatus QxH225RASUserRequest(QxH225RASContext* context, uint32_t event, uint16_t sequenceNumber,
                              const QxH225RASTimerServices* timers, void* hostArgument, uint32_t flags,
                              QxH225RASResult* result);

// The expiry of the transaction's timer: a retransmission while retries
// are left, else the request fails.
QxStatus QxH225RASTimerExpired(QxH225RASContext* context, void* timer, QxH225RASTransaction* transaction,
                               const QxH225RASTimerServices* timers, void* hostArgument, uint32_t flags,
                               QxH225RASResult* result);
