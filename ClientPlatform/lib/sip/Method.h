#pragma once
// A SIP request method as a value.
#include "sip/String8.h"
#include "sip/SubStr.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Method {
public:
    enum Type : int32_t {
        UNKNOWN = 0,
        INVITE,
        ACK,
        OPTIONS,
        BYE,
        REGISTER,
        CANCEL,
        SUBSCRIBE,
        NOTIFY,
        MESSAGE,
        REFER,
        INFO,
        PRACK,
        PUBLISH,
        UPDATE,
        COMET,
        COUNT
    };

    Method() = default;
    Method(Type type) : mType(type) {}
    // Exact, case-sensitive names; UNKNOWN for any other text.
    explicit Method(const SubStr& text) { *this = text; }
    explicit Method(const char* text) { *this = text; }
    Method& operator=(const SubStr& text);
    Method& operator=(const char* text);
    Method& operator=(Type type) {
        mType = type;
        return *this;
    }

    Type getType() const { return mType; }
    const char* getName() const;
    operator string8() const { return string8(getName()); }
    bool operator==(const Method& other) const { return mType == other.mType; }
    bool operator!=(const Method& other) const { return mType != other.mType; }
    bool operator==(Type type) const { return mType == type; }
    bool operator!=(Type type) const { return mType != type; }
    // The next value (COUNT after the last).
    Method& operator++();

    static const char* const mNames[COUNT];

private:
    Type mType = UNKNOWN;
};

}}} // namespace com::qelto::sip
