#pragma once
// A two-letter language code.
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"

namespace com { namespace qelto { namespace sip {

class ISOLang {
public:
    ISOLang() = default;
    explicit ISOLang(const SubStr& text) { setLang(text.Start, text.Length); }
    explicit ISOLang(const char* text) { setLang(text, 2); }
    // The first two characters (fewer when the text is shorter).
    void setLang(const char* text, int32_t length);
    bool isNull() const { return mLang[0] == '\0'; }
    operator string8() const { return string8(mLang); }
    bool operator==(const ISOLang& other) const { return mLang[0] == other.mLang[0] && mLang[1] == other.mLang[1]; }

private:
    char mLang[4] = {};
};

inline void ISOLang::setLang(const char* text, int32_t length) {
    mLang[0] = mLang[1] = mLang[2] = mLang[3] = '\0';
    for (int32_t i = 0; text != nullptr && i < 2 && i < length && text[i] != '\0'; ++i)
        mLang[i] = text[i];
}

}}} // namespace com::qelto::sip
