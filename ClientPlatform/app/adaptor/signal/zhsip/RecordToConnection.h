#pragma once
// The way from a user agent media record that the far end sent to a media
// connection of the session and media layers.
#include "media/BaseMediaConnection.h"
#include "sipua/sdp/Sdp.h"

#include <memory>

namespace UAMedia {

// A new connection of the kind the record's media type names, or null for
// another media type. Its remote address, protocol, state (from the
// declared direction, seen from this side), bandwidth, transmit formats and
// capability-negotiation configurations come from the record.
std::unique_ptr<Utils::CBaseMediaConnection> MakeConnection(const ZHSIP::sLMMediaConnection& record);

// A bandwidth in kbit/s from bandwidth texts "type:value": the first TIAS
// value (bit/s, divided by 1000) ends the scan; otherwise the last AS value,
// or the last CT value when no AS value came. -1 when none is usable.
int32_t MediaBandwidth(const ZHSIP::COwnedList<Utils::CStringW>& bandwidths);

} // namespace UAMedia
