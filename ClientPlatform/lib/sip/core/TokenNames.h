#pragma once
// Token classes: a keyword of a closed vocabulary held as the position of its
// name in the class's table. Built from scanned text or a zero-terminated
// text, a token takes the position of the matching name, or the class's
// default when nothing matches; it converts back to its name.
//
// A class is Token<Names>, where Names gives the enumeration (ending in
// COUNT), the default value, the matching rule and the table mNames.
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

enum class TokenMatch {
    Exact,                   // case-sensitive, the whole name
    NoCase,                  // without regard to case, the whole name
    NoCasePrefixFromSubStr,  // as NoCase, but scanned text takes the first name it begins
    NoCasePrefix,            // the first name that begins with the text, without regard to case
};

// The position of the name matching the `length` characters at `text`, or -1.
int32_t findTokenName(const char* const* names, int32_t count, const char* text, int32_t length, TokenMatch match);

template <class Names>
class Token : public Names {
public:
    using Type = typename Names::Type;

    Token() = default;
    Token(Type type) : mType(type) {}
    explicit Token(const SubStr& text) { *this = text; }
    explicit Token(const char* text) { *this = text; }
    Token& operator=(const SubStr& text) {
        const TokenMatch match = Names::kMatch == TokenMatch::NoCasePrefixFromSubStr ? TokenMatch::NoCasePrefix
                                                                                      : Names::kMatch;
        return take(findTokenName(Names::mNames, Names::COUNT, text.Start, text.Length, match));
    }
    Token& operator=(const char* text) {
        const TokenMatch match = Names::kMatch == TokenMatch::NoCasePrefixFromSubStr ? TokenMatch::NoCase
                                                                                      : Names::kMatch;
        return take(findTokenName(Names::mNames, Names::COUNT, text, text == nullptr ? 0 : length(text), match));
    }
    Token& operator=(Type type) {
        mType = type;
        return *this;
    }

    Type getType() const { return mType; }
    // The name; the empty text for a value outside the table.
    const char* getName() const { return mType >= 0 && mType < Names::COUNT ? Names::mNames[mType] : ""; }
    const char* toString() const { return getName(); }
    operator string8() const { return string8(getName()); }
    bool operator==(const Token& other) const { return mType == other.mType; }
    bool operator!=(const Token& other) const { return mType != other.mType; }
    bool operator==(Type type) const { return mType == type; }
    bool operator!=(Type type) const { return mType != type; }

protected:
    Type mType = Names::kDefault;

private:
    Token& take(int32_t found) {
        mType = found < 0 ? Names::kDefault : static_cast<Type>(found);
        return *this;
    }
    static int32_t length(const char* text) {
        int32_t n = 0;
        while (text[n] != '\0')
            ++n;
        return n;
    }
};

}}} // namespace com::qelto::sip
