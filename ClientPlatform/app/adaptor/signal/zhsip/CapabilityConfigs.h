#pragma once
// The SDP capability negotiation of a stream in both models: the
// configurations of a capability set with their SRTP crypto entries and
// master keys, and a record's configurations, transport capabilities and
// crypto attributes. Key material is copied, never logged.
#include "media/MediaCapabilities.h"
#include "sipua/sdp/Sdp.h"

namespace UAMedia {

// The record's negotiation flag and configurations into the capability set:
// each configuration's protocol from its transport capability, its crypto
// entries from the crypto attributes of its attribute capabilities (those of
// an unknown suite are left out, logged), each with its "inline" keys. The
// implicit configuration (id 0) names its crypto attributes by their
// positions in the record's list instead; a position the list does not have
// is left out, logged.
void ConfigurationsFromUA(const ZHSIP::sLMMediaConnection& record, Utils::CMediaCapabilities& capabilities);

// The capability set's negotiation flag and configurations into the record:
// a transport capability whenever the configurations' transport capability
// changes (RTP/AVP and RTP/SAVP only), and one crypto attribute per crypto
// entry, listed in its configuration by its capability number, or in the
// implicit configuration by its position in the record's crypto list.
void ConfigurationsToUA(const Utils::CMediaCapabilities& capabilities, ZHSIP::sLMMediaConnection& record);

} // namespace UAMedia
