#pragma once
// The codec texts of the media managers' call logs.
#include "core/base/StringW.h"

#include <cstdint>

namespace Media {

// "G.711 A-law 64Kbps", "G.729A", "DTMF", ...; "Not supported" for a codec
// id without a text.
Utils::CStringW CodecTypeToText(int32_t codecId);

} // namespace Media
