#pragma once
// A SIP response code with its reason phrase, and its class.
#include "sip/core/String8.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class StatusCode {
public:
    StatusCode() = default;
    StatusCode(int32_t code) : mCode(code) {}
    StatusCode& operator=(int32_t code) {
        mCode = code;
        return *this;
    }
    int32_t getCode() const { return mCode; }
    operator int32_t() const { return mCode; }
    // The reason phrase; the empty text for a code without one.
    const char* toString() const;
    operator string8() const { return string8(toString()); }

private:
    int32_t mCode = 0;
};

class StatusCodeType {
public:
    StatusCodeType() = default;
    StatusCodeType(const StatusCode& code) { *this = code.getCode(); }
    // The code divided by 100 when that is 0 to 6, else 0.
    StatusCodeType& operator=(int32_t code);
    int32_t getType() const { return mType; }
    // Compares by class.
    bool operator==(int32_t code) const { return StatusCodeType(StatusCode(code)).mType == mType; }
    const char* toString() const { return mTypeNames[mType]; }

    static const char* const mTypeNames[7];

private:
    int32_t mType = 0;
};

}}} // namespace com::qelto::sip
