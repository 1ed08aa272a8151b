/*
 * Parses a SIP message with osip, and an application/sdp body with osip's SDP parser, then reports
 * success or writes the message out again with the body printed from the parsed description. Both
 * entry points hold the results in a stack object that frees them on return.
 */
#include "SipSdpPeers.h"

#include <osipparser2/osip_parser.h>
#include <osipparser2/sdp_message.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// osip's parser tables are built once per process, before any message.
const bool kParserReady = parser_init() == 0;

// The message and, for an SDP body, its session description.
struct Parsed {
    osip_message_t* sip = nullptr;
    // Borrowed from sip, which frees it.
    osip_body_t* body = nullptr;
    sdp_message_t* sdp = nullptr;
    bool ok = false;

    Parsed(const char* data, size_t size)
    {
        // An early return leaves ok false, but the object is constructed, so its destructor still
        // runs.
        if (!kParserReady || osip_message_init(&sip) != 0 || osip_message_parse(sip, data, size) != 0)
            return;
        const osip_content_type_t* type = sip->content_type;
        const bool sdpBody = type != nullptr && type->type != nullptr && type->subtype != nullptr &&
                             strcasecmp(type->type, "application") == 0 && strcasecmp(type->subtype, "sdp") == 0;
        if (sdpBody) {
            if (osip_message_get_body(sip, 0, &body) < 0 || body == nullptr || sdp_message_init(&sdp) != 0 ||
                sdp_message_parse(sdp, body->body) != 0)
                return;
        }
        ok = true;
    }
    ~Parsed()
    {
        sdp_message_free(sdp);
        osip_message_free(sip);
    }
};

} // namespace

bool OsipParse(const char* data, size_t size)
{
    Parsed parsed(data, size);
    return parsed.ok;
}

size_t OsipParseBuild(const char* data, size_t size)
{
    Parsed parsed(data, size);
    if (!parsed.ok)
        return 0;
    if (parsed.sdp != nullptr) {
        char* body = nullptr;
        if (sdp_message_to_str(parsed.sdp, &body) != 0 || body == nullptr)
            return 0;
        // The message owns its body text: the old text is freed here, the new one with the
        // message, and length must match the replacement.
        osip_free(parsed.body->body);
        parsed.body->body = body;
        parsed.body->length = strlen(body);
    }
    // Makes osip write from the changed structures, not reuse stored text.
    osip_message_force_update(parsed.sip);
    char* text = nullptr;
    size_t length = 0;
    if (osip_message_to_str(parsed.sip, &text, &length) != 0 || text == nullptr)
        return 0;
    osip_free(text);
    return length;
}
