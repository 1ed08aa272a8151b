/*
 * Turns Contact headers into text and back. Parse reads one address or wildcard with its
 * parameters through parseValue, then asks the message for a further Contact after each comma and
 * goes on reading into that one, so a single line can fill several headers. MapParam finds a
 * parameter's name in a table and sets the member that belongs to its index. Build writes in a
 * fixed order: the address, the known parameters that are set, the feature tags, and last what the
 * Parameters base holds.
 */
#include "sip/msg/ContactHeader.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Message.h"

namespace com { namespace qelto { namespace sip {

namespace {

// Each value is the index of its name in kContactParams, so the two lists must keep the same
// order: C_EXPIRES is 1 and "expires" is entry 1. A new name goes into both at the same place,
// before C_COUNT.
enum ContactParam {
    C_Q, C_EXPIRES, C_ISFOCUS, C_REDIRECTING_PROXY, C_KEEP_MPRO, C_ADJUNCT, C_URI_USER, C_URI_DOMAIN, C_LINE,
    C_GMT_OFFSET, C_JS_VERSION, C_MODEL, C_SERIAL, C_FIRMWARE, C_COUNT
};

constexpr FastHash kContactParams[C_COUNT] = {
    FastHash("q"),          FastHash("expires"),          FastHash("isfocus"),         FastHash("redirectingproxy"),
    FastHash("+qelto-zq-keep-mpro"), FastHash("adjunct-origination"), FastHash("uri-user"), FastHash("uri-domain"),
    FastHash("+qelto-zq-line"), FastHash("+qelto.gmtoffset"), FastHash("+qelto.js-ver"), FastHash("+qelto.model"),
    FastHash("+qelto.sn"),  FastHash("+qelto.firmware"),
};

// An expires value of more seconds than the member holds is taken as the
// largest it holds, not wrapped into another (maybe negative) value.
int32_t expiresOf(const SubStr& value) {
    Parser parser(value);
    uint64_t seconds = 0;
    // The limit passed in keeps the cast below within int32_t. When ParseDecimal returns 0, the
    // text is left to ToInteger instead.
    if (parser.ParseDecimal(INT32_MAX, seconds) == 0)
        return value.ToInteger();
    return static_cast<int32_t>(seconds);
}

// A feature tag's value arrives without the quotes it may have had: it is
// quoted again when it holds a character that a bare value cannot.
void appendFeature(Builder& builder, const char* name, const rstring& value) {
    // Null means the tag was not set, and then not even its name is written.
    if (value.isNull())
        return;
    bool bare = true;
    // Stops at the first character outside the set, as one is enough to require quotes.
    for (int32_t i = 0; i < value.length() && bare; ++i)
        bare = isCharOf(value[i], CM_PARAM);
    if (bare)
        builder.AppendParameter(name, value.getText());
    else
        builder.AppendParameterQuoted(name, value.getText());
}

} // namespace

ContactHeader::ContactHeader(RStore* store) : Header(store, CONTACT), Parameters(2), mAddress(store) {}

void ContactHeader::setAddress(const Address& address) {
    // The address is given this header's store before it copies, so the two calls must stay in
    // this order.
    mAddress.setStore(mStore);
    mAddress.Copy(address);
}

void ContactHeader::setAddress(const URI* uri, const char* displayName) {
    mAddress.setStore(mStore);
    mAddress.setAddress(uri, displayName);
}

int ContactHeader::Build(Builder& builder) const {
    appendName(builder);
    // The wildcard has no flag of its own: parseValue leaves the address alone when it reads '*',
    // and an address that is not valid is written as '*' here.
    if (mAddress.isValid())
        mAddress.Build(builder);
    else
        builder.Append('*');
    // Absent q and expires are marked by -1, not by 0. An expires of 0 has a meaning in SIP, the
    // removal of a binding, and is therefore written.
    if (mQValue != -1)
        builder.AppendParameter("q", static_cast<double>(mQValue), 3);
    if (mExpires != -1)
        builder.AppendParameterInt("expires", mExpires);
    if (getIsFocus())
        builder.AppendParameter("isfocus", nullptr);
    builder.AppendParameterIfSet("RedirectingProxy", mRedirectingProxy);
    if (getQeltoZQKeepMPro()) {
        builder.AppendParameter("+qelto-zq-keep-mpro", "yes");
        builder.AppendParameter("support-shuffling", nullptr);
    }
    if (getQeltoZQLine() != 0)
        builder.AppendParameterInt("+qelto-zq-line", getQeltoZQLine());
    if (getAdjunctOrigination()) {
        builder.AppendParameter("telecommuter-service-leg", nullptr);
        builder.AppendParameter("adjunct-origination", "y");
    }
    builder.AppendParameterIfSet("uri-user", mUriUser);
    builder.AppendParameterIfSet("uri-domain", mUriDomain);
    AddFeatureTags(builder);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

void ContactHeader::AddFeatureTags(Builder& builder) const {
    // Each tag is left out or quoted on its own, so one value that needs quotes does not change
    // how the others are written.
    appendFeature(builder, "+qelto.gmtoffset", mGmtOffset);
    appendFeature(builder, "+qelto.js-ver", mJsVersion);
    appendFeature(builder, "+qelto.model", mModel);
    appendFeature(builder, "+qelto.sn", mSerialNumber);
    appendFeature(builder, "+qelto.firmware", mFirmware);
}

int ContactHeader::Parse(Parser& parser) {
    // A list is read in a loop, not by recursion, so that a long list cannot
    // exhaust the stack.
    for (ContactHeader* contact = this;;) {
        // A bad value makes the whole parse return 0, but Contacts already made from earlier
        // values stay in the message.
        if (!contact->parseValue(parser))
            return 0;
        parser.ScanWhitespace();
        if (!parser.ScanChar(','))
            return 1;
        parser.ScanWhitespace();
        // From here on the loop fills the new header, while the parser keeps its place in the same
        // text.
        contact = getMessage()->createContactHeader();
        if (contact == nullptr) {
            logMessage(LOG_LEVEL_ERROR, "ContactHeader::Parse", "ContactHeader::Parse:failed to allocate contact header");
            // With no room for another Contact the parse still succeeds: the values read so far
            // are kept and the rest of the list is dropped.
            return 1;
        }
    }
}

int ContactHeader::parseValue(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ContactHeader::Parse", "");
    parser.ScanWhitespace();
    // The wildcard is tried first, and once it matches no address is parsed.
    if (!parser.ScanChar('*') && !mAddress.ParseNameOrAddress(parser)) {
        logMessage(LOG_LEVEL_ERROR, "ContactHeader::Parse",
                   "ContactHeader::Parse:Expected a address to start contact header");
        return 0;
    }
    // Drops a q left from before, so that a value without the parameter ends up at -1. This has to
    // come before the parameters are read, as they may set q again.
    mQValue = -1;
    if (mStore != nullptr)
        Parameters::ParseAfter(parser, *mStore, ';');
    return 1;
}

// True means that a member took the value; false that the name is not in the table.
bool ContactHeader::MapParam(const FastHash& name, const SubStr& value) {
    const auto text = [this, &value](rstring& member) { member = copyOf(value); };
    switch (name.Match(kContactParams, C_COUNT)) {
    case C_Q:
        mQValue = static_cast<float>(value.ToFloat());
        return true;
    case C_EXPIRES:
        mExpires = expiresOf(value);
        return true;
    case C_ISFOCUS:
        // The name alone turns this on, whatever value came with it; adjunct-origination below
        // works the same way.
        setIsFocus(true);
        return true;
    case C_REDIRECTING_PROXY:
        text(mRedirectingProxy);
        return true;
    case C_KEEP_MPRO:
        // The length is tested first because an empty value has no first character. Only that
        // character decides: "yes" and "Y" turn the flag on, "no" and an empty value turn it off.
        setQeltoZQKeepMPro(value.Length > 0 && (value.Start[0] == 'y' || value.Start[0] == 'Y'));
        return true;
    case C_ADJUNCT:
        setAdjunctOrigination(true);
        return true;
    case C_URI_USER:
        text(mUriUser);
        return true;
    case C_URI_DOMAIN:
        text(mUriDomain);
        return true;
    case C_LINE:
        setQeltoZQLine(value.ToUInteger());
        return true;
    case C_GMT_OFFSET:
        text(mGmtOffset);
        return true;
    case C_JS_VERSION:
        text(mJsVersion);
        return true;
    case C_MODEL:
        text(mModel);
        return true;
    case C_SERIAL:
        text(mSerialNumber);
        return true;
    case C_FIRMWARE:
        text(mFirmware);
        return true;
    default:
        return false;
    }
}

SIP_HEADER_MEMBER_CODE(ContactHeader)

}}} // namespace com::qelto::sip
