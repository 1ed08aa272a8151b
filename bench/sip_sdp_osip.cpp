#include "SipSdpPeers.h"

#include <osipparser2/osip_parser.h>
#include <osipparser2/sdp_message.h>

bool OsipParseWithSdp(const char* data, size_t size)
{
    osip_message_t* sip = nullptr;
    if (osip_message_init(&sip) != 0)
        return false;
    osip_body_t* body = nullptr;
    sdp_message_t* sdp = nullptr;
    const bool ok = osip_message_parse(sip, data, size) == 0 && osip_message_get_body(sip, 0, &body) >= 0 &&
                    body != nullptr && sdp_message_init(&sdp) == 0 && sdp_message_parse(sdp, body->body) == 0;
    sdp_message_free(sdp);
    osip_message_free(sip);
    return ok;
}
