#include "sip/SessionDescription.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

SessionDescription* SessionDescription::Create(_Message* message) { return allocate<SessionDescription>(message, message); }

bool SessionDescription::setText(const char* text) {
    if (text == nullptr)
        return false;
    return reserveData(static_cast<int32_t>(strlen(text)), text);
}

}}} // namespace com::qelto::sip
