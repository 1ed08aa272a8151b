#pragma once
// The records a line set's send path passes around: the send context that
// travels with every message handed to the transport (given back when the
// message's transaction times out), and the two optional records of a
// generated response.
#include "sipua/support/Str.h"

#include <cstdint>

namespace ZHSIP {

class CLineSet;

constexpr int32_t kSendContextResponse = 0;
constexpr int32_t kSendContextRequest = 1;

struct UATransport {
    int32_t kind = kSendContextRequest; // kSendContextRequest or kSendContextResponse
    CLineSet* lineSet = nullptr;
    int32_t lineId = -1;        // -1: a response sent without a line
    CStr method;                // the request's method, or the CSeq method of a response
    void* connection = nullptr; // the line's connection, or the one the request came in on
};

// Where the application listens: the port and transport code a generated
// response's Contact carries.
struct SResponseContactInfo {
    int32_t port = 0;
    int32_t transport = 0;
};

// The feature tags a generated response's Contact carries and the language
// of its Accept-Language header (null or blank: none).
struct SResponseAttributes {
    const char* const* featureTags = nullptr;
    int32_t featureTagCount = 0;
    const char* language = nullptr;
};

} // namespace ZHSIP
