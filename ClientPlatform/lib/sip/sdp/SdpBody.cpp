// The session description's place among the message's bodies.
#include "sip/sdp/SdpBody.h"

#include "sip/msg/BodyTypes.h"
#include "sip/msg/Message.h"
#include "sip/sdp/SdpSession.h"

#include <new>

namespace com { namespace qelto { namespace sip {

namespace {
Content* makeSessionDescription(_Message* message) {
    // The object is built in place in memory taken from the message, so nothing here deletes it;
    // null means the allocation failed.
    void* place = message->AllocateAligned(static_cast<int32_t>(sizeof(SessionDescription)), true);
    return place == nullptr ? nullptr : ::new (place) SessionDescription(message);
}
} // namespace

void RegisterSdpBody() { RegisterBodyType(ContentType(ContentType::SDP), &makeSessionDescription); }

SessionDescription* _Message::createSessionDescription() {
    // A body that addContent refuses is reported as null, so callers get only a description the
    // message has accepted.
    SessionDescription* body = SessionDescription::Create(this);
    return body != nullptr && addContent(body) ? body : nullptr;
}

SessionDescription* _Message::getSessionDescription() const {
    // The cast relies on SDP content being a SessionDescription, as both creators above make it.
    return static_cast<SessionDescription*>(findContent(ContentType::SDP, true));
}

}}} // namespace com::qelto::sip
