#pragma once
// A URI scheme as a value.
#include "sip/String8.h"
#include "sip/SubStr.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Scheme {
public:
    enum Type : int32_t { UNKNOWN = 0, SIPS, SIP, TEL, HTTP, HTTPS, CID, MID, URN, KVPAIRS, COUNT };

    Scheme() = default;
    Scheme(Type type) : mType(type) {}
    // Exact, case-sensitive names; UNKNOWN for any other text.
    explicit Scheme(const SubStr& text) { *this = text; }
    explicit Scheme(const char* text) { *this = text; }
    Scheme& operator=(const SubStr& text);
    Scheme& operator=(const char* text);
    Scheme& operator=(Type type) {
        mType = type;
        return *this;
    }

    Type getType() const { return mType; }
    const char* getName() const;
    operator string8() const { return string8(getName()); }
    bool operator==(const Scheme& other) const { return mType == other.mType; }
    bool operator!=(const Scheme& other) const { return mType != other.mType; }
    bool operator==(Type type) const { return mType == type; }
    bool operator!=(Type type) const { return mType != type; }

    static const char* const mNames[COUNT];

private:
    Type mType = UNKNOWN;
};

}}} // namespace com::qelto::sip
