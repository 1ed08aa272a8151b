#pragma once
// The other stacks' work for one row of the SIP parse benchmark, each stack
// in its own source file (their SDP headers declare the same names). Every
// function does what our parse does with the same bytes: the message, and
// an application/sdp body read into the stack's session description.
#include <cstddef>

// sofia-sip: msg_make with the SIP message class, then sdp_parse of an SDP
// payload.
bool SofiaParse(const char* data, size_t size);
// SofiaParse, then the message written again: an SDP body printed from
// its session description (sdp_print) becomes the payload, with its
// Content-Length; the text comes from msg_as_string after
// msg_fragment_clear_chain (else it copies the input's text). Answers the
// text's length, 0 on failure.
size_t SofiaParseBuild(const char* data, size_t size);

// osip: osip_message_parse, then sdp_message_parse of an SDP body.
bool OsipParse(const char* data, size_t size);
// OsipParse, then the body printed from its session description
// (sdp_message_to_str) replaces the received one and the message is
// written by osip_message_to_str after osip_message_force_update (else it
// hands back its copy of the input). Answers the text's length, 0 on
// failure.
size_t OsipParseBuild(const char* data, size_t size);
