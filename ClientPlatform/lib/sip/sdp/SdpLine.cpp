/*
 * Turns single SDP lines into field objects and back. The Parse methods mostly take unowned runs
 * of the parser's input and copy them through SdpText into the field's arena, mStore, which
 * therefore has to be set before a line with text is parsed. Build writes from those stored texts
 * and picks a notation that Parse can read again. Copying comes in two kinds: text, origin,
 * connection and key fields move themselves into the new arena, while e-mail, phone and bandwidth
 * fields create a second object there and leave the source unchanged. In both kinds a 0 or null
 * result means the arena was missing or exhausted.
 */
#include "sip/sdp/SdpLine.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

// The copy is made before the members change, so the source may be this object's own text, as in
// copyTo, and a failed allocation leaves the old text in place. Clearing needs no store and counts
// as success.
int SdpText::set(RStoreBase* store, const char* text, int32_t length) {
    if (text == nullptr || length <= 0) {
        clear();
        return 1;
    }
    char* copy = sdpCopyText(store, text, length);
    if (copy == nullptr)
        return 0;
    mText = copy;
    mLength = length;
    return 1;
}

char* sdpCopyText(RStoreBase* store, const char* text, int32_t length) {
    return store == nullptr ? nullptr : store->Builder::AllocateString(text, length);
}

// The limit handed to ParseDecimal is what lets the narrowing cast keep the value, so the two
// belong together.
int32_t sdpParseNumber(Parser& parser) {
    uint64_t number = 0;
    parser.ParseDecimal(INT32_MAX, number);
    return static_cast<int32_t>(number);
}

// Null becomes length 0 before strlen could read it, and the other overload then clears the text.
int SdpText::set(RStoreBase* store, const char* text) {
    return set(store, text, text == nullptr ? 0 : static_cast<int32_t>(strlen(text)));
}

void SdpText::adopt(const char* text) {
    mText = text;
    mLength = text == nullptr ? 0 : static_cast<int32_t>(strlen(text));
}

// An absent text writes nothing and counts as success.
int SdpText::build(Builder& builder) const { return mText == nullptr ? 1 : builder.Append(mText, mLength); }


// Not virtual: derived classes hide it with their own Build, so they call it by its qualified
// name.
int Field::Build(Builder& builder) const {
    builder.Append(static_cast<char>(mType));
    return builder.Append('=');
}

// ---- s= i= u= ----

int TextField::Parse(Parser& parser) {
    // The line is requested in mStore because adopt below keeps the pointer without copying.
    const char* line = parser.ScanLine(mStore);
    if (line == nullptr) {
        mText.clear();
        return 0;
    }
    mText.adopt(line);
    return 1;
}

int TextField::Build(Builder& builder, bool always) const {
    // Session names pass true, so an empty one still gives "s=" and a line end; i= and u= lines
    // vanish when empty.
    if (!always && mText.isEmpty())
        return 1;
    Field::Build(builder);
    mText.build(builder);
    return builder.AppendCRLF();
}

int TextField::CopyTo(RStoreBase* store) {
    // The field belongs to the new arena even when the copy fails; its text is then empty.
    mStore = store;
    return mText.copyTo(store);
}

// ---- e= p= ----

void ContactField::buildName(Builder& builder) const {
    if (!mName.isEmpty()) {
        builder.Append(" (");
        mName.build(builder);
        builder.Append(')');
    }
}

// A ')' inside the name would end it early on reading: "(a)b)" comes back as "a".
bool ContactField::nameHasParenthesis() const {
    return !mName.isEmpty() && memchr(mName.get().getText(), ')', static_cast<size_t>(mName.length())) != nullptr;
}

int ContactField::copyTexts(RStoreBase* store) {
    mStore = store;
    // If the value fails, the name is not tried and still points into the source arena. The CopyTo
    // methods return null in that case, so such a half-moved copy is not handed out.
    return mValue.copyTo(store) && mName.copyTo(store);
}

namespace {

// The text between `open` and `close` (the parser at `open`); the parser
// ends after `close`, or at the line end when it is missing.
SubStr delimited(Parser& parser, char close) {
    // Steps over the opening character, which the caller has only tested. The result points into
    // the parser's text and has to be stored before that text goes away.
    parser.NextChar();
    const char* start = parser.getCharPtr();
    int32_t length = 0;
    while (!parser.AtEnd() && parser.getChar() != close && !parser.IsLF()) {
        parser.NextChar();
        ++length;
    }
    parser.ScanChar(close);
    return SubStr(start, length);
}

}  // namespace

int EMailField::Parse(Parser& parser) {
    mValue.clear();
    // The role of the first run is known only once the next character is seen: before '<' it is
    // the name, otherwise the address.
    SubStr first;
    parser.ParseEmailSafe(first);
    parser.ScanWhitespace();
    bool haveAddress = false;
    if (parser.IsMatch('<')) {
        mName.set(mStore, first);
        mValue.set(mStore, delimited(parser, '>'));
        haveAddress = true;
        parser.ScanWhitespace();
    }
    // A name in parentheses comes last and replaces one read before '<'.
    if (parser.IsMatch('('))
        mName.set(mStore, delimited(parser, ')'));
    if (!haveAddress)
        mValue.set(mStore, first);
    return 1;
}

namespace {

// Compares positions, not contents: the run has to start at the text's first character and cover
// its full length. This works because the callers parse the stored text itself, not a copy.
bool isWhole(const SdpText& text, const SubStr& run) {
    return run.Start == text.get().getText() && run.Length == text.length();
}

// Whether the parse reads `text` back as one address, or one number.
bool isEmailSafe(const SdpText& text) {
    Parser parser(text.get().getText(), text.length());
    SubStr run;
    return parser.ParseEmailSafe(run) && isWhole(text, run);
}

bool isPhoneNumber(const SdpText& text) {
    Parser parser(text.get().getText(), text.length());
    return parser.ParsePhone() && isWhole(text, parser.getSubStr());
}

}  // namespace

int EMailField::Build(Builder& builder) const {
    Field::Build(builder);
    // An empty value is tested first, so no parser is run over a null text; it is written without
    // brackets.
    const bool plain = mValue.isEmpty() || isEmailSafe(mValue);
    if (!plain)
        builder.Append('<');
    mValue.build(builder);
    if (!plain)
        builder.Append('>');
    buildName(builder);
    return builder.AppendCRLF();
}

EMailField* EMailField::CopyTo(RStoreBase* store) const {
    // The new object starts as a member-wise copy whose pointers still lead into the source arena;
    // copyTexts then replaces them.
    EMailField* copy = sdpCreate<EMailField>(store, *this);
    return copy != nullptr && copy->copyTexts(store) ? copy : nullptr;
}

int PhoneField::Parse(Parser& parser) {
    if (parser.ParsePhone()) {
        mValue.set(mStore, parser.getSubStr());
        parser.ScanWhitespace();
        if (parser.IsMatch('('))
            mName.set(mStore, delimited(parser, ')'));
    } else if (parser.IsMatch('(')) {
        // A name without a number, as Build writes it: "p= (name)".
        mName.set(mStore, delimited(parser, ')'));
    } else {
        // Everything up to '<' is the name, spaces included: "Bob <555>" gives the four characters
        // "Bob " and the number 555. Without a '<' the rest of the line is the name.
        const char* start = parser.getCharPtr();
        int32_t length = 0;
        while (!parser.AtEnd() && parser.getChar() != '<' && !parser.IsLF()) {
            parser.NextChar();
            ++length;
        }
        mName.set(mStore, start, length);
        if (parser.IsMatch('<'))
            mValue.set(mStore, delimited(parser, '>'));
    }
    while (parser.IsWhitespace())
        parser.NextChar();
    // By now the name and number are already stored, so a 0 from here does not mean that the field
    // is unchanged.
    if (!sdpAtLineEnd(parser)) {
        logMessage(LOG_LEVEL_ERROR, "PhoneField::Parse", "Found unknown characters");
        return 0;
    }
    return 1;
}

int PhoneField::Build(Builder& builder) const {
    Field::Build(builder);
    // The parenthesis form needs a number that reads back whole and a name without ')'. Number 555
    // with the name "a)b" is therefore written as "a)b<555>".
    if ((mValue.isEmpty() || isPhoneNumber(mValue)) && !nameHasParenthesis()) {
        mValue.build(builder);
        buildName(builder);
    } else {
        mName.build(builder);
        builder.Append('<');
        mValue.build(builder);
        builder.Append('>');
    }
    return builder.AppendCRLF();
}

PhoneField* PhoneField::CopyTo(RStoreBase* store) const {
    PhoneField* copy = sdpCreate<PhoneField>(store, *this);
    return copy != nullptr && copy->copyTexts(store) ? copy : nullptr;
}

// ---- o= c= ----

int AddressField::copyAddress(RStoreBase* store) {
    // The local copy remembers the source address while the member is bound to the new arena;
    // setStore has to come before Copy so that the text goes there.
    NetAddress from = mAddress;
    setStore(store);
    if (mAddress.Copy(from))
        return 1;
    mAddress.Clear();  // never left pointing into the source arena
    return 0;
}

namespace {

// The run of hexadecimal digits, '.' and ':' after white space.
SubStr numericAddress(Parser& parser) {
    parser.ScanWhitespace();
    const char* start = parser.getCharPtr();
    int32_t length = 0;
    while (!parser.AtEnd() && (parser.IsHex() || parser.getChar() == '.' || parser.getChar() == ':')) {
        parser.NextChar();
        ++length;
    }
    return SubStr(start, length);
}

}  // namespace

int OriginField::Parse(Parser& parser) {
    static const char* const where = "OriginField::Parse";
    const char* start = parser.getCharPtr();
    int32_t length = 0;
    while (!parser.AtEnd() && !parser.IsWhitespace() && !parser.IsLF()) {
        parser.NextChar();
        ++length;
    }
    // An empty user name, written by Build as "o= 1 1 IN ...", leaves the parser on the separating
    // space, which is skipped here.
    if (length == 0 && parser.getChar() == ' ')
        parser.NextChar();
    mUser.set(mStore, start, length);
    mSessionId = parser.ParseInteger64();
    mSessionVersion = parser.ParseInteger64();
    parser.ScanWhitespace();
    if (!parser.IsMatchNoCase("IN")) {
        logMessage(LOG_LEVEL_ERROR, where, "Expected net-type of 'IN'");
        return 0;
    }
    mNetType = NetType::IN;
    parser.ScanWhitespace();
    if (!parser.IsMatchNoCase("IP") || !(parser.IsMatch('4') || parser.IsMatch('6'))) {
        logMessage(LOG_LEVEL_ERROR, where, "Expected address-type of 'IP' 4 or 6");
        return 0;
    }
    // The single-character IsMatch does not advance, so the digit is still current: '4' gives type
    // 1 and '6' gives type 2.
    mAddressType = parser.getChar() == '4' ? 1 : 2;
    parser.NextChar();
    const SubStr address = numericAddress(parser);
    if (address.Length == 0)
        return 0;
    mAddress.setHost(address);
    while (parser.IsWhitespace())
        parser.NextChar();
    if (!sdpAtLineEnd(parser)) {
        logMessage(LOG_LEVEL_ERROR, where, "Unknown characters after address, expected EOL.");
        return 0;
    }
    return 1;
}

int OriginField::Build(Builder& builder) const {
    Field::Build(builder);
    mUser.build(builder);
    builder.Append(' ');
    builder.Append(mSessionId);
    builder.Append(' ');
    builder.Append(mSessionVersion);
    builder.Append(mAddressType == 1 ? " IN IP4 " : " IN IP6 ");
    builder.Append(mAddress.getHost(), mAddress.getHostLength());
    return builder.AppendCRLF();
}

int OriginField::CopyTo(RStoreBase* store) {
    // The address result is kept rather than returned at once, so the user name is moved too and
    // neither stays behind in the source arena when one fails.
    const int address = copyAddress(store);
    return mUser.copyTo(store) && address;
}

int ConnectionField::Parse(Parser& parser) {
    static const char* const where = "ConnectionField::Parse";
    parser.ScanWhitespace();
    if (!parser.IsMatch("IN")) {
        logMessage(LOG_LEVEL_ERROR, where, "Connection field must start with 'IN'");
        return 0;
    }
    mNetType = NetType::IN;
    parser.ScanWhitespace();
    parser.ScanToken();
    // The type goes with the address: a line whose address fails leaves
    // both as they were, so that an address is never written under a type
    // it is not read back as.
    const uint16_t type = parser.getSubStr() == "IP6" ? 2 : 1;
    bool parsed;
    // Any type token other than "IP6" has become type 1 and takes the NetAddress reader; only IP6
    // uses the plain digit run.
    if (type == 2) {
        const SubStr address = numericAddress(parser);
        parsed = address.Length > 0;
        if (parsed)
            mAddress.setHost(address);
    } else {
        // An SDP address is never in brackets; the address reader would look
        // for the closing ']' past the end of the line.
        parser.ScanWhitespace();
        parsed = !parser.IsMatch('[') && mAddress.Parse(parser, false) != 0;
    }
    if (!parsed) {
        logMessage(LOG_LEVEL_ERROR, where, "Connection address failed to parse");
        return 0;
    }
    mAddressType = type;
    mAddressCount = 1;
    if (parser.ScanChar('/')) {
        mTTL = sdpParseNumber(parser);
        if (parser.ScanChar('/'))
            mAddressCount = sdpParseNumber(parser);
    }
    return 1;
}

int ConnectionField::Build(Builder& builder) const {
    if (mAddress.getHostLength() == 0)
        return 1;
    Field::Build(builder);
    builder.Append(mAddressType == 2 ? "IN IP6 " : "IN IP4 ");
    builder.Append(mAddress.getHost(), mAddress.getHostLength());
    if (mTTL > 0) {
        builder.Append('/');
        builder.Append(mTTL);
    }
    // A count of 1 is what Parse assumes when none is given, so it is left out.
    if (mAddressCount > 1) {
        builder.Append('/');
        builder.Append(mAddressCount);
    }
    return builder.AppendCRLF();
}

int ConnectionField::CopyTo(RStoreBase* store) { return copyAddress(store); }

// ---- b= ----

string8 BandwidthField::getBWType() const {
    return mBandwidthType == Bandwidth::OTHER ? mTypeText.get() : string8(mBandwidthType.getName());
}

int BandwidthField::Parse(Parser& parser) {
    parser.ScanWhitespace();
    parser.ScanToken();
    const SubStr type = parser.getSubStr();
    mBandwidthType = type;
    // The text is kept only for an unknown type, so that Build can write it back: "X-foo:128" is
    // stored as OTHER, "X-foo" and 128. A text left from an earlier line is ignored once the type
    // is known.
    if (mBandwidthType == Bandwidth::OTHER)
        mTypeText.set(mStore, type);
    parser.ScanChar(':');
    mValue = sdpParseNumber(parser);
    return 1;
}

int BandwidthField::Build(Builder& builder) const {
    Field::Build(builder);
    if (mBandwidthType == Bandwidth::OTHER)
        mTypeText.build(builder);
    else
        builder.Append(mBandwidthType.getName());
    builder.Append(':');
    builder.Append(mValue);
    return builder.AppendCRLF();
}

BandwidthField* BandwidthField::CopyTo(RStoreBase* store) const {
    BandwidthField* copy = sdpCreate<BandwidthField>(store, *this);
    if (copy == nullptr)
        return nullptr;
    // The member-wise copy still names the source arena, so the store is replaced along with the
    // text.
    copy->mStore = store;
    return copy->mTypeText.copyTo(store) ? copy : nullptr;
}

// ---- k= ----

int KeyField::Parse(Parser& parser) {
    static const char* const where = "KeyField::Parse";
    parser.ScanWhitespace();
    if (parser.ScanAlphaNumeric() == 0) {
        logMessage(LOG_LEVEL_ERROR, where, "Expected Method to start key field.");
        return 0;
    }
    // Held in a local until the ':' or the line end confirms the line.
    const SubStr method = parser.getSubStr();
    // "k=prompt" is a method without key data (RFC 4566), as Build writes it.
    parser.ScanWhitespace();
    if (sdpAtLineEnd(parser)) {
        mMethod = method;
        // Drops a key from an earlier line, which would otherwise be written after the new method.
        mKey.clear();
        return 1;
    }
    // A failed line leaves the field as it was.
    if (!parser.ScanChar(':')) {
        logMessage(LOG_LEVEL_ERROR, where, "Missing ':' after the method");
        return 0;
    }
    mMethod = method;
    // When the scan yields null, adopt empties the key and the line still counts as parsed.
    mKey.adopt(parser.ScanFieldLine(mStore));
    return 1;
}

int KeyField::Build(Builder& builder) const {
    // Without a method the line is omitted, even if a key is set.
    if (mMethod == KeyMethod::NONE)
        return 1;
    Field::Build(builder);
    builder.Append(mMethod.getName());
    if (!mKey.isEmpty()) {
        builder.Append(':');
        mKey.build(builder);
    }
    return builder.AppendCRLF();
}

// After a 0 the key is gone but the method remains, and Build would write the method alone, so
// callers need to check the result.
int KeyField::CopyTo(RStoreBase* store) {
    mStore = store;
    return mKey.copyTo(store);
}

}}} // namespace com::qelto::sip
