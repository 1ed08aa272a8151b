#pragma once
// The way from one of this side's media connections to a user agent media
// record for an offer or an answer.
#include "core/base/StringW.h"
#include "media/BaseMediaConnection.h"
#include "sipua/sdp/Sdp.h"

#include <cstdint>

namespace UAMedia {

// Fills a zeroed record from the connection. With quadZeroesForHold a
// send-only connection is described by the address 0.0.0.0 and no direction
// code, and no other state gets a direction code either. A connection whose
// directions are both idle gets port 0. The record's format arrays are made
// with new[] (freed by FreeRecord).
void FillRecord(const Utils::CBaseMediaConnection& connection, bool quadZeroesForHold,
                ZHSIP::sLMMediaConnection& record);

// Appends "TIAS:" and the bandwidth in bit/s for a bandwidth in kbit/s of 0
// or more.
void AddTIASBandwidth(int32_t bandwidth, ZHSIP::COwnedList<Utils::CStringW>& bandwidths);

} // namespace UAMedia
