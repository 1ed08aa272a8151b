// The SIP message class behind the tests, the parse benchmark and the fuzz
// target. The message frames its body by the transport of its first Via, as
// the stack does for what it receives, so `stream` changes nothing here.
#include "sip/testing/SipParseAdapter.h"

#include "sip/msg/Message.h"
#include "sip/sdp/SdpBody.h"
#include "sip/testing/MessageText.h"

#include <limits>

namespace com { namespace qelto { namespace sip {

namespace {

bool Parse(Message& message, const char* data, size_t length)
{
    static const bool sdpRegistered = (RegisterSdpBody(), true);
    (void)sdpRegistered;
    return length <= static_cast<size_t>(std::numeric_limits<int32_t>::max()) &&
           message.Parse(data, static_cast<int32_t>(length)) == SIP_COMPLETE;
}

} // namespace

bool ParseSipMessage(const char* data, size_t length, bool)
{
    Message message;
    return Parse(message, data, length);
}

std::string BuildSipMessage(const char* data, size_t length, bool)
{
    Message message;
    return Parse(message, data, length) ? built(message) : std::string();
}

}}} // namespace com::qelto::sip
