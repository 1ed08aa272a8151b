#pragma once
// The stateless answer to a request the parser refuses. Such a request
// still shows in its text which transaction it opens, so its answer is
// written from its own Via, From, To, Call-ID and CSeq lines: the sender
// learns at once why it gets nowhere, instead of retransmitting into
// silence.
#include <cstdint>
#include <string>

namespace com { namespace qelto { namespace sip {

// "SIP/2.0 505 Version Not Supported" for a request line whose version is
// not SIP/2.0; "SIP/2.0 501 Not Implemented" with an Allow line naming the
// methods of `allowedMethods` (bit n-1 for the stack's method n) for a
// method the stack does not know; "SIP/2.0 400 Bad Request" for a SIP/2.0
// request of a known method that did not parse (a malformed header or
// body). Empty for any other text (a response, a request without one of
// those five header lines, an ACK), which stays unanswered. A To without a
// tag gets `toTag`.
struct UnparsedRequestReply {
    std::string text;
    // Where a datagram answer goes on the request's source host: the port
    // of the top Via's sent-by (5060 when it names none).
    uint16_t viaPort = 0;
};
UnparsedRequestReply replyToUnparsedRequest(const char* data, uint32_t length, uint32_t allowedMethods,
                                            const std::string& toTag);

}}} // namespace com::qelto::sip
