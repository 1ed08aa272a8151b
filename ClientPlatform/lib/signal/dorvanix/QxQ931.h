#pragma once
// Q.931 messages as records of information elements (IEs): a record is
// started for a message type, its IEs allocated and filled, and written as
// the octets of a call-signalling message; received octets are parsed back
// into one. Every function returns a status word: 0xC4020002 for invalid
// arguments or an IE the message type does not carry, 0xC4020004 when the
// content area or the buffer is full, 0xC4020007 for an absent IE,
// 0xC4020101 for a bad IE, 0xC4020102 for a bad header and 0xC4020103 for a
// received message type that is not supported.
#include "signal/dorvanix/QxStatus.h"

#include <cstddef>
#include <cstdint>

enum QxQ931MessageType : uint8_t {
    QX_Q931_ALERTING = 0x01,
    QX_Q931_CALL_PROCEEDING = 0x02,
    QX_Q931_PROGRESS = 0x03,
    QX_Q931_SETUP = 0x05,
    QX_Q931_CONNECT = 0x07,
    QX_Q931_SETUP_ACKNOWLEDGE = 0x0D,
    QX_Q931_RELEASE_COMPLETE = 0x5A,
    QX_Q931_FACILITY = 0x62,
    QX_Q931_NOTIFY = 0x6E,
    QX_Q931_STATUS_ENQUIRY = 0x75,
    QX_Q931_INFORMATION = 0x7B,
    QX_Q931_STATUS = 0x7D,
};

enum QxQ931IEId : uint8_t {
    QX_Q931_IE_SENDING_COMPLETE = 0xA1,
    QX_Q931_IE_BEARER_CAPABILITY = 0x04,
    QX_Q931_IE_CAUSE = 0x08,
    QX_Q931_IE_CALL_STATE = 0x14,
    QX_Q931_IE_FACILITY = 0x1C,
    QX_Q931_IE_PROGRESS = 0x1E,
    QX_Q931_IE_NOTIFICATION = 0x27,
    QX_Q931_IE_DISPLAY = 0x28,
    QX_Q931_IE_DATE_TIME = 0x29,
    QX_Q931_IE_KEYPAD = 0x2C,
    QX_Q931_IE_SIGNAL = 0x34,
    QX_Q931_IE_CALLING_NUMBER = 0x6C,
    QX_Q931_IE_CALLED_NUMBER = 0x70,
    QX_Q931_IE_USER_USER = 0x7E,
};

constexpr QxStatus kQxQ931InvalidArgument = QxError(QX_FACILITY_H225, QX_H225_Q931, QX_INVALID_ARGUMENT);
constexpr QxStatus kQxQ931NoRoom = QxError(QX_FACILITY_H225, QX_H225_Q931, QX_NO_ROOM);
constexpr QxStatus kQxQ931NotPresent = QxError(QX_FACILITY_H225, QX_H225_Q931, QX_NOT_PRESENT);
constexpr QxStatus kQxQ931BadIE = QxError(QX_FACILITY_H225, QX_H225_Q931, 0x0101);
constexpr QxStatus kQxQ931BadHeader = QxError(QX_FACILITY_H225, QX_H225_Q931, 0x0102);
constexpr QxStatus kQxQ931NotSupported = QxError(QX_FACILITY_H225, QX_H225_Q931, 0x0103);

// The contents of the IEs, as they sit in a record's content area.
struct QxQ931BearerCapability {
    uint8_t capability;     // information transfer capability (octet 3)
    uint8_t mode;           // transfer mode: 0 circuit, 2 packet
    uint8_t rate;           // information transfer rate (octet 4)
    uint8_t rateMultiplier; // octet 4.1, written for rate 0x18 when not 0
    uint8_t layer1Present;
    uint8_t layer1Protocol; // octet 5
};

constexpr size_t kQxQ931MaxDiagnostics = 18;
struct QxQ931Cause {
    uint8_t codingLocation; // coding standard and location (octet 3)
    uint8_t value;          // cause value (octet 4)
    uint8_t diagnosticsLength;
    uint8_t diagnostics[1]; // diagnosticsLength octets (room enlarged for more)
};

struct QxQ931Progress {
    uint8_t codingLocation;
    uint8_t description;
};

struct QxQ931LengthAndOctets { // facility, user-user
    uint16_t length;           // user-user: the content's length + 1
    uint8_t discriminator;     // user-user only
    uint8_t reserved;
    uint8_t octets[1]; // length octets (user-user: length - 1), room enlarged for more
};

constexpr size_t kQxQ931MaxDisplay = 80;
constexpr size_t kQxQ931MaxKeypad = 20;
struct QxQ931Keypad {
    uint8_t length;
    char digits[kQxQ931MaxKeypad];
};

constexpr size_t kQxQ931MaxCallingDigits = 15;
struct QxQ931CallingNumber {
    uint8_t typeAndPlan;  // octet 3 as written
    uint8_t presentation; // octet 3a, written when octet 3 has no extension bit
    uint8_t length;
    char digits[kQxQ931MaxCallingDigits];
};

constexpr size_t kQxQ931MaxCalledDigits = 31;
struct QxQ931CalledNumber {
    uint8_t typeAndPlan;
    char digits[kQxQ931MaxCalledDigits + 1]; // NUL-terminated; "^" for an empty number
};

constexpr size_t kQxQ931ContentArea = 4096;
constexpr int kQxQ931IEKinds = 14;

struct QxQ931Message {
    // Discriminator × 256 + type octet (0x0805 for a Setup); 0xFF00 + the
    // octet after an escape; 0x0307 and 0x030F for discriminator 0x43.
    uint16_t messageType;
    uint16_t callReference; // bit 15 the flag, as this side sees it
    uint8_t callReferenceLength;
    bool full;        // an allocation ran out of room
    uint16_t present; // one bit per IE kind
    uint16_t offset[kQxQ931IEKinds];
    uint16_t room[kQxQ931IEKinds];
    uint16_t used;
    alignas(4) uint8_t content[kQxQ931ContentArea];
};

// Clears the record and starts a message of the type (discriminator 0x08,
// a 2-octet call reference). A Setup gets the default bearer capability
// (written 04 03 88 D0 A5), a Status a cause and a call state holding
// `callState`.
QxStatus QxQ931InitMessage(uint8_t messageType, QxQ931Message* message, uint16_t callReference, uint8_t callState);

// Reserves the IE's room and marks it present; an IE already present gives
// its existing content. Sending complete has no content (`*content` null).
QxStatus QxQ931AllocIE(uint8_t ie, QxQ931Message* message, void** content);

// Enlarges the room of a present cause, facility or user-user IE by
// `extra` rounded down to a multiple of 4, plus 4; nothing for extra <= 0.
QxStatus QxQ931AllocIEContents(uint8_t ie, QxQ931Message* message, int extra);

// The content of a present IE.
QxStatus QxQ931GetIE(uint8_t ie, const QxQ931Message* message, void** content);

// Writes the message into the buffer (capacity `*length`, more than 3);
// `*length` becomes the octets written.
QxStatus QxQ931BuildMessage(const QxQ931Message* message, uint8_t* buffer, uint32_t* length);

// Parses a received message into the record; on failure the record is
// partly filled and to be discarded.
QxStatus QxQ931ParseMessage(QxQ931Message* message, const uint8_t* data, uint32_t length);

// The type octet of a message of discriminator 0x08; 0 for any other.
inline uint8_t QxQ931TypeOctet(const QxQ931Message& message)
{
    return (message.messageType >> 8) == 0x08 ? static_cast<uint8_t>(message.messageType) : 0;
}
