#pragma once
// Which SE kind and event a received MultimediaSystemControlMessage is
// for, by its choice and alternative. The library's own header.
#include "asn1per/Value.h"
#include "signal/dorvanix/QxStatus.h"

#include <cstdint>

struct QxH245MessageEvent {
    const char* choice;
    const char* alternative;
    int32_t kind;
    uint32_t event;
    bool channel; // carries a forward logical channel number
};

// The row of the message: warning 0x45000101 for an alternative no SE
// takes, 0xC5000102 for a choice outside request, response, command and
// indication.
QxStatus QxH245EventOf(const asn1per::Value& message, const QxH245MessageEvent** row);
