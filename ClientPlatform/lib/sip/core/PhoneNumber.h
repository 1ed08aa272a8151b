#pragma once
// A telephone number packed two digits to a byte (the first of a pair in the
// low half): digit codes 1-9 for '1'-'9', 10 for '0', 11 for '*', 12 for
// '#'. At most 32 digits; a global number is written with a leading '+'.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;

class PhoneNumber {
public:
    static constexpr int kMaxDigits = 32;

    // Optional '+', then phone characters: digits, '*' and '#' are packed,
    // the visual separators (and single spaces between phone characters)
    // skipped. 1 when at least 4 digits were packed.
    int Parse(Parser& parser);
    // Optional '+', then only digits, '*' and '#': 1 when all were packed.
    int setPhoneNumber(const char* text, int32_t length);
    // Appends one digit: 0 for another character or when 32 are stored.
    int Pack(char c);
    // The digit at `index`, 0 past the end.
    char Unpack(int32_t index) const;
    int Build(Builder& builder) const;
    // The digits without '+' and a zero: 0 when the buffer cannot hold them.
    int toString(char* buffer, int32_t size) const;

    bool isGlobal() const { return (mFlags & kGlobal) != 0; }
    int32_t getDigitCount() const { return mFlags & kCountMask; }
    void Clear() {
        mFlags = 0;
        for (uint8_t& b : mDigits)
            b = 0;
    }

private:
    static constexpr uint8_t kGlobal = 0x80;
    static constexpr uint8_t kCountMask = 0x7F;

    uint8_t mFlags = 0;
    uint8_t mDigits[kMaxDigits / 2] = {};
};

}}} // namespace com::qelto::sip
