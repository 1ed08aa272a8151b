#pragma once
// A 128-bit digest as four 32-bit words; its text form is 32 hexadecimal
// digits, written in upper case.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;

class SIPDigest {
public:
    static constexpr int32_t kWords = 4;
    static constexpr int32_t kDigitsPerWord = 8;

    SIPDigest() = default;
    explicit SIPDigest(const char* text) { Parse(text); }

    // Four groups of 8 characters; each group takes its leading hexadecimal
    // digits and stops at the first other character (or the text's end).
    int Parse(const char* text);
    int Build(Builder& builder) const;
    uint32_t getWord(int32_t index) const { return index >= 0 && index < kWords ? mWords[index] : 0; }

private:
    uint32_t mWords[kWords] = {};
};

}}} // namespace com::qelto::sip
