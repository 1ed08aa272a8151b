#include "sip/msg/ListHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"

namespace com { namespace qelto { namespace sip {

namespace {

// The names of the set bits from bit 0 upwards, joined by commas; answers
// whether one was written.
template <class NameOf>
bool buildBits(Builder& builder, uint32_t bits, int32_t count, NameOf nameOf) {
    bool written = false;
    for (int32_t bit = 0; bit < count && bit < 32; ++bit) {
        if ((bits & (1u << bit)) == 0)
            continue;
        if (written)
            builder.Append(',');
        builder.Append(nameOf(bit));
        written = true;
    }
    return written;
}

}  // namespace

// ---- Allow ----

int AllowHeader::Build(Builder& builder) const {
    appendName(builder);
    const bool written = buildBits(builder, mMethods, Method::COUNT - 1, [](int32_t bit) {
        return Method(static_cast<Method::Type>(bit + 1)).getName();
    });
    builder.AppendCRLF();
    return written ? 1 : 0;
}

int AllowHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "AllowHeader::Parse", "");
    mMethods = 0;
    while (!parser.AtEnd()) {
        mMethods |= bitOf(parser.ParseMethodNoCase());
        if (!parser.ScanSeparator(','))
            break;
    }
    return 1;
}

SIP_HEADER_MEMBER_CODE(AllowHeader)

// ---- Allow-Events ----

int AllowEventsHeader::Build(Builder& builder) const {
    if (mPackages == 0)
        return 0;
    appendName(builder);
    buildBits(builder, mPackages, EventPackage::COUNT,
              [](int32_t bit) { return EventPackage(static_cast<EventPackage::Type>(bit)).getName(); });
    builder.AppendCRLF();
    return 1;
}

int AllowEventsHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "AllowEventsHeader::Parse", "");
    mPackages = 0;
    parser.ScanWhitespace();
    while (parser.ScanToken() > 0) {
        const EventPackage package(parser.getSubStr());
        if (package == EventPackage::OTHER)
            logMessage(LOG_LEVEL_DEBUG, "AllowEventsHeader::Parse", "invalid event");
        else
            allow(package);
        if (!parser.ScanSeparator(','))
            break;
    }
    return 1;
}

SIP_HEADER_MEMBER_CODE(AllowEventsHeader)

// ---- Supported, Require, Unsupported ----

int OptionTagHeader::Build(Builder& builder) const {
    const bool known = mOptionTag.getBits() != 0;
    const bool unknown = !mOptionTag.getUnknown().isNull();
    if (!known && !(mType == UNSUPPORTED && unknown))
        return 1;
    appendName(builder);
    mOptionTag.Build(builder);
    builder.AppendCRLF();
    return 1;
}

int OptionTagHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG,
               mType == SUPPORTED ? "SupportedHeader::Parse"
                                  : mType == REQUIRE ? "RequireHeader::Parse" : "UnsupportedHeader::Parse",
               "");
    // Unknown tags are kept as text; they are not a failure.
    mOptionTag.Parse(parser, mStore);
    return 1;
}

SIP_HEADER_MEMBER_CODE(OptionTagHeader)

// ---- Proxy-Require ----

int ProxyRequireHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mValue.isNull())
        builder.Append(mValue.getText(), mValue.length());
    builder.AppendCRLF();
    return 1;
}

int ProxyRequireHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ProxyRequireHeader::Parse", "");
    mValue = parser.ScanLineText(mStore);
    return mValue.isNull() ? 0 : 1;
}

SIP_HEADER_MEMBER_CODE(ProxyRequireHeader)

}}} // namespace com::qelto::sip
