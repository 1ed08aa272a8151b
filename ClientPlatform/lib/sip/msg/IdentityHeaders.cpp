#include "sip/msg/IdentityHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

namespace {

// The text logged when a class starts to parse.
const char* identityParseLogText(Header::Type type) {
    switch (type) {
    case Header::P_ASSERTED_IDENTITY: return "PAssertedIdentityHeader::Parse";
    case Header::P_PREFERRED_IDENTITY: return "PPreferredIdentityHeader::Parse";
    case Header::P_CALLED_PARTY_ID: return "PCalledPartyIDHeader::Parse";
    case Header::REFER_TO: return "ReferToHeader::Parse";
    default: return "ReplyToHeader::Parse";
    }
}

}  // namespace

// ---- identities ----

int IdentityHeader::Build(Builder& builder) const {
    appendName(builder);
    Address::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int IdentityHeader::Parse(Parser& parser) {
    const char* where = identityParseLogText(mType);
    return parseHeaderList(
        this, parser,
        [&parser, where](IdentityHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, where, "");
            header.ParseNameOrAddress(parser);
            // Parameters (such as those after a bare URI) are read so that
            // they do not end the message, and kept but not written.
            header.ParseParams(parser, ';');
            return 1;
        },
        ListAnswer::FirstValue, where,
        mType == P_ASSERTED_IDENTITY ? "PAssertedIdentityHeader::Parse:list failed memory allocation in message."
                                     : "PPreferredIdentityHeader::Parse:list failed memory allocation in message.",
        0);
}

// ---- P-Called-Party-ID, Refer-To, Reply-To ----

int PlainAddressHeader::Build(Builder& builder) const {
    appendName(builder);
    Address::Build(builder);
    mHeaderParams.Build(builder);
    builder.AppendCRLF();
    return 1;
}

int PlainAddressHeader::Parse(Parser& parser) {
    const char* where = identityParseLogText(mType);
    logMessage(LOG_LEVEL_DEBUG, where, "");
    if (!ParseNameOrAddress(parser)) {
        if (mType == P_CALLED_PARTY_ID)
            logMessage(LOG_LEVEL_ERROR, where,
                       "PCalledPartyIDHeader::Parse:Expected a name-address in 'P-Called-Party-ID' header");
        else if (mType == REFER_TO)
            logMessage(LOG_LEVEL_ERROR, where, "ReferToHeader::Parse:Expected a address");
        return 0;
    }
    const bool params = ParseParams(parser, ';');
    return mType == P_CALLED_PARTY_ID || params ? 1 : 0;
}

// ---- Referred-By ----

int ReferredByHeader::Build(Builder& builder) const {
    appendName(builder);
    Address::Build(builder);
    if (!mCid.isNull())
        builder.AppendParameterQuoted("cid", mCid.getText());
    mHeaderParams.Build(builder);
    builder.AppendCRLF();
    return 1;
}

int ReferredByHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ReferredByHeader::Parse", "");
    if (!ParseNameOrAddress(parser)) {
        logMessage(LOG_LEVEL_ERROR, "ReferredByHeader::Parse", "Failed-Expected a Name or Address spec");
        return 0;
    }
    ParseParams(parser, ';');
    return 1;
}

bool ReferredByHeader::MapHeaderParam(const FastHash& name, const SubStr& value, bool) {
    if (!nameBegins(name, "cid"))
        return false;
    mCid = copyOf(value);
    return true;
}

SIP_HEADER_MEMBER_CODE(ReferredByHeader)

// ---- Diversion ----

int DiversionHeader::Build(Builder& builder) const {
    appendName(builder);
    Address::Build(builder);
    if (!mReason.isNull())
        builder.AppendParameter("reason", mReason.getText());
    if (mCounter != 0)
        builder.AppendParameterInt("counter", static_cast<int32_t>(mCounter));
    if (mLimit != 0)
        builder.AppendParameterInt("limit", static_cast<int32_t>(mLimit));
    if (!mPrivacy.isNull())
        builder.AppendParameter("privacy", mPrivacy.getText());
    if (!mScreen.isNull())
        builder.AppendParameter("screen", mScreen.getText());
    mHeaderParams.Build(builder);
    builder.AppendCRLF();
    return 1;
}

int DiversionHeader::parseValue(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "DiversionHeader::Parse", "");
    if (!ParseNameOrAddress(parser)) {
        logMessage(LOG_LEVEL_ERROR, "DiversionHeader::Parse",
                   "DiversionHeader::Parse:Expected a name-address in 'Diversion' header");
        return 0;
    }
    ParseParams(parser, ';');
    return 1;
}

int DiversionHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser, [&parser](DiversionHeader& header) { return header.parseValue(parser); },
        ListAnswer::EachValue, "DiversionHeader::Parse", "DiversionHeader::Parse:failed memory allocation in message.",
        0);
}

bool DiversionHeader::MapHeaderParam(const FastHash& name, const SubStr& value, bool) {
    if (nameBegins(name, "reason"))
        mReason = copyOf(value);
    else if (nameBegins(name, "privacy"))
        mPrivacy = copyOf(value);
    else if (nameBegins(name, "screen"))
        mScreen = copyOf(value);
    else if (nameBegins(name, "count"))
        mCounter = value.ToUInteger();
    else if (nameBegins(name, "limit"))
        mLimit = value.ToUInteger();
    else
        return false;
    return true;
}

SIP_HEADER_MEMBER_CODE(DiversionHeader)

}}} // namespace com::qelto::sip
