#include "sip/core/Parameters.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"
#include "sip/core/WireForm.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

// A copy in the store, or the text itself without a store; `ok` turns false
// when the store is exhausted.
const char* storeText(const char* text, int32_t length, RStoreBase* store, bool& ok) {
    if (text == nullptr || store == nullptr)
        return text;
    const char* copy = store->AllocateString(text, length);
    ok = ok && copy != nullptr;
    return copy;
}
} // namespace

void Parameter::setName(const char* name) {
    mName = name;
    mNameLength = textLength(name);
}

void Parameter::setValue(const char* value) {
    mValue = value;
    mValueLength = textLength(value);
}

int Parameter::Copy(const Parameter& other, RStoreBase* store) {
    bool ok = true;
    mName = storeText(other.mName, other.mNameLength, store, ok);
    mNameLength = mName == nullptr ? 0 : other.mNameLength;
    mValue = storeText(other.mValue, other.mValueLength, store, ok);
    mValueLength = mValue == nullptr ? 0 : other.mValueLength;
    return ok && mName != nullptr ? 1 : 0;
}

void Parameter::Clear() {
    mName = nullptr;
    mNameLength = 0;
    mValue = nullptr;
    mValueLength = 0;
}

void Parameter::ToWire() {
    PointerToWire(mName);
    PointerToWire(mValue);
}

void Parameter::FromWire() {
    PointerFromWire(mName);
    PointerFromWire(mValue);
}

bool Parameters::MapParam(const FastHash&, const SubStr&) { return false; }

Parameter* Parameters::Allocate(RStoreBase& store) {
    Parameter* entry = mParams.Alloc();
    if (entry != nullptr)
        return entry;
    if (!mParams.Grow(mParams.getMaxCount(), store))
        return nullptr;
    return mParams.Alloc();
}

int Parameters::Parse(Parser& parser, RStoreBase& store, char separator, bool leadingSeparator) {
    parser.ScanWhitespace();
    if (leadingSeparator) {
        if (!parser.ScanChar(separator))
            return 0;
        parser.ScanWhitespace();
    }
    bool afterSeparator = leadingSeparator;
    for (;;) {
        if (parser.AtEnd() || parser.IsLF())
            return afterSeparator ? 0 : 1;  // 0: a separator with nothing after it
        if (!parser.ScanParam())
            return 0;
        const FastHashBuffer& name = parser.getName();
        // The token in place: nothing scans before it is used.
        const SubStr& value = parser.getSubStr();
        if (!MapParam(name, value)) {
            Parameter* entry = Allocate(store);
            if (entry == nullptr) {
                logMissing(LOG_LEVEL_ERROR, "Out of parameter space, increase parameter max count");
            } else {
                entry->mName = store.AllocateString(name.getText(), name.getLength());
                entry->mNameLength = entry->mName == nullptr ? 0 : name.getLength();
                // A quoted value keeps its quotes, so that it is written back
                // as it came (it may hold separators).
                const SubStr written = parser.getTokenAsWritten();
                entry->mValue = written.Start == nullptr ? nullptr : store.AllocateString(written);
                entry->mValueLength = entry->mValue == nullptr ? 0 : written.Length;
            }
        }
        if (!parser.ScanSeparator(separator))
            return 1;
        afterSeparator = true;
    }
}

int Parameters::ParseAfter(Parser& parser, RStoreBase& store, char separator) {
    parser.ScanWhitespace();
    if (!parser.IsMatch(separator))
        return 1;
    return Parse(parser, store, separator, true);
}

int Parameters::Build(Builder& builder) const {
    for (int32_t i = 0; i < mParams.Count(); ++i) {
        const Parameter& entry = mParams[i];
        if (entry.mName != nullptr)
            builder.AppendParameter(entry.mName, entry.mValue);
    }
    return mParams.Count() > 0 ? 1 : 0;
}

bool Parameters::BuildCommaList(Builder& builder, bool leadingComma) const {
    bool written = false;
    for (int32_t i = 0; i < mParams.Count(); ++i) {
        const Parameter& entry = mParams[i];
        if (entry.mName == nullptr || entry.mValue == nullptr)
            continue;
        if (written || leadingComma)
            builder.Append(',');
        builder.Append(entry.mName, entry.mNameLength);
        builder.Append('=');
        builder.Append(entry.mValue, entry.mValueLength);
        written = true;
    }
    return written;
}

Parameter* Parameters::findParameter(const char* name) const {
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < mParams.Count(); ++i) {
        Parameter& entry = mParams.getArray()[i];
        if (entry.mName != nullptr && strcmp(entry.mName, name) == 0)
            return &entry;
    }
    return nullptr;
}

string8 Parameters::getParameter(const char* name) const {
    const Parameter* entry = findParameter(name);
    return entry == nullptr ? string8() : entry->getValue();
}

Parameter* Parameters::getParameter(int32_t index) const {
    return index < 0 || index >= mParams.Count() ? nullptr : &mParams.getArray()[index];
}

int Parameters::setParameter(const char* name, const char* value, RStoreBase& store) {
    if (name == nullptr)
        return 0;
    FastHash hash(name);
    if (MapParam(hash, value == nullptr ? SubStr() : SubStr(value)))
        return 1;
    Parameter* entry = findParameter(name);
    if (entry == nullptr) {
        entry = Allocate(store);
        if (entry == nullptr)
            return 0;
        entry->mName = store.AllocateString(name);
        entry->mNameLength = entry->mName == nullptr ? 0 : textLength(name);
        if (entry->mName == nullptr)
            return 0;
    }
    entry->mValue = value == nullptr ? nullptr : store.AllocateString(value);
    entry->mValueLength = entry->mValue == nullptr ? 0 : textLength(value);
    return 1;
}

int Parameters::setParameter(const char* name, int32_t number, RStoreBase& store) {
    if (name == nullptr)
        return 0;
    Parameter* entry = findParameter(name);
    if (entry == nullptr) {
        entry = Allocate(store);
        if (entry == nullptr)
            return 0;
        entry->setName(name);
    }
    char digits[16];
    const int32_t length = Builder::toString(number, digits, sizeof(digits));
    entry->mValue = store.AllocateString(digits, length);
    entry->mValueLength = entry->mValue == nullptr ? 0 : length;
    return entry->mValue != nullptr ? 1 : 0;
}

void Parameters::removeParameter(const char* name) {
    Parameter* entry = findParameter(name);
    if (entry != nullptr)
        entry->Clear();
}

int Parameters::CopyTo(RStoreBase& store) {
    if (mParams.getArray() == nullptr)
        return 1;
    const Parameter* old = mParams.getArray();
    const int16_t count = mParams.Count();
    RArray<Parameter> copy;
    if (!copy.Grow(mParams.getMaxCount() > count ? mParams.getMaxCount() : count, store)) {
        logMessage(LOG_LEVEL_ERROR, "Parameters::CopyTo", "Out of storage");
        return 0;
    }
    for (int16_t i = 0; i < count; ++i) {
        Parameter* entry = copy.Alloc();
        if (old[i].mName == nullptr) {
            entry->Clear();
        } else if (!entry->Copy(old[i], &store)) {
            logMessage(LOG_LEVEL_ERROR, "Parameters::Copy", "failed to allocate string in new store");
            return 0;
        }
    }
    mParams = copy;
    return 1;
}

void Parameters::setMaxCount(int16_t n) { mParams.setMaxCount(n); }

void Parameters::ToWire() {
    for (int32_t i = 0; i < mParams.Count(); ++i)
        mParams.getArray()[i].ToWire();
    mParams.ToWire();
}

void Parameters::FromWire() {
    mParams.FromWire();
    for (int32_t i = 0; i < mParams.Count(); ++i)
        mParams.getArray()[i].FromWire();
}

}}} // namespace com::qelto::sip
