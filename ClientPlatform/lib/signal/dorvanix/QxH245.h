#pragma once
// The H.245 signalling entities (SEs): master/slave determination,
// capability exchange, logical channels (uni- and bidirectional), close
// logical channel requests, mode requests, round-trip delay and
// maintenance loops, as state machines. A call runs one SE for one event:
// it decides the transition, builds the PDU to send into the host's
// message area and names the primitive to deliver; the host encodes and
// sends, delivers primitives and runs the timers. One context per call,
// used by one thread at a time.
#include "asn1per/Value.h"
#include "signal/dorvanix/QxASN1.h"
#include "signal/dorvanix/QxStatus.h"

#include <cstdint>

// SE kinds; a kind's state codes start at its base, its event codes are
// base + event index.
enum QxH245Kind : int32_t {
    QX_H245_FREE = -1,
    QX_H245_CESE_OUT = 0,
    QX_H245_CESE_IN = 1,
    QX_H245_MSDSE = 2,
    QX_H245_LCSE_OUT = 3,
    QX_H245_LCSE_IN = 4,
    QX_H245_CLCSE_OUT = 5,
    QX_H245_CLCSE_IN = 6,
    QX_H245_MRSE_IN = 7,
    QX_H245_MRSE_OUT = 8,
    QX_H245_RTDSE = 9,
    QX_H245_MLSE_IN = 10,
    QX_H245_MLSE_OUT = 11,
    QX_H245_BLCSE_OUT = 12,
    QX_H245_BLCSE_IN = 13,
};

// The sub-facility of a kind's status words and its state and event base.
uint32_t QxH245SubFacility(int32_t kind);
uint32_t QxH245Base(int32_t kind);

// Maintenance loop types.
enum QxH245LoopType : uint32_t { QX_H245_SYSTEM_LOOP = 0, QX_H245_MEDIA_LOOP = 1, QX_H245_CHANNEL_LOOP = 2 };

// Determination results and decisions.
constexpr int32_t QX_H245_MSD_NONE = -1;
constexpr int32_t QX_H245_MSD_MASTER = 1;
constexpr int32_t QX_H245_MSD_SLAVE = 2;

struct QxH245SE {
    int32_t kind = QX_H245_FREE;
    uint32_t state = 0;
    uint32_t previousState = 0;
    bool timerRunning = false;
    void* timerHandle = nullptr;
    uint32_t timeout = 3;        // seconds, handed to the timer service as it is
    uint32_t sequenceNumber = 0; // CESE, MRSE, RTDSE
    uint32_t channelNumber = 0;  // forward (outgoing) or received (incoming) channel
    uint32_t result = 0;         // 1 success, 2 failure or release
    int32_t cause = 0;           // the cause or decision received
    // MSDSE
    uint32_t terminalType = 0;
    int32_t determination = QX_H245_MSD_NONE;
    int32_t decisionToSend = QX_H245_MSD_NONE;
    uint32_t statusDeterminationNumber = 0; // 24 bits
    uint32_t retryCount = 0;
    uint32_t retryLimit = 4;
    // RTDSE: time of day when sent and received, and their difference
    uint32_t sendSeconds = 0, sendMicroseconds = 0;
    uint32_t receiveSeconds = 0, receiveMicroseconds = 0;
    int64_t delaySeconds = 0, delayMicroseconds = 0;
    // MLSE
    uint32_t loopType = QX_H245_SYSTEM_LOOP;
};

constexpr int kQxH245ChannelSlots = 12;

// Zero-filled by the host (value-initialised here) before QxH245InitContext.
struct QxH245Context {
    void* hostValue = nullptr;
    QxH245SE mrseOut, mrseIn, ceseOut, ceseIn, rtdse, msdse;
    uint32_t slotCount = 0;
    QxH245SE slots[kQxH245ChannelSlots]; // kinds 3, 4, 5, 6, 12, 13; free while kind -1
};

enum QxH245ResultFlags : uint32_t {
    QX_H245_SEND = 1,    // a PDU was built into the message area: send it
    QX_H245_DELIVER = 2, // deliver the primitive
    QX_H245_ERROR = 4,   // the error code is valid
};

struct QxH245Result {
    uint32_t flags = 0;
    uint32_t primitive = 0;
    uint32_t error = 0;
    // The host's outgoing MultimediaSystemControlMessage area.
    asn1per::Value* message = nullptr;
};

struct QxH245TimerServices {
    // Timer code = the SE's base; returns 0 when the timer runs.
    QxStatus (*start)(uint32_t timerCode, void** handle, void* hostValue, QxH245SE* se, void* hostArgument,
                      uint32_t timeout);
    QxStatus (*stop)(void* handle, void* hostArgument);
};

// Stores the default timer services; 0xC5000002 for a null table.
QxStatus QxH245InitLibrary(const QxH245TimerServices* timers);

// Slot count 12, every slot free, the fixed SEs reset.
QxStatus QxH245InitContext(QxH245Context* context);

// The SE restored to its kind's initial values (kind, channel number and
// terminal type kept; the MSDSE draws a new number): how a host readies
// the maintenance-loop records it keeps itself.
void QxH245ResetSE(QxH245SE& se);

// Resets the MSDSE with the terminal type (and a new random number).
QxStatus QxH245MSDSEInitContext(QxH245SE* msdse, uint32_t terminalType);

// Decodes one MultimediaSystemControlMessage (QxASN1DecodePDU: a null
// `*message` gets an allocated one); 0xC5000002 unless the coding context
// is of type 4.
QxStatus QxH245ParseMsg(QxH245Context* context, asn1per::Value** message, QxASN1Context* coding, const uint8_t** data,
                        uint32_t* length);

// The SE the message is for, found among the fixed SEs and the slots or
// made in a free slot. Warning 0x45000101 and no SE for a message no SE
// takes (maintenance loops included: their records are the host's).
QxStatus QxH245LookupSE(QxH245Context* context, const asn1per::Value* message, int32_t* kind, QxH245SE** se);

// Runs the SE for the received message's event; null timers: the defaults.
QxStatus QxH245ProcMessage(QxH245Context* context, QxH245SE* se, const asn1per::Value* message,
                           const QxH245TimerServices* timers, void* hostArgument, void* hostValue,
                           QxH245Result* result);

// Runs the SE for a user event (a request or the host's response).
QxStatus QxH245UserRequest(QxH245Context* context, QxH245SE* se, uint32_t event, const QxH245TimerServices* timers,
                           void* hostArgument, void* hostValue, QxH245Result* result);
inline QxStatus QxH245UserResponse(QxH245Context* context, QxH245SE* se, uint32_t event,
                                   const QxH245TimerServices* timers, void* hostArgument, void* hostValue,
                                   QxH245Result* result)
{
    return QxH245UserRequest(context, se, event, timers, hostArgument, hostValue, result);
}

// Runs the SE's time-out event (the timer code is not used).
QxStatus QxH245TimerExpired(QxH245Context* context, uint32_t timerCode, QxH245SE* se, const QxH245TimerServices* timers,
                            void* hostArgument, void* hostValue, QxH245Result* result);

// Encodes a MultimediaSystemControlMessage (QxASN1EncodePDU).
QxStatus QxH245BuildMsg(QxH245Context* context, const asn1per::Value* message, QxASN1Context* coding, uint8_t** buffer,
                        uint32_t* length);
