/*
 * Reads and writes the values of the SIP authentication headers. Parse takes the scheme, then
 * hands the rest to Parameters::Parse; MapParam claims the known names for members and declines
 * the others, which stay generic parameters. Build writes the members back in a fixed order,
 * whatever order they came in, with the generic ones last. Text is copied into the header's store,
 * so a header without a store holds no text. The answer header follows the same path with fewer
 * names and no scheme.
 */
#include "sip/msg/AuthHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"

#include <cstdio>
#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

// The values index both kAuthParams and the member table in MapParam, so all three must keep one
// order. Names held as plain text come first, up to A_INTEGRITY_PROTECTED; uri, nc and stale need
// conversion and follow it.
enum AuthParam {
    A_DOMAIN, A_REALM, A_OPAQUE, A_ALGORITHM, A_QOP, A_SIGNATURE, A_RESPONSE, A_SIGNED_BY, A_USERNAME, A_CNONCE,
    A_NONCE, A_IK, A_CK, A_INTEGRITY_PROTECTED, A_URI, A_NC, A_STALE, A_COUNT
};

constexpr FastHash kAuthParams[A_COUNT] = {
    FastHash("domain"), FastHash("realm"), FastHash("opaque"), FastHash("algorithm"), FastHash("qop"),
    FastHash("signature"), FastHash("response"), FastHash("signed-by"), FastHash("username"), FastHash("cnonce"),
    FastHash("nonce"), FastHash("ik"), FastHash("ck"), FastHash("integrity-protected"), FastHash("uri"),
    FastHash("nc"), FastHash("stale"),
};

enum InfoParam { I_QOP, I_CNONCE, I_RSPAUTH, I_NC, I_COUNT };

// Same order as InfoParam, because the match index is used as the enum value.
constexpr FastHash kInfoParams[I_COUNT] = {FastHash("qop"), FastHash("cnonce"), FastHash("rspauth"), FastHash("nc")};

// The nonce count as exactly 8 lower-case hexadecimal digits.
void appendNonceCount(Builder& builder, int32_t count) {
    // Eight digits and the terminator; a count of 26 becomes 0000001a.
    char digits[9];
    snprintf(digits, sizeof(digits), "%08x", static_cast<uint32_t>(count));
    builder.Append(digits);
}

// A copy in the store that, unlike the arena's own string copies, writes
// no log line: credentials and nonces must not reach the log.
rstring quietCopy(RStoreBase* store, const char* text, int32_t length) {
    // A null result means "not given" to the Build methods, so a missing store and a failed
    // allocation both end as an absent parameter.
    if (store == nullptr || text == nullptr || length < 0)
        return rstring();
    // The source may be a slice of the parsed message with no terminator, so room for one is added
    // and it is set by hand.
    char* copy = store->Allocate(length + 1);
    if (copy == nullptr)
        return rstring();
    memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    return rstring(copy, length);
}

rstring quietCopy(RStoreBase* store, const SubStr& value) { return quietCopy(store, value.Start, value.Length); }

}  // namespace

// ---- AuthenticationHeader ----

AuthenticationHeader::AuthenticationHeader(RStore* store, Type type)
    : Header(store, type), Parameters(2), mURI(store) {}

void AuthenticationHeader::setText(rstring& member, const char* text) {
    member = text == nullptr ? rstring() : quietCopy(mStore, text, static_cast<int32_t>(strlen(text)));
}

// A header line needs buildLine around this, as the name and line end are not written here.
int AuthenticationHeader::Build(Builder& builder) const {
    if (mDigest) {
        builder.Append("Digest ");
    } else {
        // With neither the digest flag nor a scheme only the blank is written; Parse skips it and
        // recognises the first parameter by its '='.
        if (!mScheme.isNull())
            builder.Append(mScheme.getText(), mScheme.length());
        builder.Append(' ');
    }
    // Tells whether the next parameter needs a comma before it. Every write must carry it forward,
    // including the URI and nonce count, which are written without the helper.
    bool comma = false;
    const auto param = [&builder, &comma](const char* name, const rstring& value, bool quoted) {
        comma = builder.AppendParameter(name, value.isNull() ? nullptr : value.getText(), comma, quoted) != 0;
    };
    param("realm", mRealm, true);
    param("domain", mDomain, true);
    param("nonce", mNonce, true);
    // The URI is written whole, never cut to a buffer (the digest covers
    // it); a challenge names none, and a URI never given is left out rather
    // than written as a placeholder.
    if (mURI.getSchemeType() != Scheme::UNKNOWN) {
        builder.Append(comma ? ",uri=\"" : "uri=\"");
        mURI.Build(builder);
        builder.Append('"');
        comma = true;
    }
    param("algorithm", mAlgorithm, false);
    param("opaque", mOpaque, true);
    // The algorithm and qop go out without quotes, unlike the other text parameters here.
    param("qop", mQop, false);
    param("signature", mSignature, true);
    param("response", mResponse, true);
    param("signed-by", mSignedBy, true);
    param("username", mUsername, true);
    param("cnonce", mCNonce, true);
    param("ik", mIK, true);
    param("ck", mCK, true);
    param("integrity-protected", mIntegrityProtected, true);
    // Zero stands for no count, so nc is left out.
    if (mNonceCount > 0) {
        if (comma)
            builder.Append(',');
        builder.Append("nc=");
        appendNonceCount(builder, mNonceCount);
        comma = true;
    }
    if (mStale)
        builder.AppendParameter("stale", "true", comma, true);
    Parameters::Build(builder);
    return 1;
}

int AuthenticationHeader::buildLine(Builder& builder) const {
    appendName(builder);
    // The qualified call is essential: the derived classes override Build to call buildLine, so a
    // virtual call would recurse without end.
    AuthenticationHeader::Build(builder);
    builder.AppendCRLF();
    return 1;
}

// Returns 1 on every path, so a caller learns what was read from the members, not from the result.
int AuthenticationHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "AuthenticationHeader::Parse", "");
    parser.ScanWhitespace();
    if (parser.IsMatchNoCase("digest")) {
        // The scheme text stays unset for Digest; the flag alone records it.
        mDigest = true;
    } else {
        // A token followed by '=' is the first parameter of a value without
        // a scheme (as such a value is written), not the scheme.
        const int32_t start = parser.getPosition();
        parser.ScanToken();
        const SubStr scheme = parser.getSubStr();
        // Both the token and its end are taken before the blanks are skipped. For "Basic
        // realm=..." the next character is 'r', so "Basic" is the scheme and reading resumes after
        // it; for "realm=..." it is '=', so reading returns to the start and no scheme is set.
        const int32_t end = parser.getPosition();
        parser.ScanWhitespace();
        const bool parameter = parser.IsMatch('=');
        parser.Backup(parameter ? start : end);
        if (!parameter)
            mScheme = quietCopy(mStore, scheme);
    }
    if (mStore == nullptr)
        return 1;
    // Generic parameters are written after a semicolon, so a semicolon
    // separates parameters too: a written header reads back.
    Parameters::Parse(parser, *mStore, ',', false);
    // Each pass reads one comma-separated run, and a semicolon starts the next, so both separators
    // may be mixed in one value.
    while (parser.ScanSeparator(';'))
        Parameters::Parse(parser, *mStore, ',', false);
    return 1;
}

// Returning true claims the parameter, so it is not also kept as a generic one and written twice.
// A repeated name overwrites the earlier value.
bool AuthenticationHeader::MapParam(const FastHash& name, const SubStr& value) {
    const int32_t index = name.Match(kAuthParams, A_COUNT);
    // Indexed by AuthParam: "nonce" matches at 10, and entry 10 is mNonce. A new text name needs
    // its entry at the same place here, in the enum and in kAuthParams.
    rstring* const texts[] = {&mDomain, &mRealm, &mOpaque, &mAlgorithm, &mQop, &mSignature, &mResponse,
                              &mSignedBy, &mUsername, &mCNonce, &mNonce, &mIK, &mCK, &mIntegrityProtected};
    if (index >= 0 && index <= A_INTEGRITY_PROTECTED) {
        *texts[index] = quietCopy(mStore, value);
        return true;
    }
    switch (index) {
    case A_URI: {
        Parser uri(value.Start, value.Start == nullptr ? 0 : value.Length);
        // A default-constructed header made its URI without a store, so the store is passed on
        // before parsing.
        mURI.setStore(mStore);
        mURI.Parse(uri);
        return true;
    }
    case A_NC:
        // The count is hexadecimal on the wire: 00000010 is held as 16 and written back as
        // 00000010.
        mNonceCount = static_cast<int32_t>(value.ToHex());
        return true;
    case A_STALE:
        // Any value other than "true" clears the flag.
        mStale = value.equals("true");
        return true;
    default:
        return false;
    }
}

SIP_HEADER_MEMBER_CODE(AuthenticationHeader)

int WWWAuthenticateHeader::Parse(Parser& parser) {
    // The four derived Parse methods differ only in the name they log; the message text is left
    // empty so that no credential reaches the log.
    logMessage(LOG_LEVEL_DEBUG, "WWWAuthenticateHeader::Parse", "");
    return AuthenticationHeader::Parse(parser);
}

int ProxyAuthenticateHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ProxyAuthenticateHeader::Parse", "");
    return AuthenticationHeader::Parse(parser);
}

int AuthorizationHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "AuthorizationHeader::Parse", "");
    return AuthenticationHeader::Parse(parser);
}

int ProxyAuthorizationHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ProxyAuthorizationHeader::Parse", "");
    return AuthenticationHeader::Parse(parser);
}

// ---- AuthenticationInfoHeader ----

int AuthenticationInfoHeader::Build(Builder& builder) const {
    // Unlike AuthenticationHeader::Build, this writes the complete line, name and line end
    // included.
    appendName(builder);
    bool comma = false;
    const auto param = [&builder, &comma](const char* name, const rstring& value) {
        comma = builder.AppendParameter(name, value.isNull() ? nullptr : value.getText(), comma, true) != 0;
    };
    // All three texts are quoted here, qop too, which the other headers write bare.
    param("qop", mQop);
    param("rspauth", mResponse);
    param("cnonce", mCNonce);
    if (mNonceCount > 0) {
        if (comma)
            builder.Append(',');
        builder.Append("nc=");
        appendNonceCount(builder, mNonceCount);
    }
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int AuthenticationInfoHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "AuthenticationInfoHeader::Parse", "");
    if (mStore == nullptr)
        return 1;
    // No scheme precedes the parameters in this header, so reading starts with the first name.
    Parameters::Parse(parser, *mStore, ',', false);
    while (parser.ScanSeparator(';'))
        Parameters::Parse(parser, *mStore, ',', false);
    return 1;
}

bool AuthenticationInfoHeader::MapParam(const FastHash& name, const SubStr& value) {
    switch (name.Match(kInfoParams, I_COUNT)) {
    case I_QOP:
        mQop = quietCopy(mStore, value);
        return true;
    case I_CNONCE:
        mCNonce = quietCopy(mStore, value);
        return true;
    // The name rspauth on the wire fills the member that getResponse returns.
    case I_RSPAUTH:
        mResponse = quietCopy(mStore, value);
        return true;
    case I_NC:
        mNonceCount = static_cast<int32_t>(value.ToHex());
        return true;
    default:
        return false;
    }
}

void AuthenticationInfoHeader::setText(rstring& member, const char* text) {
    member = text == nullptr ? rstring() : quietCopy(mStore, text, static_cast<int32_t>(strlen(text)));
}

SIP_HEADER_MEMBER_CODE(AuthenticationInfoHeader)

}}} // namespace com::qelto::sip
