#include "sip/msg/HeaderShapes.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"

namespace com { namespace qelto { namespace sip {

// ---- AddressHeader ----

AddressHeader::AddressHeader(RStore* store, Type type, int16_t paramCount)
    : Header(store, type), Address(store), mHeaderParams(paramCount) {}

int AddressHeader::Build(Builder& builder) const { return Address::Build(builder); }

int AddressHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "AddressHeader::Parse", "");
    return Address::Parse(parser);
}

bool AddressHeader::ParseParams(Parser& parser, char separator) {
    parser.ScanWhitespace();
    parser.ScanChar(separator);
    parser.ScanWhitespace();
    while (!parser.AtEnd() && !parser.IsLF()) {
        if (!parser.ScanParam())
            break;
        const FastHashBuffer& name = parser.getName();
        // The token in place: nothing scans before it is used.
        const SubStr& value = parser.getSubStr();
        const SubStr written = parser.getTokenAsWritten();
        if (!MapHeaderParam(name, value, written.Length != value.Length)) {
            Parameter* entry = mStore == nullptr ? nullptr : mHeaderParams.Allocate(*mStore);
            if (entry == nullptr) {
                logMessage(LOG_LEVEL_ERROR, "AddressHeader::ParseParams",
                           "AddressHeader::ParseParams: Out of parameter space, increase parameter max count");
                return false;
            }
            entry->setName(mStore->Builder::AllocateString(name.getText(), name.getLength()));
            entry->setValue(written.Start == nullptr ? nullptr : mStore->RStoreBase::AllocateString(written));
        }
        if (!parser.ScanSeparator(separator))
            break;
    }
    return true;
}

bool AddressHeader::MapHeaderParam(const FastHash&, const SubStr&, bool) { return false; }

SIP_HEADER_MEMBER_CODE(AddressHeader)

int AddressHeader::Copy(const AddressHeader& source, AddressHeader& destination) {
    return copyMembers(destination, source);
}

// ---- MediaTypeHeader ----

int MediaTypeHeader::Build(Builder& builder) const {
    Media::Build(builder);
    Parameters::Build(builder);
    return 1;
}

int MediaTypeHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "MediaTypeHeader::Parse", "");
    if (!Media::Parse(parser, mStore)) {
        logMessage(LOG_LEVEL_ERROR, "MediaTypeHeader::Parse", "parser failed to parse media type");
        return 0;
    }
    if (mStore != nullptr)
        Parameters::ParseAfter(parser, *mStore, ';');
    return 1;
}

bool MediaTypeHeader::MapParam(const FastHash& name, const SubStr& value) {
    static constexpr FastHash kCharset("charset");
    if (!(name == kCharset))
        return false;
    const Charset charset(value);
    setCharset(charset);
    if (charset == Charset::NONE && !value.isEmpty() && !value.equals(" "))
        logMessage(LOG_LEVEL_ERROR, "MediaTypeHeader::MapParam", "Unknown character set");
    return true;
}

SIP_HEADER_MEMBER_CODE(MediaTypeHeader)

// ---- EncodingHeader ----

int EncodingHeader::Build(Builder& builder) const {
    if (!mEncoding.isNull())
        builder.Append(mEncoding.getText(), mEncoding.length());
    Parameters::Build(builder);
    return 1;
}

int EncodingHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "EncodingHeader::Parse", "");
    parser.ScanWhitespace();
    parser.ScanToken();
    const SubStr token = parser.getSubStr();
    if (!token.isEmpty() && mStore != nullptr)
        mEncoding = rstring::Copy(*mStore, token.Start, token.Length);
    if (mStore != nullptr)
        Parameters::ParseAfter(parser, *mStore, ';');
    return 1;
}

SIP_HEADER_MEMBER_CODE(EncodingHeader)

// ---- BaseExtensionHeader ----

int BaseExtensionHeader::Build(Builder& builder) const {
    builder.AppendHeaderName(longName(mType));
    if (!mValue.isNull())
        builder.Append(mValue.getText(), mValue.length());
    builder.AppendCRLF();
    return 1;
}

int BaseExtensionHeader::parseValue(Parser& parser) {
    const char* value = parser.ScanLine(mStore);
    mValue = rstring(value);
    return 1;
}

int BaseExtensionHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "BaseExtensionHeader::Parse", "");
    return parseValue(parser);
}

SIP_HEADER_MEMBER_CODE(BaseExtensionHeader)

// ---- ExtensionHeader ----

int ExtensionHeader::Build(Builder& builder) const {
    builder.AppendHeaderName(mName.getText() == nullptr ? "" : mName.getText());
    if (!mValue.isNull())
        builder.Append(mValue.getText(), mValue.length());
    builder.AppendCRLF();
    return 1;
}

int ExtensionHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ExtensionHeader::Parse", "");
    return parseValue(parser);
}

SIP_HEADER_MEMBER_CODE(ExtensionHeader)

}}} // namespace com::qelto::sip
