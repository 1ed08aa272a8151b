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

template <class Each>
void QeltoTramelFeatureHeader::forEachText(Each each) {
    for (rstring* member : {&mNamespace, &mFeatureId, &mCaption, &mInvokeURI, &mDisplayFormat, &mOS, &mAppParams})
        each(*member);
}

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

int QeltoTramelFeatureHeader::Copy(const Header& other) {
    const QeltoTramelFeatureHeader& source = static_cast<const QeltoTramelFeatureHeader&>(other);
    Parameters::operator=(source);
    mNamespace = source.mNamespace;
    mFeatureId = source.mFeatureId;
    mCaption = source.mCaption;
    mInvokeURI = source.mInvokeURI;
    mDisplayFormat = source.mDisplayFormat;
    mOS = source.mOS;
    mAppParams = source.mAppParams;
    mScreenPop = source.mScreenPop;
    mAutoInvoke = source.mAutoInvoke;
    if (mStore == nullptr || !Parameters::CopyTo(*mStore))
        return 0;
    bool copied = true;
    forEachText([this, &copied](rstring& member) { copied = copied && copyText(member); });
    return copied ? 1 : 0;
}

void QeltoTramelFeatureHeader::ToWire() {
    Header::ToWire();
    Parameters::ToWire();
    forEachText([](rstring& member) { member.ToWire(); });
}

void QeltoTramelFeatureHeader::FromWire() {
    Header::FromWire();
    Parameters::FromWire();
    forEachText([](rstring& member) { member.FromWire(); });
}

// ---- request id ----

int QeltoTramelRequestIdHeader::Build(Builder&) const { return 1; }

int QeltoTramelRequestIdHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "QeltoTramelRequestIdHeader::Parse", "");
    if (parser.ScanToken() > 0)
        mSnapinName = copyOf(parser.getSubStr());
    return 1;
}

int QeltoTramelRequestIdHeader::Copy(const Header& other) {
    mSnapinName = static_cast<const QeltoTramelRequestIdHeader&>(other).mSnapinName;
    return copyText(mSnapinName) ? 1 : 0;
}

void QeltoTramelRequestIdHeader::ToWire() {
    Header::ToWire();
    mSnapinName.ToWire();
}

void QeltoTramelRequestIdHeader::FromWire() {
    Header::FromWire();
    mSnapinName.FromWire();
}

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

int QeltoTramelResponseIdHeader::Copy(const Header& other) {
    const QeltoTramelResponseIdHeader& source = static_cast<const QeltoTramelResponseIdHeader&>(other);
    mSnapinName = source.mSnapinName;
    mStationId = source.mStationId;
    mAgentId = source.mAgentId;
    return copyText(mSnapinName) && copyText(mStationId) && copyText(mAgentId) ? 1 : 0;
}

void QeltoTramelResponseIdHeader::ToWire() {
    Header::ToWire();
    for (rstring* member : {&mSnapinName, &mStationId, &mAgentId})
        member->ToWire();
}

void QeltoTramelResponseIdHeader::FromWire() {
    Header::FromWire();
    for (rstring* member : {&mSnapinName, &mStationId, &mAgentId})
        member->FromWire();
}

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

int PLocationHeader::Copy(const Header& other) {
    const PLocationHeader& source = static_cast<const PLocationHeader&>(other);
    Parameters::operator=(source);
    mProductName = source.mProductName;
    mOrigLocName = source.mOrigLocName;
    mTermLocName = source.mTermLocName;
    return mStore != nullptr && Parameters::CopyTo(*mStore) && copyText(mProductName) && copyText(mOrigLocName) &&
                   copyText(mTermLocName)
               ? 1
               : 0;
}

void PLocationHeader::ToWire() {
    Header::ToWire();
    Parameters::ToWire();
    for (rstring* member : {&mProductName, &mOrigLocName, &mTermLocName})
        member->ToWire();
}

void PLocationHeader::FromWire() {
    Header::FromWire();
    Parameters::FromWire();
    for (rstring* member : {&mProductName, &mOrigLocName, &mTermLocName})
        member->FromWire();
}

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
    mProduct = rstring(parser.ScanLine(mStore));
    return 1;
}

int APLocHeader::Copy(const Header& other) {
    mProduct = static_cast<const APLocHeader&>(other).mProduct;
    return copyText(mProduct) ? 1 : 0;
}

void APLocHeader::ToWire() {
    Header::ToWire();
    mProduct.ToWire();
}

void APLocHeader::FromWire() {
    Header::FromWire();
    mProduct.FromWire();
}

}}} // namespace com::qelto::sip
