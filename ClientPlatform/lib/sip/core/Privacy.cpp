#include "sip/core/Privacy.h"

#include "sip/core/Builder.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

struct PrivacyName {
    Privacy::Type bit;
    const char* name;
};

constexpr PrivacyName kNames[] = {
    {Privacy::SESSION, "session"}, {Privacy::USER, "user"}, {Privacy::HEADER, "header"},
    {Privacy::CRITICAL, "critical"}, {Privacy::ID, "id"},   {Privacy::UNKNOWN, ""},
};

} // namespace

Privacy& Privacy::operator=(const char* name) {
    return *this = SubStr(name);
}

Privacy& Privacy::operator=(const SubStr& name) {
    if (name == "none") {
        mBits = NONE;
        return *this;
    }
    mBits = UNKNOWN;
    for (const PrivacyName& entry : kNames) {
        if (entry.bit != UNKNOWN && name == entry.name)
            mBits = entry.bit;
    }
    return *this;
}

const char* Privacy::getName() const {
    for (const PrivacyName& entry : kNames) {
        if ((mBits & entry.bit) != 0)
            return entry.name;
    }
    return "none";
}

const char* Privacy::toString(Type bit) const {
    for (const PrivacyName& entry : kNames) {
        if (entry.bit == bit && (mBits & bit) != 0)
            return entry.name;
    }
    return nullptr;
}

int Privacy::Build(Builder& builder, char separator) const {
    if (mBits == 0)
        return builder.Append("none");
    bool first = true;
    for (const PrivacyName& entry : kNames) {
        if ((mBits & entry.bit) == 0)
            continue;
        if (!first)
            builder.Append(separator);
        builder.Append(entry.name);
        first = false;
    }
    return 1;
}

}}} // namespace com::qelto::sip
