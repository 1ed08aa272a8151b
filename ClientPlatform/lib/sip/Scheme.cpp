#include "sip/Scheme.h"

#include "sip/TokenNames.h"

namespace com { namespace qelto { namespace sip {

const char* const Scheme::mNames[COUNT] = {"unknown", "sips", "sip", "tel", "http",
                                           "https",   "cid",  "mid", "urn", "kvpairs"};

Scheme& Scheme::operator=(const SubStr& text) {
    const int32_t found = findTokenName(mNames, COUNT, text.Start, text.Length);
    mType = found < 0 ? UNKNOWN : static_cast<Type>(found);
    return *this;
}

Scheme& Scheme::operator=(const char* text) {
    const int32_t found = findTokenName(mNames, COUNT, text);
    mType = found < 0 ? UNKNOWN : static_cast<Type>(found);
    return *this;
}

const char* Scheme::getName() const { return mType >= UNKNOWN && mType < COUNT ? mNames[mType] : mNames[UNKNOWN]; }

}}} // namespace com::qelto::sip
