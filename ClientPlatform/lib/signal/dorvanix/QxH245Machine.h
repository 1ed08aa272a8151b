#pragma once
// What the signalling entities' handlers share: one run of an SE for one
// event (the SE, the host's services and result record, the received
// message) with the steps every handler takes: the PDU to fill, the timer,
// the primitive, the next state. The library's own header.
#include "signal/dorvanix/QxH245.h"

#include <string_view>

struct QxH245Run {
    QxH245Context* context = nullptr;
    QxH245SE* se = nullptr;
    const QxH245TimerServices* timers = nullptr;
    void* hostArgument = nullptr;
    void* hostValue = nullptr;
    QxH245Result* result = nullptr;
    const asn1per::Value* received = nullptr; // the received alternative; null for user events
    uint32_t next = 0;                        // the state after a successful handler

    uint32_t Sub() const { return QxH245SubFacility(se->kind); }
    QxStatus Fail(uint32_t code) const { return QxError(QX_FACILITY_H245, Sub(), code); }
    // An event the state ignores (a warning, nothing changed) or refuses.
    QxStatus Ignored() const { return QxMakeStatus(QX_SEVERITY_WARNING, QX_FACILITY_H245, Sub(), QX_EVENT_IGNORED); }
    QxStatus Refused() const { return Fail(QX_EVENT_NOT_ALLOWED); }

    // The host's message area made a fresh message of the choice and the
    // alternative, which is returned to be filled; null without an area.
    asn1per::Value* Pdu(std::string_view choice, std::string_view alternative);
    // The same with the SE's channel as forwardLogicalChannelNumber, or a
    // sequence number.
    asn1per::Value* ChannelPdu(std::string_view choice, std::string_view alternative);
    asn1per::Value* NumberedPdu(std::string_view choice, std::string_view alternative, uint32_t number);
    // The received alternative's integer component (0 when absent).
    int64_t ReceivedNumber(std::string_view component) const;

    QxStatus StartTimer();
    QxStatus StopTimer(); // 0 when no timer runs
    void Deliver(uint32_t primitive);
    void Deliver(uint32_t primitive, uint32_t error);
    void ReportError(uint32_t error);
    void Go(uint32_t state) { next = state; }
};

// One handler per kind: runs the event in the SE's state; 0 applies the
// next state; QxH245NoHandler for a combination the tables leave empty.
using QxH245Handler = QxStatus (*)(QxH245Run& run, uint32_t event);
constexpr QxStatus QxH245NoHandler = QxError(QX_FACILITY_H245, 0, QX_INVALID_ARGUMENT);

QxStatus QxH245Msdse(QxH245Run& run, uint32_t event);
QxStatus QxH245Exchange(QxH245Run& run, uint32_t event); // CESE and MRSE, both directions
QxStatus QxH245Rtdse(QxH245Run& run, uint32_t event);
QxStatus QxH245LcseOut(QxH245Run& run, uint32_t event);
QxStatus QxH245LcseIn(QxH245Run& run, uint32_t event);
QxStatus QxH245ClcseOut(QxH245Run& run, uint32_t event);
QxStatus QxH245ClcseIn(QxH245Run& run, uint32_t event);
QxStatus QxH245MlseOut(QxH245Run& run, uint32_t event);
QxStatus QxH245MlseIn(QxH245Run& run, uint32_t event);

// Stops the timer, then resets: every kind's reset event.
QxStatus QxH245Reset(QxH245Run& run);
