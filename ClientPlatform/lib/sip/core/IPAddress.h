#pragma once
// IPv4 and IPv6 addresses as values, read from and written as text.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;

class IPv4 {
public:
    IPv4() = default;
    explicit IPv4(uint32_t value) : mValue(value) {}

    // Dotted decimal: four numbers joined by '.', each kept modulo 256; 0
    // with a report when a number or a dot is missing.
    int Parse(Parser& parser);
    int Parse(const char* text);
    int Build(Builder& builder) const;
    // The dotted form and a zero in the caller's buffer, cut to fit.
    int toString(char* buffer, int32_t size) const;

    // The first written octet is the most significant byte.
    uint32_t getValue() const { return mValue; }
    uint8_t getOctet(int index) const { return static_cast<uint8_t>(mValue >> (8 * (3 - index))); }
    bool equals(const IPv4& other) const { return mValue == other.mValue; }
    bool operator==(const IPv4& other) const { return equals(other); }

private:
    uint32_t mValue = 0;
};

class IPv6 {
public:
    IPv6() { Clear(); }

    // Up to 8 hex groups separated by ':', with one "::" gap and an IPv4
    // address in the lowest 32 bits; a leading '[' is passed over and a
    // closing ']' is left. Always 1.
    int Parse(Parser& parser);
    int Parse(const char* text);
    // The 8 groups in lower-case hex joined by ':', zero runs not shortened.
    int Build(Builder& builder) const;
    int toString(char* buffer, int32_t size) const;

    // IPv4-compatible or IPv4-mapped.
    bool IsV4() const;
    void Clear();
    // Group 0 is the most significant.
    uint16_t getGroup(int index) const { return mGroups[index]; }
    bool equals(const IPv6& other) const;
    bool operator==(const IPv6& other) const { return equals(other); }

private:
    uint16_t mGroups[8];
};

}}} // namespace com::qelto::sip
