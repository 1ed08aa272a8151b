#include "sip/Method.h"

#include "sip/TokenNames.h"

namespace com { namespace qelto { namespace sip {

const char* const Method::mNames[COUNT] = {"UNKNOWN", "INVITE",  "ACK",   "OPTIONS", "BYE",     "REGISTER",
                                           "CANCEL",  "SUBSCRIBE", "NOTIFY", "MESSAGE", "REFER", "INFO",
                                           "PRACK",   "PUBLISH", "UPDATE", "COMET"};

Method& Method::operator=(const SubStr& text) {
    const int32_t found = findTokenName(mNames, COUNT, text.Start, text.Length);
    mType = found < 0 ? UNKNOWN : static_cast<Type>(found);
    return *this;
}

Method& Method::operator=(const char* text) {
    const int32_t found = findTokenName(mNames, COUNT, text);
    mType = found < 0 ? UNKNOWN : static_cast<Type>(found);
    return *this;
}

const char* Method::getName() const { return mType >= UNKNOWN && mType < COUNT ? mNames[mType] : mNames[UNKNOWN]; }

Method& Method::operator++() {
    if (mType < COUNT)
        mType = static_cast<Type>(mType + 1);
    return *this;
}

}}} // namespace com::qelto::sip
