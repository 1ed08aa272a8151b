#pragma once
// A SIP message and its SDP body parsed by another stack, each in its own
// source file: the stacks' SDP headers declare the same names.
#include <cstddef>

// sofia-sip: msg_make with the SIP message class, then sdp_parse of the
// payload.
bool SofiaParseWithSdp(const char* data, size_t size);

// osip: osip_message_parse, then sdp_message_parse of the first body.
bool OsipParseWithSdp(const char* data, size_t size);
