/*
 * Reads, holds, copies and writes SIP URIs and the other URI forms a message can carry. Parsing
 * picks the scheme first, and the scheme decides how the rest is split between the host, the text
 * members and the general parameter list; Build walks the same members to write the text again.
 * Texts are kept in the store attached to the URI, so a store must be set before parsing or
 * copying if they are to be kept. Parsing does not clear old members, so call Clear before reusing
 * a URI for unrelated text.
 */
#include "sip/core/URI.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"
#include "sip/core/Parser.h"
#include "sip/core/PhoneNumber.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"

#include <cstring>
#include <string>

namespace com { namespace qelto { namespace sip {

namespace {

// The URI parameters kept in members, in the order MapParam matches them.
enum KnownParam {
    P_TRANSPORT, P_METHOD, P_TTL, P_LR, P_USER, P_MADDR, P_PASSWORD, P_UUI, P_ECMA355, P_QZ_OURI, P_PHASE,
    P_WXB_DEST, P_LIST, P_COUNT
};

// Match returns a position in this table and MapParam switches on it as a KnownParam, so both
// lists must keep the same order and length.
constexpr FastHash kKnownParams[P_COUNT] = {
    FastHash("transport"), FastHash("method"),   FastHash("ttl"),  FastHash("lr"),
    FastHash("user"),      FastHash("maddr"),    FastHash("password"), FastHash("uui"),
    FastHash(URI::kECMA355Param), FastHash("qz-ouri"), FastHash("phase"), FastHash("qelto-wxb-dest"),
    FastHash("list"),
};

// Null and empty differ: a null member is left out, while an empty one is still passed on as a
// parameter that was present.
void appendText(Builder& builder, const char* name, const rstring& value) {
    if (!value.isNull())
        builder.AppendParameter(name, value.getText());
}

// The characters a URI parameter's value holds as they are (RFC 3261
// paramchar without its escapes); every other byte goes out as "%XX".
bool isParamChar(char c) {
    // The test for '\0' is needed because strchr also finds the terminator of its string and would
    // accept it as a permitted character.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && strchr("-_.!~*'()[]/:&+$", c) != nullptr);
}

// A list such as "cid:20240101.120000@host" names a body by its content id,
// whose '@' a URI parameter cannot carry: the value is written escaped, and
// read back without its escapes, so that both ends hold the same text.
void appendEscaped(Builder& builder, const char* name, const char* value) {
    // The value "cid:a@b" goes out as ";list=cid:a%40b": ':' is permitted, '@' (0x40) is not. '%'
    // isn't permitted either and becomes "%25", so a literal percent sign survives the trip back
    // through unescaped.
    builder.AppendParameter(name); // ";name="
    for (const char* p = value; *p != '\0'; ++p) {
        if (isParamChar(*p)) {
            builder.Append(*p);
        } else {
            builder.Append('%');
            // The cast keeps a byte above 0x7F from turning negative where char is signed, so 0xE9
            // is written as "%E9".
            builder.AppendHexUpper(static_cast<unsigned char>(*p), 2);
        }
    }
}

// Turns each "%XX" with two hex digits back into its byte: "%40" gives 4 * 16 + 0 = 64, '@'. A '%'
// with a bad or cut-off escape, as in "%4" or "%zz", is kept as it is, so no input makes this
// fail.
std::string unescaped(const SubStr& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length; ++i) {
        const char c = text.Start[i];
        const int high = c == '%' && i + 2 < text.Length ? hexDigitValue(text.Start[i + 1]) : -1;
        const int low = high >= 0 ? hexDigitValue(text.Start[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own increment steps past the '%'.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

URI::URI() : Parameters(2) {}

// The host gets the store before any text is set, since the setters take the store from getStore
// when they copy.
URI::URI(RStoreBase* store) : Parameters(2) {
    // The members start cleared; only the lr flag's cleared value (-1)
    // differs from its default.
    mHost.setStore(store);
    mLr = -1;
}

// The one list of text members that Clear, Copy, CopyTo, ToWire and FromWire loop over. A new
// rstring member has to be added here and the size raised, or those five will pass it by.
rstring URI::* const URI::kTexts[17] = {
    &URI::mUUI,     &URI::mMAddr,  &URI::mMethod, &URI::mUser,      &URI::mUserParamText,  &URI::mRealUser,
    &URI::mPassword, &URI::mQzOuri, &URI::mList,   &URI::mFeature,   &URI::mTarget,         &URI::mDialog,
    &URI::mHeaders, &URI::mQzWxbDest, &URI::mActionCategory, &URI::mActionRequest, &URI::mSchemeName};

void URI::Clear() {
    // Taken before the host is cleared and handed back afterwards, so that a cleared URI can be
    // filled again with the same store.
    RStoreBase* store = getStore();
    mHost.Clear();
    mHost.setStore(store);
    Reset();
    mScheme = Scheme();
    mUserType = User();
    for (rstring URI::*text : kTexts)
        (this->*text).Clear();
    mTTL = 0;
    mLr = -1;
    mHeaderCount = 0;
    mECMA355 = 0;
    mWxbOutgoing = 0;
    mUrnType = URN_OTHER;
    mPhase = Phase();
}

// With a store, the member gets a copy there that doesn't depend on the caller's buffer. Without
// one, the pointer is wrapped directly, so the caller's text may have to outlive the member.
void URI::storeText(rstring& member, const char* text) {
    RStoreBase* store = getStore();
    if (text == nullptr || store == nullptr) {
        member = rstring(text);
        return;
    }
    member = rstring::Copy(*store, text);
}

// Unlike the form above, this one drops the text when there is no store: a SubStr is a pointer and
// a length with no promised terminator, so it can't simply be wrapped as a C string.
void URI::storeText(rstring& member, const SubStr& text) {
    RStoreBase* store = getStore();
    if (text.Start == nullptr || store == nullptr) {
        member = rstring();
        return;
    }
    member = rstring::Copy(*store, text.Start, text.Length);
}

// ---- parsing ----

int URI::Parse(Parser& parser) {
    parser.ScanWhitespace();
    // A URI in quotes is read by a second parser over the quoted part alone, while the outer
    // parser continues behind it.
    if (parser.IsQuoted()) {
        parser.ScanQuoted();
        Parser inner(parser.getSubStr());
        return Parse(inner);
    }
    const Scheme scheme = parser.ParseScheme();
    // A scheme outside the table keeps its name (the token just read), to be
    // written back as it came.
    // The token is read in place (not copied whole): a copy right after the
    // scanner wrote it would wait for the write to land.
    const SubStr& name = parser.getSubStr();
    // The else branch matters when a URI is parsed again: it removes the name of an earlier
    // unknown scheme.
    if (scheme == Scheme::UNKNOWN && name.Length > 0)
        storeText(mSchemeName, name);
    else
        storeText(mSchemeName, SubStr());
    return ParseWithScheme(parser, scheme);
}

int URI::Parse(const SubStr& text) {
    Parser parser(text);
    return Parse(parser);
}

// Null text returns 0 and leaves the URI as it was.
int URI::setURI(const char* text) {
    if (text == nullptr)
        return 0;
    Parser parser(text);
    return Parse(parser);
}

// The given scheme replaces the parsed one only after parsing, so the text is still split by the
// rules of its own scheme. It is set even when the text is null or parsing fails.
int URI::setURI(const char* text, Scheme scheme) {
    const int result = setURI(text);
    mScheme = scheme;
    return result;
}

int URI::setURI(const URI* other) { return other == nullptr ? 0 : Copy(*other); }

// Reads what follows the scheme. With withParameters false, the sip, tel and default forms stop
// before any ';', leaving it for the caller to read. A missing host is logged in both the sip and
// default forms, but only the default form returns 0 for it.
int URI::ParseWithScheme(Parser& parser, Scheme scheme, bool withParameters) {
    // Set before anything else is read, because takeParam asks isSipURI where a parameter belongs.
    mScheme = scheme;
    switch (scheme.getType()) {
    case Scheme::SIP:
    case Scheme::SIPS:
        ParseUserInfo(parser);
        if (!mHost.Parse(parser, false))
            logMissing(LOG_LEVEL_ERROR, "Expected NetAddress");
        if (!withParameters)
            return 1;
        ParseURIParameter(parser);
        parser.ScanWhitespace();
        if (parser.ScanChar('?')) {
            const int32_t count = parser.ScanParamList(CM_HNV, '&', '=');
            // The count is kept in an int8_t; limiting it to 127 keeps a longer list from wrapping
            // to a negative number, which Build would take as no headers. The header text itself
            // is kept whole.
            mHeaderCount = static_cast<int8_t>(count > INT8_MAX ? INT8_MAX : count);
            if (count > 0)
                storeText(mHeaders, parser.getSubStr());
        }
        return 1;
    case Scheme::TEL:
        parser.ScanWhitespace();
        parser.ScanToken();
        storeText(mUser, parser.getSubStr());
        // A tel URI is a phone number by definition, so getPhoneNumber works on it without a user
        // parameter.
        mUserType = User::PHONE;
        if (withParameters)
            ParseURIParameter(parser);
        return 1;
    case Scheme::HTTP:
    case Scheme::HTTPS:
    case Scheme::KVPAIRS: {
        const char* start = parser.getCharPtr();
        const int32_t from = parser.getPosition();
        if (parser.ScanTo('>')) {
            // ScanTo has gone past the '>', so the parser steps back by one. The host text then
            // ends before it, and the bracket is still there for ParseQuotedAbsoluteURI to find.
            parser.Backup(parser.getPosition() - 1);
            mHost.setHost(SubStr(start, parser.getPosition() - from));
        }
        parser.ScanWhitespace();
        ParseURIParameter(parser);
        return 1;
    }
    case Scheme::URN: {
        // The URN is also kept whole, as read, in the host text: its parts
        // above are read from it, but not every URN form keeps them all.
        const char* start = parser.getCharPtr();
        const int32_t from = parser.getPosition();
        ParseUrn(parser);
        if (parser.getPosition() > from)
            mHost.setHost(SubStr(start, parser.getPosition() - from));
        return 1;
    }
    default:
        ParseUserInfo(parser);
        if (!mHost.Parse(parser, false)) {
            logMissing(LOG_LEVEL_ERROR, "Expected NetAddress");
            return 0;
        }
        if (withParameters)
            ParseURIParameter(parser);
        return 1;
    }
}

int URI::ParseUserInfo(Parser& parser) {
    parser.ScanWhitespace();
    SubStr user;
    SubStr password;
    // Returning 0 only means that there was no user part; the callers here ignore it and go on to
    // read the host.
    if (!parser.ParseUserInfo(user, password))
        return 0;
    storeText(mUser, user);
    if (!password.isEmpty())
        storeText(mPassword, password);
    return 1;
}

// Puts the parameter just scanned either into its own member or into the general list. In
// "sip:a@h;ttl=5;x=1", ttl goes to mTTL and x to the list; in a tel URI both would go to the list.
// False means there is no store or no free entry, and the parameter is lost.
bool URI::takeParam(const Parser& parser) {
    const FastHashBuffer& name = parser.getName();
    // Only the sip forms write the parameters kept in members: every other
    // scheme keeps all its parameters in the list, as written.
    if (isSipURI() && MapParam(name, parser.getSubStr()))
        return true;
    RStoreBase* store = getStore();
    Parameter* entry = store == nullptr ? nullptr : Allocate(*store);
    if (entry == nullptr)
        return false;
    const SubStr value = parser.getTokenAsWritten();
    entry->setName(store->AllocateString(name.getText(), name.getLength()));
    // A null value stays null, so ";x" is not stored like ";x=" with an empty value.
    entry->setValue(value.Start == nullptr ? nullptr : store->AllocateString(value));
    return true;
}

int URI::ParseURIParameter(Parser& parser) {
    parser.ScanWhitespace();
    if (!parser.ScanChar(';'))
        return 1;
    for (;;) {
        // Ends at the end of the text, at a line feed or when no parameter can be read. A
        // parameter that finds no room is logged and skipped, and the ones behind it are still
        // read.
        if (parser.AtEnd() || parser.IsLF() || !parser.ScanParam())
            break;
        if (!takeParam(parser))
            logMessage(LOG_LEVEL_ERROR, "URI::ParseURIParameter",
                       "Out of parameter space on URI Parameters, increase parameter max count");
        parser.ScanWhitespace();
        if (!parser.ScanChar(';'))
            break;
    }
    return 1;
}

// Returns false for a name outside the table, which tells takeParam to put it into the general
// list. True means the parameter is consumed, even when its value was not a known keyword.
bool URI::MapParam(const FastHash& name, const SubStr& value) {
    switch (name.Match(kKnownParams, P_COUNT)) {
    case P_TRANSPORT:
        mHost.setTransport(Transport(value));
        return true;
    case P_METHOD:
        storeText(mMethod, value);
        return true;
    case P_TTL:
        mTTL = static_cast<int16_t>(value.ToUInteger());
        return true;
    case P_LR:
        // The flag counts by its presence, whatever value follows it. Build writes it for values
        // above 0, so the cleared -1 stays out.
        mLr = 1;
        return true;
    case P_USER:
        mUserType = User(value);
        // Keeps the raw text of a value outside the vocabulary, so that Build can write it back.
        if (mUserType == User::OTHER)
            storeText(mUserParamText, value);
        return true;
    case P_MADDR:
        storeText(mMAddr, value);
        return true;
    case P_PASSWORD:
        storeText(mPassword, value);
        return true;
    case P_UUI:
        storeText(mUUI, value);
        return true;
    case P_ECMA355:
        mECMA355 = 1;
        return true;
    case P_QZ_OURI:
        storeText(mQzOuri, value);
        return true;
    case P_PHASE:
        mPhase = Phase(value);
        return true;
    case P_WXB_DEST:
        storeText(mQzWxbDest, value);
        return true;
    case P_LIST: {
        const std::string text = unescaped(value);
        // A missing value is passed on as null; using the empty std::string instead would make it
        // look present. The buffer behind text is local, so the copy made by storeText has to
        // happen before it goes.
        storeText(mList, value.Start == nullptr ? value : SubStr(text.data(), static_cast<int32_t>(text.size())));
        return true;
    }
    default:
        return false;
    }
}

// ---- building ----

string8 URI::getScheme() const {
    // The kept name is used only while the scheme is UNKNOWN, so a scheme set later overrides it.
    return mScheme == Scheme::UNKNOWN && !mSchemeName.isNull() ? string8(mSchemeName) : string8(mScheme.getName());
}

// Writes the scheme, the part that belongs to it, the general parameters and then the headers.
// Known sip parameters come out in the fixed order below, so a URI that was read can be written
// with its parameters in another order.
int URI::Build(Builder& builder) const {
    // The usual schemes with their ':' in one piece.
    if (mScheme == Scheme::SIP)
        builder.Append("sip:", 4);
    else if (mScheme == Scheme::SIPS)
        builder.Append("sips:", 5);
    else {
        builder.Append(getScheme());
        builder.Append(':');
    }
    switch (mScheme.getType()) {
    case Scheme::SIP:
    case Scheme::SIPS: {
        const bool user = !mUser.isNull();
        const bool password = !mPassword.isNull();
        if (user)
            builder.Append(mUser.getText(), mUser.length());
        if (password) {
            builder.Append(':');
            builder.Append(mPassword.getText(), mPassword.length());
        }
        // The '@' is written for a password without a user as well, since it is what separates
        // either one from the host.
        if (user || password)
            builder.Append('@');
        mHost.Build(builder);
        if (mHost.getTransport() != Transport::NONE)
            builder.AppendParameter("transport", mHost.getTransport().getName());
        if (!mList.isNull())
            appendEscaped(builder, "list", mList.getText());
        if (mLr > 0)
            builder.AppendParameter("lr", nullptr);
        appendText(builder, "method", mMethod);
        if (mTTL > 0)
            builder.AppendParameterInt("ttl", mTTL);
        // PHONE is written as a keyword and OTHER with its kept text; IP adds no parameter.
        if (mUserType == User::OTHER && !mUserParamText.isNull())
            builder.AppendParameter("user", mUserParamText.getText());
        else if (mUserType == User::PHONE)
            builder.AppendParameter("user", "phone");
        appendText(builder, "maddr", mMAddr);
        appendText(builder, "uui", mUUI);
        if (mECMA355)
            builder.AppendParameter(kECMA355Param, nullptr);
        appendText(builder, "qz-ouri", mQzOuri);
        if (mPhase != Phase::NONE)
            builder.AppendParameter("phase", mPhase.getName());
        if (mWxbOutgoing)
            builder.Append(";qz-wxb-outgoing");
        break;
    }
    case Scheme::TEL:
        builder.Append(mUser.getText(), mUser.length());
        break;
    // Returns early when the whole text is held, because that text already includes everything
    // that was read. A URN set up from its parts has no host text and falls through to the general
    // form.
    case Scheme::URN:
        // A URN that was read is written back as read.
        if (mHost.getHost() != nullptr) {
            builder.Append(mHost.getHost(), mHost.getHostLength());
            return 1;
        }
        [[fallthrough]];
    default:
        if (!mUser.isNull()) {
            builder.Append(mUser.getText(), mUser.length());
            builder.Append('@');
        }
        builder.Append(mHost.getHost(), mHost.getHostLength());
        appendText(builder, "feature", mFeature);
        appendText(builder, "target", mTarget);
        break;
    }
    Parameters::Build(builder);
    if (mHeaderCount > 0) {
        builder.Append('?');
        builder.Append(mHeaders.getText(), mHeaders.length());
    }
    return 1;
}

// A null buffer or a size of 0 or less is returned untouched; otherwise the result is the caller's
// own buffer.
const char* URI::toString(char* buffer, int32_t size) const {
    if (buffer == nullptr || size <= 0)
        return buffer;
    Builder builder(buffer, size);
    Build(builder);
    builder.ToString();
    return buffer;
}

// ---- copying ----

int URI::Copy(const URI& other) {
    if (this == &other)
        return 1;
    RStoreBase* store = getStore();
    if (store == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "URI::Copy", "STORE IS NULL");
        return 0;
    }
    const bool shared = store == other.getStore();
    mScheme = other.mScheme;
    mUserType = other.mUserType;
    mTTL = other.mTTL;
    mLr = other.mLr;
    mHeaderCount = other.mHeaderCount;
    mECMA355 = other.mECMA355;
    mWxbOutgoing = other.mWxbOutgoing;
    mPhase = other.mPhase;
    mUrnType = other.mUrnType;
    mHost.setPort(other.mHost.getPort());
    mHost.setTransport(other.mHost.getTransport());
    mHost.setHostType(other.mHost.getHostType());
    mHost.setUserData(other.mHost.getUserData());
    bool ok = true;
    for (rstring URI::*text : kTexts) {
        rstring& mine = this->*text;
        mine = other.*text;
        if (!shared && !mine.isNull())
            mine = rstring::Copy(*store, mine.getText(), mine.length());
        // A failed copy shows as a null text where the source had one; the loop goes on and the
        // failure is remembered.
        ok = ok && (mine.getText() != nullptr || (other.*text).getText() == nullptr);
    }
    if (other.mHost.getHost() == nullptr) {
        mHost.setHost(static_cast<const char*>(nullptr));
    } else {
        const NetAddress::Type type = other.mHost.getHostType();
        mHost.setHost(SubStr(other.mHost.getHost(), other.mHost.getHostLength()));
        // Put back after setHost, so the source's type stands even if setting the text changes the
        // type.
        mHost.setHostType(type);
        ok = ok && mHost.getHost() != nullptr;
    }
    Parameters::operator=(other);
    if (!shared && !Parameters::CopyTo(*store))
        ok = false;
    return ok ? 1 : 0;
}

// Moves this URI's own texts to another store. The old store must stay alive until this returns,
// because the texts are read from it while they are copied.
int URI::CopyTo(RStoreBase& store) {
    bool ok = true;
    for (rstring URI::*text : kTexts) {
        if (!(this->*text).isNull() && !(this->*text).CopyTo(store))
            ok = false;
    }
    if (mHost.getHost() != nullptr) {
        // The type and the host text are taken before the store changes, and the text is set again
        // afterwards so that it goes through the new store. Doing it in another order would lose
        // the old text or leave it in the old store.
        const NetAddress::Type type = mHost.getHostType();
        const SubStr host(mHost.getHost(), mHost.getHostLength());
        mHost.setStore(&store);
        mHost.setHost(host);
        mHost.setHostType(type);
        ok = ok && mHost.getHost() != nullptr;
    } else {
        mHost.setStore(&store);
    }
    if (!Parameters::CopyTo(store))
        ok = false;
    return ok ? 1 : 0;
}

// ---- setters ----

void URI::setHost(const char* host) {
    if (host == nullptr)
        return;
    mHost.setHost(host);
}

// Text kept from an earlier OTHER value may still be in its member, but it is returned only while
// the type is OTHER.
string8 URI::getUserParam() const {
    if (mUserType == User::OTHER)
        return mUserParamText;
    return string8(mUserType.getName());
}

void URI::setUserParam(const char* text) {
    mUserType = User::OTHER;
    storeText(mUserParamText, text);
}

void URI::setUserType(const char* text) {
    // A word outside the vocabulary becomes OTHER and is kept as text, so it isn't lost when the
    // URI is written.
    const User type(text);
    if (type == User::OTHER)
        setUserParam(text);
    else
        mUserType = type;
}

void URI::setHeaders(const char* text, int8_t count) {
    storeText(mHeaders, text);
    // The count is taken from the caller, not worked out from the text. A null text forces it to
    // 0, so that Build doesn't write a lone '?'.
    mHeaderCount = mHeaders.isNull() ? 0 : count;
}

int URI::setParameter(const char* name, const char* value) {
    RStoreBase* store = getStore();
    return store == nullptr ? 0 : Parameters::setParameter(name, value, *store);
}

// Returns 0 unless the user part is marked as a phone number; digits alone are not enough.
int URI::getPhoneNumber(PhoneNumber& number) const {
    if (mUserType != User::PHONE || mUser.getText() == nullptr)
        return 0;
    Parser parser(mUser.getText(), mUser.length());
    return number.Parse(parser);
}

void URI::setPhoneNumber(const char* number) {
    storeText(mUser, number);
    mUserType = User::PHONE;
}

void URI::setPhoneNumber(const SubStr& number) {
    storeText(mUser, number);
    mUserType = User::PHONE;
}

void URI::setPhoneNumber(const PhoneNumber& number) {
    // Two places beyond the digits: one for a leading '+' and one for the terminator. When the '+'
    // is written, the size passed on shrinks by one. If the number doesn't convert, the URI stays
    // unchanged.
    char digits[PhoneNumber::kMaxDigits + 2];
    char* at = digits;
    if (number.isGlobal())
        *at++ = '+';
    if (!number.toString(at, static_cast<int32_t>(sizeof(digits) - (at - digits))))
        return;
    setPhoneNumber(digits);
}

// A null host changes the scheme alone, because setHost ignores null.
void URI::setSipURI(const char* host, bool secure) {
    mScheme = secure ? Scheme::SIPS : Scheme::SIP;
    setHost(host);
}

// ---- byte form ----

void URI::ToWire() {
    mHost.ToWire();
    for (rstring URI::*text : kTexts)
        (this->*text).ToWire();
    Parameters::ToWire();
}

void URI::FromWire() {
    mHost.FromWire();
    for (rstring URI::*text : kTexts)
        (this->*text).FromWire();
    Parameters::FromWire();
}

// The parser's readings of a URI in place.

int Parser::RequestURI(URI& uri) { return uri.Parse(*this); }

int Parser::ParseAddressDelimited(URI& uri) { return ParseQuotedAbsoluteURI(uri) != 0 ? 1 : 0; }

// Reads a URI between '<' and '>'. Without the '<' the URI is untouched and the result is 0;
// without the '>' the result is also 0, but the URI already holds what was read, so callers must
// not use it then.
int Parser::ParseQuotedAbsoluteURI(URI& uri) {
    ScanWhitespace();
    if (!ScanChar('<'))
        return 0;
    const int result = uri.Parse(*this);
    ScanWhitespace();
    if (!ScanChar('>')) {
        logMissing(LOG_LEVEL_ERROR, "Expected closing '>' on this Address.");
        return 0;
    }
    return result;
}

}}} // namespace com::qelto::sip
