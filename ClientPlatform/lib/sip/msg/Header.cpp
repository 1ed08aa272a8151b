/*
 * Gives all headers their name lookup, their link to the store and the handling of their text.
 * Names and types are matched through the sHeaderName table. The text methods put strings into the
 * store that the header belongs to, which is also the message, and without a store they give null
 * or an empty result. Derived classes replace the default Build and Parse and use appendName,
 * SetHeader and copyOf in their own.
 */
#include "sip/msg/Header.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/core/WireForm.h"
#include "sip/msg/Message.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

Header::Type Header::toType(const FastHash& name) {
    const char* text = name.getText();
    return text == nullptr ? NONE : lookup(text, static_cast<int32_t>(strlen(text)), false);
}

Header::Type Header::toType(const char* name) {
    return name == nullptr ? NONE : lookup(name, static_cast<int32_t>(strlen(name)), false);
}

const char* Header::longName(Type type) {
    for (uint32_t i = 0; i < sHeaderNameCount; ++i) {
        const HeaderName& row = sHeaderName[i];
        // Rows with an empty name are skipped, and the first match wins, so row order matters when
        // a type has several rows.
        if (row.type == type && row.name[0] != '\0')
            return row.name;
    }
    return "";
}

string8 Header::getShortName() const {
    for (uint32_t i = 0; i < sHeaderNameCount; ++i) {
        const HeaderName& row = sHeaderName[i];
        // Falls back to the full name when the row has no compact form.
        if (row.type == mType && row.name[0] != '\0')
            return string8(row.compact != nullptr ? row.compact : row.name);
    }
    return string8("");
}

RStoreBase* Header::getStore() const { return mStore; }

// The cast is unchecked, so a non-null store must be part of a _Message. With no store the result
// is null and callers have to test for it.
_Message* Header::getMessage() const { return static_cast<_Message*>(mStore); }

char* Header::AllocateString(const char* text) {
    return mStore == nullptr ? nullptr : mStore->RStoreBase::AllocateString(text);
}

char* Header::AllocateString(const char* text, int32_t length) {
    return mStore == nullptr || text == nullptr ? nullptr : mStore->Builder::AllocateString(text, length);
}

char* Header::AllocateString(const SubStr& text) {
    return mStore == nullptr ? nullptr : mStore->RStoreBase::AllocateString(text);
}

bool Header::makeFirst() {
    if (mStore == nullptr)
        return false;
    // The slot holds this message's headers of the same type; if there is none, nothing can be
    // moved and the result is false.
    RStoreItem* slot = mStore->Vector(mType);
    return slot != nullptr && slot->makeFirst(this) != 0;
}

int Header::Build(Builder& builder) const {
    // Writes the long name only, with no value and no line end, unlike the derived classes, which
    // start with writtenName through appendName.
    builder.AppendHeaderName(longName(mType));
    return 1;
}

void Header::appendName(Builder& builder) const { builder.AppendHeaderName(writtenName(mType)); }

int Header::Copy(const Header&) { return 0; }

int Header::Parse(Parser&) {
    logMessage(LOG_LEVEL_DEBUG, "Header::Parse", "");
    return 0;
}

Header* Header::CopyTo(RStoreBase*) { return nullptr; }

void Header::SetHeader(rstring& member, const char* text) {
    if (text == nullptr)
        return;
    const int32_t length = static_cast<int32_t>(strlen(text));
    if (member.getText() != nullptr) {
        if (member == text)
            return;
        // Text of equal length is overwritten in place to save store space. The buffer test
        // matters because a member may point to text outside it, which must not be written to.
        // Changing "abc" to "xyz" copies 4 bytes, terminator included; "wxyz" gets a new copy.
        if (member.length() == length && mStore != nullptr && mStore->isInBuffer(member.getText())) {
            memcpy(const_cast<char*>(member.getText()), text, static_cast<size_t>(length) + 1);
            return;
        }
    }
    member = mStore == nullptr ? rstring() : rstring::Copy(*mStore, text, length);
}

rstring Header::copyOf(const SubStr& value) const {
    return value.Start == nullptr || mStore == nullptr ? rstring() : rstring::Copy(*mStore, value.Start, value.Length);
}

bool Header::copyText(rstring& member) {
    // No text means nothing to copy, which counts as success. False means that text was there but
    // could not be copied, for want of a store or because the copy came back null.
    if (member.getText() == nullptr)
        return true;
    if (mStore == nullptr)
        return false;
    member = rstring::Copy(*mStore, member.getText(), member.length());
    return member.getText() != nullptr;
}

void Header::ToWire() { PointerToWire(mStore); }

void Header::FromWire() { PointerFromWire(mStore); }

}}} // namespace com::qelto::sip
