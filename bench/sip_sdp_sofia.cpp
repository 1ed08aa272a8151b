#include "SipSdpPeers.h"

#include <sofia-sip/msg.h>
#include <sofia-sip/sdp.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_header.h>

bool SofiaParseWithSdp(const char* data, size_t size)
{
    msg_t* msg = msg_make(sip_default_mclass(), 0, data, static_cast<ssize_t>(size));
    sip_t* sip = msg != nullptr ? sip_object(msg) : nullptr;
    const sip_payload_t* payload = sip != nullptr && sip->sip_error == nullptr ? sip->sip_payload : nullptr;
    sdp_parser_t* sdp = payload != nullptr ? sdp_parse(nullptr, payload->pl_data, payload->pl_len, 0) : nullptr;
    const bool ok = sdp != nullptr && sdp_session(sdp) != nullptr;
    sdp_parser_free(sdp);
    msg_destroy(msg);
    return ok;
}
