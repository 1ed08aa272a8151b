#pragma once
// Deep copies and freeing of the user agent media records that the media
// connection helper makes.
#include "sipua/sdp/Sdp.h"

namespace UAMedia {

// Frees the record's format arrays (made with new[]) and empties its lists.
void FreeRecord(ZHSIP::sLMMediaConnection& record);

// The destination, freed first, becomes a deep copy of the source: every
// field, the format array its media type uses (with each format's
// parameters), the bandwidths, crypto attributes with their keys,
// configurations and transport capabilities.
void CopyRecord(ZHSIP::sLMMediaConnection& destination, const ZHSIP::sLMMediaConnection& source);

} // namespace UAMedia
