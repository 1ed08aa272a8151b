/*
 * Parses a SIP message with Sofia-SIP, along with its body when that is SDP, and can serialise the
 * result again. Both entry points build a Parsed, which owns the message and the SDP parser for
 * the length of the call. SofiaParse stops at the verdict, while SofiaParseBuild first replaces
 * the body with a reprinted one and then returns the length of the new text, or 0 on failure.
 */
#include "SipSdpPeers.h"

#include <sofia-sip/msg.h>
#include <sofia-sip/msg_header.h>
#include <sofia-sip/sdp.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/su_alloc.h>

#include <strings.h>

namespace {

// The message and, for an SDP body, its session description.
struct Parsed {
    msg_t* msg = nullptr;
    sdp_parser_t* sdp = nullptr;

    Parsed(const char* data, size_t size)
    {
        msg = msg_make(sip_default_mclass(), 0, data, static_cast<ssize_t>(size));
        sip_t* sip = msg != nullptr ? sip_object(msg) : nullptr;
        if (sip == nullptr || sip->sip_error != nullptr) {
            // The destructor still runs after this early return, so the pointer is cleared to keep
            // the message from being destroyed twice.
            msg_destroy(msg);
            msg = nullptr;
            return;
        }
        const sip_content_type_t* type = sip->sip_content_type;
        if (sip->sip_payload != nullptr && type != nullptr && type->c_type != nullptr &&
            strcasecmp(type->c_type, "application/sdp") == 0)
            sdp = sdp_parse(msg_home(msg), sip->sip_payload->pl_data, sip->sip_payload->pl_len, 0);
    }
    ~Parsed()
    {
        // The parser was allocated from the message's home, so it goes before the message.
        sdp_parser_free(sdp);
        msg_destroy(msg);
    }
    // A message without an SDP body passes; one whose SDP failed to parse has a parser but no
    // session.
    bool ok() const { return msg != nullptr && (sdp == nullptr || sdp_session(sdp) != nullptr); }
};

// The SDP body printed again as the message's payload.
bool RebuildBody(Parsed& parsed)
{
    sip_t* sip = sip_object(parsed.msg);
    sdp_printer_t* printer = sdp_print(msg_home(parsed.msg), sdp_session(parsed.sdp), nullptr, 0, 0);
    const char* text = printer != nullptr ? sdp_message(printer) : nullptr;
    bool ok = false;
    if (text != nullptr) {
        const isize_t length = sdp_message_size(printer);
        // The payload is a copy in the message's home, so the printer can be freed below.
        sip_payload_t* payload = sip_payload_create(msg_home(parsed.msg), text, length);
        sip_content_length_t* contentLength = sip_content_length_create(msg_home(parsed.msg), length);
        ok = payload != nullptr && contentLength != nullptr &&
             msg_header_replace(parsed.msg, nullptr, reinterpret_cast<msg_header_t*>(sip->sip_payload),
                                reinterpret_cast<msg_header_t*>(payload)) == 0 &&
             msg_header_replace(parsed.msg, nullptr, reinterpret_cast<msg_header_t*>(sip->sip_content_length),
                                reinterpret_cast<msg_header_t*>(contentLength)) == 0;
    }
    sdp_printer_free(printer);
    return ok;
}

} // namespace

bool SofiaParse(const char* data, size_t size)
{
    Parsed parsed(data, size);
    return parsed.ok();
}

size_t SofiaParseBuild(const char* data, size_t size)
{
    Parsed parsed(data, size);
    if (!parsed.ok() || (parsed.sdp != nullptr && !RebuildBody(parsed)))
        return 0;
    // Parsed headers keep their received text; clearing it makes msg_as_string encode each one
    // from its structure.
    msg_fragment_clear_chain(*msg_chain_head(parsed.msg));
    size_t length = 0;
    char* text = msg_as_string(nullptr, parsed.msg, nullptr, 0, &length);
    if (text == nullptr)
        return 0;
    // The text was allocated without a home, so it is freed without one.
    su_free(nullptr, text);
    return length;
}
