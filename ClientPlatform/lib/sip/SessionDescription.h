#pragma once
// An SDP body (application/sdp), kept as its text until the session
// description model reads it.
#include "sip/Content.h"

namespace com { namespace qelto { namespace sip {

class SessionDescription : public UnknownContent {
public:
    SessionDescription() = default;
    explicit SessionDescription(_Message* message)
        : UnknownContent(message, MediaType::APPLICATION, ContentType::SDP) {}

    // An empty SDP body; not attached to the message.
    static SessionDescription* Create(_Message* message);
    // The SDP text (zero-terminated), null when empty.
    const char* getText() const { return mData; }
    // Copies the text into the message's arena as the body.
    bool setText(const char* text);

    Content* CopyTo(_Message* destination) const override { return copyAs<SessionDescription>(destination); }
};

}}} // namespace com::qelto::sip
