#include "sip/msg/InfoHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

namespace {

void buildDelimited(Builder& builder, const URI& uri) {
    builder.Append('<');
    uri.Build(builder);
    builder.Append('>');
}

}  // namespace

// ---- Alert-Info ----

int AlertInfoHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mRaw.isNull())
        builder.Append(mRaw.getText(), mRaw.length());
    else
        buildDelimited(builder, mURI);
    if (mAlert != QeltoAlert::NONE)
        builder.AppendParameter("qelto-zq-alert-type", mAlert.getName());
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int AlertInfoHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser,
        [&parser](AlertInfoHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, "AlertInfoHeader::Parse", "");
            header.mURI.setStore(header.mStore);
            parser.ParseAddressDelimited(header.mURI);
            if (header.mStore != nullptr)
                header.Parameters::Parse(parser, *header.mStore, ';', true);
            return 1;
        },
        ListAnswer::FirstValue, "AlertInfoHeader::Parse", "AlertInfoHeader::Parse:failed to allocate Alert-info header",
        0);
}

bool AlertInfoHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "qelto-zq-alert-type"))
        return false;
    mAlert = QeltoAlert(value);
    return true;
}

SIP_HEADER_MEMBER_CODE(AlertInfoHeader)

// ---- Call-Info ----

void CallInfoHeader::setInfo(const URI* uri) {
    if (uri != nullptr)
        mURI.Copy(*uri);
}

void CallInfoHeader::setInfo(const char* text) {
    if (text == nullptr)
        return;
    Parser parser(text);
    mURI.setStore(mStore);
    parser.ParseAddressDelimited(mURI);
}

int CallInfoHeader::Build(Builder& builder) const {
    appendName(builder);
    buildDelimited(builder, mURI);
    if (mPurpose != Purpose::OTHER)
        builder.AppendParameter("purpose", mPurpose.getName());
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int CallInfoHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser,
        [&parser](CallInfoHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, "CallInfoHeader::Parse", "");
            header.mURI.setStore(header.mStore);
            if (!parser.ParseAddressDelimited(header.mURI))
                return 0;
            if (header.mStore != nullptr)
                header.Parameters::Parse(parser, *header.mStore, ';', true);
            return 1;
        },
        ListAnswer::EachValue, "CallInfoHeader::Parse", "CallInfoHeader::Parse:failed to allocate Call-Info header", 0);
}

bool CallInfoHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "purpose"))
        return false;
    // An unknown purpose stays a generic parameter.
    const Purpose purpose(value);
    if (purpose == Purpose::OTHER)
        return false;
    mPurpose = purpose;
    return true;
}

SIP_HEADER_MEMBER_CODE(CallInfoHeader)

// ---- Error-Info ----

int ErrorInfoHeader::Build(Builder& builder) const {
    appendName(builder);
    mURI.Build(builder);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int ErrorInfoHeader::parseValue(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ErrorInfoHeader::Parse", "");
    mURI.setStore(mStore);
    parser.ScanWhitespace();
    // Servers write the URI in angle brackets; the bare form is read too.
    const int parsed = parser.IsMatch('<') ? parser.ParseAddressDelimited(mURI) : mURI.Parse(parser);
    if (!parsed) {
        logMessage(LOG_LEVEL_ERROR, "ErrorInfoHeader::Parse", "Failed Parsing, Expected URI");
        return 0;
    }
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

int ErrorInfoHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser, [&parser](ErrorInfoHeader& header) { return header.parseValue(parser); },
        ListAnswer::EachValue, "ErrorInfoHeader::Parse", nullptr, 1);
}

SIP_HEADER_MEMBER_CODE(ErrorInfoHeader)

}}} // namespace com::qelto::sip
