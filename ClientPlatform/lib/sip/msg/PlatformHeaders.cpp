#include "sip/msg/PlatformHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

namespace {

enum FeatureParam {
    F_NAMESPACE, F_FEATUREID, F_CAPTION, F_DISPLAYFORMAT, F_INVOKEURI, F_OS, F_APPPARAMS, F_SCREENPOP, F_AUTOINVOKE,
    F_COUNT
};

constexpr FastHash kFeatureParams[F_COUNT] = {
    FastHash("namespace"), FastHash("featureid"), FastHash("caption"),   FastHash("displayformat"),
    FastHash("invokeuri"), FastHash("os"),        FastHash("appparams"), FastHash("screenpop"),
    FastHash("autoinvoke"),
};

bool startsWithT(const SubStr& value) { return value.Length > 0 && (value.Start[0] == 't' || value.Start[0] == 'T'); }

}  // namespace

// ---- feature ----

int QeltoTramelFeatureHeader::Build(Builder&) const { return 1; }

int QeltoTramelFeatureHeader::parseValue(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "QeltoTramelFeatureHeader::Parse", "");
    parser.ScanWhitespace();
    while (!parser.AtEnd() && !parser.IsLF()) {
        if (!parser.ScanParam(" {}?\\="))
            break;
        if (!MapParam(parser.getName(), parser.getSubStr()))
            logMessage(LOG_LEVEL_ERROR, "QeltoTramelFeatureHeader::Parse", "parameter cannot be identified");
        if (!parser.ScanSeparator(';'))
            break;
    }
    return 1;
}

int QeltoTramelFeatureHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser, [&parser](QeltoTramelFeatureHeader& header) { return header.parseValue(parser); },
        ListAnswer::FirstValue, "QeltoTramelFeatureHeader::Parse",
        "QeltoTramelFeatureHeader::Parse:failed to allocate contact header", 1);
}

bool QeltoTramelFeatureHeader::MapParam(const FastHash& name, const SubStr& value) {
    rstring* const texts[] = {&mNamespace, &mFeatureId, &mCaption, &mDisplayFormat, &mInvokeURI, &mOS, &mAppParams};
    const int32_t index = name.Match(kFeatureParams, F_COUNT);
    if (index >= 0 && index <= F_APPPARAMS) {
        const char* copy = value.Start == nullptr ? nullptr : AllocateString(value);
        *texts[index] = copy == nullptr ? rstring() : rstring(copy, value.Length);
        return true;
    }
    if (index == F_SCREENPOP)
        mScreenPop = startsWithT(value) ? 1 : 0;
    else if (index == F_AUTOINVOKE)
        mAutoInvoke = startsWithT(value) ? 1 : 0;
    else
        return false;
    return true;
}

SIP_HEADER_MEMBER_CODE(QeltoTramelFeatureHeader)

// ---- request id ----

int QeltoTramelRequestIdHeader::Build(Builder&) const { return 1; }

int QeltoTramelRequestIdHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "QeltoTramelRequestIdHeader::Parse", "");
    if (parser.ScanToken() > 0)
        mSnapinName = copyOf(parser.getSubStr());
    return 1;
}

SIP_HEADER_MEMBER_CODE(QeltoTramelRequestIdHeader)

// ---- response id ----

int QeltoTramelResponseIdHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mSnapinName.isNull())
        builder.Append(mSnapinName.getText(), mSnapinName.length());
    builder.Append(';');
    if (!mStationId.isNull())
        builder.Append(mStationId.getText(), mStationId.length());
    builder.Append(';');
    if (!mAgentId.isNull())
        builder.Append(mAgentId.getText(), mAgentId.length());
    builder.AppendCRLF();
    return 1;
}

int QeltoTramelResponseIdHeader::Parse(Parser&) { return 1; }

SIP_HEADER_MEMBER_CODE(QeltoTramelResponseIdHeader)

// ---- P-Location ----

int PLocationHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mProductName.isNull())
        builder.Append(mProductName.getText(), mProductName.length());
    if (!mOrigLocName.isNull())
        builder.AppendParameterQuoted("origlocname", mOrigLocName.getText());
    if (!mTermLocName.isNull())
        builder.AppendParameterQuoted("termlocname", mTermLocName.getText());
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int PLocationHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "PLocationHeader::Parse", "");
    SubStr name;
    if (!parser.ParseDisplayName(name) || name.isEmpty())
        return mProductName.isNull() ? 0 : 1;
    mProductName = copyOf(name);
    if (parser.ScanSeparator(';') && mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', false);
    return mProductName.isNull() ? 0 : 1;
}

bool PLocationHeader::MapParam(const FastHash& name, const SubStr& value) {
    // A quoted value arrives without its quotes.
    if (nameBegins(name, "origlocname"))
        mOrigLocName = copyOf(value);
    else if (nameBegins(name, "termlocname"))
        mTermLocName = copyOf(value);
    else
        return false;
    return true;
}

SIP_HEADER_MEMBER_CODE(PLocationHeader)

// ---- AP-Loc ----

int APLocHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mProduct.isNull())
        builder.Append(mProduct.getText(), mProduct.length());
    builder.AppendCRLF();
    return 1;
}

int APLocHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "APLocHeader::Parse", "");
    mProduct = parser.ScanLineText(mStore);
    return 1;
}

SIP_HEADER_MEMBER_CODE(APLocHeader)

}}} // namespace com::qelto::sip
