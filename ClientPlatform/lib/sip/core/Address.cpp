#include "sip/core/Address.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"

#include <strings.h>

namespace com { namespace qelto { namespace sip {

namespace {
// Tokens separated by spaces: read back as the same display name without
// quotes.
bool isTokenList(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && !isCharOf(*text, CM_TOKEN))
            return false;
    }
    return true;
}
} // namespace

int Address::Parse(Parser& parser) {
    ParseDisplayName(parser);
    return parser.ParseAddressDelimited(*this);
}

int Address::Parse(const SubStr& text) {
    Parser parser(text);
    return Parse(parser);
}

int Address::ParseDisplayName(Parser& parser) {
    parser.ScanWhitespace();
    RStoreBase* store = getStore();
    if (parser.IsQuoted()) {
        parser.ScanQuoted();
        storeText(mDisplayName, parser.getSubStr());
        return 1;
    }
    if (store != nullptr) {
        const char* tokens = parser.ScanTokenList(*store);
        mDisplayName = rstring(tokens);
    }
    return 1;
}

int Address::ParseNameOrAddress(Parser& parser) {
    parser.ScanWhitespace();
    if (parser.IsQuoted() || parser.IsMatch('<')) {
        ParseDisplayName(parser);
        if (!parser.ParseAddressDelimited(*this)) {
            logMissing(LOG_LEVEL_ERROR, "Expected an address");
            return 0;
        }
        return 1;
    }
    const int32_t start = parser.getPosition();
    if (parser.ScanScheme() > 0) {
        const Scheme scheme(parser.getSubStr());
        // A bare URI: its ';' parameters are the header's (RFC 3261
        // 20.10), left for the header to read.
        if (scheme != Scheme::UNKNOWN && parser.ScanChar(':'))
            return ParseWithScheme(parser, scheme, false);
        parser.Backup(start);
    }
    // A display name, alone or followed by the bracketed URI.
    ParseDisplayName(parser);
    parser.ScanWhitespace();
    if (!parser.IsMatch('<'))
        return 1;
    if (!parser.ParseAddressDelimited(*this)) {
        logMissing(LOG_LEVEL_ERROR, "Expected an address");
        return 0;
    }
    return 1;
}

int Address::Build(Builder& builder) const {
    // A value that was read as a display name alone has no URI: it is
    // written back as it can be read again, tokens bare and any other text
    // quoted, since "<unknown:>" would not parse.
    if (getSchemeType() == Scheme::UNKNOWN && !isValid()) {
        if (!mDisplayName.isNull()) {
            if (isTokenList(mDisplayName.getText()))
                builder.Append(mDisplayName.getText());
            else
                builder.AppendQuoted(mDisplayName.getText());
        }
        return 1;
    }
    if (!mDisplayName.isNull()) {
        builder.AppendQuoted(mDisplayName.getText());
        builder.Append(' ');
    }
    builder.Append('<');
    URI::Build(builder);
    builder.Append('>');
    return 1;
}

int Address::Copy(const Address& other) {
    if (this == &other)
        return 1;
    mDisplayName = other.mDisplayName;
    RStoreBase* store = getStore();
    // An empty name still points into the other's store: it moves too.
    if (store != nullptr && mDisplayName.getText() != nullptr && store != other.getStore())
        mDisplayName = rstring::Copy(*store, mDisplayName.getText(), mDisplayName.length());
    return URI::Copy(other);
}

bool Address::operator==(const Address& other) const {
    const NetAddress& mine = getHostInfo();
    const NetAddress& theirs = other.getHostInfo();
    return mine.getHost() != nullptr && theirs.getHost() != nullptr &&
           mine.getHostLength() == theirs.getHostLength() &&
           strncasecmp(mine.getHost(), theirs.getHost(), static_cast<size_t>(mine.getHostLength())) == 0;
}

void Address::setDisplayName(const char* name) { storeText(mDisplayName, name); }

void Address::setAddress(const URI* uri, const char* displayName) {
    setDisplayName(displayName);
    if (uri != nullptr)
        URI::Copy(*uri);
}

void Address::ToWire() {
    URI::ToWire();
    mDisplayName.ToWire();
}

void Address::FromWire() {
    URI::FromWire();
    mDisplayName.FromWire();
}

}}} // namespace com::qelto::sip
