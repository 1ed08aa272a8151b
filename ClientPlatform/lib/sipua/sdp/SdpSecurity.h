#pragma once
// SRTP keying and best-effort SRTP of one media description: SDP security
// descriptions ("a=crypto:") and the capability negotiation around them
// (transport capabilities "a=tcap:", attribute capabilities "a=acap:" that
// carry crypto attributes, potential configurations "a=pcfg:" in offers and
// the actual configuration "a=acfg:" in answers).
//
// The builders write a media record's lists as attributes of the stack's
// media description; the readers turn received attribute values into
// records of the media record. Each step needs the one media record, the
// stack's media description and, for building, the offer/answer mode, and
// nothing else of the session: CSdp's members of the same names (Sdp.h)
// call these with the CSdp's mode. A parsed media record carries its mode
// itself (CSdpMedia::m_mode).
//
// Parsed lists hold their entries from the last SDP item to the first, as
// CSdpMedia keeps them. No key, and no text that carries one, is ever
// logged.
#include "sipua/sdp/Sdp.h"

#include <cstdint>

namespace ZHSIP {
namespace SdpSecurity {

// Results of ParseCryptoAttrs (ParseACapAttrs answers kCryptoUnsupported
// too).
enum : int {
    kCryptoParsed = 0,
    kCryptoFailed = 1,
    kCryptoUnsupported = 9, // a suite other than the two AES_CM_128 ones
};

// ---- building; each returns 1, or 0 after a log line when the stack
// cannot create an attribute ----

// "a=tcap:<id> <transport>" for each transport capability with an id and a
// transport. Offers of media with the negotiation flag set only: the audio
// build decides.
int BuildTCapAttrs(CSdpMedia* media, com::qelto::sip::MediaDescription* description);
// One attribute per crypto record with a suite: "a=crypto:<value>", or in
// an offer of a negotiated media "a=acap:<capability id> crypto:<value>".
// A negotiated media writes only the records that have a capability id; a
// media that is neither negotiated nor "RTP/SAVP" writes none.
int BuildCryptoAttr(int32_t mode, CSdpMedia* media, com::qelto::sip::MediaDescription* description);
// For a negotiated media: in an offer "a=pcfg:" per configuration, in an
// answer "a=acfg:" for the first one ("<id>[ t=<transport id>][ a=<first
// attribute id>]"). Implicit configurations (id 0) are never written.
int BuildCfgAttrs(int32_t mode, CSdpMedia* media, com::qelto::sip::MediaDescription* description);

// ---- reading one attribute value into the media record ----

// A crypto attribute value; the record, with the capability id, is
// appended to the media's crypto list. kCryptoParsed, kCryptoFailed, or
// kCryptoUnsupported for a suite not supported.
int ParseCryptoAttrs(const char* value, CSdpMedia* media, int32_t capabilityId);
// "<id> <transport>...": one transport capability per transport, numbered
// from the id on. 1, or 0 on failure.
int ParseTCapAttrs(const char* value, CSdpMedia* media);
// "<id> crypto:<crypto value>": the crypto attribute under that capability
// id. 1 (also for a capability of another kind, which is left out), 0 on
// failure, kCryptoUnsupported for a suite not supported.
int ParseACapAttrs(const char* value, CSdpMedia* media);
// "<id>[ t=<ids>][ a=<lists>]" with "|"-separated alternatives: one
// configuration per attribute list and transport id; sets the negotiation
// flag. 1, or 0 on failure.
int ParsePCfgAttrs(const char* value, CSdpMedia* media);
// "<id>[ t=<id>][ a=<id>]": one configuration and one transport capability
// (the media's transport); sets the negotiation flag. 1, or 0 on failure.
int ParseACfgAttrs(const char* value, CSdpMedia* media);

// ---- steps of the media parse; each returns 1, or 0 when the media is to
// be dropped ----

// Reads the stack's attributes into the media record, whose transport and
// mode are set: the crypto lines of an "RTP/SAVP" media; in an offer the
// tcap, acap and pcfg lines; in an answer the acfg line.
int ParseSecurityAttrs(com::qelto::sip::MediaDescription* description, CSdpMedia* media);
// After the other attributes, for an "RTP/SAVP" media: audio, and video
// with a port, must have a crypto attribute. A negotiated answer's first
// crypto record takes the actual configuration's attribute id; a media
// without negotiation gets the implicit transport capability and
// configuration (id 0; attribute ids are crypto positions 0, 1, ...).
int CheckSrtpMedia(CSdpMedia* media);

// Whether some "audio" media with a port is "RTP/SAVP", or some media
// offers "RTP/SAVP" as a transport capability.
bool HasSecureAudio(COwnedList<CSdpMedia>& media);

} // namespace SdpSecurity
} // namespace ZHSIP
