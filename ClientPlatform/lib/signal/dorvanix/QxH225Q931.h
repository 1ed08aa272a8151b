#pragma once
// H.225.0 call-signalling messages: a Q.931 record with the
// H323-UserInformation value its User-user IE carries, written and read
// through a coding context of PDU type 1. Invalid arguments give
// 0xC4010002; the Q.931 and ASN.1 failures come back as they are.
#include "signal/dorvanix/QxASN1.h"
#include "signal/dorvanix/QxQ931.h"

constexpr QxStatus kQxH225InvalidArgument = QxError(QX_FACILITY_H225, QX_H225_CALL_SIGNALLING, QX_INVALID_ARGUMENT);

struct QxH225Q931Message {
    QxQ931Message q931;
    // The H323-UserInformation: written into a User-user IE the record does
    // not hold yet; where a received one is decoded (one is allocated when
    // null, released with QxASN1FreePDU).
    asn1per::Value* userInformation = nullptr;
};

// Adds the User-user IE (discriminator 5) with the encoded
// H323-UserInformation when the record has none, then writes the message
// into the buffer (capacity `*length`, which becomes the octets written).
QxStatus QxH225Q931BuildMessage(QxASN1Context* context, QxH225Q931Message* message, uint8_t* buffer, uint32_t* length);

// Parses the received message, then decodes the User-user content after
// its discriminator as H323-UserInformation.
QxStatus QxH225Q931ParseMessage(QxASN1Context* context, QxH225Q931Message* message, const uint8_t* data,
                                uint32_t length);
