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
        const SubStr value = parser.getSubStr();
        if (!MapHeaderParam(name, value)) {
            Parameter* entry = mStore == nullptr ? nullptr : mHeaderParams.Allocate(*mStore);
            if (entry == nullptr) {
                logMessage(LOG_LEVEL_ERROR, "AddressHeader::ParseParams",
                           "AddressHeader::ParseParams: Out of parameter space, increase parameter max count");
                return false;
            }
            entry->setName(mStore->Builder::AllocateString(name.getText(), name.getLength()));
            const SubStr written = parser.getTokenAsWritten();
            entry->setValue(written.Start == nullptr ? nullptr : mStore->RStoreBase::AllocateString(written));
        }
        if (!parser.ScanSeparator(separator))
            break;
    }
    return true;
}

bool AddressHeader::MapHeaderParam(const FastHash&, const SubStr&) { return false; }

int AddressHeader::Copy(const Header& other) {
    const AddressHeader& source = static_cast<const AddressHeader&>(other);
    return Copy(source, *this);
}

int AddressHeader::Copy(const AddressHeader& source, AddressHeader& destination) {
    destination.setStore(destination.mStore);
    destination.mHeaderParams = source.mHeaderParams;
    if (destination.mStore == nullptr || !destination.mHeaderParams.CopyTo(*destination.mStore))
        return 0;
    return destination.Address::Copy(source);
}

void AddressHeader::ToWire() {
    Header::ToWire();
    Address::ToWire();
    mHeaderParams.ToWire();
}

void AddressHeader::FromWire() {
    Header::FromWire();
    Address::FromWire();
    mHeaderParams.FromWire();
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

int MediaTypeHeader::Copy(const Header& other) {
    RStore* store = mStore;
    *this = static_cast<const MediaTypeHeader&>(other);
    mStore = store;
    if (store == nullptr || !Parameters::CopyTo(*store))
        return 0;
    const string8 name = getContentTypeName();
    if (getContentType() == ContentType::UNKNOWN && !name.isNull())
        setContentTypeName(name.getText(), *store);
    return 1;
}

void MediaTypeHeader::ToWire() {
    Header::ToWire();
    Parameters::ToWire();
    Media::ToWire();
}

void MediaTypeHeader::FromWire() {
    Header::FromWire();
    Parameters::FromWire();
    Media::FromWire();
}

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

int EncodingHeader::Copy(const Header& other) {
    RStore* store = mStore;
    *this = static_cast<const EncodingHeader&>(other);
    mStore = store;
    return store != nullptr && Parameters::CopyTo(*store) && copyText(mEncoding) ? 1 : 0;
}

void EncodingHeader::ToWire() {
    Header::ToWire();
    Parameters::ToWire();
    mEncoding.ToWire();
}

void EncodingHeader::FromWire() {
    Header::FromWire();
    Parameters::FromWire();
    mEncoding.FromWire();
}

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

int BaseExtensionHeader::Copy(const Header& other) {
    RStore* store = mStore;
    *this = static_cast<const BaseExtensionHeader&>(other);
    mStore = store;
    return copyText(mValue) ? 1 : 0;
}

void BaseExtensionHeader::ToWire() {
    Header::ToWire();
    mValue.ToWire();
}

void BaseExtensionHeader::FromWire() {
    Header::FromWire();
    mValue.FromWire();
}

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

int ExtensionHeader::Copy(const Header& other) {
    RStore* store = mStore;
    *this = static_cast<const ExtensionHeader&>(other);
    mStore = store;
    return copyText(mValue) && copyText(mName) ? 1 : 0;
}

void ExtensionHeader::ToWire() {
    BaseExtensionHeader::ToWire();
    mName.ToWire();
}

void ExtensionHeader::FromWire() {
    BaseExtensionHeader::FromWire();
    mName.FromWire();
}

}}} // namespace com::qelto::sip
