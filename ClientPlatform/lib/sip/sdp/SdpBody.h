#pragma once
// The session description as a message body: registering it makes received
// application/sdp bytes (and a body without Content-Type) parse into a
// SessionDescription. Whoever parses messages registers it once, before the
// first parse; the stack object does so when it is made.
namespace com { namespace qelto { namespace sip {

void RegisterSdpBody();

}}} // namespace com::qelto::sip
