#include "sip/core/Parser.h"
#include "sip/core/CharMap.h"

#include "sip/core/FastHash.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

struct MethodCandidate {
    char first;
    Method::Type types[2];
};

// Candidates by first character, tried in order.
constexpr MethodCandidate kMethodCandidates[] = {
    {'A', {Method::ACK, Method::UNKNOWN}},     {'B', {Method::BYE, Method::UNKNOWN}},
    {'C', {Method::CANCEL, Method::COMET}},    {'I', {Method::INVITE, Method::INFO}},
    {'M', {Method::MESSAGE, Method::UNKNOWN}}, {'N', {Method::NOTIFY, Method::UNKNOWN}},
    {'O', {Method::OPTIONS, Method::UNKNOWN}}, {'P', {Method::PRACK, Method::PUBLISH}},
    {'R', {Method::REFER, Method::REGISTER}},  {'S', {Method::SUBSCRIBE, Method::UNKNOWN}},
    {'U', {Method::UPDATE, Method::UNKNOWN}},
};

struct BoolName {
    FastHash name;
    bool value;
};

} // namespace

uint32_t Parser::ParseInteger() {
    ScanWhitespace();
    uint32_t value = 0;
    int32_t i = mPosition;
    for (; i < mSize && isDecimalDigit(mText[i]); ++i)
        value = value * 10u + static_cast<uint32_t>(mText[i] - '0');
    moveTo(i);
    return value;
}

int32_t Parser::ParseDecimal(uint64_t limit, uint64_t& value) {
    ScanWhitespace();
    value = 0;
    int32_t i = mPosition;
    for (; i < mSize && isDecimalDigit(mText[i]); ++i) {
        const uint64_t digit = static_cast<uint64_t>(mText[i] - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    const int32_t digits = i - mPosition;
    moveTo(i);
    return digits;
}

int64_t Parser::ParseInteger64() {
    ScanWhitespace();
    const bool negative = ScanChar('-') != 0;
    uint64_t value = 0;
    int32_t i = mPosition;
    for (; i < mSize && isDecimalDigit(mText[i]); ++i)
        value = value * 10u + static_cast<uint64_t>(mText[i] - '0');
    moveTo(i);
    return static_cast<int64_t>(negative ? 0u - value : value);
}

uint32_t Parser::ParseHex() {
    uint32_t value = 0;
    int32_t i = mPosition;
    for (; i < mSize && isHexDigit(mText[i]); ++i) {
        const char c = mText[i];
        const uint32_t digit = c <= '9' ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>(ToLower(c) - 'a' + 10);
        value = (value << 4) | digit;
    }
    moveTo(i);
    return value;
}

double Parser::ParseFloat() {
    const bool negative = ScanChar('-') != 0;
    double value = ParseInteger();
    if (ScanChar('.')) {
        double scale = 0.1;
        int32_t i = mPosition;
        for (; i < mSize && isDecimalDigit(mText[i]); ++i) {
            value += (mText[i] - '0') * scale;
            scale /= 10;
        }
        moveTo(i);
    }
    return negative ? -value : value;
}

bool Parser::ParseBool() {
    ScanWhitespace();
    if (IsDigit())
        return ParseInteger() != 0;
    if (!ScanNameHash(CM_ALPHANUM))
        return true;
    static const BoolName kNames[] = {
        {FastHash("yes"), true}, {FastHash("true"), true},  {FastHash("y"), true}, {FastHash("t"), true},
        {FastHash("no"), false}, {FastHash("false"), false}, {FastHash("n"), false}, {FastHash("f"), false},
    };
    for (const BoolName& entry : kNames) {
        if (entry.name.isEqual(mName))
            return entry.value;
    }
    return true;
}

int Parser::parseCRLF() {
    ScanWhitespace();
    if (mChar == '\r' && charAt(mPosition + 1) == '\n') {
        NextChar(2);
        return 1;
    }
    return 0;
}

int Parser::ParseLF() {
    while (IsWhitespace())
        NextChar();
    if (mChar == '\n') {
        NextChar();
        return 1;
    }
    if (mChar == '\r' && charAt(mPosition + 1) == '\n') {
        NextChar(2);
        return 1;
    }
    return 0;
}

bool Parser::ParseCallId(SubStr& callId) {
    ScanWhitespace();
    const int32_t start = mPosition;
    ScanWord();
    if (ScanChar('@'))
        ScanWord();
    callId = SubStr(mText == nullptr ? nullptr : mText + start, mPosition - start);
    return mText != nullptr;
}

bool Parser::ParseDisplayName(SubStr& name) {
    ScanWhitespace();
    if (IsQuoted()) {
        bool closed;
        scanQuoted('"', '"', '\\', false, "cannot escape cr or lf in a quoted string", &closed);
        name = mToken;
        return closed && name.Length > 0;
    }
    const int32_t start = mPosition;
    int32_t end = start;
    while (ScanToken() > 0) {
        end = mPosition;
        ScanWhitespace();
    }
    Backup(end);
    name = SubStr(mText == nullptr ? nullptr : mText + start, end - start);
    return name.Length > 0;
}

bool Parser::ParseDomain() {
    const int32_t start = mPosition;
    while (ScanDomainLabel() > 0) {
        if (mChar != '.' || !isCharOf(charAt(mPosition + 1), CM_ALPHANUM))
            break;
        NextChar();
    }
    return tokenFrom(start) > 0;
}

bool Parser::ParseEmailSafe(SubStr& text) {
    ScanWhitespace();
    const int32_t start = mPosition;
    int32_t i = start;
    for (; i < mSize; ++i) {
        const char c = mText[i];
        if (c == '\0' || c == '<' || c == '(' || c == ')' || c == '>' || c == '\r' || c == '\n')
            break;
    }
    moveTo(i);
    int32_t end = mPosition;
    while (end > start && (mText[end - 1] == ' ' || mText[end - 1] == '\t'))
        --end;
    text = SubStr(mText == nullptr ? nullptr : mText + start, end - start);
    return text.Length > 0;
}

bool Parser::ParsePhone() {
    ScanWhitespace();
    const int32_t start = mPosition;
    if (IsDigit() || mChar == '+') {
        NextChar();
        // Digits, and a space or dash each followed by a digit.
        while (IsDigit() ||
               ((mChar == ' ' || mChar == '-') && charAt(mPosition + 1) >= '0' && charAt(mPosition + 1) <= '9'))
            NextChar();
    }
    return tokenFrom(start) > 0;
}

Scheme Parser::ParseScheme() {
    // The schemes of nearly every URI, "sip:" and "sips:", are read without
    // the run and the table search; the token and the cursor end as there.
    ScanWhitespace();
    const char* const at = mText == nullptr ? nullptr : mText + mPosition;
    const int32_t left = mSize - mPosition;
    if (left >= 4 && at[0] == 's' && at[1] == 'i' && at[2] == 'p') {
        const int32_t length = at[3] == ':' ? 3 : (left >= 5 && at[3] == 's' && at[4] == ':' ? 4 : 0);
        if (length > 0) {
            runFrom(mPosition, mPosition + length);
            NextChar();
            return Scheme(length == 3 ? Scheme::SIP : Scheme::SIPS);
        }
    }
    if (ScanScheme() == 0)
        return Scheme();
    Scheme scheme(mToken);
    if (!ScanChar(':'))
        logMissing(LOG_LEVEL_ERROR, "Expected a ':' to follow a scheme");
    return scheme;
}

Method Parser::parseMethod(bool noCase) {
    ScanWhitespace();
    const char first = noCase ? ToUpper(mChar) : mChar;
    for (const MethodCandidate& candidate : kMethodCandidates) {
        if (candidate.first != first)
            continue;
        for (Method::Type type : candidate.types) {
            if (type == Method::UNKNOWN)
                break;
            const char* name = Method::mNames[type];
            if (!noCase) {
                // Compared as far as the name goes, without measuring it.
                const int32_t left = mSize - mPosition;
                int32_t k = 0;
                while (name[k] != '\0' && k < left && mText[mPosition + k] == name[k])
                    ++k;
                if (name[k] == '\0') {
                    NextChar(k);
                    return Method(type);
                }
                continue;
            }
            const int32_t length = static_cast<int32_t>(strlen(name));
            if (length <= mSize - mPosition && IsMatchNoCase(name, length) != 0)
                return Method(type);
        }
        break;
    }
    logMissing(LOG_LEVEL_DEBUG, "Expected a known method.");
    ScanToken();
    return Method();
}

Method Parser::ParseMethod() { return parseMethod(false); }

Method Parser::ParseMethodNoCase() { return parseMethod(true); }

Method Parser::RequestMethod() {
    Method method = ParseMethod();
    if (!ScanChar(' '))
        logMissing(LOG_LEVEL_ERROR, "Expected space following method.");
    return method;
}

int Parser::ParseUserInfo(SubStr& user, SubStr& password) {
    const int32_t start = mPosition;
    ScanWhitespace();
    if (ScanUser() > 0) {
        user = mToken;
        password.Clear();
        if (ScanChar(':')) {
            ScanPassword();
            password = mToken;
        }
        if (ScanChar('@'))
            return 1;
    }
    user.Clear();
    password.Clear();
    Backup(start);
    return 0;
}

int Parser::ParseUserHost(SubStr& user, SubStr& password, SubStr& host, Scheme& scheme) {
    const int32_t start = mPosition;
    scheme = Scheme();
    if (ScanScheme() > 0) {
        Scheme found(mToken);
        if (found != Scheme::UNKNOWN && ScanChar(':'))
            scheme = found;
        else
            Backup(start);
    }
    ParseUserInfo(user, password);
    const bool bracket = ScanChar('[') != 0;
    const int32_t hostStart = mPosition;
    int32_t i = hostStart;
    for (; i < mSize; ++i) {
        const char c = mText[i];
        if (!isCharOf(c, CM_ALPHANUM) && c != '-' && c != '.' && (!bracket || c != ':'))
            break;
    }
    moveTo(i);
    host = SubStr(mText == nullptr ? nullptr : mText + hostStart, mPosition - hostStart);
    if (bracket && !ScanChar(']'))
        logMissing(LOG_LEVEL_ERROR, "Expected closing ']' for scheme");
    return 1;
}

rstring Parser::ParseString(RStoreBase& store) {
    ScanWhitespace();
    if (!IsQuoted())
        return rstring("", 0);
    NextChar();
    const int32_t start = mPosition;
    const void* quote = memchr(mText + start, '"', static_cast<size_t>(mSize - start));
    moveTo(quote == nullptr ? mSize : static_cast<int32_t>(static_cast<const char*>(quote) - mText));
    const int32_t length = mPosition - start;
    ScanChar('"');
    char* copy = store.AllocateString(mText + start, length);
    return copy == nullptr ? rstring("", 0) : rstring(copy, length);
}

int32_t Parser::skipQuotes(int32_t position) const {
    for (int32_t i = position + 1; i < mSize; ++i) {
        if (mText[i] == '\\') {
            ++i;
            continue;
        }
        if (mText[i] == '"')
            return i + 1;
    }
    return -1;
}

std::pair<int32_t, int32_t> Parser::nextContinuator() {
    const int32_t start = mPosition;
    for (int32_t i = start; i < mSize;) {
        const char c = mText[i];
        if (c == '\r' || c == '\n')
            return {start, i - 1};
        if (c == '"') {
            i = skipQuotes(i);
            if (i < 0)
                break;
            continue;
        }
        ++i;
    }
    return {-1, -1};
}

// The text handle's readings of numbers and flags, which go through the
// parser.

int64_t SubStr::ToInteger64() const {
    Parser parser(Start, Length);
    return parser.ParseInteger64();
}

double SubStr::ToFloat() const {
    Parser parser(Start, Length);
    return parser.ParseFloat();
}

bool SubStr::ToBool() const {
    Parser parser(Start, Length);
    return parser.ParseBool();
}

}}} // namespace com::qelto::sip
