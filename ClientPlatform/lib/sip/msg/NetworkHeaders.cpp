#include "sip/msg/NetworkHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

// ---- P-Charging-Vector ----

int PChargingVectorHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mIcidValue.isNull()) {
        builder.Append("icid-value=");
        builder.AppendQuoted(mIcidValue.getText());
    }
    if (!mIcidGeneratedAt.isNull())
        builder.AppendParameter("icid-generated-at", mIcidGeneratedAt.getText());
    if (!mOrigIOI.isNull())
        builder.AppendParameter("orig-ioi", mOrigIOI.getText());
    if (!mTermIOI.isNull())
        builder.AppendParameter("term-ioi", mTermIOI.getText());
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int PChargingVectorHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "PChargingVectorHeader::Parse", "");
    if (mStore == nullptr || !Parameters::Parse(parser, *mStore, ';', false))
        return 0;
    return mIcidValue.isNull() ? 0 : 1;
}

bool PChargingVectorHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (nameBegins(name, "icid-value"))
        mIcidValue = copyOf(value);
    else if (nameBegins(name, "icid-generated-at"))
        mIcidGeneratedAt = copyOf(value);
    else if (nameBegins(name, "orig-ioi"))
        mOrigIOI = copyOf(value);
    else if (nameBegins(name, "term-ioi"))
        mTermIOI = copyOf(value);
    else
        return false;
    return true;
}

SIP_HEADER_MEMBER_CODE(PChargingVectorHeader)

// ---- raw network headers ----

int RawNetworkHeader::Parse(Parser& parser) {
    const char* where = mType == P_CHARGING_FUNCTION_ADDRESSES ? "PChargingFunctionAddressesHeader::Parse"
                        : mType == P_ACCESS_NETWORK_INFO      ? "PAccessNetworkHeader::Parse"
                        : mType == P_ASSOCIATED_URI           ? "PAssociatedURIHeader::Parse"
                                                              : "PVisitedNetworkIDHeader::Parse";
    logMessage(LOG_LEVEL_DEBUG, where, "");
    return BaseExtensionHeader::Parse(parser);
}

// ---- Resource-Priority ----

int ResourcePriorityHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mNamespace.isNull())
        builder.Append(mNamespace.getText(), mNamespace.length());
    builder.Append('.');
    if (!mPriority.isNull())
        builder.Append(mPriority.getText(), mPriority.length());
    builder.AppendCRLF();
    return 1;
}

int ResourcePriorityHeader::parseValue(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ResourcePriorityHeader::Parse", "");
    parser.ScanWhitespace();
    if (parser.ScanToken() == 0)
        return 0;
    const SubStr value = parser.getSubStr();
    mNamespacePriority = copyOf(value);
    // The received value is also split at its first '.', so that a copy of
    // the header writes it back.
    const char* dot = static_cast<const char*>(memchr(value.Start, '.', static_cast<size_t>(value.Length)));
    if (dot != nullptr) {
        mNamespace = copyOf(SubStr(value.Start, static_cast<int32_t>(dot - value.Start)));
        mPriority = copyOf(SubStr(dot + 1, static_cast<int32_t>(value.getEnd() - dot - 1)));
    }
    return 1;
}

int ResourcePriorityHeader::Parse(Parser& parser) {
    // Each value of a list is a header of its own.
    return parseHeaderList(
        this, parser, [&parser](ResourcePriorityHeader& header) { return header.parseValue(parser); },
        ListAnswer::EachValue, "ResourcePriorityHeader::Parse", nullptr, 1);
}

SIP_HEADER_MEMBER_CODE(ResourcePriorityHeader)

// ---- User-to-User ----

int UserToUserHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mData.isNull())
        builder.Append(mData.getText(), mData.length());
    if (mEncoding == HEX)
        builder.AppendParameter("encoding", "hex");
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int UserToUserHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "UserToUserHeader::Parse", "");
    parser.ScanWhitespace();
    if (parser.ScanToken() > 0)
        mData = copyOf(parser.getSubStr());
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

bool UserToUserHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "encoding"))
        return false;
    // Compared over the value's own length: h, he and hex in any case.
    mEncoding = value.Length <= 3 && (value.Length <= 0 || value.equalsIgnoreCase("hex")) ? HEX : NONE;
    return true;
}

SIP_HEADER_MEMBER_CODE(UserToUserHeader)

}}} // namespace com::qelto::sip
