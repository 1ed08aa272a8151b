#pragma once
// A run of characters inside some other text: not owned, not zero-terminated.
// A null start means empty.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class RStoreBase;

class SubStr {
public:
    SubStr() = default;
    SubStr(const char* start, int32_t length) : Start(start), Length(length) {}
    explicit SubStr(const char* text);

    // The first Length characters equal `text` and `text` ends there; false
    // when either is null.
    bool equals(const char* text) const;
    bool operator==(const char* text) const { return equals(text); }
    bool operator!=(const char* text) const { return !equals(text); }
    // The first Length characters agree without regard to case.
    bool equalsIgnoreCase(const char* text) const;

    const char* getEnd() const { return Start == nullptr ? nullptr : Start + Length; }
    void setStart(const char* start) { Start = start; Length = 0; }
    int32_t setLength(const char* end);
    void Clear() { Start = nullptr; Length = 0; }
    bool isEmpty() const { return Start == nullptr || Length <= 0; }

    // Conversions stop at the first character that does not fit and wrap
    // silently on overflow.
    int32_t ToInteger() const;    // optional '-', decimal digits
    uint32_t ToUInteger() const;  // decimal digits
    uint32_t ToHex() const;       // hex digits of either case
    int64_t ToInteger64() const;
    double ToFloat() const;
    bool ToBool() const;
    explicit operator int32_t() const { return ToInteger(); }
    explicit operator uint32_t() const { return ToUInteger(); }
    explicit operator double() const { return ToFloat(); }

    // A zero-terminated copy in the arena, or null.
    char* ToString(RStoreBase& store) const;

    const char* Start = nullptr;
    int32_t Length = 0;
};

}}} // namespace com::qelto::sip
