#include "sip/core/String8.h"

#include "sip/core/WireForm.h"

#include "sip/core/FastHash.h"
#include "sip/core/RStoreBase.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace com { namespace qelto { namespace sip {

bool string8::equals(const char* text) const {
    return mText != nullptr && text != nullptr && strcmp(mText, text) == 0;
}

bool string8::equalsIgnoreCase(const char* text) const {
    return mText != nullptr && text != nullptr && strcasecmp(mText, text) == 0;
}

char string8::operator[](int32_t index) const { return mText == nullptr || index < 0 ? '\0' : mText[index]; }

int32_t string8::length() const { return mText == nullptr ? 0 : static_cast<int32_t>(strlen(mText)); }

int32_t string8::toString(char* buffer, int32_t size) const {
    if (buffer == nullptr || size <= 0)
        return 0;
    int32_t n = 0;
    for (; mText != nullptr && mText[n] != '\0' && n < size - 1; ++n)
        buffer[n] = mText[n];
    buffer[n] = '\0';
    return n;
}

bool string8::copy(const char* text) {
    mText = nullptr;
    if (text == nullptr)
        return true;
    char* copy = strdup(text);
    mText = copy;
    return copy != nullptr;
}

void string8::free() {
    std::free(const_cast<char*>(mText));
    mText = nullptr;
}

uint32_t string8::getHash() const {
    uint32_t hash = 0;
    for (const char* p = mText; p != nullptr && *p != '\0'; ++p)
        hash = hashStep(hash, static_cast<unsigned char>(*p));
    return hash;
}

rstring::rstring(const char* text) : mText(text), mLength(text == nullptr ? 0 : static_cast<int32_t>(strlen(text))) {}

rstring& rstring::operator=(const char* text) {
    mText = text;
    mLength = text == nullptr ? 0 : static_cast<int32_t>(strlen(text));
    return *this;
}

bool rstring::operator==(const char* text) const {
    return mText != nullptr && text != nullptr && strcmp(mText, text) == 0;
}

bool rstring::equalsIgnoreCase(const char* text) const {
    return mText != nullptr && text != nullptr && strcasecmp(mText, text) == 0;
}

char rstring::operator[](int32_t index) const {
    return mText == nullptr || index < 0 || index >= mLength ? '\0' : mText[index];
}

int rstring::CopyTo(RStoreBase& store) {
    if (mText == nullptr || store.isInBuffer(mText))
        return 1;
    char* copy = store.AllocateString(mText, mLength);
    if (copy == nullptr)
        return 0;
    mText = copy;
    return 1;
}

rstring rstring::Copy(RStoreBase& store, const char* text, int32_t length) {
    if (text == nullptr || length < 0)
        return rstring();
    const char* copy = store.AllocateString(text, length);
    return copy == nullptr ? rstring() : rstring(copy, length);
}

rstring rstring::Copy(RStoreBase& store, const char* text) {
    return Copy(store, text, text == nullptr ? 0 : static_cast<int32_t>(strlen(text)));
}

void rstring::ToWire() { PointerToWire(mText); }

void rstring::FromWire() { PointerFromWire(mText); }

}}} // namespace com::qelto::sip
