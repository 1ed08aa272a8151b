#pragma once
// The ASN.1 coding contexts of the stack library over the aligned-PER
// codec: one context per use (RAS, Q.931 user information, H.245, H.245
// fast-start elements, clear tokens), each used by one thread at a time.
// Every function returns a status word (QxStatus.h): 0xC800000C before
// QxASN1InitLibrary, 0xC8000002 for a null or uninitialised context or a
// missing pointer, and a codec failure n as 0xC8000100 + n.
#include "asn1per/World.h"
#include "signal/dorvanix/QxASN1PduTypes.h"
#include "signal/dorvanix/QxStatus.h"

#include <cstdint>

struct QxASN1Context {
    uint16_t pduType = QX_ASN1_PDUTYPE_INVALID; // 0 while not initialised
    asn1per::World world;                       // the host may set its trace
    uint32_t primaryFlags = 0;                  // option word A
    uint32_t secondaryFlags = 0;                // option word B
};

// Binds the PDU types 1-5 to their modules' types and marks the library
// initialised; run once, before any context is initialised.
QxStatus QxASN1InitLibrary();

// The context made ready for the PDU type (option words 0xA80 and 0x80).
// Its type stays 0 on failure: 0xC8000002 for a type outside 1 to 27,
// 0xC8000007 for an H.450 type (no module for it here).
QxStatus QxASN1InitContext(QxASN1Context* context, uint32_t pduType);

// Encodes the value (a value of the context's type). With `*buffer` set
// the octets go there and `*length` is its capacity (0xC8000004 when they
// do not fit); otherwise a buffer is allocated through the user services
// (released by QxASN1FreeBuf) and returned. `*length` becomes the encoded
// size, 0 on failure.
QxStatus QxASN1EncodePDU(QxASN1Context* context, const asn1per::Value* value, uint8_t** buffer, uint32_t* length);

// Decodes one value of the context's type from `*data` (`*length` octets):
// into `**value` when the caller supplies it, else into a value allocated
// for it (released by QxASN1FreePDU). `*length` becomes the count of octets
// not consumed; on failure `*data` and `*length` are cleared and the
// caller's value is untouched.
QxStatus QxASN1DecodePDU(QxASN1Context* context, asn1per::Value** value, const uint8_t** data, uint32_t* length);

// Releases a value QxASN1DecodePDU allocated.
QxStatus QxASN1FreePDU(QxASN1Context* context, asn1per::Value* value);
// Releases a buffer QxASN1EncodePDU allocated; 0.
QxStatus QxASN1FreeBuf(QxASN1Context* context, uint8_t* buffer);

QxStatus QxASN1SetPrimaryFlags(QxASN1Context* context, uint32_t flags);
QxStatus QxASN1SetSecondaryFlags(QxASN1Context* context, uint32_t flags);
